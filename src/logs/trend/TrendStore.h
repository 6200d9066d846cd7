#pragma once
#include "foundation/modTrendFile.h"
#include "logs/common/LogStore.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <span>

namespace modBinaryDump {
class Image;
}

class DbSession;

// Steps shared by the interval-trend and alarm-trend walks, stores and
// reloads. Every value is bound.
namespace trendstore {

// Writes a log's trend file in one piece (temporary file moved into place),
// making its year and month folders.
bool WriteTrendFile(const QString &path, const QByteArray &data, QString *error);
// Reads every record of a trend file, decoded; false when it is missing or unreadable.
bool ReadTrendFile(const QString &path, QList<modTrendFile::TrendRecord> &records, QString *error);
// The trend file of a log, or empty with *error when its FolderID is not "mm/yy".
QString TrendPath(const LogHeader &h, QString *error);
// The samples of a stored log. A log stored without samples has no trend
// file; false (*error says why) when samples were stored (samplesStored) and
// their file is missing, or when a file is there but cannot be read.
bool ReadStoredTrend(const LogHeader &h, bool samplesStored, QList<modTrendFile::TrendRecord> &records,
                     QString *error);
// Writes the time and channel 1..5 of record n (from 1) of trend-file data
// held in memory, coded as the trend file codes it. Grows the data.
void PutTrendValue(QByteArray &data, qint32 n, int channel, float value, double time);

// A raw-data export line: "time,v1,...,v5" with fixed formats; with codes
// the values are event codes, written as whole numbers.
QString RawCsvLine(double serial, std::span<const float> values, bool codes = false);
// Writes lines (CR LF) to StartFolder/<safe name>.csv through a save file.
bool WriteRawCsv(const QString &names, const QStringList &lines, QString *error);

// Whole seconds of a day serial of a detector date (from 2000 on) and back:
// plain arithmetic, as the detector's clock knows no time zone.
qint64 WholeSeconds(double serial);
double FromSeconds(qint64 seconds);

// Loads the image file and finds one of the trend rings; false when the file
// cannot be read or the ring holds data without a log start (*error says
// why), or the ring holds no log (no error).
bool OpenRing(const QString &imagePath, bool alarmRing, modBinaryDump::Image &image, qint32 &start, qint32 &end,
              qint16 &state, QString *error);
// The same on an image already in memory.
bool FindRing(const modBinaryDump::Image &image, bool alarmRing, qint32 &start, qint32 &end, qint16 &state,
              QString *error);

// Gives h a Names whose trend file no stored trend log uses: the name as it
// is, else with "_2", "_3", ... appended. Two logs can be given one name (the
// same start second of one detector), and the later one would overwrite the
// earlier one's samples. False with *error when the look-up fails.
bool TakeFreeTrendName(DbSession &db, LogHeader &h, QString *error);

// Whether the stored log of a key holds what the log being stored holds
// (same); false with *error on a database error.
using SameStoredLog = std::function<bool(DbSession &, qint64, bool &same, QString *)>;

// Stores one downloaded trend log, all or nothing: nothing when it is already
// stored; else setDcount(trend records, 0 without a log name), its Log_head row, children(db,
// logKey) and its trend file, in one transaction. False with *error on a
// failure, the database then left as it was. An undated log is already
// stored only where a stored head of its start and IDs holds its samples
// and, when sameLog is given, everything else sameLog compares.
bool StoreTrendLog(const QString &databasePath, LogHeader &h, qint32 types, qint32 romNumber,
                   const QString &modelName, bool withLast, const QByteArray &trend,
                   const std::function<void(qint32)> &setDcount,
                   const std::function<bool(DbSession &, qint64, QString *)> &children, QString *error,
                   const SameStoredLog &sameLog = {});

} // namespace trendstore
