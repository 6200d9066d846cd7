#include "logs/trend/TrendStore.h"

#include "foundation/DbSession.h"
#include "foundation/ProgramSettings.h"
#include "foundation/modDate.h"
#include "foundation/modGasCommon.h"
#include "foundation/modNumber.h"
#include "foundation/modSaveFile.h"
#include "link/modBinaryDump.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <QSqlQuery>
#include <QtEndian>

#include <cmath>

namespace trendstore {

namespace {

void SetError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

} // namespace

qint64 WholeSeconds(double serial) { return std::llround(serial * 86400.0); }

double FromSeconds(qint64 seconds)
{
    const qint64 days = seconds >= 0 ? seconds / 86400 : -((86399 - seconds) / 86400);
    return double(days) + double(seconds - days * 86400) / 86400.0;
}

bool WriteTrendFile(const QString &path, const QByteArray &data, QString *error)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        SetError(error, QStringLiteral("The folder of the trend file %1 cannot be made.").arg(path));
        return false;
    }
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        SetError(error, QStringLiteral("The trend file %1 cannot be written: %2").arg(path, f.errorString()));
        return false;
    }
    QString why;
    if (!modSaveFile::WriteAndCommit(f, data, &why)) {
        SetError(error, QStringLiteral("The trend file %1 cannot be written: %2").arg(path, why));
        return false;
    }
    return true;
}

bool ReadTrendFile(const QString &path, QList<modTrendFile::TrendRecord> &records, QString *error)
{
    QFile f(path);
    if (!f.exists()) {
        SetError(error, QStringLiteral("The trend file %1 does not exist.").arg(path));
        return false;
    }
    if (!f.open(QIODevice::ReadOnly)) {
        SetError(error, QStringLiteral("The trend file %1 cannot be read: %2").arg(path, f.errorString()));
        return false;
    }
    records = modTrendFile::ReadTrendRecords(f);
    return true;
}

bool ReadStoredTrend(const LogHeader &h, bool samplesStored, QList<modTrendFile::TrendRecord> &records,
                     QString *error)
{
    records.clear();
    if (h.Names.isEmpty() && !samplesStored)
        return true;
    const QString path = TrendPath(h, error);
    if (path.isEmpty())
        return !samplesStored;
    if (!samplesStored && !QFile::exists(path))
        return true;
    return ReadTrendFile(path, records, error);
}

QString TrendPath(const LogHeader &h, QString *error)
{
    const QString path = modTrendFile::TrendFilePath(h.FolderID, h.Names);
    if (path.isEmpty())
        SetError(error, QStringLiteral("The trend file of log \"%1\" has no valid folder (\"%2\").").arg(h.Names, h.FolderID));
    return path;
}

void PutTrendValue(QByteArray &data, qint32 n, int channel, float value, double time)
{
    const qsizetype at = qsizetype(n - 1) * modTrendFile::RecordSize;
    if (data.size() < at + modTrendFile::RecordSize)
        data.append(at + modTrendFile::RecordSize - data.size(), '\0');
    qToLittleEndian(time, data.data() + at);
    qToLittleEndian(modTrendFile::EncodeTrendValue(value), data.data() + at + 8 + 4 * (channel - 1));
}

bool OpenRing(const QString &imagePath, bool alarmRing, modBinaryDump::Image &image, qint32 &start, qint32 &end,
              qint16 &state, QString *error)
{
    return image.Load(imagePath, error) && FindRing(image, alarmRing, start, end, state, error);
}

bool FindRing(const modBinaryDump::Image &image, bool alarmRing, qint32 &start, qint32 &end, qint16 &state,
              QString *error)
{
    start = -1;
    state = modBinaryDump::RingEmpty;
    // A cut image would read as erased past its end: logs with samples that
    // are not in the file, or later logs silently missing.
    if (image.held() < modBinaryDump::ImageSize) {
        SetError(error, QStringLiteral("The image holds only %1 of its %2 bytes; no %3 trend was read from it.")
                            .arg(image.held())
                            .arg(modBinaryDump::ImageSize)
                            .arg(alarmRing ? QStringLiteral("alarm") : QStringLiteral("interval")));
        return false;
    }
    if (alarmRing)
        modBinaryDump::FindAlarmTrendRing(image, start, end, state);
    else
        modBinaryDump::FindIntervalTrendRing(image, start, end, state);
    if (start < 0) {
        // Written, yet no log start to read from: that is not an empty ring.
        SetError(error, QStringLiteral("The %1 trend ring holds data but no log start was found; none of it was read.")
                            .arg(alarmRing ? QStringLiteral("alarm") : QStringLiteral("interval")));
        return false;
    }
    return state != modBinaryDump::RingEmpty;
}

namespace {

// What a name is compared by: two names share a trend file when their safe
// file names match without regard to case (the folder is the same).
QString TrendNameKey(const QString &names) { return modTrendFile::SafeFileName(names).toLower(); }

// The leading part (lower case) that the name of every log sharing a trend
// file with names, or with one of its "_2", "_3" ... forms, starts with, as
// the text column compares (ASCII letters without regard to case). It ends
// before the first character that another character can stand for in a file
// name: one the safe file name replaces, "_" itself, and "k" (the Kelvin sign
// lowers to it). A name with any character beyond ASCII gives nothing (every
// stored name is read), as a character lowering to two shifts the later ones.
QString CollisionPrefix(const QString &names)
{
    const QString safe = modTrendFile::SafeFileName(names);
    qsizetype end = -1;
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QChar c = names[i];
        if (c.unicode() >= 0x80)
            return {};
        if (end < 0 && (safe[i] != c || c == u'_' || c == u'k' || c == u'K'))
            end = i;
    }
    return names.left(end < 0 ? names.size() : end).toLower();
}

} // namespace

bool TakeFreeTrendName(DbSession &db, LogHeader &h, QString *error)
{
    // Only the stored names that can share a file with one of h's names are
    // read: those in the range of the leading part, on the folder's index.
    const QString prefix = CollisionPrefix(h.Names);
    QString sql = QStringLiteral("SELECT Names FROM Log_head WHERE FolderID = ? AND Types IN (1, 2, 9)");
    QVariantList values{h.FolderID};
    if (!prefix.isEmpty()) {
        QString after = prefix;
        after.back() = QChar(after.back().unicode() + 1);
        sql += QStringLiteral(" AND Names >= ? AND Names < ?");
        values << prefix << after;
    }
    QSqlQuery &q = db.selectReused(sql, values);
    if (!q.isActive()) {
        SetError(error, db.errorText());
        return false;
    }
    QSet<QString> used;
    while (q.next())
        used.insert(TrendNameKey(q.value(0).toString()));
    const QString base = h.Names;
    for (int k = 2; used.contains(TrendNameKey(h.Names)); ++k)
        h.Names = base + QStringLiteral("_%1").arg(k);
    return true;
}

namespace {

// Whether one of the stored heads that match the undated log h holds its
// samples: the same count and the same trend-file bytes, and, where
// sameLog is given, everything else it says of the stored log. A stored
// file that cannot be read holds nothing known, so it is not the same; the
// new log is then stored rather than lost.
bool UndatedLogStored(DbSession &db, const LogHeader &h, qint32 types, const QString &modelName, qint32 dcount,
                      const QByteArray &trend, const SameStoredLog &sameLog, bool &stored, QString *error)
{
    stored = false;
    QList<qint64> keys;
    if (!logstore::SameLogHeads(db, h, types, modelName, keys, error))
        return false;
    for (qint64 key : std::as_const(keys)) {
        QSqlQuery &q =
            db.selectReused(QStringLiteral("SELECT Names, FolderID, Dcount FROM Log_head WHERE SeqNo = ?"), {key});
        if (!q.isActive() || !q.next()) {
            SetError(error, db.errorText());
            return false;
        }
        if (q.value(2).isNull() || q.value(2).toLongLong() != dcount)
            continue;
        LogHeader other;
        other.Names = q.value(0).toString().trimmed();
        other.FolderID = q.value(1).toString().trimmed();
        const QString path = other.Names.isEmpty() ? QString() : TrendPath(other, nullptr);
        if (trend.isEmpty()) {
            // No samples: the same only where the stored log has no samples either.
            if (!other.Names.isEmpty() && (path.isEmpty() || QFile::exists(path)))
                continue;
        } else {
            QFile f(path);
            if (path.isEmpty() || !f.open(QIODevice::ReadOnly) || f.readAll() != trend || f.error() != QFile::NoError)
                continue;
        }
        bool same = true;
        if (sameLog && !sameLog(db, key, same, error))
            return false;
        if (!same)
            continue;
        stored = true;
        return true;
    }
    return true;
}

} // namespace

bool StoreTrendLog(const QString &databasePath, LogHeader &h, qint32 types, qint32 romNumber,
                   const QString &modelName, bool withLast, const QByteArray &trend,
                   const std::function<void(qint32)> &setDcount,
                   const std::function<bool(DbSession &, qint64, QString *)> &children, QString *error,
                   const SameStoredLog &sameLog)
{
    DbSession db(databasePath);
    if (!db.isOpen()) {
        SetError(error, db.errorText());
        return false;
    }
    DbTransaction tx(db);
    bool exists = false;
    if (!tx.started() || !logstore::LogHeadExists(db, h, types, modelName, exists, error)) {
        SetError(error, db.errorText());
        return false;
    }
    if (exists && logstore::Undated(h)) {
        // The count the log would be stored with, without touching h yet.
        const qint32 before = h.Dcount;
        setDcount(h.Names.isEmpty() ? 0 : qint32(modTrendFile::TrendRecordCount(trend.size())));
        const qint32 dcount = h.Dcount;
        h.Dcount = before;
        if (!UndatedLogStored(db, h, types, modelName, dcount, h.Names.isEmpty() ? QByteArray() : trend, sameLog,
                              exists, error))
            return false;
    }
    if (exists)
        return true;
    if (!h.Names.isEmpty() && !TakeFreeTrendName(db, h, error))
        return false;
    QString trendPath;
    if (!h.Names.isEmpty() && !trend.isEmpty()) {
        trendPath = TrendPath(h, error);
        if (trendPath.isEmpty())
            return false;
    }
    // A log without a name has no trend file to count.
    setDcount(h.Names.isEmpty() ? 0 : qint32(modTrendFile::TrendRecordCount(trend.size())));
    const qint64 logKey = logstore::NextKey(db, QStringLiteral("Log_head"));
    if (logKey < 0) {
        SetError(error, db.errorText());
        return false;
    }
    if (!logstore::InsertLogHead(db, logKey, h, types, romNumber, modelName, withLast, error) || !children(db, logKey, error))
        return false;
    // The samples go into place only with the log that owns them.
    if (!trendPath.isEmpty() && !WriteTrendFile(trendPath, trend, error))
        return false;
    if (!tx.commit()) {
        SetError(error, db.errorText());
        return false;
    }
    return true;
}

QString RawCsvLine(double serial, std::span<const float> values, bool codes)
{
    const double day = modDate::DatePart(serial);
    QString line = FromSeconds(WholeSeconds(serial)) == day
                       ? modDate::Format(serial, QStringLiteral("yyyy/MM/dd"))
                       : modDate::Format(serial, QStringLiteral("yyyy/MM/dd HH:mm:ss"));
    for (float v : values.first(qMin<size_t>(values.size(), 5)))
        line += QLatin1Char(',') + (codes ? modGasCommon::ValueToText(v, 0) : modNumber::SingleText(v));
    return line;
}

bool WriteRawCsv(const QString &names, const QStringList &lines, QString *error)
{
    const QString path =
        QDir(Settings().StartFolder).filePath(modTrendFile::SafeFileName(names) + QStringLiteral(".csv"));
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        SetError(error, QStringLiteral("The file %1 cannot be written: %2").arg(path, f.errorString()));
        return false;
    }
    QByteArray out;
    for (const QString &line : lines)
        out += (line + QStringLiteral("\r\n")).toUtf8();
    QString why;
    if (!modSaveFile::WriteAndCommit(f, out, &why)) {
        SetError(error, QStringLiteral("The file %1 cannot be written: %2").arg(path, why));
        return false;
    }
    return true;
}

} // namespace trendstore
