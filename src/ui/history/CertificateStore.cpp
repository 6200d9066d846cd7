/*
 * Reads and writes the calibration reports of T_CERTIFICATE, opening a fresh DbSession for every
 * call. ReadRecordIdentity completes a Key from Log_head and cHistory. Lookup then returns the
 * newest stored row that matches the key, or proposes a new report with the next number and the
 * texts of the highest-numbered report. Store either rewrites the texts of a stored report by its
 * number, or, in one transaction, takes the next number, advances the CERTIFICATE_COUNT row of
 * M_RIGHTUSE and inserts the row. Calls go in that order, because Store relies on the stored flag
 * and number that Lookup set.
 */
#include "ui/history/CertificateStore.h"

#include "foundation/DbSession.h"
#include "logs/snapshot_history/StoredRows.h"

#include <QSqlQuery>
#include <QStringList>

namespace certstore {
namespace {

// This order must match TextIndex: ReadTexts, the UPDATE's SET list and the INSERT's column list
// all follow it, so reordering one side writes texts into the wrong columns.
const char *const kTextColumns[TextCount] = {"LABO_NAME",     "LABO_ADDRESS", "STANDARD", "TRACEABILITY",
                                             "ENVIRONMENTAL", "OBSERVATIONS", "EXECUTOR"};
// The counter's row in M_RIGHTUSE keeps the last number taken, as text, in its ADMIN column.
const QString kCounterObject = QStringLiteral("CERTIFICATE_COUNT");

// The seven names joined by ", " (for example "LABO_NAME, LABO_ADDRESS, ...") and spliced into
// both the SELECT list and the INSERT column list.
QString TextColumnList()
{
    QStringList l;
    for (const char *c : kTextColumns)
        l << QString::fromLatin1(c);
    return l.join(QStringLiteral(", "));
}

// Returns false so that callers can write `return Fail(db, error)`; the session's error text is
// copied only when the caller asked for it.
bool Fail(DbSession &db, QString *error)
{
    if (error)
        *error = db.errorText();
    return false;
}

// A counter that is missing or not a number counts as 0.
qint64 CounterValue(const QVariant &v)
{
    bool ok = false;
    const qint64 n = v.toString().trimmed().toLongLong(&ok);
    // For example "0012" gives 12, while "abc", "0" or "-3" give 0.
    return ok && n > 0 ? n : 0;
}

// The number a new report takes: one more than both the counter and the
// largest number stored, so a counter lagging behind the table never
// collides with a stored report.
bool NextNumber(DbSession &db, qint64 &next, bool *counterRow, QString *error)
{
    QSqlQuery c = db.select(QStringLiteral("SELECT ADMIN FROM M_RIGHTUSE WHERE \"OBJECT\" = ?"), {kCounterObject});
    if (!c.isActive())
        return Fail(db, error);
    // Whether the counter row exists tells Store to UPDATE it or to INSERT it.
    const bool hasRow = c.next();
    const qint64 counter = hasRow ? CounterValue(c.value(0)) : 0;
    if (counterRow)
        *counterRow = hasRow;
    QSqlQuery m = db.select(QStringLiteral("SELECT MAX(C_NUMBER) FROM T_CERTIFICATE"));
    if (!m.isActive())
        return Fail(db, error);
    // MAX over an empty table yields one NULL row, which gives 0; with counter 40 and largest 42,
    // next is 43.
    const qint64 largest = m.next() ? m.value(0).toLongLong() : 0;
    next = qMax(counter, largest) + 1;
    return true;
}

void ReadTexts(const QSqlQuery &q, Texts &texts)
{
    // A column absent from the row reads as an empty text.
    const snaprows::ColumnReader r(q);
    for (int i = 0; i < TextCount; ++i)
        texts[i] = r.text(QString::fromLatin1(kTextColumns[i]), QString());
}

} // namespace

// relNo and seqNo must already be set. A missing Log_head or cHistory row leaves serialNo empty
// and calDate 0 and still returns true.
bool ReadRecordIdentity(const QString &databasePath, Key &key, QString *error)
{
    DbSession db(databasePath);
    if (!db.isOpen())
        return Fail(db, error);
    QSqlQuery h = db.select(QStringLiteral("SELECT SerialNo FROM Log_head WHERE SeqNo = ?"), {key.relNo});
    if (!h.isActive())
        return Fail(db, error);
    key.serialNo = h.next() ? snaprows::ColumnReader(h).text(QStringLiteral("SerialNo"), QString()) : QString();
    QSqlQuery c = db.select(QStringLiteral("SELECT Dates FROM cHistory WHERE SeqNo = ?"), {key.seqNo});
    if (!c.isActive())
        return Fail(db, error);
    key.calDate = c.next() ? snaprows::ColumnReader(c).number(QStringLiteral("Dates"), 0) : 0;
    return true;
}

bool Lookup(const QString &databasePath, const Key &key, const QString &guid, Report &report, QString *error)
{
    // Cleared first, so a failure partway never returns fields left over from an earlier report.
    report = Report{};
    DbSession db(databasePath);
    if (!db.isOpen())
        return Fail(db, error);
    // Rows of older files hold no serial number or date: they match by the
    // two keys alone. Dates are whole seconds; half a second absorbs rounding.
    const QString columns = QStringLiteral("C_NUMBER, CERTIFICATE, ") + TextColumnList();
    // When several rows match, ORDER BY C_NUMBER DESC makes the highest-numbered one win; 0.5 /
    // 86400 is half a second in the day units of CalDate.
    QSqlQuery q = db.select(
        QStringLiteral("SELECT %1 FROM T_CERTIFICATE WHERE RelNo = ? AND SeqNo = ? "
                       "AND (SerialNo IS NULL OR SerialNo = '' OR SerialNo = ?) "
                       "AND (CalDate IS NULL OR ABS(CalDate - ?) < ?) ORDER BY C_NUMBER DESC")
            .arg(columns),
        {key.relNo, key.seqNo, key.serialNo, key.calDate, 0.5 / 86400.0});
    if (!q.isActive())
        return Fail(db, error);
    if (q.next()) {
        report.stored = true;
        report.number = q.value(0).toLongLong();
        report.certificate = snaprows::ColumnReader(q).text(QStringLiteral("CERTIFICATE"), QString());
        ReadTexts(q, report.texts);
        return true;
    }
    // With no row for this record, the texts are taken from the highest-numbered report; an empty
    // table leaves them empty.
    QSqlQuery last = db.select(
        QStringLiteral("SELECT %1 FROM T_CERTIFICATE WHERE C_NUMBER = (SELECT MAX(C_NUMBER) FROM T_CERTIFICATE)")
            .arg(columns));
    if (!last.isActive())
        return Fail(db, error);
    if (last.next())
        ReadTexts(last, report.texts);
    report.certificate = guid;
    // The proposed number is only shown; Store takes the number again inside its transaction.
    return NextNumber(db, report.number, nullptr, error);
}

bool Store(const QString &databasePath, const Key &key, Report &report, QString *error)
{
    DbSession db(databasePath);
    if (!db.isOpen())
        return Fail(db, error);
    QVariantList texts;
    for (const QString &t : report.texts)
        texts << t;
    if (report.stored) {
        QStringList sets;
        for (const char *c : kTextColumns)
            sets << QStringLiteral("%1 = ?").arg(QString::fromLatin1(c));
        // The values follow the placeholders: the seven texts for SET, then the number for WHERE.
        QVariantList values = texts;
        values << report.number;
        if (!db.exec(QStringLiteral("UPDATE T_CERTIFICATE SET %1 WHERE C_NUMBER = ?").arg(sets.join(QStringLiteral(", "))),
                     values))
            return Fail(db, error);
        return true;
    }

    DbTransaction tx(db);
    if (!tx.started())
        return Fail(db, error);
    qint64 number = 0;
    bool counterRow = false;
    // The number is taken again here rather than reusing the proposal, so it reflects any report
    // stored since Lookup.
    if (!NextNumber(db, number, &counterRow, error))
        return false;
    const bool counted =
        counterRow ? db.exec(QStringLiteral("UPDATE M_RIGHTUSE SET ADMIN = ? WHERE \"OBJECT\" = ?"),
                             {QString::number(number), kCounterObject})
                   : db.exec(QStringLiteral("INSERT INTO M_RIGHTUSE (\"OBJECT\", ADMIN) VALUES (?, ?)"),
                             {kCounterObject, QString::number(number)});
    if (!counted)
        return Fail(db, error);
    // These thirteen values fill the thirteen placeholders in order: relNo, seqNo, number,
    // certificate, the seven texts, serialNo, calDate.
    QVariantList values{key.relNo, key.seqNo, number, report.certificate};
    values << texts << key.serialNo << key.calDate;
    if (!db.exec(QStringLiteral("INSERT INTO T_CERTIFICATE (RelNo, SeqNo, C_NUMBER, CERTIFICATE, %1, SerialNo, CalDate) "
                                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                     .arg(TextColumnList()),
                 values))
        return Fail(db, error);
    if (!tx.commit())
        return Fail(db, error);
    // report changes only after a successful commit; every earlier failure returns with it
    // untouched.
    report.number = number;
    report.stored = true;
    return true;
}

} // namespace certstore
