#include "foundation/modTrendFile.h"

#include "foundation/DatabasePreparation.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QtEndian>

#include <cstring>

Q_LOGGING_CATEGORY(lcTrendFile, "km.trendfile")

namespace modTrendFile {

namespace {

qint64 recordOffset(qint32 recordNo)
{
    return qint64(recordNo - 1) * RecordSize;
}

qint64 channelOffset(qint32 recordNo, qint16 channel)
{
    return recordOffset(recordNo) + 8 + qint64(channel - 1) * 4;
}

bool validSlot(qint32 recordNo, qint16 channel)
{
    return recordNo >= 1 && channel >= 1 && channel <= ChannelCount;
}

// Writes bytes at pos, first extending the file with zeros when pos lies
// beyond its end (a seek past the end alone leaves the gap undefined).
bool writeAt(QFileDevice &file, qint64 pos, const char *data, qint64 len)
{
    if (pos > file.size() && !file.resize(pos))
        return false;
    return file.seek(pos) && file.write(data, len) == len;
}

float floatFromLE(const char *p)
{
    const quint32 bits = qFromLittleEndian<quint32>(p);
    float v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

double doubleFromLE(const char *p)
{
    const quint64 bits = qFromLittleEndian<quint64>(p);
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

// The path with every link of its existing part resolved; the part that does
// not exist yet is kept as written.
QString resolved(const QString &cleanAbsolute)
{
    QString head = cleanAbsolute;
    QString tail;
    while (!head.isEmpty() && !QFileInfo::exists(head)) {
        const qsizetype slash = head.lastIndexOf(QLatin1Char('/'));
        if (slash <= 0)
            return cleanAbsolute;
        tail = head.mid(slash) + tail;
        head.truncate(slash);
    }
    const QString real = QFileInfo(head).canonicalFilePath();
    return real.isEmpty() ? cleanAbsolute : real + tail;
}

bool isInside(const QString &path, const QString &folder, bool allowSame)
{
    if (folder.isEmpty())
        return false;
    const QString p = QDir::cleanPath(QDir(path).absolutePath());
    const QString f = QDir::cleanPath(QDir(folder).absolutePath());
    if (!((allowSame && p == f) || p.startsWith(f + QLatin1Char('/'))))
        return false;
    // A folder link inside the data folder must not lead out of it.
    const QString rp = resolved(p);
    const QString rf = resolved(f);
    return (allowSame && rp == rf) || rp.startsWith(rf + QLatin1Char('/'));
}

} // namespace

float EncodeTrendValue(float value)
{
    return value == 0.0f ? StoredZero : value;
}

float DecodeTrendValue(float stored)
{
    if (stored == 0.0f)
        return NoValue;
    if (stored == StoredZero)
        return 0.0f;
    return stored;
}

bool PutTrendValue(qint32 recordNo, QFileDevice &file, qint16 channel, float value, double sampleTime)
{
    if (!validSlot(recordNo, channel))
        return false;
    char date[8];
    quint64 dbits;
    std::memcpy(&dbits, &sampleTime, sizeof dbits);
    qToLittleEndian(dbits, date);
    const float coded = EncodeTrendValue(value);
    char val[4];
    quint32 vbits;
    std::memcpy(&vbits, &coded, sizeof vbits);
    qToLittleEndian(vbits, val);
    // The record is made whole first: a file that ends inside a record reads
    // as cut.
    const qint64 end = recordOffset(recordNo) + RecordSize;
    if (file.size() < end && !file.resize(end))
        return false;
    return writeAt(file, recordOffset(recordNo), date, 8) && writeAt(file, channelOffset(recordNo, channel), val, 4);
}

bool GetTrendValue(qint32 recordNo, QFileDevice &file, qint16 channel, float &value)
{
    if (!validSlot(recordNo, channel))
        return false;
    const qint64 pos = channelOffset(recordNo, channel);
    char buf[4] = {0, 0, 0, 0};
    if (recordNo <= TrendRecordCount(file.size())) {
        if (!file.seek(pos) || file.read(buf, 4) != 4)
            return false;
    }
    value = DecodeTrendValue(floatFromLE(buf));
    return true;
}

qint64 TrendRecordCount(qint64 fileSize)
{
    // The part of a record a cut file ends in holds no reading: its missing
    // bytes would read as zeros, a value cut in two as a number the detector
    // never measured.
    return fileSize > 0 ? fileSize / RecordSize : 0;
}

bool TrendFileCut(qint64 fileSize)
{
    return fileSize > 0 && fileSize % RecordSize != 0;
}

QList<TrendRecord> ReadTrendRecords(QFileDevice &file)
{
    QList<TrendRecord> out;
    const qint64 count = TrendRecordCount(file.size());
    if (count <= 0 || !file.seek(0))
        return out;
    out.reserve(count);
    for (qint64 i = 0; i < count; ++i) {
        char buf[RecordSize];
        if (file.read(buf, RecordSize) != RecordSize)
            break;
        TrendRecord r;
        r.Date = doubleFromLE(buf);
        for (int c = 0; c < ChannelCount; ++c)
            r.Values[size_t(c)] = DecodeTrendValue(floatFromLE(buf + 8 + 4 * c));
        out.append(r);
    }
    return out;
}

QString SafeFileName(const QString &text)
{
    static const QString unsafe = QStringLiteral("*<>:\\/?|\"");
    QString out = text;
    for (QChar &ch : out)
        if (ch.unicode() < 20 || unsafe.contains(ch))
            ch = QLatin1Char('_');
    return out;
}

QString TrendFilePath(const QString &folderId, const QString &names, bool makeFolders)
{
    static const QRegularExpression form(QStringLiteral("\\A[0-9]{2}/[0-9]{2}\\z")); // \z: no final newline
    const QString dataFolder = modMain::DataFolder();
    if (dataFolder.isEmpty() || !form.match(folderId).hasMatch()) {
        qCWarning(lcTrendFile) << "no trend file for folder id" << folderId;
        return {};
    }
    const QString folder = QDir(dataFolder).filePath(folderId.right(2) + QLatin1Char('/') + folderId.left(2));
    const QString path = QDir(folder).filePath(SafeFileName(names) + QStringLiteral(".Dat"));
    if (!isInside(path, dataFolder, false)) {
        qCWarning(lcTrendFile) << "trend file outside the data folder refused" << path;
        return {};
    }
    if (makeFolders && !QDir().mkpath(folder))
        qCWarning(lcTrendFile) << "trend folder not made" << folder;
    return path;
}

void DeleteFolder(const QString &path)
{
    const QFileInfo fi(path);
    // A link is judged by where it stands, not by where it points.
    const QString judged = fi.isSymLink() ? fi.absolutePath() : path;
    if (!isInside(judged, modMain::DataFolder(), true)) {
        qCWarning(lcTrendFile) << "folder outside the data folder not deleted" << path;
        return;
    }
    if (fi.isSymLink()) {
        QFile::remove(path); // the link only, never what it points at
        return;
    }
    if (fi.isDir())
        QDir(path).removeRecursively();
}

} // namespace modTrendFile
