/*
 * Describes every log table as a list of typed columns and turns that description into SQLite
 * statements. CreateLogDatabase builds a new file with all tables and indexes in one transaction,
 * and removes the file if any statement fails. UpgradeLogDatabase probes an existing file with
 * SELECT statements and runs only the steps whose probe fails, then makes any missing index. The
 * table and index lists are built once on first use and shared by creation, upgrade, LogTableNames
 * and NextSeqNo. Each column kind maps to one SQLite type, and a table's first column becomes its
 * primary key.
 */
#include "foundation/DatabaseSchema.h"

#include "foundation/DbSession.h"
#include "platform/PlatformInfo.h"

#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

// Warnings go here when creation fails, when the database identifier cannot be stored, or when an
// index cannot be made.
Q_LOGGING_CATEGORY(lcSchema, "km.schema")

namespace modMain {

namespace {

// Several kinds share one storage type. Dates are kept as REAL and yes/no values as INTEGER.
enum class Kind { Integer, Long, Float, Date, YesNo, Text, Memo };

struct Column {
    QString name;
    Kind kind;
};

struct Table {
    QString name;
    QList<Column> columns; // the first column is the key
};

// Integer, Long and YesNo become INTEGER, Float and Date become REAL, and Text and Memo fall
// through to text with NOCASE collation, so comparisons on those columns ignore ASCII case.
QString sqlType(Kind k)
{
    switch (k) {
    case Kind::Integer:
    case Kind::Long:
    case Kind::YesNo:
        return QStringLiteral("INTEGER");
    case Kind::Float:
    case Kind::Date:
        return QStringLiteral("REAL");
    case Kind::Text:
    case Kind::Memo:
        break;
    }
    // Reached by Text and Memo, and by any value outside the listed kinds.
    return QStringLiteral("TEXT COLLATE NOCASE");
}

// The per-gas block "GasN<suffix>" for gases 1 to 5, in gas order.
QList<Column> perGas(const QList<Column> &suffixes, int first = 1, int last = 5)
{
    QList<Column> out;
    // The gas loop is the outer one, so columns are grouped by gas: suffixes Value and cnt give
    // Gas1Value, Gas1cnt, Gas2Value, and so on up to Gas5cnt. With first and last both 4, only the
    // Gas4 columns are made.
    for (int n = first; n <= last; ++n)
        for (const Column &c : suffixes)
            out.append({QStringLiteral("Gas%1%2").arg(n).arg(c.name), c.kind});
    return out;
}

// Keeps the parts in the order given; this order matters because the first column of the result
// becomes the key.
QList<Column> cat(std::initializer_list<QList<Column>> parts)
{
    QList<Column> out;
    for (const auto &p : parts)
        out += p;
    return out;
}

// NextSeqNo compares a table's first column name with this one to decide whether the table has a
// sequence key.
const Column kSeqNo{QStringLiteral("SeqNo"), Kind::Integer};
const Column kRelNo{QStringLiteral("RelNo"), Kind::Integer};

QList<Column> identity()
{
    return {{QStringLiteral("UserID"), Kind::Text},
            {QStringLiteral("StationID"), Kind::Text},
            {QStringLiteral("SerialNo"), Kind::Text}};
}

// Gives only the Gas4 block, eight columns from Gas4Name to Gas4sts, because first and last are
// both 4.
QList<Column> leakGas()
{
    return perGas({{QStringLiteral("Name"), Kind::Text},
                   {QStringLiteral("Full"), Kind::Float},
                   {QStringLiteral("Desit"), Kind::Float},
                   {QStringLiteral("Point"), Kind::Integer},
                   {QStringLiteral("Unit"), Kind::Text},
                   {QStringLiteral("Enable"), Kind::YesNo},
                   {QStringLiteral("val"), Kind::Float},
                   {QStringLiteral("sts"), Kind::Integer}},
                  4, 4);
}

// The five per-gas columns shared by Bump, cHistory, cLatestHist and cLatestBumpHist; each table
// appends its own columns after them.
QList<Column> historyGasBase()
{
    return {{QStringLiteral("Name"), Kind::Text},
            {QStringLiteral("Desit"), Kind::Float},
            {QStringLiteral("Point"), Kind::Integer},
            {QStringLiteral("Unit"), Kind::Text},
            {QStringLiteral("Enable"), Kind::YesNo}};
}

// Alarm_Event and Trouble_Event are made from this same list, so their layouts are identical.
QList<Column> eventColumns()
{
    return {kSeqNo,
            kRelNo,
            {QStringLiteral("GasNo"), Kind::Integer},
            {QStringLiteral("GasName"), Kind::Text},
            {QStringLiteral("Alarm_Type"), Kind::Integer},
            {QStringLiteral("Dates"), Kind::Date}};
}

const QList<Table> &tables()
{
    // The lambda runs on the first call only; later calls return the same list. The order of
    // appends is the order of the CREATE statements and of LogTableNames.
    static const QList<Table> t = [] {
        const Column dates{QStringLiteral("Dates"), Kind::Date};
        const Column writeDates{QStringLiteral("WriteDates"), Kind::Date};
        const Column datetimes{QStringLiteral("Datetimes"), Kind::Date};
        QList<Table> list;
        // The key is SeqNo. The per-gas block has sixteen columns for each of five gases, so 80
        // columns come between the thresholds and Model.
        list.append({QStringLiteral("Log_head"),
                     cat({{kSeqNo,
                           {QStringLiteral("Names"), Kind::Text}},
                          identity(),
                          {{QStringLiteral("RomNum"), Kind::Integer},
                           {QStringLiteral("Types"), Kind::Integer},
                           {QStringLiteral("LogNo"), Kind::Integer},
                           {QStringLiteral("Dcount"), Kind::Integer},
                           {QStringLiteral("FolderID"), Kind::Text},
                           dates,
                           {QStringLiteral("Last"), Kind::Date},
                           {QStringLiteral("Interval"), Kind::Integer},
                           {QStringLiteral("Sampling"), Kind::Integer},
                           {QStringLiteral("LunchBreak"), Kind::Integer},
                           {QStringLiteral("LEL_lo"), Kind::Integer},
                           {QStringLiteral("LEL_hi"), Kind::Integer},
                           {QStringLiteral("ppm_lo"), Kind::Integer},
                           {QStringLiteral("ppm_hi"), Kind::Integer},
                           {QStringLiteral("vol_lo"), Kind::Integer},
                           {QStringLiteral("vol_hi"), Kind::Integer}},
                          perGas({{QStringLiteral("Name"), Kind::Text},
                                  {QStringLiteral("Full"), Kind::Float},
                                  {QStringLiteral("Desit"), Kind::Float},
                                  {QStringLiteral("Enable"), Kind::YesNo},
                                  {QStringLiteral("Point"), Kind::Integer},
                                  {QStringLiteral("Unit"), Kind::Text},
                                  {QStringLiteral("Avr"), Kind::Float},
                                  {QStringLiteral("Max"), Kind::Float},
                                  {QStringLiteral("Min"), Kind::Float},
                                  {QStringLiteral("Warning"), Kind::Float},
                                  {QStringLiteral("Alarm"), Kind::Float},
                                  {QStringLiteral("TWA"), Kind::Float},
                                  {QStringLiteral("STEL"), Kind::Float},
                                  {QStringLiteral("MaxDate"), Kind::Date},
                                  {QStringLiteral("MinDate"), Kind::Date},
                                  {QStringLiteral("Ratio"), Kind::Float}}),
                          {{QStringLiteral("Model"), Kind::Text}}})});
        // Keyed by SeqNo, while reads go through the RelNo and Datetimes index made below.
        list.append({QStringLiteral("Interval_Data"),
                     cat({{kSeqNo, kRelNo, datetimes, {QStringLiteral("EvtTime"), Kind::Date}},
                          perGas({{QStringLiteral("Value"), Kind::Float}, {QStringLiteral("cnt"), Kind::Integer}})})});
        list.append({QStringLiteral("Interval_Event"),
                     cat({{kSeqNo, kRelNo, datetimes, {QStringLiteral("BaseDate"), Kind::Date}},
                          perGas({{QStringLiteral("Event"), Kind::Integer}}),
                          {{QStringLiteral("CommonData"), Kind::Text}}})});
        list.append({QStringLiteral("Alarm_Data"),
                     cat({{kSeqNo, kRelNo, datetimes}, perGas({{QStringLiteral("Value"), Kind::Float}})})});
        list.append({QStringLiteral("SnapShot"),
                     cat({{kSeqNo, kRelNo},
                          identity(),
                          {writeDates, dates},
                          perGas({{QStringLiteral("Name"), Kind::Text},
                                  {QStringLiteral("Full"), Kind::Float},
                                  {QStringLiteral("Desit"), Kind::Float},
                                  {QStringLiteral("Point"), Kind::Integer},
                                  {QStringLiteral("Unit"), Kind::Text},
                                  {QStringLiteral("Enable"), Kind::YesNo},
                                  {QStringLiteral("val"), Kind::Float},
                                  {QStringLiteral("sts"), Kind::Integer}})})});
        list.append({QStringLiteral("Leak"),
                     cat({{kSeqNo, kRelNo},
                          identity(),
                          {{QStringLiteral("FolderID"), Kind::Text},
                           {QStringLiteral("Mode"), Kind::Text},
                           writeDates,
                           dates},
                          leakGas()})});
        list.append({QStringLiteral("Bump"),
                     cat({{kSeqNo, kRelNo},
                          identity(),
                          {writeDates, dates},
                          perGas(cat({historyGasBase(),
                                      {{QStringLiteral("Before"), Kind::Float},
                                       {QStringLiteral("After"), Kind::Float},
                                       {QStringLiteral("Judge"), Kind::Integer}}}))})});
        list.append({QStringLiteral("cHistory"),
                     cat({{kSeqNo, kRelNo},
                          identity(),
                          {writeDates, dates},
                          perGas(cat({historyGasBase(),
                                      {{QStringLiteral("Before"), Kind::Float},
                                       {QStringLiteral("After"), Kind::Float}}}))})});
        list.append({QStringLiteral("cLatestHist"),
                     cat({{kSeqNo},
                          identity(),
                          {writeDates, {QStringLiteral("CalLimit"), Kind::Integer}},
                          perGas(cat({historyGasBase(),
                                      {{QStringLiteral("AutoCal"), Kind::Float},
                                       {QStringLiteral("CalDate"), Kind::Date},
                                       {QStringLiteral("Before"), Kind::Float},
                                       {QStringLiteral("After"), Kind::Float}}}))})});
        list.append({QStringLiteral("cLatestBumpHist"),
                     cat({{kSeqNo},
                          identity(),
                          {writeDates, {QStringLiteral("BumpLimit"), Kind::Integer}},
                          perGas(cat({historyGasBase(),
                                      {{QStringLiteral("Concentration"), Kind::Float},
                                       {QStringLiteral("BumpDate"), Kind::Date},
                                       {QStringLiteral("Result"), Kind::Float}}}))})});
        list.append({QStringLiteral("Alarm_Event"), eventColumns()});
        list.append({QStringLiteral("Trouble_Event"), eventColumns()});
        list.append({QStringLiteral("Power_Event"),
                     {kSeqNo,
                      kRelNo,
                      {QStringLiteral("LogCnt"), Kind::Long},
                      dates,
                      {QStringLiteral("Power_Type"), Kind::YesNo}}});
        // The first column here is C_NUMBER, so this table gets C_NUMBER as its key, and NextSeqNo
        // refuses it.
        list.append({QStringLiteral("T_CERTIFICATE"),
                     {{QStringLiteral("C_NUMBER"), Kind::Integer},
                      {QStringLiteral("CERTIFICATE"), Kind::Text},
                      kSeqNo,
                      kRelNo,
                      {QStringLiteral("LABO_NAME"), Kind::Memo},
                      {QStringLiteral("LABO_ADDRESS"), Kind::Memo},
                      {QStringLiteral("STANDARD"), Kind::Memo},
                      {QStringLiteral("TRACEABILITY"), Kind::Memo},
                      {QStringLiteral("ENVIRONMENTAL"), Kind::Memo},
                      {QStringLiteral("OBSERVATIONS"), Kind::Memo},
                      {QStringLiteral("EXECUTOR"), Kind::Text},
                      // The detector and the calibration a report was made
                      // for, so that a reused log key never shows another's.
                      {QStringLiteral("SerialNo"), Kind::Text},
                      {QStringLiteral("CalDate"), Kind::Date}}});
        // OBJECT is the key, so seedRightUse's identifier row and its CERTIFICATE_COUNT row must
        // hold different OBJECT values.
        list.append({QStringLiteral("M_RIGHTUSE"),
                     {{QStringLiteral("OBJECT"), Kind::Text}, {QStringLiteral("ADMIN"), Kind::Text}}});
        // Read by the log views and emptied by the deletions; created so that
        // those statements find it.
        list.append({QStringLiteral("SensorHistory"),
                     {kSeqNo,
                      kRelNo,
                      dates,
                      {QStringLiteral("SensorNo"), Kind::Integer},
                      {QStringLiteral("GasName"), Kind::Text},
                      {QStringLiteral("FullScale"), Kind::Float}}});
        return list;
    }();
    return t;
}

// The name must be one of the listed tables; any other name reaches Q_UNREACHABLE.
const Table &table(const QString &name)
{
    for (const Table &t : tables())
        if (t.name == name)
            return t;
    Q_UNREACHABLE();
}

QString quoted(const QString &identifier)
{
    // The double quotes make SQLite read the name as an identifier.
    return QLatin1Char('"') + identifier + QLatin1Char('"');
}

// Power_Event gives: CREATE TABLE "Power_Event" ("SeqNo" INTEGER PRIMARY KEY, "RelNo" INTEGER,
// "LogCnt" INTEGER, "Dates" REAL, "Power_Type" INTEGER). In SQLite an INTEGER PRIMARY KEY column
// is the rowid.
QString createStatement(const Table &t)
{
    QStringList cols;
    for (qsizetype i = 0; i < t.columns.size(); ++i) {
        const Column &c = t.columns.at(i);
        QString def = quoted(c.name) + QLatin1Char(' ') + sqlType(c.kind);
        // Only the first column gets the key; the others carry no constraint.
        if (i == 0)
            def += QStringLiteral(" PRIMARY KEY");
        cols << def;
    }
    return QStringLiteral("CREATE TABLE %1 (%2)").arg(quoted(t.name), cols.join(QStringLiteral(", ")));
}

// The columns the duplicate tests, the tree and the detail reads search by.
struct Index {
    QString table;
    QStringList columns;
};

const QList<Index> &indexes()
{
    // Built once on first use; creation and upgrade both walk this one list.
    static const QList<Index> ix = [] {
        QList<Index> l;
        const QString relNo = QStringLiteral("RelNo");
        // Four single-column indexes on Log_head: SerialNo, StationID, UserID and Dates.
        for (const char *c : {"SerialNo", "StationID", "UserID", "Dates"})
            l.append({QStringLiteral("Log_head"), {QString::fromLatin1(c)}});
        l.append({QStringLiteral("Log_head"), {QStringLiteral("Model"), QStringLiteral("Types")}});
        // A detector's logs of one kind: the duplicate test of every import
        // (with the start date) and the look-up of a kind's one head (in key
        // order), each narrowed to the detector, so an import costs the
        // same however many logs other detectors have stored.
        const QStringList detectorKind{QStringLiteral("SerialNo"), QStringLiteral("StationID"),
                                       QStringLiteral("UserID"), QStringLiteral("Model"), QStringLiteral("Types")};
        l.append({QStringLiteral("Log_head"), detectorKind});
        // The same five columns with Dates appended, for the duplicate test that includes the
        // start date.
        l.append({QStringLiteral("Log_head"), detectorKind + QStringList{QStringLiteral("Dates")}});
        // The trend file names taken in a month's folder, read at every store
        // of a trend log.
        l.append({QStringLiteral("Log_head"), {QStringLiteral("FolderID"), QStringLiteral("Types"), QStringLiteral("Names")}});
        // The log tree: every grouping value, month and kind of a model,
        // read from the index alone.
        l.append({QStringLiteral("Log_head"), {QStringLiteral("Model"), QStringLiteral("SerialNo"), QStringLiteral("StationID"),
                                               QStringLiteral("UserID"), QStringLiteral("FolderID"), QStringLiteral("Types")}});
        // The time-series tables are read by log and time, so RelNo comes first and Datetimes
        // second.
        for (const char *t : {"Interval_Data", "Interval_Event", "Alarm_Data"})
            l.append({QString::fromLatin1(t), {relNo, QStringLiteral("Datetimes")}});
        // The other per-log tables have no Datetimes column, so they are indexed on RelNo and
        // Dates.
        for (const char *t : {"SnapShot", "Leak", "Bump", "cHistory", "Alarm_Event", "Trouble_Event", "Power_Event",
                              "SensorHistory"})
            l.append({QString::fromLatin1(t), {relNo, QStringLiteral("Dates")}});
        for (const char *t : {"cLatestHist", "cLatestBumpHist"})
            l.append({QString::fromLatin1(t),
                       {QStringLiteral("SerialNo"), QStringLiteral("StationID"), QStringLiteral("UserID")}});
        return l;
    }();
    return ix;
}

// The index name joins the table and its columns: Interval_Data with RelNo and Datetimes gives
// "IX_Interval_Data_RelNo_Datetimes". IF NOT EXISTS lets the upgrade run the same statements on
// every start.
QString indexStatement(const Index &ix)
{
    QStringList cols;
    for (const QString &c : ix.columns)
        cols << quoted(c);
    return QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)")
        .arg(quoted(QStringLiteral("IX_%1_%2").arg(ix.table, ix.columns.join(QLatin1Char('_')))), quoted(ix.table),
             cols.join(QStringLiteral(", ")));
}

// Runs the statements of one step as one transaction; the first failure
// rolls the step back and gives its error text.
bool runStep(DbSession &db, const QList<QPair<QString, QVariantList>> &statements, QString *error)
{
    // The error pointer is dereferenced unconditionally, so it must not be null. The first failing
    // statement returns at once and leaves later statements unrun.
    DbTransaction tx(db);
    if (!tx.started()) {
        *error = db.errorText();
        return false;
    }
    for (const auto &s : statements) {
        if (!db.exec(s.first, s.second)) {
            *error = db.errorText();
            return false;
        }
    }
    if (!tx.commit()) {
        *error = db.errorText();
        return false;
    }
    return true;
}

// Any error counts as failing, whether from a missing table, a missing column or something else,
// and each of these sends the step to run.
bool probeFails(DbSession &db, const QString &probe)
{
    return !db.select(probe).isActive();
}

// Added columns are always text with NOCASE. The REAL CalDate column is added by its own literal
// statement.
QString addColumn(const QString &tableName, const QString &column)
{
    return QStringLiteral("ALTER TABLE %1 ADD %2 TEXT COLLATE NOCASE").arg(quoted(tableName), quoted(column));
}

// The layout an earlier release gave Leak; FolderID is added by the next step.
QString olderLeakStatement()
{
    // In this layout Mode follows Dates and FolderID is absent. The FolderID step then appends it,
    // so an upgraded Leak has a different column order than one made in a new file.
    Table older{QStringLiteral("Leak"),
                cat({{kSeqNo, kRelNo},
                     identity(),
                     {{QStringLiteral("WriteDates"), Kind::Date},
                      {QStringLiteral("Dates"), Kind::Date},
                      {QStringLiteral("Mode"), Kind::Text}},
                     leakGas()})};
    return createStatement(older);
}

// Reads the database identifier, or makes and stores a new one.
QString seedRightUse(DbSession &db)
{
    // The identifier is the OBJECT of the row whose ADMIN is CERTIFICATE. A NULL or absent value
    // leads to a new identifier.
    const QVariant existing = db.scalar(QStringLiteral("SELECT MR.\"OBJECT\" FROM M_RIGHTUSE AS MR WHERE MR.ADMIN = ?"),
                                        {QStringLiteral("CERTIFICATE")});
    if (existing.isValid() && !existing.isNull())
        return existing.toString();
    const QString guid = km::NewGuidText();
    QString ignored;
    const QString insert = QStringLiteral("INSERT INTO M_RIGHTUSE (\"OBJECT\", ADMIN) VALUES (?, ?)");
    // Both rows go in one step: the identifier and a CERTIFICATE_COUNT row starting at 0. If the
    // step fails, the new identifier is still returned for this run, but the next start makes
    // another one.
    if (!runStep(db,
                 {{insert, {guid, QStringLiteral("CERTIFICATE")}},
                  {insert, {QStringLiteral("CERTIFICATE_COUNT"), QStringLiteral("0")}}},
                 &ignored))
        qCWarning(lcSchema) << "the database identifier could not be stored:" << ignored;
    return guid;
}

} // namespace

const QStringList &LogTableNames()
{
    // Same order as tables(), built once on first use.
    static const QStringList names = [] {
        QStringList l;
        for (const Table &t : tables())
            l << t.name;
        return l;
    }();
    return names;
}

bool CreateLogDatabase(const QString &path, QString *error)
{
    QString dummy;
    // A null error pointer is allowed; the text then goes to a local string.
    QString &err = error ? *error : dummy;
    // A file of no bytes holds no database yet (SQLite makes one in it): it
    // gets its tables like a missing one.
    const QFileInfo existing(path);
    // An existing file of one or more bytes is left as it is and counts as success; so does any
    // other existing path that is not a regular file. Only a missing path or an empty file gets
    // tables.
    if (existing.exists() && !(existing.isFile() && existing.size() == 0))
        return true;
    bool ok = false;
    {
        // The block ends the session before the removal below, so the connection is closed when
        // the file is deleted.
        DbSession db(path, DbSession::Mode::Create);
        if (!db.isOpen()) {
            err = db.errorText();
        } else {
            QList<QPair<QString, QVariantList>> statements;
            for (const Table &t : tables())
                statements.append({createStatement(t), {}});
            for (const Index &ix : indexes())
                statements.append({indexStatement(ix), {}});
            ok = runStep(db, statements, &err);
        }
    }
    if (!ok) {
        qCWarning(lcSchema) << "database creation failed" << path << err;
        // Without this removal, a half-built file would exist with bytes in it and be accepted as
        // it is on the next start.
        QFile::remove(path);
    }
    return ok;
}

UpgradeResult UpgradeLogDatabase(DbSession &db)
{
    UpgradeResult r;
    // Once one step has failed, every later needed() call does nothing, and each step runs only
    // when its probe fails.
    auto needed = [&](const QString &probe, const QList<QPair<QString, QVariantList>> &statements) {
        if (!r.ok || !probeFails(db, probe))
            return;
        r.ok = runStep(db, statements, &r.error);
    };
    auto create = [](const char *name) {
        return QPair<QString, QVariantList>{createStatement(table(QString::fromLatin1(name))), {}};
    };

    // A failure here returns before the report tables, and so before any identifier is read or
    // made.
    needed(QStringLiteral("SELECT COUNT(*) FROM cLatestBumpHist"), {create("cLatestBumpHist")});
    if (!r.ok)
        return r;

    // The report tables: failures here are not reported; the identifier is
    // still taken for this run. Each table is probed on its own, so a file
    // that has T_CERTIFICATE but lacks M_RIGHTUSE gets it and keeps its
    // identifier from start to start.
    QString ignored;
    // Failures in the report tables are written to a string that is never read.
    if (probeFails(db, QStringLiteral("SELECT COUNT(*) FROM T_CERTIFICATE")))
        runStep(db, {create("T_CERTIFICATE")}, &ignored);
    if (probeFails(db, QStringLiteral("SELECT COUNT(*) FROM M_RIGHTUSE")))
        runStep(db, {create("M_RIGHTUSE")}, &ignored);
    // The identifier is read before the column step, so a failure there cannot lose it.
    r.certificateGuid = seedRightUse(db);
    // The probe fails if either column is missing, and both columns are then added in one step.
    if (probeFails(db, QStringLiteral("SELECT SerialNo, CalDate FROM T_CERTIFICATE")))
        runStep(db,
                {{addColumn(QStringLiteral("T_CERTIFICATE"), QStringLiteral("SerialNo")), {}},
                 {QStringLiteral("ALTER TABLE T_CERTIFICATE ADD CalDate REAL"), {}}},
                &ignored);

    needed(QStringLiteral("SELECT CommonData FROM Interval_Event"),
           {{addColumn(QStringLiteral("Interval_Event"), QStringLiteral("CommonData")), {}}});
    // Existing rows get DefaultModelName in the same transaction that adds the column, so none is
    // left without a model.
    needed(QStringLiteral("SELECT Model FROM Log_head"),
           {{addColumn(QStringLiteral("Log_head"), QStringLiteral("Model")), {}},
            {QStringLiteral("UPDATE Log_head SET Model = ?"), {QString::fromLatin1(DefaultModelName)}}});
    // A file without Leak gets the older layout first, and the next probe then finds FolderID
    // missing and adds it.
    needed(QStringLiteral("SELECT COUNT(*) FROM Leak"), {{olderLeakStatement(), {}}});
    needed(QStringLiteral("SELECT FolderID FROM Leak"),
           {{addColumn(QStringLiteral("Leak"), QStringLiteral("FolderID")), {}}});
    needed(QStringLiteral("SELECT COUNT(*) FROM SensorHistory"), {create("SensorHistory")});
    if (!r.ok)
        return r;

    // Indexes of files made before they existed; a missing one only slows searches.
    for (const Index &ix : indexes())
        if (!db.exec(indexStatement(ix)))
            qCWarning(lcSchema) << "index not made:" << ix.table << ix.columns << db.errorText();
    return r;
}

std::optional<qint64> NextSeqNo(DbSession &db, const QString &tableName)
{
    // The name is matched ignoring case, and only tables whose first column is SeqNo count.
    // T_CERTIFICATE, M_RIGHTUSE and unknown names give nullopt.
    QString canonical;
    for (const Table &t : tables())
        if (t.name.compare(tableName, Qt::CaseInsensitive) == 0 && t.columns.first().name == kSeqNo.name)
            canonical = t.name;
    if (canonical.isEmpty())
        return std::nullopt;
    // The listed spelling is used instead of the caller's string, so only names from the table
    // list reach the SQL.
    QSqlQuery q = db.select(QStringLiteral("SELECT MAX(SeqNo) AS MaxSeq FROM %1").arg(quoted(canonical)));
    if (!q.isActive())
        return std::nullopt;
    // An empty table gives a NULL maximum, so numbering starts at 1; a maximum of 41 gives 42.
    if (!q.next() || q.value(0).isNull())
        return qint64(1);
    return q.value(0).toLongLong() + 1;
}

} // namespace modMain
