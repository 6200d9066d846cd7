/*
 * Splits one source line into token slots by testing each character against three sets of up to
 * ten single-character entries. SetSource stores the line and runs Tokenize at once, which fills
 * m_tokens and m_tokenCount for Tokens and TokenCount to read. Quotes group text, including
 * delimiters, into one token, and a comment character ends the line. Token slots are reused from
 * line to line and are never cleared.
 */
#include "foundation/clsToken.h"

void clsToken::CharSet::add(const QString &text)
{
    // Entries past the tenth are ignored without notice.
    if (count < SetSize)
        entries[size_t(count++)] = text;
}

void clsToken::CharSet::clear()
{
    entries.fill(QString());
    count = 0;
}

QString clsToken::CharSet::get(qint16 index) const
{
    // Reads only below count, so an entry written by set beyond the count reads as empty.
    return index >= 0 && index < count ? entries[size_t(index)] : QString();
}

void clsToken::CharSet::set(qint16 index, const QString &text)
{
    // The count stays: an entry written at or beyond it takes no part in
    // splitting until the set grows that far.
    if (index >= 0 && index < SetSize)
        entries[size_t(index)] = text;
}

bool clsToken::CharSet::matches(QChar c) const
{
    for (int i = 0; i < count; ++i) {
        const QString &e = entries[size_t(i)];
        // An entry longer than one character is kept but never matches any character.
        if (e.size() == 1 && e.at(0) == c)
            return true;
    }
    return false;
}

void clsToken::AddDelimiters(const QString &text) { m_delimiters.add(text); }
void clsToken::AddStrings(const QString &text) { m_strings.add(text); }
void clsToken::AddComments(const QString &text) { m_comments.add(text); }
void clsToken::ClearDelimiters() { m_delimiters.clear(); }
void clsToken::ClearStrings() { m_strings.clear(); }
void clsToken::ClearComments() { m_comments.clear(); }

QString clsToken::Delimiters(qint16 index) const { return m_delimiters.get(index); }
void clsToken::SetDelimiters(qint16 index, const QString &text) { m_delimiters.set(index, text); }
QString clsToken::StringRanges(qint16 index) const { return m_strings.get(index); }
void clsToken::SetStringRanges(qint16 index, const QString &text) { m_strings.set(index, text); }
QString clsToken::Comments(qint16 index) const { return m_comments.get(index); }
void clsToken::SetComments(qint16 index, const QString &text) { m_comments.set(index, text); }

QString clsToken::Tokens(int index) const
{
    // The last slot holds at most a comment tail or an overflowing token and
    // is never handed out.
    return index >= 0 && index < SlotCount - 1 ? m_tokens[size_t(index)] : QString();
}

void clsToken::SetTokens(int index, const QString &text)
{
    if (index < 0 || index >= SlotCount)
        throw std::out_of_range("token slot out of range");
    m_tokens[size_t(index)] = text;
}

void clsToken::SetSource(const QString &text)
{
    m_source = text;
    Tokenize();
}

int clsToken::CharClass(QChar c) const
{
    // A character in several sets takes the last class that matches.
    int cls = 0;
    // The order of the checks lets comment beat quote and quote beat delimiter, e.g. when one
    // character is in two sets.
    if (m_delimiters.matches(c))
        cls = 1;
    if (m_strings.matches(c))
        cls = 2;
    if (m_comments.matches(c))
        cls = 3;
    return cls;
}

void clsToken::Tokenize()
{
    // Only the count is reset; slots above the new count keep text from earlier lines.
    m_tokenCount = 0;
    QString pending;
    bool inQuote = false;
    if (m_source.size() > 32767)
        throw std::overflow_error("line too long");

    auto store = [this](const QString &t) {
        SetTokens(m_tokenCount, t);
        ++m_tokenCount;
    };

    for (qsizetype i = 0; i < m_source.size(); ++i) {
        const QChar c = m_source.at(i);
        switch (CharClass(c)) {
        case 1:
            // Outside quotes, runs of delimiters give no empty tokens: "a,,b" with delimiter ","
            // yields "a" and "b".
            if (inQuote) {
                pending += c;
            } else if (!pending.isEmpty()) {
                store(pending);
                pending.clear();
            }
            break;
        case 2:
            if (inQuote) {
                // A closing quote stores what it gathered even when that is empty, so a pair of
                // quotes with nothing between yields an empty token.
                store(pending);
                inQuote = false;
            } else {
                // Text gathered before an opening quote is dropped.
                inQuote = true;
            }
            pending.clear();
            break;
        case 3:
            if (inQuote) {
                pending += c;
            } else {
                // The comment text sits in the next slot, uncounted.
                SetTokens(m_tokenCount, m_source.mid(i + 1));
                return;
            }
            break;
        default:
            pending += c;
            break;
        }
    }
    if (!pending.isEmpty())
        store(pending);
}
