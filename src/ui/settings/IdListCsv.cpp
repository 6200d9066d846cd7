#include "ui/settings/IdListCsv.h"

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>

namespace IdListCsv {

ReadResult Parse(const QByteArray &bytes)
{
    ReadResult r;
    // Spreadsheet programs start a file with a UTF-8 byte-order mark.
    static const QByteArray Bom("\xEF\xBB\xBF");
    QList<QByteArray> lines = (bytes.startsWith(Bom) ? bytes.mid(Bom.size()) : bytes).split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast(); // the end of the last line
    static const QRegularExpression separators(QStringLiteral("[,\t]"));
    int number = 0;
    for (QByteArray line : lines) {
        ++number;
        if (line.endsWith('\r'))
            line.chop(1);
        if (r.ids.size() >= MaxEntries) {
            ++r.linesNotRead;
            continue;
        }
        // Fields by position: an empty field keeps its place.
        const QStringList fields = QString::fromLatin1(line).split(separators);
        const QString head = fields.value(0).trimmed();
        bool isNumber = head.isEmpty();
        if (!isNumber)
            head.toLongLong(&isNumber);
        if (!isNumber) {
            r.ids.clear();
            r.linesNotRead = 0;
            r.error = QStringLiteral("line %1 does not start with an entry number: \"%2\"")
                          .arg(number)
                          .arg(QString::fromLatin1(line).left(40));
            return r;
        }
        r.ids.append(fields.size() < 2 ? QString() : fields.mid(1).join(QLatin1Char(',')));
    }
    return r;
}

ReadResult Read(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        ReadResult r;
        r.error = f.errorString();
        return r;
    }
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        ReadResult r;
        r.error = f.errorString();
        return r;
    }
    return Parse(bytes);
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
    if (f.write(out) != out.size() || !f.commit()) {
        if (error)
            *error = f.errorString();
        return false;
    }
    return true;
}

} // namespace IdListCsv
