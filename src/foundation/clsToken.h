#pragma once
#include <QString>
#include <QtGlobal>

#include <array>
#include <stdexcept>

// Splits one line of text into tokens. Three small character sets configure
// it: delimiters, quote characters and comment characters. Assigning the
// source splits at once; the caller then reads TokenCount() and Tokens(i).
// One object is reused line after line: a token slot keeps its text until a
// later split or SetTokens overwrites it.
//
// Failures are exceptions: std::out_of_range when a token slot outside 0..50
// is written (a 52nd token included), std::overflow_error for a source longer
// than 32767 characters.
class clsToken {
public:
    static constexpr int SetSize = 10;
    static constexpr int SlotCount = 51;

    void AddDelimiters(const QString &text);
    void AddStrings(const QString &text);
    void AddComments(const QString &text);
    void ClearDelimiters();
    void ClearStrings();
    void ClearComments();

    QString Delimiters(qint16 index) const;
    void SetDelimiters(qint16 index, const QString &text);
    QString StringRanges(qint16 index) const;
    void SetStringRanges(qint16 index, const QString &text);
    QString Comments(qint16 index) const;
    void SetComments(qint16 index, const QString &text);

    qint16 TokenCount() const { return m_tokenCount; }
    void SetTokenCount(qint16 count) { m_tokenCount = count; }

    // Slots 0..49 are readable; any other index gives "".
    QString Tokens(int index) const;
    // Slots 0..50 are writable; any other index throws std::out_of_range.
    void SetTokens(int index, const QString &text);

    QString Source() const { return m_source; }
    void SetSource(const QString &text);

private:
    struct CharSet {
        std::array<QString, SetSize> entries;
        qint16 count = 0;
        void add(const QString &text);
        void clear();
        QString get(qint16 index) const;
        void set(qint16 index, const QString &text);
        bool matches(QChar c) const;
    };

    int CharClass(QChar c) const;
    void Tokenize();

    CharSet m_delimiters;
    CharSet m_strings;
    CharSet m_comments;
    QString m_source;
    std::array<QString, SlotCount> m_tokens;
    qint16 m_tokenCount = 0;
};
