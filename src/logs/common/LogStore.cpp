/*
 * Writes and reads log heads in the Log_head table, and the child rows of logs, through
 * DbSession's reused statements. Two heads count as the same log when their dates lie within half
 * a second of each other and user, station, serial number, type and, when given, model agree. A
 * head insert uses one of four cached column lists, chosen by whether Last and LogNo are included.
 * HeadValues builds the values in exactly that column order, so the two must change together.
 * ReplaceLogHead writes only the columns that changed, and a batch memo set by RememberHead lets
 * it skip reading the row back.
 */
#include "logs/common/LogStore.h"

#include "foundation/DbSession.h"
#include "foundation/modDate.h"
#include "foundation/modNumber.h"
#include "foundation/modUtilities.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <array>
#include <bit>


namespace logstore {

namespace {

// Dates are day numbers with a fraction, so this is half a second in that unit. It gives the
// half-open window used wherever dates are matched.
constexpr double kHalfSecond = 0.5 / 86400.0;

// The sixteen column suffixes of one gas, in the order HeadValues appends that gas's values. Each
// suffix is used with the prefixes Gas1 to Gas5.
const char *const kGasColumns[] = {"Name", "Full", "Desit", "Enable", "Point", "Unit", "Max", "Avr",
                                   "Min", "MaxDate", "MinDate", "Warning", "Alarm", "Stel", "Twa", "Ratio"};

// Texts that the store writes as one blank when empty.
QString BlankIfEmpty(const QString &s) { return s.isEmpty() ? QStringLiteral(" ") : s; }

// The caller may pass a null pointer when it does not want the error text.
void SetError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

} // namespace

// Every float in a head goes through this conversion, both when it is inserted and when it is
// compared with a stored row.
QVariant SingleValue(float v) { return modNumber::StoreSingle(v); }

namespace {

// The look-up of the stored heads that count as the same log as h.
QSqlQuery &SelectSameHeads(DbSession &db, const QString &what, const LogHeader &h, qint32 types,
                           const QString &modelName)
{
    // A row matches when d - 0.5 s <= Dates < d + 0.5 s for the head's date d. The IDs are passed
    // through the same EmptyAsDashes form that HeadValues stores, so empty IDs compare equal to
    // what was inserted.
    QString sql = QStringLiteral("SELECT %1 FROM Log_head WHERE Dates >= ? AND Dates < ? AND UserID = ? "
                                 "AND StationID = ? AND SerialNo = ? AND Types = ?")
                      .arg(what);
    QVariantList values{h.Dates - kHalfSecond,
                        h.Dates + kHalfSecond,
                        modMain::EmptyAsDashes(h.UserID, 0),
                        modMain::EmptyAsDashes(h.StationID, 1),
                        modMain::EmptyAsDashes(h.SerialNo, 2),
                        types};
    // An empty model name leaves the model out of the match, so heads of any model count.
    if (!modelName.isEmpty()) {
        sql += QStringLiteral(" AND Model = ?");
        values << modelName;
    }
    return db.selectReused(sql, values);
}

} // namespace

bool LogHeadExists(DbSession &db, const LogHeader &h, qint32 types, const QString &modelName, bool &exists,
                   QString *error)
{
    QSqlQuery &q = SelectSameHeads(db, QStringLiteral("COUNT(*)"), h, types, modelName);
    // A COUNT always yields one row, so having no row also means the query failed.
    if (!q.isActive() || !q.next()) {
        SetError(error, db.errorText());
        return false;
    }
    exists = q.value(0).toLongLong() > 0;
    return true;
}

bool SameLogHeads(DbSession &db, const LogHeader &h, qint32 types, const QString &modelName, QList<qint64> &seqNos,
                  QString *error)
{
    // Cleared first, so a failed query leaves the list empty.
    seqNos.clear();
    QSqlQuery &q = SelectSameHeads(db, QStringLiteral("SeqNo"), h, types, modelName);
    if (!q.isActive()) {
        SetError(error, db.errorText());
        return false;
    }
    while (q.next())
        seqNos << q.value(0).toLongLong();
    return true;
}

// An exact comparison. UndatedDate accepts the half-second window instead, for dates read back
// from storage.
bool Undated(const LogHeader &h) { return h.Dates == modDate::EmptyImageDate; }

bool UndatedDate(double dates)
{
    return dates >= modDate::EmptyImageDate - kHalfSecond && dates < modDate::EmptyImageDate + kHalfSecond;
}

// Opens its own session on path. A session that cannot open, or a query that fails, counts as no
// such head.
bool LogHeadExists(const QString &path, const LogHeader &h, qint32 types, const QString &modelName)
{
    DbSession db(path);
    bool exists = false;
    return db.isOpen() && LogHeadExists(db, h, types, modelName, exists, nullptr) && exists;
}

// The same half-open window as the database match. For example, a listed date 0.4 s after date is
// held, but one 0.5 s after it is not.
bool HoldsDate(const QList<double> &dates, double date)
{
    const double from = date - kHalfSecond;
    const double to = date + kHalfSecond;
    return std::any_of(dates.begin(), dates.end(), [&](double d) { return d >= from && d < to; });
}

// Gives -1 when the query fails and 1 for an empty table, where MAX is Null. Otherwise it gives
// one past the largest SeqNo; for example, a largest SeqNo of 40 gives 41.
qint64 NextKey(DbSession &db, const QString &table)
{
    // The table name is one of the fixed names of the schema, never a value.
    QSqlQuery &q = db.selectReused(QStringLiteral("SELECT MAX(SeqNo) FROM %1").arg(table));
    if (!q.isActive() || !q.next())
        return -1;
    return q.value(0).isNull() ? 1 : q.value(0).toLongLong() + 1;
}

namespace {

// One insert statement with its column list. at maps a column name read from a stored row to the
// place of its value in HeadValues.
struct HeadInsert {
    QStringList columns;
    QString sql;
    QHash<QString, qsizetype> at; // place of each column (in lower case) among columns
};

// The head insert for each choice of the optional columns, built once: an
// import inserts a head for nearly every log.
const HeadInsert &HeadInsertFor(bool withLast, bool withLogNo)
{
    // Built once, on first use. The variant index has bit 0 for Last and bit 1 for LogNo; for
    // example, Last without LogNo is variant 1.
    static const std::array<HeadInsert, 4> inserts = [] {
        std::array<HeadInsert, 4> out;
        for (int variant = 0; variant < 4; ++variant) {
            QStringList columns{QStringLiteral("SeqNo"), QStringLiteral("Names"), QStringLiteral("Dates")};
            if (variant & 1)
                columns << QStringLiteral("Last");
            if (variant & 2)
                columns << QStringLiteral("LogNo");
            columns << QStringLiteral("UserID") << QStringLiteral("StationID") << QStringLiteral("SerialNo")
                    << QStringLiteral("Types") << QStringLiteral("RomNum") << QStringLiteral("Interval")
                    << QStringLiteral("Sampling") << QStringLiteral("FolderID") << QStringLiteral("Dcount")
                    << QStringLiteral("LunchBreak") << QStringLiteral("LEL_lo") << QStringLiteral("LEL_hi")
                    << QStringLiteral("ppm_lo") << QStringLiteral("ppm_hi") << QStringLiteral("vol_lo")
                    << QStringLiteral("vol_hi");
            // Five gases of sixteen suffixes give 80 columns, from Gas1Name to Gas5Ratio. The
            // whole list is 3 + 0 to 2 optional + 16 + 80 + 1 (Model), so 100 to 102 columns.
            for (int n = 0; n < 5; ++n)
                for (const char *c : kGasColumns)
                    columns << QStringLiteral("Gas%1%2").arg(n + 1).arg(QLatin1String(c));
            columns << QStringLiteral("Model");
            const QString sql = QStringLiteral("INSERT INTO Log_head (%1) VALUES (%2)")
                                    .arg(columns.join(u','), QStringList(columns.size(), QStringLiteral("?")).join(u','));
            QHash<QString, qsizetype> at;
            // Keys are lower case because stored field names are lower-cased before they are
            // looked up here.
            for (qsizetype k = 0; k < columns.size(); ++k)
                at.insert(columns[k].toLower(), k);
            out[size_t(variant)] = {columns, sql, at};
        }
        return out;
    }();
    return inserts[size_t((withLast ? 1 : 0) | (withLogNo ? 2 : 0))];
}

// The values of a head row, in the order of HeadInsertFor's columns.
QVariantList HeadValues(qint64 seqNo, const LogHeader &h, qint32 types, qint32 romNumber, const QString &modelName,
                        bool withLast, bool withLogNo)
{
    // The values must match HeadInsertFor's columns one for one and in the same order. A column
    // added there needs its value added here, at the same place.
    QVariantList values{seqNo, BlankIfEmpty(h.Names), h.Dates};
    // 102 is the longest variant, the one with both optional columns.
    values.reserve(3 + 2 + 16 + 5 * 16 + 1);
    if (withLast)
        values << h.Last;
    if (withLogNo)
        values << h.LogNo;
    values << modMain::EmptyAsDashes(h.UserID, 0) << modMain::EmptyAsDashes(h.StationID, 1)
           << modMain::EmptyAsDashes(h.SerialNo, 2) << types << romNumber << h.Interval << h.Sampling
           << BlankIfEmpty(h.FolderID) << h.Dcount << h.LunchBreak;
    // Each element of h.Scale fills the next scale column, from LEL_lo to vol_hi.
    for (qint32 s : h.Scale)
        values << s;
    for (int n = 0; n < 5; ++n) {
        const GasChannel &g = h.Gas[size_t(n)];
        // Enable is stored as 1 or 0. The floats are converted with SingleValue, just as in every
        // other place a head is stored.
        values << BlankIfEmpty(g.Name) << SingleValue(g.Full) << SingleValue(g.Desit) << (g.Enable ? 1 : 0)
               << g.Point << BlankIfEmpty(g.Unit) << SingleValue(g.Max) << SingleValue(g.Avr) << SingleValue(g.Min)
               << g.MaxDate << g.MinDate << SingleValue(g.Warning) << SingleValue(g.Alarm) << SingleValue(g.Stel)
               << SingleValue(g.Twa) << SingleValue(g.Ratio);
    }
    values << modelName;
    return values;
}

// Whether binding value into column would store what stored already is.
// Only the plain cases count (a text as it is, a whole number, a real
// number, each into a column that keeps it so); anything else counts as a
// change, and the row is written.
bool StoredAlready(const QVariant &stored, const QVariant &value, const QString &column)
{
    // A Null stored value always counts as a change.
    if (stored.isNull())
        return false;
    switch (value.typeId()) {
    case QMetaType::QString: {
        const QString text = value.toString();
        const int width = DbSession::TextWidth(column);
        // A text longer than the column's width could be cut when stored, so it never counts as
        // stored already. A width of 0 puts no limit here.
        return (width == 0 || text.size() <= width) && stored.typeId() == QMetaType::QString &&
               stored.toString() == text;
    }
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::UInt:
        // A whole number matches only a stored LongLong, so the same number stored as a real or as
        // text counts as changed.
        return stored.typeId() == QMetaType::LongLong && stored.toLongLong() == value.toLongLong();
    case QMetaType::Double:
        return stored.typeId() == QMetaType::Double && stored.toDouble() == value.toDouble();
    default:
        return false;
    }
}

} // namespace

// Looser than StoredAlready; it decides whether a stored row holds the same head. Texts compare
// after being cut to the column width: with width 4, the value "ABCDEF" matches a stored "ABCD".
// Numbers match any stored type other than text that has an equal value. Other types compare as
// text.
bool StoresAs(const QVariant &stored, const QVariant &value, const QString &column)
{
    if (stored.isNull())
        return false;
    switch (value.typeId()) {
    case QMetaType::QString: {
        const int width = DbSession::TextWidth(column);
        const QString text = value.toString();
        return stored.toString() == (width > 0 ? text.left(width) : text);
    }
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::UInt:
        // The whole-number and the real comparison must both agree, so a stored real with a
        // fraction never matches a whole number.
        return stored.typeId() != QMetaType::QString && stored.toLongLong() == value.toLongLong() &&
               stored.toDouble() == value.toDouble();
    case QMetaType::Double:
        return stored.typeId() != QMetaType::QString && stored.toDouble() == value.toDouble();
    default:
        return stored.toString() == value.toString();
    }
}

// Compares the stored head at seqNo with h, column by column, using StoresAs, and stops at the
// first difference. Columns that the insert does not write are skipped. So are the lower-case
// names listed in ignored.
bool SameHeadRow(DbSession &db, qint64 seqNo, const LogHeader &h, qint32 types, const QString &modelName,
                 bool withLast, bool withLogNo, const QStringList &ignored, bool &same, QString *error)
{
    same = false;
    const HeadInsert &insert = HeadInsertFor(withLast, withLogNo);
    const QVariantList values = HeadValues(seqNo, h, types, 0, modelName, withLast, withLogNo);
    QSqlQuery &q = db.selectReused(QStringLiteral("SELECT * FROM Log_head WHERE SeqNo = ?"), {seqNo});
    if (!q.isActive()) {
        SetError(error, db.errorText());
        return false;
    }
    // No row under seqNo: the call still succeeds, with same false.
    if (!q.next())
        return true;
    const QSqlRecord r = q.record();
    same = true;
    for (int at = 0; at < r.count() && same; ++at) {
        const QString column = r.fieldName(at).toLower();
        // RomNum is never compared, because the values here were built with romNumber 0.
        if (column == QLatin1String("seqno") || column == QLatin1String("names") || column == QLatin1String("dcount") ||
            column == QLatin1String("romnum") || ignored.contains(column))
            continue;
        const qsizetype k = insert.at.value(column, -1);
        if (k >= 0)
            same = StoresAs(q.value(at), values[k], insert.columns[k]);
    }
    q.finish();
    return true;
}

bool InsertLogHead(DbSession &db, qint64 seqNo, const LogHeader &h, qint32 types, qint32 romNumber,
                   const QString &modelName, bool withLast, QString *error, bool withLogNo)
{
    if (!db.execReused(HeadInsertFor(withLast, withLogNo).sql,
                       HeadValues(seqNo, h, types, romNumber, modelName, withLast, withLogNo))) {
        SetError(error, db.errorText());
        return false;
    }
    return true;
}

namespace {

// One memo key per head SeqNo. RememberHead and ReplaceLogHead share it within a batch.
QString HeadMemoKey(qint64 seqNo) { return QStringLiteral("Log_head %1").arg(seqNo); }

// The same type and the same value, a real number to the bit.
bool SameValue(const QVariant &a, const QVariant &b)
{
    // The types must match as well, so a 1 held as Int differs from a 1 held as LongLong and is
    // rewritten. Reals compare by their bits, so 0.0 and -0.0 differ.
    if (a.typeId() != b.typeId() || a.isNull() != b.isNull())
        return false;
    if (a.typeId() == QMetaType::Double)
        return std::bit_cast<quint64>(a.toDouble()) == std::bit_cast<quint64>(b.toDouble());
    return a == b;
}

bool UpdateHeadColumns(DbSession &db, qint64 seqNo, const HeadInsert &insert, const QVariantList &values,
                       const QList<qsizetype> &changed, QString *error)
{
    // When nothing changed, no statement is run.
    if (changed.isEmpty())
        return true;
    QStringList sets;
    QVariantList changes;
    for (qsizetype k : changed) {
        // Column names come only from the fixed insert list; the values are bound.
        sets << insert.columns[k] + QStringLiteral(" = ?");
        changes << values[k];
    }
    // SeqNo is bound last, to fill the WHERE placeholder.
    changes << seqNo;
    if (!db.execReused(QStringLiteral("UPDATE Log_head SET %1 WHERE SeqNo = ?").arg(sets.join(u',')), changes)) {
        SetError(error, db.errorText());
        return false;
    }
    return true;
}

} // namespace

void RememberHead(DbSession &db, qint64 seqNo, const LogHeader &h, qint32 types, qint32 romNumber,
                  const QString &modelName, bool withLast, bool withLogNo)
{
    // The first element records the variant, so a memo is used only with the same column list. The
    // elements after it are the values as written.
    QVariantList memo{(withLast ? 1 : 0) | (withLogNo ? 2 : 0)};
    memo << HeadValues(seqNo, h, types, romNumber, modelName, withLast, withLogNo);
    db.setBatchMemo(HeadMemoKey(seqNo), memo);
}

bool ReplaceLogHead(DbSession &db, qint64 seqNo, const LogHeader &h, qint32 types, qint32 romNumber,
                    const QString &modelName, bool withLast, QString *error, bool withLogNo)
{
    const HeadInsert &insert = HeadInsertFor(withLast, withLogNo);
    const QVariantList values = HeadValues(seqNo, h, types, romNumber, modelName, withLast, withLogNo);
    // The place of Model among the values. A change of model never takes an in-place path.
    const qsizetype modelAt = insert.at.value(QStringLiteral("model"));
    // A row this batch wrote is known without reading it back: only the
    // values that differ from the ones it was written with change.
    const QVariantList memo = db.batchMemo(HeadMemoKey(seqNo)).toList();
    // The memo holds one element more than the values: memo[k + 1] pairs with values[k]. If the
    // model changed, the code goes on to read the row from the database.
    if (memo.size() == values.size() + 1 && memo.front().toInt() == ((withLast ? 1 : 0) | (withLogNo ? 2 : 0))) {
        QList<qsizetype> changed;
        for (qsizetype k = 0; k < values.size(); ++k)
            if (!SameValue(memo[k + 1], values[k]))
                changed << k;
        if (!changed.contains(modelAt))
            return UpdateHeadColumns(db, seqNo, insert, values, changed, error);
    }
    // Only the columns that change are written (mostly the date and the log
    // number): a new row would rewrite every index of the head table.
    QSqlQuery &q = db.selectReused(QStringLiteral("SELECT * FROM Log_head WHERE SeqNo = ?"), {seqNo});
    if (!q.isActive()) {
        SetError(error, db.errorText());
        return false;
    }
    bool inPlace = q.next();
    QList<qsizetype> changed;
    if (inPlace) {
        const QSqlRecord r = q.record();
        qsizetype found = 0;
        // An update in place must leave the row as a fresh insert would. Because a delete and
        // insert would leave every column outside the insert Null, a stored value in such a column
        // forbids the update.
        for (int at = 0; at < r.count() && inPlace; ++at) {
            const qsizetype k = insert.at.value(r.fieldName(at).toLower(), -1);
            if (k < 0) {
                inPlace = q.value(at).isNull(); // a column the insert leaves out stays Null
                continue;
            }
            ++found;
            if (!StoredAlready(q.value(at), values[k], insert.columns[k]))
                changed << k;
        }
        // A row of another model is not this head's to replace.
        inPlace = inPlace && found == insert.columns.size() && !changed.contains(modelAt);
    }
    q.finish();
    if (inPlace)
        return UpdateHeadColumns(db, seqNo, insert, values, changed, error);
    // The delete removes only this model's row, so a row of another model under this SeqNo is left
    // alone.
    if (!db.execReused(QStringLiteral("DELETE FROM Log_head WHERE SeqNo = ? AND Model = ?"), {seqNo, modelName}) ||
        !db.execReused(insert.sql, values)) {
        SetError(error, db.errorText());
        return false;
    }
    return true;
}

// Null columns get defaults: "Name None" for the name, the current time for the date, "00/00" for
// the folder, 0 for counts, and -101 for gas values and scales. Last, LunchBreak and the scales
// are read only for HeadColumns::Interval; otherwise those members of h are left as they were.
bool ReadLogHead(DbSession &db, qint64 seqNo, const QString &modelName, HeadColumns columns, LogHeader &h,
                 QString *error)
{
    QString sql = QStringLiteral("SELECT * FROM Log_head WHERE SeqNo = ?");
    QVariantList values{seqNo};
    if (!modelName.isEmpty()) {
        sql += QStringLiteral(" AND Model = ?");
        values << modelName;
    }
    QSqlQuery q = db.select(sql, values);
    if (!q.isActive()) {
        SetError(error, db.errorText());
        return false;
    }
    if (!q.next()) {
        SetError(error, QStringLiteral("The log %1 is not in the database.").arg(seqNo));
        return false;
    }
    const QSqlRecord r = q.record();
    // indexOf gives -1 for a missing column, and q.value(-1) is an invalid QVariant, which isNull.
    // So a missing column gets the same default as a Null one.
    auto col = [&](const QString &name) { return q.value(r.indexOf(name)); };
    auto text = [&](const QString &name, const QString &null) {
        const QVariant v = col(name);
        return v.isNull() ? null : v.toString();
    };
    auto number = [&](const QString &name, double null) {
        const QVariant v = col(name);
        return v.isNull() ? null : v.toDouble();
    };
    h.Names = text(QStringLiteral("Names"), QStringLiteral("Name None"));
    h.Dates = number(QStringLiteral("Dates"), modDate::Now());
    h.UserID = modMain::EmptyAsDashes(text(QStringLiteral("UserID"), QString()), 0);
    h.StationID = modMain::EmptyAsDashes(text(QStringLiteral("StationID"), QString()), 1);
    h.SerialNo = modMain::EmptyAsDashes(text(QStringLiteral("SerialNo"), QString()), 2);
    h.Interval = qint32(number(QStringLiteral("Interval"), 0));
    h.Sampling = qint16(number(QStringLiteral("Sampling"), 0));
    h.FolderID = text(QStringLiteral("FolderID"), QStringLiteral("00/00"));
    h.Dcount = qint32(number(QStringLiteral("Dcount"), 0));
    if (columns == HeadColumns::Interval) {
        h.Last = number(QStringLiteral("Last"), modDate::EmptyImageDate);
        h.LunchBreak = qint16(number(QStringLiteral("LunchBreak"), 0));
        const char *scale[] = {"LEL_lo", "LEL_hi", "ppm_lo", "ppm_hi", "vol_lo", "vol_hi"};
        for (int k = 0; k < 6; ++k)
            h.Scale[size_t(k)] = qint32(number(QLatin1String(scale[k]), -101));
    }
    for (int n = 0; n < 5; ++n) {
        GasChannel &g = h.Gas[size_t(n)];
        auto gas = [&](const char *c) { return QStringLiteral("Gas%1%2").arg(n + 1).arg(QLatin1String(c)); };
        auto single = [&](const char *c) { return float(number(gas(c), -101)); };
        g.Name = text(gas("Name"), QString());
        g.Full = single("Full");
        g.Desit = single("Desit");
        g.Point = qint16(number(gas("Point"), -101));
        g.Unit = text(gas("Unit"), QString());
        g.Avr = single("Avr");
        g.Max = single("Max");
        g.Min = single("Min");
        g.MaxDate = number(gas("MaxDate"), -101);
        g.MinDate = number(gas("MinDate"), -101);
        // A Null Enable means enabled, and so does any stored number other than zero.
        g.Enable = col(gas("Enable")).isNull() ? true : col(gas("Enable")).toLongLong() != 0;
        g.Warning = single("Warning");
        g.Alarm = single("Alarm");
        g.Stel = single("Stel");
        g.Twa = single("Twa");
        g.Ratio = single("Ratio");
    }
    return true;
}

// Inserts rows child rows of logKey. Each row gets a new SeqNo counting up from NextKey and RelNo
// = logKey, followed by values(i). For example, with a largest SeqNo of 40 and rows 3, the keys
// are 41, 42 and 43. The first failing row stops the loop, and rows already inserted are not
// undone here.
bool InsertChildRows(DbSession &db, const QString &table, const QStringList &columns, qint64 logKey, qint32 rows,
                     const std::function<QVariantList(qint32)> &values, QString *error)
{
    qint64 key = NextKey(db, table);
    if (key < 0) {
        SetError(error, db.errorText());
        return false;
    }
    // NextKey runs first, so a failing table is reported even when there are no rows.
    if (rows <= 0)
        return true;
    // Two marks for SeqNo and RelNo, then one for each column.
    QStringList marks{QStringLiteral("?"), QStringLiteral("?")};
    for (qsizetype k = 0; k < columns.size(); ++k)
        marks << QStringLiteral("?");
    const QString sql = QStringLiteral("INSERT INTO %1 (SeqNo,RelNo,%2) VALUES (%3)")
                            .arg(table, columns.join(u','), marks.join(u','));
    QSqlQuery &q = db.prepareReused(sql);
    for (qint32 i = 0; i < rows; ++i) {
        // values(i) must give exactly columns.size() values, in column order.
        DbSession::BindValues(q, sql, QVariantList{key++, logKey} + values(i));
        if (!q.exec()) {
            SetError(error, QStringLiteral("A row of %1 cannot be stored: %2").arg(table, q.lastError().text()));
            return false;
        }
    }
    return true;
}

} // namespace logstore
