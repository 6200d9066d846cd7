// The instrument object's two database methods: keeping the latest
// calibration and bump-test state per detector, and filling the object from a
// stored log's header.
#include "instrument/clsInstrument.h"

#include "foundation/DbSession.h"
#include "foundation/DatabasePreparation.h"
#include "foundation/DatabaseSchema.h"
#include "foundation/ResText.h"
#include "foundation/modDate.h"
#include "foundation/modNumber.h"
#include "foundation/modUtilities.h"

#include <QFileInfo>
#include <QLoggingCategory>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>

Q_LOGGING_CATEGORY(lcInstrumentDb, "km.instrument.db")

namespace {

// A per-gas column and how its value is taken from the object for one slot.
struct GasColumn {
    const char *suffix;
    std::function<QVariant(const clsInstrument &, int)> value;
};

QVariant single(float v) { return modNumber::StoreSingle(v); }
QVariant date(double v) { return modDate::RoundToSecond(v); }

const QList<GasColumn> &gasBaseColumns()
{
    static const QList<GasColumn> cols{
        {"Name", [](const clsInstrument &o, int s) { return QVariant(o.GasName(s)); }},
        {"Desit", [](const clsInstrument &o, int s) { return single(o.GasDesit(s)); }},
        {"Point", [](const clsInstrument &o, int s) { return QVariant(int(o.GasPoint(s))); }},
        {"Unit", [](const clsInstrument &o, int s) { return QVariant(o.GasUnit(s)); }},
        {"Enable", [](const clsInstrument &o, int s) { return QVariant(o.GasEnabled(s) ? 1 : 0); }},
    };
    return cols;
}

const QList<GasColumn> &calibrationColumns()
{
    static const QList<GasColumn> cols = [] {
        QList<GasColumn> c = gasBaseColumns();
        c += {
            {"AutoCal", [](const clsInstrument &o, int s) { return single(o.AutoCalib(s)); }},
            {"CalDate", [](const clsInstrument &o, int s) { return date(o.CalibDate(s)); }},
            {"Before", [](const clsInstrument &o, int s) { return single(o.CalibBefore(s)); }},
            {"After", [](const clsInstrument &o, int s) { return single(o.CalibAfter(s)); }},
        };
        return c;
    }();
    return cols;
}

const QList<GasColumn> &bumpColumns()
{
    static const QList<GasColumn> cols = [] {
        QList<GasColumn> c = gasBaseColumns();
        c += {
            {"Concentration", [](const clsInstrument &o, int s) { return single(o.BumpConcentration(s)); }},
            {"BumpDate", [](const clsInstrument &o, int s) { return date(o.BumpDates(s)); }},
            {"Result", [](const clsInstrument &o, int s) { return single(o.BumpResult(s)); }},
        };
        return c;
    }();
    return cols;
}

// Replaces the detector's row of one latest-state table. Table and column
// names are fixed here; every value is bound.
bool replaceLatestRow(DbSession &db, const QString &table, const clsInstrument &o, const char *limitColumn,
                      qint16 limit, const QList<GasColumn> &gasColumns, double writeDates)
{
    // The order of the key values matches the three placeholders of the DELETE below, StationID
    // first, not the order of the insert columns.
    const QVariantList key{o.StationID(), o.UserID(), o.SerialNo()};
    // Every row of this detector goes, so a table that somehow holds two
    // ends up with one.
    if (!db.exec(QStringLiteral("DELETE FROM %1 WHERE StationID = ? AND UserID = ? AND SerialNo = ?").arg(table),
                 key))
        return false;

    // If no sequence number is available, the insert is skipped and false is returned; the
    // caller's transaction then holds the DELETE uncommitted.
    const std::optional<qint64> seqNo = modMain::NextSeqNo(db, table);
    if (!seqNo)
        return false;

    QStringList columns{QStringLiteral("SeqNo"), QStringLiteral("UserID"), QStringLiteral("SerialNo"),
                        QStringLiteral("StationID"), QStringLiteral("WriteDates"), QString::fromLatin1(limitColumn)};
    QVariantList values{*seqNo, o.UserID(), o.SerialNo(), o.StationID(), writeDates, int(limit)};
    // Columns are named per slot from 1, so slot 0 gives Gas1Name, Gas1Desit and so on. With N
    // slots a calibration row has 6 + 9N columns and a bump row 6 + 8N.
    for (int slot = 0; slot < clsInstrument::SlotCount; ++slot) {
        for (const GasColumn &c : gasColumns) {
            columns << QStringLiteral("Gas%1%2").arg(slot + 1).arg(QString::fromLatin1(c.suffix));
            values << c.value(o, slot);
        }
    }
    // There is one placeholder per column, so the number of marks always equals the number of
    // bound values.
    QStringList marks;
    for (qsizetype i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    return db.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                       .arg(table, columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                   values);
}

// Conversions of a Log_head value; nullopt when the value does not convert.
std::optional<float> toSingle(const QVariant &v, float whenNull)
{
    // A database NULL is not a failure; it yields the caller's default.
    if (v.isNull())
        return whenNull;
    bool ok = false;
    const double d = v.toDouble(&ok);
    // Values beyond the float range are refused rather than becoming infinity, so 1e39 gives
    // nullopt, as does text that is not a number.
    if (!ok || std::abs(d) > double(std::numeric_limits<float>::max()))
        return std::nullopt;
    return float(d);
}

std::optional<qint16> toInt16(const QVariant &v, qint16 whenNull)
{
    if (v.isNull())
        return whenNull;
    bool ok = false;
    const double d = v.toDouble(&ok);
    // The bounds admit exactly the doubles whose rounded result fits qint16. -32768.5 is kept
    // because it rounds to the even -32768, while 32767.5 is refused because it would round to
    // 32768. Inside the range, 2.5 becomes 2.
    if (!ok || d < -32768.5 || d >= 32767.5)
        return std::nullopt;
    return qint16(modNumber::RoundHalfEven(d));
}

std::optional<double> toDate(const QVariant &v, double whenNull)
{
    if (v.isNull())
        return whenNull;
    bool ok = false;
    // No range check is made: any number converts, and only non-numeric text fails.
    const double d = v.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return d;
}

} // namespace

bool clsInstrument::HistoryUpdate()
{
    // Overload without an error out-parameter that writes to the program's default database path.
    return HistoryUpdate(modMain::DatabasePath());
}

bool clsInstrument::HistoryUpdate(const QString &databasePath, QString *error)
{
    // Every failure goes through here. It logs the cause, copies it to the caller's string if one
    // was given, and returns false.
    const auto fail = [error](const QString &why) {
        qCWarning(lcInstrumentDb) << "storing the latest calibration failed:" << why;
        if (error)
            *error = why;
        return false;
    };
    // One text for a database that is not there, naming the file and, where
    // the preparation failed, the system's cause.
    if (databasePath.isEmpty() || !QFileInfo(databasePath).isFile())
        return fail(modMain::MissingDatabaseText(databasePath));
    DbSession db(databasePath, DbSession::Mode::Existing);
    if (!db.isOpen())
        return fail(db.errorText());

    // One timestamp, taken once and rounded to the second, is written to both tables, so their
    // WriteDates columns match.
    const double now = modDate::RoundToSecond(modDate::Now());
    // Both tables change together or not at all: a failed insert must not
    // leave the detector without its previous row.
    DbTransaction tx(db);
    if (!tx.started())
        return fail(db.errorText());
    // The calibration table is always written, and the database's own error text is reported when
    // the write fails.
    if (!replaceLatestRow(db, QStringLiteral("cLatestHist"), *this, "CalLimit", CalLimit(), calibrationColumns(), now))
        return fail(db.errorText());
    // The bump table is only replaced when BumpFunction() is 1. Otherwise its existing row for
    // this detector is left as it was.
    if (BumpFunction() == 1
        && !replaceLatestRow(db, QStringLiteral("cLatestBumpHist"), *this, "BumpLimit", BumpLimit(), bumpColumns(),
                             now))
        return fail(db.errorText());
    // Nothing is durable until this commit succeeds; a failed commit is reported like any other
    // step.
    if (!tx.commit())
        return fail(db.errorText());
    return true;
}

bool clsInstrument::LoadDatabase(qint64 seqNo, const QString &modelName)
{
    // Overload that reads from the program's default database path.
    return LoadDatabase(seqNo, modelName, modMain::DatabasePath());
}

bool clsInstrument::LoadDatabase(qint64 seqNo, const QString &modelName, const QString &databasePath)
{
    // Unlike HistoryUpdate, failures here give no error text; the caller only sees false.
    if (databasePath.isEmpty() || !QFileInfo(databasePath).isFile())
        return false;
    DbSession db(databasePath, DbSession::Mode::Existing);
    if (!db.isOpen())
        return false;
    // The header is found by sequence number and model together, and only the first matching row
    // is read.
    QSqlQuery q = db.select(QStringLiteral("SELECT * FROM Log_head WHERE SeqNo = ? AND Model = ?"),
                            {seqNo, modelName});
    // A missing row leaves the object untouched and returns false.
    if (!q.isActive() || !q.next())
        return false;
    const QSqlRecord r = q.record();
    // QSqlRecord::value returns an invalid, null QVariant for a column the table lacks, so a
    // missing column is treated like a NULL and takes the default.
    auto col = [&r](const QString &name) { return r.value(name); };
    auto text = [](const QVariant &v, const QString &whenNull) { return v.isNull() ? whenNull : v.toString(); };

    // Everything is converted first, so a row with a value that does not fit
    // leaves the object as it was.
    const QString userID = modMain::EmptyAsDashes(text(col(QStringLiteral("UserID")), {}),
                                                        modMain::KindUserId);
    const QString stationID = modMain::EmptyAsDashes(text(col(QStringLiteral("StationID")), {}),
                                                           modMain::KindStationId);
    const QString serialNo = modMain::EmptyAsDashes(text(col(QStringLiteral("SerialNo")), {}),
                                                          modMain::KindSerialNo);
    // A NULL interval becomes 0; only a value outside qint16 range aborts the load.
    const std::optional<qint16> interval = toInt16(col(QStringLiteral("Interval")), 0);
    if (!interval)
        return false;

    // Staging area for all slots, so a bad value in a late slot cannot leave earlier slots half
    // loaded.
    std::array<GasSlotData, SlotCount> gas;
    for (int s = 0; s < SlotCount; ++s) {
        auto g = [&](const char *suffix) { return col(QStringLiteral("Gas%1%2").arg(s + 1).arg(QLatin1String(suffix))); };
        GasSlotData &d = gas[s];
        // A name that is NULL or only whitespace is stored as "*".
        d.Name = text(g("Name"), {}).trimmed();
        if (d.Name.isEmpty())
            d.Name = QStringLiteral("*");
        const auto desit = toSingle(g("Desit"), 0);
        const auto point = toInt16(g("Point"), 0);
        // Unlike the name, the unit is not trimmed, and a NULL unit becomes a single space.
        d.Unit = text(g("Unit"), QStringLiteral(" "));
        const auto full = toSingle(g("Full"), 0);
        const QVariant enable = g("Enable");
        // A NULL Enable counts as enabled. Text that does not convert to a number gives 0 and so
        // disables the slot.
        d.Enabled = enable.isNull() || enable.toLongLong() != 0;
        // Max, Min and Avr default to -101 when NULL, and the two dates default to
        // modDate::NotSetDate.
        const auto max = toSingle(g("Max"), -101);
        const auto min = toSingle(g("Min"), -101);
        const auto avr = toSingle(g("Avr"), -101);
        const auto maxDate = toDate(g("MaxDate"), modDate::NotSetDate);
        const auto minDate = toDate(g("MinDate"), modDate::NotSetDate);
        // One unconvertible value in any column of any slot rejects the whole header, and the
        // staged slots are dropped.
        if (!desit || !point || !full || !max || !min || !avr || !maxDate || !minDate) {
            qCWarning(lcInstrumentDb) << "log header" << seqNo << "holds a value out of range for gas" << s + 1;
            return false;
        }
        d.Desit = *desit;
        d.Point = *point;
        d.FullScale = *full;
        d.LogMax = *max;
        d.LogMin = *min;
        d.LogAvr = *avr;
        d.LogMaxDate = *maxDate;
        d.LogMinDate = *minDate;
    }

    // Straight into the fields: values of a stored log are no edits.
    m_UserID = userID;
    m_StationID = stationID;
    m_SerialNo = serialNo;
    m_Intervals = *interval;
    // Only the eleven log-header fields are copied. Any other member of each slot keeps its
    // current value instead of taking the staged struct's default.
    for (int s = 0; s < SlotCount; ++s) {
        GasSlotData &d = m_slot[s];
        const GasSlotData &n = gas[s];
        d.Name = n.Name;
        d.Desit = n.Desit;
        d.Point = n.Point;
        d.Unit = n.Unit;
        d.FullScale = n.FullScale;
        d.Enabled = n.Enabled;
        d.LogMax = n.LogMax;
        d.LogMin = n.LogMin;
        d.LogAvr = n.LogAvr;
        d.LogMaxDate = n.LogMaxDate;
        d.LogMinDate = n.LogMinDate;
    }
    // True means the identity, the interval and every slot's header values now come from the
    // stored row.
    return true;
}
