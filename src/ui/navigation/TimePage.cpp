/*
 * Builds the time line of one detector serial number. readEntries gathers power, trouble,
 * interval, alarm, trend, calibration and bump-test rows from Log_head and its detail tables into
 * Entry values. build sorts them by time and writes one grid row per entry, with the text in the
 * column of its kind. Reader runs each query and stops at the first failure, whose text ends up in
 * a message. The item check boxes hide or show event columns by header text, and the save button
 * writes the grid as CSV.
 */
#include "ui/navigation/TimePage.h"

#include "foundation/DbSession.h"
#include "foundation/ProgramSettings.h"
#include "foundation/modDate.h"
#include "foundation/modGasCommon.h"
#include "foundation/modSaveFile.h"
#include "logs/snapshot_history/StoredRows.h"
#include "platform/MessageSeam.h"
#include "platform/widgets/GridControl.h"
#include "ui/common/WidgetFonts.h"
#include "ui/navigation/FindControl.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QSaveFile>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <utility>

namespace {

using snaprows::ColumnReader;
using snaprows::GasColumn;

// Grid column indexes, in the order of Headers: No and Date Time are the fixed columns, and each
// later one holds one kind of row.
enum Col { ColNo = 0, ColDate, ColPower, ColTrouble, ColInterval, ColAlarmEvent, ColAlarmTrend, ColCal, ColBump };
constexpr int kCols = 9;

// One row of the time line.
struct Entry {
    double date = 0;
    int col = ColPower;
    QString text;
    // Zero means no back colour: build colours a cell only when this is nonzero.
    quint32 colour = 0;
    bool green = false; // a power-on row: columns 1 to 8 green
};

// The short text and colour of a stored status code; Null gives neither.
QString shortText(const QVariant &code)
{
    return code.isNull() ? QString() : modGasCommon::StatusCodeShortText(code.toInt());
}

quint32 colourOf(const QVariant &code)
{
    return code.isNull() ? 0 : modGasCommon::GetEventCodeColor(code.toInt(), 0);
}

// "HC(%LEL);OXY(vol%)": the gases of a calibration or bump-test row that
// have a value before.
QString gasList(const ColumnReader &row)
{
    QString text, sep;
    for (int g = 0; g < 5; ++g) {
        const QVariant before = row.value(GasColumn(g, "Before"));
        // A Before of -101 is treated like Null, and the gas is left out of the list.
        if (before.isNull() || before.toDouble() == -101)
            continue;
        text += sep + row.text(GasColumn(g, "Name"), {}) + QLatin1Char('(') + row.text(GasColumn(g, "Unit"), {}) +
                QLatin1Char(')');
        sep = QStringLiteral(";");
    }
    return text;
}

// The rows of one log of a detail table, in date order.
class Reader {
public:
    // error must point to a string, because run writes through it without a check.
    Reader(DbSession &db, QString *error) : m_db(db), m_error(error) {}

    // The logs of a kind for the serial number, lowest SeqNo first.
    bool logs(const QString &serial, qint32 types, const std::function<void(const ColumnReader &)> &each)
    {
        // An empty serial number matches '' or Null; '' is bound as a non-null empty QString, so
        // it is not bound as Null.
        const bool empty = serial.isEmpty();
        QSqlQuery q = m_db.select(
            QStringLiteral("SELECT * FROM Log_head WHERE %1 AND Types = ? ORDER BY SeqNo")
                .arg(empty ? QStringLiteral("(SerialNo = ? OR SerialNo IS NULL)") : QStringLiteral("SerialNo = ?")),
            {empty ? QString(QLatin1String("")) : serial, types});
        return run(q, each);
    }

    bool details(const QString &table, const QString &dateColumn, qint64 relNo,
                 const std::function<void(const ColumnReader &)> &each)
    {
        // The rows of one log, tied to it by RelNo = the head's SeqNo; rows with equal dates keep
        // SeqNo order.
        QSqlQuery q = m_db.select(
            QStringLiteral("SELECT * FROM %1 WHERE RelNo = ? ORDER BY %2, SeqNo").arg(table, dateColumn), {relNo});
        return run(q, each);
    }

private:
    // An inactive query means the select itself failed, so the text comes from the session;
    // lastError after the loop catches a failure part way through the rows, after some rows were
    // already passed on.
    bool run(QSqlQuery &q, const std::function<void(const ColumnReader &)> &each)
    {
        if (!q.isActive()) {
            *m_error = m_db.errorText();
            return false;
        }
        while (q.next())
            each(ColumnReader(q));
        if (q.lastError().isValid()) {
            *m_error = q.lastError().text();
            return false;
        }
        return true;
    }

    DbSession &m_db;
    QString *m_error;
};

// The text of one interval event: every used slot's name, unit and short
// text, or a system event's short text alone; the colour of the last slot used.
void intervalEventText(const ColumnReader &event, const ColumnReader &head, QString &text, quint32 &colour)
{
    QString sep;
    for (int g = 0; g < 5; ++g) {
        const QVariant code = event.value(GasColumn(g, "Event"));
        const QVariant name = head.value(GasColumn(g, "Name"));
        // A slot counts only with a non-Null event other than -101 and a name that is not blank.
        if (code.isNull() || code.toInt() == -101 || name.isNull() || name.toString().trimmed().isEmpty())
            continue;
        const qint32 c = code.toInt();
        text += sep + name.toString() + QLatin1Char('(') + head.text(GasColumn(g, "Unit"), {}) +
                QStringLiteral(") ") + modGasCommon::StatusCodeShortText(c);
        // Each used slot overwrites the colour, so the last one wins.
        colour = modGasCommon::GetEventCodeColor(c, 0);
        sep = QStringLiteral(";");
        // A system event replaces all the text gathered so far and ends the scan: with slot 0 used
        // and slot 1 holding -170, the text is the short text of -170 alone.
        if (TimePage::IsSystemEvent(c)) {
            text = modGasCommon::StatusCodeShortText(c);
            break;
        }
    }
}

bool readEntries(DbSession &db, const QString &serial, QList<Entry> &out, QString *error)
{
    Reader r(db, error);
    const QString dates = QStringLiteral("Dates");
    // Of the kinds kept once per detector, the log with the lowest SeqNo.
    auto firstLog = [&](qint32 types, qint64 &seqNo) {
        // Logs come in SeqNo order, so only the first row sets seqNo; it stays -1 when the kind
        // has no log.
        seqNo = -1;
        return r.logs(serial, types, [&](const ColumnReader &h) {
            if (seqNo < 0)
                seqNo = h.value(QStringLiteral("SeqNo")).toLongLong();
        });
    };
    // body marks the trouble table, where GasNo 15 shows "Body " in place of the gas name.
    auto eventRows = [&](qint32 types, const QString &table, int col, bool body) {
        qint64 n = -1;
        if (!firstLog(types, n))
            return false;
        // No log of the kind is not an error: it adds no rows.
        return n < 0 || r.details(table, dates, n, [&](const ColumnReader &e) {
                   const QVariant code = e.value(QStringLiteral("Alarm_Type"));
                   QString prefix = e.text(QStringLiteral("GasName"), {}) + QLatin1Char(' ');
                   if (body && e.value(QStringLiteral("GasNo")).toInt() == 15 &&
                       !e.value(QStringLiteral("GasNo")).isNull())
                       prefix = QStringLiteral("Body ");
                   out.append({e.number(dates, 0), col, prefix + shortText(code), colourOf(code), false});
               });
    };
    auto historyRows = [&](qint32 types, const QString &table, int col) {
        qint64 n = -1;
        if (!firstLog(types, n))
            return false;
        return n < 0 || r.details(table, dates, n, [&](const ColumnReader &e) {
                   out.append({e.number(dates, 0), col, gasList(e), 0, false});
               });
    };

    qint64 power = -1;
    if (!firstLog(7, power))
        return false;
    // Only the first power log is read; each event is ON or OFF, and ON rows are the green ones.
    if (power >= 0 && !r.details(QStringLiteral("Power_Event"), dates, power, [&](const ColumnReader &e) {
            const bool on = e.flag(QStringLiteral("Power_Type"), false);
            out.append({e.number(dates, 0), ColPower, on ? QStringLiteral("ON") : QStringLiteral("OFF"), 0, on});
        }))
        return false;
    if (!eventRows(6, QStringLiteral("Trouble_Event"), ColTrouble, true))
        return false;
    // Every interval log is read, not only the first. The logs callback cannot return a result, so
    // ok carries a failed detail read out of it; once ok is false, later logs are skipped and the
    // "|| !ok" turns this into a failure.
    bool ok = true;
    if (!r.logs(serial, 1, [&](const ColumnReader &h) {
            if (!ok)
                return;
            out.append({h.number(dates, 0), ColInterval, QStringLiteral("Start"), 0, false});
            const QVariant last = h.value(QStringLiteral("Last"));
            // A Null Last, or one equal to EmptyImageDate, gives the log no End row.
            if (!last.isNull() && last.toDouble() != modDate::EmptyImageDate)
                out.append({last.toDouble(), ColInterval, QStringLiteral("End"), 0, false});
            ok = r.details(QStringLiteral("Interval_Event"), QStringLiteral("Datetimes"),
                           h.value(QStringLiteral("SeqNo")).toLongLong(), [&](const ColumnReader &e) {
                               Entry en{e.number(QStringLiteral("Datetimes"), 0), ColInterval, {}, 0, false};
                               intervalEventText(e, h, en.text, en.colour);
                               out.append(en);
                           });
        }) ||
        !ok)
        return false;
    if (!eventRows(5, QStringLiteral("Alarm_Event"), ColAlarmEvent, false))
        return false;
    // One Trend row per log, at the log's date; no detail table is read.
    if (!r.logs(serial, 2, [&](const ColumnReader &h) {
            out.append({h.number(dates, 0), ColAlarmTrend, QStringLiteral("Trend"), 0, false});
        }))
        return false;
    return historyRows(3, QStringLiteral("cHistory"), ColCal) && historyRows(10, QStringLiteral("Bump"), ColBump);
}

// A field of the export, quoted only when it holds a comma, a quote or a line break.
QString csvField(const QString &text)
{
    // A quote inside a quoted field is doubled: the text a"b,c is written as "a""b,c".
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\n')) &&
        !text.contains(QLatin1Char('\r')))
        return text;
    QString q = text;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

} // namespace

const QStringList &TimePage::Headers()
{
    // The order matches Col, and chkItem_Click finds a column by comparing a check box's text with
    // these headers.
    static const QStringList h{QStringLiteral("No"),          QStringLiteral("Date Time"),
                               QStringLiteral("Power Event"), QStringLiteral("Trouble Event"),
                               QStringLiteral("Interval Trend"), QStringLiteral("Alarm Event"),
                               QStringLiteral("Alarm Trend"), QStringLiteral("Calibration"),
                               QStringLiteral("Bump Test")};
    return h;
}

TimePage::Controls TimePage::Controls::Find(QObject *root)
{
    Controls c;
    c.cmbSerial = navcontrols::Find<QComboBox>(root, QStringLiteral("cmbSerial"));
    // Boxes chkItem1 to chkItem7 fill slots 0 to 6; the constructor and chkItem_Click check each
    // box for null before using it.
    for (int i = 0; i < 7; ++i)
        c.chkItem[size_t(i)] = navcontrols::Find<QCheckBox>(root, QStringLiteral("chkItem%1").arg(i + 1));
    c.cmdSave = navcontrols::Find<QAbstractButton>(root, QStringLiteral("cmdSave"));
    c.vfgTimeSummary = navcontrols::Find<GridControl>(root, QStringLiteral("vfgTimeSummary"));
    return c;
}

TimePage::TimePage(const Controls &controls, Hooks hooks, QObject *parent)
    : QObject(parent), m_c(controls), m_hooks(std::move(hooks))
{
    for (int i = 0; i < 7; ++i) {
        if (QCheckBox *box = m_c.chkItem[size_t(i)])
            connect(box, &QCheckBox::toggled, this, [this, i] { chkItem_Click(i + 1); });
    }
    if (m_c.cmdSave)
        connect(m_c.cmdSave, &QAbstractButton::clicked, this, [this] { cmdSave_Click(); });
}

bool TimePage::IsSystemEvent(qint32 code)
{
    return code == -180 || code == -172 || code == -171 || code == -170 || (code >= -158 && code <= -150);
}

bool TimePage::cmbSerial_Click()
{
    // No serial number in the list: the header row alone.
    const bool none = !m_c.cmbSerial || m_c.cmbSerial->currentIndex() < 0;
    return build(none ? QString() : m_c.cmbSerial->currentText(), !none);
}

bool TimePage::Build(const QString &serialNo)
{
    return build(serialNo, true);
}

bool TimePage::build(const QString &serialNo, bool any)
{
    // The grid is used without a null check, so the page needs vfgTimeSummary.
    GridControl *g = m_c.vfgTimeSummary;
    QList<Entry> entries;
    bool read = true;
    const QString path = m_hooks.DatabasePath ? m_hooks.DatabasePath() : QString();
    // With no database path the grid also gets the header row alone, and the result is still true.
    if (any && !path.isEmpty()) {
        DbSession db(path);
        QString error;
        if (!db.isOpen() || !readEntries(db, serialNo, entries, &error)) {
            km::Messages().show(QStringLiteral("The time line of %1 cannot be read.\n%2")
                                    .arg(serialNo, db.isOpen() ? error : db.errorText()),
                                QStringLiteral("KM-7160"), km::MsgButtons::Ok, km::MsgIcon::Critical);
            // On a failure the rows already read are dropped, so the grid shows only its header
            // instead of part of the time line.
            entries.clear();
            read = false;
        }
    }
    // Date and time ascending; within one second the Interval Trend text
    // descending ("Start" before "End"), then the Power Event text ascending
    // ("OFF" before "ON"); entries equal in all three keep their order.
    auto textIn = [](const Entry &e, int col) { return e.col == col ? e.text : QString(); };
    // Example within one second: an interval Start, then an interval End, then other rows, then a
    // power OFF, then a power ON. A row of another column counts as empty text, and empty text
    // sorts after any interval text but before any power text.
    std::stable_sort(entries.begin(), entries.end(), [&](const Entry &a, const Entry &b) {
        // Rounding makes times a fraction of a second apart fall to the later keys.
        const double da = modDate::RoundToSecond(a.date), db = modDate::RoundToSecond(b.date);
        if (da != db)
            return da < db;
        const int iv = textIn(a, ColInterval).compare(textIn(b, ColInterval), Qt::CaseSensitive);
        if (iv != 0)
            return iv > 0;
        return textIn(a, ColPower).compare(textIn(b, ColPower), Qt::CaseSensitive) < 0;
    });

    g->setRedraw(false);
    g->ClearCells();
    // The grid is cut to its header row and cleared before the new entry rows are added.
    g->setRows(1);
    g->setCols(kCols);
    g->setFixedRows(1);
    g->setFixedCols(2);
    for (int c = 0; c < kCols; ++c)
        g->setTextMatrix(0, c, Headers().at(c));
    g->setColAlignment(ColDate, Qt::AlignCenter);
    g->setColAlignment(ColPower, Qt::AlignCenter);
    // Equal Date Time texts of adjacent rows show as one cell.
    g->setMergeMode(2);
    g->setMergeFixedOnly(true);
    g->setMergeCol(ColDate, true);
    g->setRows(int(entries.size()) + 1);
    const QColor green(0, 255, 0);
    for (int i = 0; i < entries.size(); ++i) {
        const Entry &e = entries.at(i);
        const int row = i + 1;
        g->setTextMatrix(row, ColNo, QString::number(row));
        g->setTextMatrix(row, ColDate, modDate::GeneralDate(e.date));
        // Each entry fills only its own event column, so the other event cells of its row stay
        // empty.
        g->setTextMatrix(row, e.col, e.text);
        if (e.green) {
            // A power-on row is coloured from Date Time to the last column; other rows colour only
            // their event cell.
            for (int c = ColDate; c < kCols; ++c)
                g->setCellBackColor(row, c, green);
        } else if (e.colour != 0) {
            g->setCellBackColor(row, e.col, ToQColor(e.colour));
        }
    }
    g->RefreshMerges();
    g->FitColumnsToContents();
    g->setRedraw(true);
    return read;
}

void TimePage::chkItem_Click(int index)
{
    if (index < 1 || index > 7)
        return;
    const QCheckBox *box = m_c.chkItem[size_t(index - 1)];
    GridControl *g = m_c.vfgTimeSummary;
    if (!box)
        return;
    // The search starts at ColPower, so No and Date Time can never be hidden. A box whose text
    // matches no header changes nothing.
    for (int c = ColPower; c < g->Cols(); ++c) {
        if (g->TextMatrix(0, c) == box->text()) {
            g->setColumnHidden(c, !box->isChecked());
            return;
        }
    }
}

bool TimePage::SaveData(const QString &path, QString *error) const
{
    const GridControl *g = m_c.vfgTimeSummary;
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // save leaves an existing file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    QByteArray out;
    // Every row, the header included, and every column up to Cols() are written, whether or not
    // the column is hidden.
    for (int r = 0; r < g->Rows(); ++r) {
        QStringList fields;
        for (int c = 0; c < g->Cols(); ++c)
            fields << csvField(g->TextMatrix(r, c));
        // Lines end in CRLF and the text is encoded as UTF-8.
        out += (fields.join(QLatin1Char(',')) + QStringLiteral("\r\n")).toUtf8();
    }
    return modSaveFile::WriteAndCommit(file, out, error);
}

void TimePage::cmdSave_Click()
{
    // The dialog suggests Time.csv in the start folder; an empty path means it was cancelled, and
    // nothing is written.
    const QString path = km::Messages().saveFileName(
        QStringLiteral("Export"), QDir(Settings().StartFolder).filePath(QStringLiteral("Time.csv")),
        QStringLiteral("csv file (*.csv);;All (*.*)"));
    if (path.isEmpty())
        return;
    QString error;
    if (!SaveData(path, &error))
        km::Messages().show(QStringLiteral("The table could not be written to %1.\n%2").arg(path, error),
                            QStringLiteral("KM-7160"), km::MsgButtons::Ok, km::MsgIcon::Critical);
}
