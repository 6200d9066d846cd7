#pragma once
#include <QString>
#include <QtGlobal>

#include <array>

// The calibration reports of a database (T_CERTIFICATE) and their running
// number (M_RIGHTUSE 'CERTIFICATE_COUNT'), without widgets. Every value is
// bound; the number of a new report is taken and its row stored in one
// transaction, so a failed store leaves neither a used number nor a row.
namespace certstore {

// The seven texts a user types into a report, in the column order of the table.
enum TextIndex { LaboName, LaboAddress, Standard, Traceability, Environmental, Observations, Executor, TextCount };
using Texts = std::array<QString, TextCount>;

// Where a report belongs: the calibration history log (Log_head.SeqNo) and
// the record in it (cHistory.SeqNo), with the detector's serial number and
// the calibration's date, so that a log key taken again by a later download
// never shows another detector's report.
struct Key {
    qint64 relNo = 0;
    qint64 seqNo = 0;
    QString serialNo;
    double calDate = 0;
};

// What the report window opens with.
struct Report {
    bool stored = false;       // a row of this record exists
    qint64 number = 0;         // its C_NUMBER, or the number proposed for a new report
    QString certificate;       // its CERTIFICATE, or the database's identifier for a new one
    Texts texts;               // its texts, or those of the highest-numbered report
    QString NumberText() const { return certificate + QLatin1Char('-') + QString::number(number); }
};

// Fills serialNo and calDate of key from Log_head row relNo and cHistory row
// seqNo; false with *error when the database cannot be read.
bool ReadRecordIdentity(const QString &databasePath, Key &key, QString *error);

// The report of key: its stored row, or a new report proposing the next
// number with the texts of the report that has the highest number.
bool Lookup(const QString &databasePath, const Key &key, const QString &guid, Report &report, QString *error);

// Stores report (texts as given): a stored report rewrites its texts by its
// number; a new one takes the next number and its row in one transaction, and
// report.number/stored become what was stored. False with *error, and nothing
// changed, on a failure.
bool Store(const QString &databasePath, const Key &key, Report &report, QString *error);

} // namespace certstore
