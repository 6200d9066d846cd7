#include "ui/settings/IdListCsv.h"

#include "foundation/modSaveFile.h"

#include <QBuffer>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>

namespace IdListCsv {

namespace {

QString LineTooLong(int number)
{
    return QStringLiteral("line %1 is longer than %2 characters").arg(number).arg(MaxLineLength);
}

// One line's entry: field 0 by position is the entry number (or empty), the
// ID the fields after the number, empty fields dropped. False with r.error
// when the line is refused.
bool TakeLine(ReadResult &r, int number, const QString &line)
{
    if (line.size() > MaxLineLength) {
        r.error = LineTooLong(number);
        return false;
    }
    static const QRegularExpression separators(QStringLiteral("[,\t]"));
    const QStringList fields = line.split(separators);
    const QString head = fields.value(0).trimmed();
    bool isNumber = head.isEmpty();
    if (!isNumber)
        head.toLongLong(&isNumber);
    if (!isNumber) {
        r.error = QStringLiteral("line %1 does not start with an entry number: \"%2\"").arg(number).arg(line.left(40));
        return false;
    }
    // Blanks stay inside their fields; only empty fields are dropped, so the
    // number is the first field that holds anything and the ID the rest.
    const QStringList held = line.split(separators, Qt::SkipEmptyParts);
    r.ids.append(held.size() < 2 ? QString() : held.mid(1).join(QLatin1Char(',')));
    return true;
}

// Reads line by line: CR, LF and CR LF each end a line. A line is held only
// up to the length an entry's line may have, so a huge line costs no more
// than a short one; lines after the last entry are only counted.
ReadResult ReadLines(QIODevice &in)
{
    ReadResult r;
    // A file that starts with the UTF-8 byte-order mark (as spreadsheet
    // programs write it) is UTF-8; any other is ANSI text.
    static const QByteArray Bom("\xEF\xBB\xBF");
    const bool utf8 = in.peek(Bom.size()) == Bom;
    if (utf8)
        in.skip(Bom.size());
    const qsizetype byteLimit = utf8 ? 4 * MaxLineLength : MaxLineLength;
    auto fail = [&r] {
        r.ids.clear();
        r.linesNotRead = 0;
        return r;
    };

    QByteArray line;
    bool pending = false; // bytes read since the last line end
    bool afterCr = false;
    int number = 0;
    auto take = [&]() -> bool {
        ++number;
        pending = false;
        if (r.ids.size() >= MaxEntries) {
            ++r.linesNotRead;
            return true;
        }
        const bool ok = TakeLine(r, number, utf8 ? QString::fromUtf8(line) : QString::fromLatin1(line));
        line.clear();
        return ok;
    };
    constexpr qint64 Chunk = 64 * 1024;
    QByteArray buffer(Chunk, Qt::Uninitialized);
    for (;;) {
        const qint64 n = in.read(buffer.data(), Chunk);
        if (n < 0) {
            r.error = in.errorString();
            return fail();
        }
        if (n == 0)
            break;
        const char *p = buffer.constData();
        const char *end = p + n;
        while (p < end) {
            if (afterCr && *p == '\n') {
                afterCr = false;
                ++p;
                continue;
            }
            afterCr = false;
            const char *stop = p;
            while (stop < end && *stop != '\r' && *stop != '\n')
                ++stop;
            if (stop > p) {
                pending = true;
                if (r.ids.size() < MaxEntries) {
                    if (line.size() + (stop - p) > byteLimit) {
                        r.error = LineTooLong(number + 1);
                        return fail();
                    }
                    line.append(p, stop - p);
                }
            }
            if (stop == end)
                break;
            afterCr = *stop == '\r';
            p = stop + 1;
            if (!take())
                return fail();
        }
    }
    if (pending && !take())
        return fail();
    return r;
}

} // namespace

ReadResult Parse(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return ReadLines(buffer);
}

ReadResult Read(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        ReadResult r;
        r.error = f.errorString();
        return r;
    }
    return ReadLines(f);
}

bool Write(const QString &path, const QStringList &ids, QString *error)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        if (error)
            *error = f.errorString();
        return false;
    }
    QByteArray out;
    for (int i = 0; i < ids.size(); ++i)
        out += QByteArray::number(i + 1) + ',' + ids.at(i).toLatin1() + "\r\n";
    return modSaveFile::WriteAndCommit(f, out, error);
}

} // namespace IdListCsv
