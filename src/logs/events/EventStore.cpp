#include "logs/events/EventStore.h"

#include "foundation/DatabasePreparation.h"
#include "foundation/DbSession.h"
#include "foundation/modDate.h"
#include "logs/common/LogStore.h"

#include <QFile>
#include <QHash>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QVarLengthArray>

#include <bit>
#include <cmath>

namespace eventstore {

namespace {

// Dates are whole seconds; equal dates are compared within half a second so
// that no rounding of the stored serial can make a stored event look new.
constexpr double kHalfSecond = 0.5 / 86400.0;

void SetText(QString *out, const QString &text)
{
    if (out)
        *out = text;
}

// What tells one event from another of its head: the date to the second and
// the key values, each a whole number or else its text (as two keys of which
// either is not whole compare).
struct RowKey {
    quint64 second = 0; // the bits of the date rounded to the second
    QVarLengthArray<qint64, 4> numbers;
    QStringList texts; // every key value's text, when one is not a whole number

    RowKey(double rounded, const QVariantList &keys) : second(std::bit_cast<quint64>(rounded))
    {
        for (const QVariant &v : keys) {
            switch (v.typeId()) {
            case QMetaType::Int:
            case QMetaType::LongLong:
            case QMetaType::Short:
            case QMetaType::UShort:
            case QMetaType::UInt:
                numbers.append(v.toLongLong());
                continue;
            default:
                break;
            }
            numbers.clear();
            for (const QVariant &k : keys)
                texts << k.toString();
            return;
        }
    }
    bool operator==(const RowKey &o) const { return second == o.second && numbers == o.numbers && texts == o.texts; }
};

size_t qHash(const RowKey &k, size_t seed = 0)
{
    return qHashMulti(seed, k.second, qHashRange(k.numbers.begin(), k.numbers.end()), k.texts);
}

// The date rounded to the second; the events of a block share their date,
// so the last answer serves again.
class SecondRounding {
public:
    double operator()(double dates)
    {
        if (!m_held || std::bit_cast<quint64>(dates) != std::bit_cast<quint64>(m_dates)) {
            m_held = true;
            m_dates = dates;
            m_rounded = modDate::RoundToSecond(dates);
        }
        return m_rounded;
    }

private:
    bool m_held = false;
    double m_dates = 0;
    double m_rounded = 0;
};

// The columns that tell one event from another at its date. An event of no
// date is told apart by everything its row holds: every such event of a
// detector shares its date.
QStringList MatchColumns(const EventTable &t, bool undated)
{
    return undated ? t.KeyColumns + t.ExtraColumns : t.KeyColumns;
}

// The values of those columns for row, texts as their columns keep them.
QVariantList MatchValues(const EventTable &t, const EventRow &row, bool undated)
{
    QVariantList values = row.Keys;
    if (undated) {
        for (qsizetype k = 0; k < row.Extra.size(); ++k) {
            const QVariant &v = row.Extra[k];
            const int width = k < t.ExtraColumns.size() ? DbSession::TextWidth(t.ExtraColumns[k]) : 0;
            values << (v.typeId() == QMetaType::QString && width > 0 ? QVariant(v.toString().left(width)) : v);
        }
    }
    return values;
}

// The stored rows of each event the head holds at the date of row that this
// download has not taken yet, added to stored by event. The events of one
// block share their date, so one query serves the whole block.
bool CollectStored(DbSession &db, const EventTable &t, qint64 relNo, double dates, SecondRounding &rounding,
                   QHash<RowKey, QList<qint64>> &stored)
{
    // Table and column names are fixed names of the schema, never values.
    const QStringList columns = MatchColumns(t, logstore::UndatedDate(dates));
    QSqlQuery &q = db.selectReused(QStringLiteral("SELECT SeqNo, Dates, %1 FROM %2 WHERE RelNo = ? AND Dates >= ? AND "
                                                  "Dates < ? ORDER BY SeqNo")
                                       .arg(columns.join(u','), t.Table),
                                   {relNo, dates - kHalfSecond, dates + kHalfSecond});
    if (!q.isActive())
        return false;
    const int n = int(columns.size());
    QVariantList values;
    while (q.next()) {
        const qint64 seqNo = q.value(0).toLongLong();
        if (logstore::Taken(t.Table, seqNo))
            continue;
        values.clear();
        for (int k = 2; k < n + 2; ++k)
            values << q.value(k);
        stored[RowKey(rounding(q.value(1).toDouble()), values)] << seqNo;
    }
    return true;
}

} // namespace

QString IdentityWhere(const Identity &id, QVariantList &values)
{
    values << id.UserID << id.StationID << id.SerialNo << id.Model << id.Types;
    return QStringLiteral("UserID = ? AND StationID = ? AND SerialNo = ? AND Model = ? AND Types = ?");
}

bool FindLogHead(DbSession &db, const Identity &id, qint64 &seqNo, QString *error, double at, bool *dated)
{
    QVariantList values;
    const QString where = IdentityWhere(id, values);
    QSqlQuery &q =
        db.selectReused(QStringLiteral("SELECT SeqNo, Dates FROM Log_head WHERE %1 ORDER BY SeqNo").arg(where), values);
    if (!q.isActive()) {
        SetText(error, db.errorText());
        return false;
    }
    seqNo = -1;
    if (dated)
        *dated = true;
    while (q.next()) {
        if (seqNo < 0)
            seqNo = q.value(0).toLongLong();
        if (!dated)
            break;
        const QVariant d = q.value(1);
        // Compared as stored: the same number, not a text or a null.
        if (d.typeId() != QMetaType::Double || d.toDouble() != at)
            *dated = false;
    }
    return true;
}

bool StoreEventLog(const QString &databasePath, const EventLog &log, QString *error, QString *warning)
{
    DbSession db(databasePath);
    if (!db.isOpen()) {
        SetText(error, db.errorText());
        return false;
    }
    DbTransaction tx(db);
    if (!tx.started()) {
        SetText(error, db.errorText());
        return false;
    }
    const double now = modDate::Now();
    qint64 relNo = -1;
    bool dated = false;
    if (!FindLogHead(db, log.Id, relNo, error, now, &dated))
        return false;
    if (relNo >= 0 && !dated) {
        // Every head of the detector and kind shows when its events were last
        // stored (the blocks of one import mostly share their second).
        QVariantList values{now};
        const QString where = IdentityWhere(log.Id, values);
        if (!db.execReused(QStringLiteral("UPDATE Log_head SET Dates = ? WHERE %1").arg(where), values)) {
            SetText(error, db.errorText());
            return false;
        }
    } else if (relNo < 0) {
        relNo = logstore::NextKey(db, QStringLiteral("Log_head"));
        LogHeader head = log.Head;
        head.Names = log.Names;
        head.Dates = now;
        head.FolderID = QStringLiteral("-----");
        head.UserID = log.Id.UserID;
        head.StationID = log.Id.StationID;
        head.SerialNo = log.Id.SerialNo;
        if (relNo < 0) {
            SetText(error, db.errorText());
            return false;
        }
        if (!logstore::InsertLogHead(db, relNo, head, log.Id.Types, log.RomNumber, log.Id.Model, false, error,
                                       log.WithLogNo))
            return false;
    }

    // The statement and the key of the new rows, once there is one.
    QSqlQuery *insertRow = nullptr;
    qint64 key = -1;
    QStringList columns{QStringLiteral("SeqNo"), QStringLiteral("RelNo"), QStringLiteral("Dates")};
    columns << log.Rows.KeyColumns << log.Rows.ExtraColumns;
    const QString insert = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                               .arg(log.Rows.Table, columns.join(u','),
                                    QStringList(columns.size(), QStringLiteral("?")).join(u','));
    // In an import batch the dates the head's rows hold are read once; a
    // block whose date none of them is near has nothing stored to count.
    const QString datesKey = QStringLiteral("%1 dates %2").arg(log.Rows.Table).arg(relNo);
    QList<double> storedDates;
    bool datesKnown = false;
    if (db.inBatch()) {
        const QVariant memo = db.batchMemo(datesKey);
        datesKnown = memo.isValid();
        if (datesKnown) {
            storedDates = memo.value<QList<double>>();
        } else {
            QSqlQuery &q = db.selectReused(
                QStringLiteral("SELECT DISTINCT Dates FROM %1 WHERE RelNo = ?").arg(log.Rows.Table), {relNo});
            if (!q.isActive()) {
                SetText(error, db.errorText());
                return false;
            }
            while (q.next())
                storedDates << q.value(0).toDouble();
            datesKnown = true;
        }
    }
    // Per event: stored rows that no record of this download was taken for.
    // A row this download stored is never one of them, so two equal events
    // of one image are both kept.
    QHash<RowKey, QList<qint64>> alreadyStored;
    QList<qint64> taken; // matched or stored here, taken once committed
    QSet<qint64> datesCounted;
    SecondRounding rounding;
    QStringList skipped;
    QList<double> added;
    for (const EventRow &row : log.Events) {
        const qint64 second = qint64(std::llround(row.Dates * 86400.0));
        if (!datesCounted.contains(second)) {
            if ((!datesKnown || logstore::HoldsDate(storedDates, row.Dates)) &&
                !CollectStored(db, log.Rows, relNo, row.Dates, rounding, alreadyStored)) {
                SetText(error, db.errorText());
                return false;
            }
            datesCounted.insert(second);
        }
        const auto unmatched = alreadyStored.find(
            RowKey(rounding(row.Dates), MatchValues(log.Rows, row, logstore::UndatedDate(row.Dates))));
        if (unmatched != alreadyStored.end() && !unmatched->isEmpty()) {
            taken << unmatched->takeFirst();
            continue;
        }
        if (!insertRow) {
            key = logstore::NextKey(db, log.Rows.Table);
            if (key < 0) {
                SetText(error, db.errorText());
                return false;
            }
            insertRow = &db.prepareReused(insert); // a failed prepare fails at the first exec
        }
        QVariantList values{key, relNo, row.Dates};
        values << row.Keys << row.Extra;
        DbSession::BindValues(*insertRow, insert, values);
        if (!insertRow->exec()) {
            const QString why = insertRow->lastError().text();
            if (!log.SkipFailedRows) {
                SetText(error, why);
                return false;
            }
            skipped << why;
            continue;
        }
        if (added.isEmpty() || added.last() != row.Dates) // a block's events share their date
            added << row.Dates;
        taken << key;
        ++key;
    }
    if (!tx.commit()) {
        SetText(error, db.errorText());
        return false;
    }
    for (qint64 k : std::as_const(taken))
        logstore::Take(log.Rows.Table, k);
    if (datesKnown) {
        for (double d : std::as_const(added))
            if (!storedDates.contains(d))
                storedDates << d;
        db.setBatchMemo(datesKey, QVariant::fromValue(storedDates));
    }
    if (!skipped.isEmpty())
        SetText(warning, QStringLiteral("%1 event(s) of %2 could not be stored: %3")
                             .arg(skipped.size())
                             .arg(log.Names, skipped.first()));
    return true;
}

bool ReloadRecord(clsLogRecord &record, bool allColumns, QString &why)
{
    const qint64 seqNo = record.SeqNo();
    record.ClearDatas(); // never show another log's header
    record.setSeqNo(seqNo);
    why.clear();
    return ReadEventHead(modMain::DatabasePath(), seqNo, record.ModelName(), allColumns, record.header(), &why);
}

bool ReadEventHead(const QString &databasePath, qint64 seqNo, const QString &model, bool allColumns, LogHeader &h,
                   QString *error)
{
    if (!QFile::exists(databasePath)) {
        SetText(error, modMain::MissingDatabaseText(databasePath));
        return false;
    }
    LogHeader row;
    {
        DbSession db(databasePath);
        if (!db.isOpen()) {
            SetText(error, db.errorText());
            return false;
        }
        if (!logstore::ReadLogHead(db, seqNo, model, logstore::HeadColumns::Interval, row, error))
            return false;
    }
    h.Names = row.Names;
    h.Dates = row.Dates;
    h.UserID = row.UserID;
    h.StationID = row.StationID;
    h.SerialNo = row.SerialNo;
    h.Interval = row.Interval;
    h.FolderID = row.FolderID;
    if (allColumns) {
        h.Sampling = row.Sampling;
        h.Dcount = row.Dcount;
        h.LunchBreak = row.LunchBreak;
        h.Scale = row.Scale;
    }
    // An event page shows the first four gases; the fifth stays as cleared.
    for (size_t n = 0; n < 4; ++n) {
        GasChannel &g = h.Gas[n];
        const GasChannel &r = row.Gas[n];
        g.Name = r.Name;
        g.Full = r.Full;
        g.Desit = r.Desit;
        g.Point = r.Point;
        g.Warning = r.Warning;
        g.Alarm = r.Alarm;
        g.Avr = r.Avr;
        g.Max = r.Max;
        g.Min = r.Min;
        g.MaxDate = r.MaxDate;
        g.MinDate = r.MinDate;
        g.Enable = r.Enable;
        if (allColumns) {
            g.Unit = r.Unit;
            g.Stel = r.Stel;
            g.Twa = r.Twa;
            g.Ratio = r.Ratio;
        }
    }
    return true;
}

} // namespace eventstore
