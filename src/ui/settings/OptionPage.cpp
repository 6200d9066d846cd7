/*
 * Presents the detector's IDs, logging interval, alarm levels and calibration-gas values held in
 * the shared instrument object, and writes the flagged changes or the PC clock through the hooks.
 * ShowOptionSettings fills the ID boxes, the station and user lists, the interval list and the
 * level grid with signals blocked and the grid marked busy, so the fill itself stores nothing. The
 * list, box and grid handlers call the instrument's setters only when the new value differs from
 * the stored one, and ValidateEdit and RemarkGrid keep the cell colours in line with AlarmRules.
 * cmdUpdate_Click checks level order, calibration range, enabled sensors and flagged IDs before
 * RunWrite shows the progress window and runs the write hook. InterTick refreshes the PC and
 * detector clock labels while the page frame is visible.
 */
#include "ui/settings/OptionPage.h"

#include "foundation/ResText.h"
#include "foundation/modDate.h"
#include "foundation/modGasCommon.h"
#include "foundation/modUtilities.h"
#include "instrument/clsInstrument.h"
#include "platform/Clock.h"
#include "platform/MessageSeam.h"
#include "platform/widgets/GridControl.h"
#include "ui/common/MainLink.h"
#include "ui/common/WaitCursor.h"
#include "ui/common/frmUpload.h"
#include "ui/settings/AlarmRules.h"
#include "ui/settings/InstrumentsPage.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QValidator>

#include <cmath>

using modMain::ResText;

namespace {

// Grid rows 0 and 1 are headers, so slot s is shown in row s + 2 and the grid has Slots + 2 rows.
constexpr int Slots = clsInstrument::SlotCount;
const QColor StepColour(0, 192, 0);
const QColor FailColour(255, 0, 0);
// The interval list is filled from this list in this order, so cmbInterval_Click reads the chosen
// period back by index; a detector period missing here gets index -1.
const QStringList IntervalEntries{"10", "20", "30", "60", "180", "300", "600"};

// Serial number and ID boxes: upper case, only the characters an ID may hold,
// at most the box's limit; applied to typed and pasted text alike.
class IdValidator : public QValidator {
public:
    IdValidator(int limit, QObject *parent) : QValidator(parent), m_limit(limit) {}
    State validate(QString &input, int &pos) const override
    {
        // Rebuilds the text one character at a time: each is upper-cased and kept only if it is
        // ASCII, not a backspace and passed by FilterIdKey. Each dropped character before the
        // cursor moves the cursor back one, so with three characters, the second dropped and the
        // cursor at 3, the cursor ends at 2.
        QString out;
        int newPos = pos;
        for (int k = 0; k < input.size(); ++k) {
            const QChar c = input.at(k).toUpper();
            if (c.unicode() < 128 && c != QLatin1Char('\b') && modMain::FilterIdKey(qint16(c.unicode())))
                out.append(c);
            else if (k < pos)
                --newPos;
        }
        // Text beyond the limit is cut off, so 22 kept characters in the serial box (limit 20)
        // become 20, and the cursor is pulled back to at most 20.
        if (out.size() > m_limit) {
            out.truncate(m_limit);
            newPos = qMin(newPos, m_limit);
        }
        input = out;
        pos = qBound(0, newPos, int(out.size()));
        // The input was corrected in place, so the result is always Acceptable and never
        // Intermediate or Invalid.
        return Acceptable;
    }

private:
    int m_limit;
};

// Indexed like the ID boxes and IdOf: 0 serial number, 1 station ID, 2 user ID; the character
// limit and the kind passed to EmptyAsDashes.
constexpr int IdLimit[3] = {20, 16, 16};
constexpr qint32 IdKind[3] = {modMain::KindSerialNo, modMain::KindStationId, modMain::KindUserId};

// Any column other than the four level columns reads the calibration-gas value, so callers must
// pass only ColWarning to ColAutoCal.
float LevelOf(const clsInstrument &i, int slot, int col)
{
    switch (col) {
    case OptionPage::ColWarning:
        return i.Warning(slot);
    case OptionPage::ColAlarm:
        return i.Alarm(slot);
    case OptionPage::ColStel:
        return i.Stel(slot);
    case OptionPage::ColTwa:
        return i.Twa(slot);
    default:
        return i.AutoCalib(slot);
    }
}

// Mirrors LevelOf: the default branch writes the calibration gas, so a stray column would
// overwrite it.
void SetLevel(clsInstrument &i, int slot, int col, float v)
{
    switch (col) {
    case OptionPage::ColWarning:
        i.setWarning(slot, v);
        break;
    case OptionPage::ColAlarm:
        i.setAlarm(slot, v);
        break;
    case OptionPage::ColStel:
        i.setStel(slot, v);
        break;
    case OptionPage::ColTwa:
        i.setTwa(slot, v);
        break;
    default:
        i.setAutoCalib(slot, v);
        break;
    }
}

// Index 0 gives the serial number, 1 the station ID and any other value the user ID.
QString IdOf(const clsInstrument &i, int index)
{
    return index == 0 ? i.SerialNo() : index == 1 ? i.StationID() : i.UserID();
}

} // namespace

OptionPage::OptionPage(const OptionPageControls &controls, clsInstrument &instrument, Hooks hooks, QObject *parent)
    : QObject(parent), m_c(controls), m_inst(instrument), m_hooks(std::move(hooks))
{
    // The validator is parented to its box, which owns it. textEdited fires only for the user's
    // edits and not for setText, so the fill in ShowOptionSettings raises no change flag.
    for (int k = 0; k < 3; ++k) {
        QLineEdit *box = m_c.txtOption[size_t(k)];
        box->setValidator(new IdValidator(IdLimit[k], box));
        box->setMaxLength(IdLimit[k]);
        connect(box, &QLineEdit::textEdited, this, [this, k] { txtOption_Change(k); });
    }
    // The station and user boxes lie beneath their lists: a Tab into them
    // would store their text over the list's choice.
    m_c.txtOption[1]->setFocusPolicy(Qt::NoFocus);
    m_c.txtOption[2]->setFocusPolicy(Qt::NoFocus);
    // Refilled from IntervalEntries so list indexes and entries stay paired.
    m_c.cmbInterval->clear();
    m_c.cmbInterval->addItems(IntervalEntries);
    // activated fires only when the user picks an entry, not on setCurrentIndex, so only user
    // choices reach the instrument.
    connect(m_c.cmbStation, &QComboBox::activated, this, &OptionPage::cmbStation_Click);
    connect(m_c.cmbUser, &QComboBox::activated, this, &OptionPage::cmbUser_Click);
    connect(m_c.cmbInterval, &QComboBox::activated, this, &OptionPage::cmbInterval_Click);
    // Levels and calibration gases are typed into the grid's cells: a key
    // typed over a cell, F2, a double click; the edit events decide.
    m_c.vfgOption->setEditable(true);
    connect(m_c.vfgOption, &GridControl::BeforeEdit, this, &OptionPage::BeforeEdit);
    connect(m_c.vfgOption, &GridControl::ValidateEdit, this, &OptionPage::ValidateEdit);
    // The commands' return values are dropped here; they report to the user through message boxes.
    connect(m_c.cmdOption[0], &QPushButton::clicked, this, [this] { cmdUpdate_Click(); });
    connect(m_c.cmdOption[1], &QPushButton::clicked, this, [this] { cmdDateTimeSet_Click(); });
}

bool OptionPage::DataPresent() const
{
    // Request states 0 and 1, or zero CommFlags, mean no detector data, and the page shows
    // defaults.
    const qint32 status = m_hooks.LinkStatus ? m_hooks.LinkStatus() : 0;
    return status != 0 && status != 1 && m_inst.CommFlags();
}

void OptionPage::setGridBusy(bool on)
{
    // With a shared flag from the hooks, other code sees this page's busy state; without one, a
    // member holds it, and gridBusy reads from the same place.
    if (m_hooks.OptionGridBusy)
        *m_hooks.OptionGridBusy = on;
    else
        m_localBusy = on;
}

bool OptionPage::gridBusy() const
{
    return m_hooks.OptionGridBusy ? *m_hooks.OptionGridBusy : m_localBusy;
}

// --- the fill -----------------------------------------------------------------

void OptionPage::ShowOptionSettings()
{
    // The frame is hidden while rebuilt and later restored to its former visibility; the busy flag
    // makes the grid's edit events ignore or refuse anything raised during the fill.
    const bool wasVisible = m_c.fraMenu5->isVisible();
    m_c.fraMenu5->setVisible(false);
    setGridBusy(true);

    FillList(m_c.cmbStation, true);
    FillList(m_c.cmbUser, false);

    m_c.vfgOption->setVisible(true);
    m_c.cmdOption[2]->setVisible(false);
    m_c.cmdOptionDisp[6]->setVisible(false);

    const bool connected = m_hooks.Connected && m_hooks.Connected();
    const bool read = m_hooks.ReadThisConnection && m_hooks.ReadThisConnection();
    // Update needs a live connection and a read made during it; buttons 1 to 3 need only the
    // connection.
    m_c.cmdOption[0]->setEnabled(connected && read);
    for (int k = 1; k <= 3; ++k)
        m_c.cmdOption[size_t(k)]->setEnabled(connected);

    const bool data = DataPresent();
    QSignalBlocker blockInterval(m_c.cmbInterval);
    for (int k = 0; k < 3; ++k)
        m_c.txtOption[size_t(k)]->setText(data ? IdOf(m_inst, k) : QString());
    // A listed period such as 60 selects index 3 and clears the placeholder; an unlisted one
    // leaves no entry chosen and shows the period as placeholder text.
    if (data) {
        // A period the list does not offer is shown as it is and left alone.
        const QString period = QString::number(m_inst.Intervals());
        const int index = IntervalEntries.indexOf(period);
        m_c.cmbInterval->setCurrentIndex(index);
        m_c.cmbInterval->setPlaceholderText(index < 0 ? period : QString());
    } else {
        // Without data the boxes are empty and the list shows 300.
        m_c.cmbInterval->setCurrentIndex(IntervalEntries.indexOf(QStringLiteral("300")));
        m_c.cmbInterval->setPlaceholderText(QString());
    }
    BuildGrid(data);

    setGridBusy(false);
    m_c.fraMenu5->setVisible(wasVisible);
}

void OptionPage::FillList(QComboBox *box, bool station)
{
    // Signals are blocked so clearing and selecting store nothing. Entries and the ID are compared
    // trimmed; an ID matching no entry is shown only as placeholder text.
    QSignalBlocker block(box);
    box->clear();
    const QString id = (station ? m_inst.StationID() : m_inst.UserID()).trimmed();
    int chosen = -1;
    QStringList entries;
    for (int i = 0; i < clsInstrument::ListEntries; ++i) {
        const QString e = station ? m_inst.StationList(i) : m_inst.UserList(i);
        entries.append(e);
        if (e.trimmed() == id)
            chosen = i; // the last equal entry wins
    }
    box->addItems(entries);
    box->setCurrentIndex(chosen);
    box->setPlaceholderText(chosen < 0 ? id : QString());
}

void OptionPage::Lock(int row, int col)
{
    // m_locked is what BeforeEdit, ValidateEdit, RemarkGrid and cmdUpdate_Click consult; the fixed
    // colour tells the user the cell is not applicable.
    m_locked.insert(qMakePair(row, col));
    m_c.vfgOption->setCellBackColor(row, col, GridControl::FixedCellColor);
}

void OptionPage::BuildGrid(bool data)
{
    GridControl *g = m_c.vfgOption;
    g->ClearCells();
    g->ClearMerges();
    // One fixed column of gas titles and value columns 1 to 5, matching the Column enum; only row
    // 0 merges, so equal captions there join into one cell.
    g->setRows(Slots + 2);
    g->setCols(6);
    g->setFixedRows(2);
    g->setFixedCols(1);
    g->setMergeMode(2);
    g->setMergeRow(0, true);
    for (int r = 1; r < g->Rows(); ++r)
        g->setMergeRow(r, false);
    if (data) {
        g->SetGridRowCells(0, 0, true, {QString(), ResText(5647)});
    } else {
        // Without data the four equal captions over columns 1 to 4 merge into one heading.
        g->SetGridRowCells(0, 0, false,
                           {QString(), ResText(5672), ResText(5672), ResText(5672), ResText(5672), QString()});
        g->setCellAlignment(0, 1, Qt::AlignCenter);
    }
    g->SetGridRowCells(1, 0, false,
                       {ResText(5648), ResText(5650), ResText(5651), ResText(5652), ResText(5653), ResText(5654)});
    for (int s = 0; s < Slots; ++s) {
        const QString title = data ? modGasCommon::GasTitleText(m_inst.GasName(s), m_inst.GasUnit(s),
                                                                m_inst.GasFullScale(s), m_inst.GasPoint(s))
                                   : DefaultGasTitle(s);
        // Without data each slot row shows only its default title and the absent text.
        if (!data) {
            g->SetGridRowCells(s + 2, 0, true, {title, modGasCommon::AbsentText});
            continue;
        }
        QVariantList cells{title};
        for (int col = ColWarning; col <= ColAutoCal; ++col)
            cells.append(modGasCommon::ValueToText(LevelOf(m_inst, s, col), m_inst.GasPoint(s)));
        g->SetGridRowCells(s + 2, 0, false, cells);
    }

    // Rebuilt on every fill: slots 0 and 1 have no STEL or TWA, row 6 (slot 4) has no levels at
    // all, and row 5 (slot 3) loses its levels when IsCustom returns 1.
    m_locked.clear();
    for (int s : {0, 1})
        for (int col : {ColStel, ColTwa})
            Lock(s + 2, col);
    if (data) {
        for (int s = 0; s < Slots; ++s) {
            // A slot whose alarm order is already invalid is shown red at once.
            if (!AlarmRules::IsAlarmOrderValid(m_inst, s)) {
                g->setCellBackColor(s + 2, ColWarning, RedMark);
                g->setCellBackColor(s + 2, ColAlarm, RedMark);
            }
        }
        if (m_inst.IsCustom() == 1)
            for (int col = ColWarning; col <= ColTwa; ++col)
                Lock(5, col);
    }
    for (int col = ColWarning; col <= ColTwa; ++col)
        Lock(6, col);
    for (int r = 1; r < g->Rows(); ++r)
        for (int c = 1; c < g->Cols(); ++c)
            g->setCellAlignment(r, c, Qt::AlignCenter);
    g->RefreshMerges();
    g->FitColumnsToText();
}

// --- lists and boxes ----------------------------------------------------------

void OptionPage::cmbStation_Click(int index)
{
    if (index < 0 || index >= clsInstrument::ListEntries)
        return;
    const QString entry = m_inst.StationList(index);
    // Compared in the form EmptyAsDashes gives for a station ID, so choosing the entry that
    // matches the stored ID does not raise the change flag; the placeholder goes because a real
    // entry is now shown.
    if (modMain::EmptyAsDashes(entry, modMain::KindStationId) != m_inst.StationID())
        m_inst.setStationID(entry);
    m_c.cmbStation->setPlaceholderText(QString());
}

void OptionPage::cmbUser_Click(int index)
{
    if (index < 0 || index >= clsInstrument::ListEntries)
        return;
    const QString entry = m_inst.UserList(index);
    // Same rule as the station list, with the user-ID kind.
    if (modMain::EmptyAsDashes(entry, modMain::KindUserId) != m_inst.UserID())
        m_inst.setUserID(entry);
    m_c.cmbUser->setPlaceholderText(QString());
}

void OptionPage::cmbInterval_Click(int index)
{
    if (index < 0 || index >= IntervalEntries.size())
        return;
    m_inst.setIntervals(qint16(IntervalEntries.at(index).toInt())); // flags only a change
    m_c.cmbInterval->setPlaceholderText(QString());
}

void OptionPage::txtOption_Change(int index)
{
    if (index < 0 || index > 2)
        return;
    const QString text = m_c.txtOption[size_t(index)]->text();
    // The whole box text is compared in its EmptyAsDashes form with the stored ID; only a
    // difference calls the setter, which raises the change flag.
    if (modMain::EmptyAsDashes(text, IdKind[index]) == IdOf(m_inst, index))
        return;
    if (index == 0)
        m_inst.setSerialNo(text);
    else if (index == 1)
        m_inst.setStationID(text);
    else
        m_inst.setUserID(text);
}

// --- grid editing -------------------------------------------------------------

void OptionPage::BeforeEdit(int row, int col, bool *cancel)
{
    // Only unlocked cells of rows 2 and below in columns 1 to 5 open an editor, and none while the
    // grid is busy.
    if (gridBusy() || row < 2 || col < ColWarning || col > ColAutoCal || IsLocked(row, col))
        *cancel = true;
}

void OptionPage::ValidateEdit(int row, int col, QString *text, bool *cancel)
{
    // While busy the edit passes untouched.
    if (gridBusy())
        return;
    const int s = row - 2;
    if (s < 0 || s >= Slots || col < ColWarning || col > ColAutoCal || IsLocked(row, col)) {
        *cancel = true;
        return;
    }
    // Held while values are stored, so any edit event raised meanwhile is refused by BeforeEdit.
    setGridBusy(true);
    const QString t = text->trimmed();
    const qint16 point = m_inst.GasPoint(s);
    bool ok = false;
    // Uses the default locale, so the decimal separator is the user's; empty text counts as 0
    // without parsing.
    const float x = t.isEmpty() ? 0.0f : QLocale().toFloat(t, &ok);
    if (t.isEmpty()) {
        // Emptying the calibration gas clears it, stored as -101; emptying a level cell is
        // refused.
        if (col == ColAutoCal)
            m_inst.setAutoCalib(s, -101);
        else
            *cancel = true;
        *text = modGasCommon::AbsentText;
    } else if (ok && !std::isfinite(x)) {
        *cancel = true; // "inf" and "nan" read as numbers
    } else if (ok && col != ColAutoCal) {
        // The level is rounded to the slot's step before the range check; the stored value is read
        // back and formatted, so the cell shows what the instrument holds.
        const float v = modGasCommon::RoundToStep(x, m_inst.GasDesit(s));
        if (AlarmRules::IsAlarmSettingInRange(m_inst, s, v, col)) {
            SetLevel(m_inst, s, col, v);
            *text = modGasCommon::ValueToText(LevelOf(m_inst, s, col), point);
        } else {
            *cancel = true;
        }
    } else if (ok) {
        // The calibration gas must lie between 0 and the full scale and pass CheckAutoCalRange;
        // with a full scale of 100, 120 is refused.
        if (x < 0 || x > m_inst.GasFullScale(s) || !AlarmRules::CheckAutoCalRange(m_inst, s, x)) {
            *cancel = true;
        } else {
            m_inst.setAutoCalib(s, modGasCommon::RoundToStep(x, m_inst.GasDesit(s)));
            *text = modGasCommon::ValueToText(m_inst.AutoCalib(s), point);
        }
    } else if (col == ColAutoCal && t.contains(QLatin1String("--"))) {
        m_inst.setAutoCalib(s, -101);
        *text = modGasCommon::AbsentText;
    } else {
        *cancel = true;
    }
    setGridBusy(false);
    // Colours are redone from the stored values after every edit, accepted or refused.
    RemarkGrid();
}

void OptionPage::RemarkGrid()
{
    GridControl *g = m_c.vfgOption;
    // Locked cells keep the fixed colour; others get red or an invalid QColor.
    auto mark = [&](int row, int col, bool red) {
        if (!IsLocked(row, col))
            g->setCellBackColor(row, col, red ? RedMark : QColor());
    };
    auto outOfRange = [&](int s, int col) {
        const float v = LevelOf(m_inst, s, col);
        // Negative values are absent ones and never marked; e.g. -101 for a cleared calibration
        // gas.
        return v >= 0 && !AlarmRules::IsAlarmSettingInRange(m_inst, s, v, col);
    };
    for (int s = 0; s < Slots; ++s) {
        // Slot 4 has no warning or alarm levels, and only slots 2 and 3 are marked for STEL and
        // TWA; the calibration gas is checked on every slot.
        if (s != 4) {
            const bool badOrder = !AlarmRules::IsAlarmOrderValid(m_inst, s);
            mark(s + 2, ColWarning, badOrder || outOfRange(s, ColWarning));
            mark(s + 2, ColAlarm, badOrder || outOfRange(s, ColAlarm));
        }
        if (s == 2 || s == 3) {
            mark(s + 2, ColStel, outOfRange(s, ColStel));
            mark(s + 2, ColTwa, outOfRange(s, ColTwa));
        }
        mark(s + 2, ColAutoCal, !AlarmRules::CheckAutoCalRange(m_inst, s, m_inst.AutoCalib(s)));
    }
}

// --- the two commands ---------------------------------------------------------

bool OptionPage::cmdUpdate_Click()
{
    // Refused while the link is busy, so no write starts during another transfer.
    if (link() && link()->Busy())
        return false;
    // An entry still open in the grid is taken, or, refused, holds Update
    // back with the focus on its cell: the refusal itself says nothing.
    if (!m_c.vfgOption->CommitEdit())
        return false;
    km::MessageSeam &msg = km::Messages();
    // Only slots whose levels can be edited here: a locked slot's levels go
    // back as the detector reported them.
    for (int s = 0; s < Slots; ++s) {
        // The first unlocked slot with an invalid alarm order stops Update with a message.
        if (IsLocked(s + 2, ColWarning) || IsLocked(s + 2, ColAlarm))
            continue;
        if (!AlarmRules::IsAlarmOrderValid(m_inst, s)) {
            msg.show(ResText(5361), ResText(5362), km::MsgButtons::Ok, km::MsgIcon::Critical);
            return false;
        }
    }
    // The calibration gas is checked on every slot, locked or not.
    for (int s = 0; s < Slots; ++s) {
        if (!AlarmRules::CheckAutoCalRange(m_inst, s, m_inst.AutoCalib(s))) {
            msg.show(ResText(5380), ResText(5381), km::MsgButtons::Ok, km::MsgIcon::Critical);
            return false;
        }
    }
    // At least one enabled sensor is needed before anything is written.
    bool anySensor = false;
    for (int s = 0; s < Slots; ++s)
        anySensor = anySensor || m_inst.GasEnabled(s);
    if (!anySensor) {
        msg.show(ResText(5365), ResText(5366), km::MsgButtons::Ok, km::MsgIcon::Critical);
        return false;
    }
    // The IDs again by content, whatever way they came in.
    const bool idFlag[3] = {m_inst.Change_SerialNo(), m_inst.Change_StationID(), m_inst.Change_UserID()};
    for (int k = 0; k < 3; ++k) {
        const QString id = IdOf(m_inst, k);
        QString rest = id; // the boxes take "*", the lists "/"
        rest.remove(QLatin1Char('*'));
        // Only IDs flagged as changed are checked: a serial number of 21 characters fails the
        // limit of 20, and the text without "*" must pass IsValidIdText.
        if (idFlag[k] && (id.size() > IdLimit[k] || !modMain::IsValidIdText(rest))) {
            msg.show(ResText(5319, id), ResText(5320), km::MsgButtons::Ok, km::MsgIcon::Critical);
            return false;
        }
    }
    // With nothing flagged the user is told so and nothing is written.
    if (m_hooks.HasSettingsToWrite && !m_hooks.HasSettingsToWrite()) {
        msg.show(ResText(5315), ResText(5316), km::MsgButtons::Ok, km::MsgIcon::Information);
        return false;
    }
    if (msg.show(ResText(5309), ResText(5310), km::MsgButtons::YesNo, km::MsgIcon::Question) != km::MsgAnswer::Yes)
        return false;
    // Only after the user answers Yes does the write run.
    return RunWrite(m_hooks.SetInstrument, m_hooks.WriteRefusal);
}

bool OptionPage::cmdDateTimeSet_Click()
{
    if (link() && link()->Busy())
        return false;
    if (km::Messages().show(ResText(5309), ResText(5310), km::MsgButtons::YesNo, km::MsgIcon::Question)
        != km::MsgAnswer::Yes)
        return false;
    // The offset becomes 0 only after SetDateTime returned true; a missing hook or a failed set
    // leaves it as it was.
    const bool ok = RunWrite([this] {
        if (!m_hooks.SetDateTime || !m_hooks.SetDateTime(modDate::Now()))
            return false;
        // Only a clock the detector took makes the two clocks agree.
        m_inst.setSysDateOffset(0);
        return true;
    });
    return ok;
}

bool OptionPage::RunWrite(const std::function<bool()> &write, const std::function<QString()> &refusal)
{
    // The returned holder keeps the window busy until it goes out of scope when this function
    // returns.
    const std::shared_ptr<void> busy = m_hooks.HoldBusy ? m_hooks.HoldBusy() : nullptr;
    // The progress window deletes itself when closed after the write.
    auto *upload = new frmUpload(link(), m_hooks.dialogParent);
    upload->setAttribute(Qt::WA_DeleteOnClose);
    upload->setLabel(ResText(6001));
    upload->setWindowTitle(ResText(6057));
    upload->show();
    if (link())
        link()->AddLog(ResText(5535, km::Clock::instance().now()));
    auto log = [this](const QString &text, const QColor &colour) {
        if (m_hooks.AppendLogText)
            m_hooks.AppendLogText(text, colour);
    };
    log(ResText(5428), StepColour);
    // A missing write hook counts as a failed write.
    const bool ok = write && write();
    log(ResText(ok ? 5429 : 5430), ok ? StepColour : FailColour);
    upload->close();
    if (ok)
        km::Messages().show(ResText(5311), ResText(5312), km::MsgButtons::Ok, km::MsgIcon::Information);
    else {
        // A value the detector cannot take is named; any other failure is the plain report.
        const QString why = refusal ? refusal() : QString();
        // The refusal text, when the hook gives one, replaces the plain failure report.
        km::Messages().show(why.isEmpty() ? ResText(5313) : why, ResText(5314), km::MsgButtons::Ok,
                            km::MsgIcon::Critical);
    }
    return ok;
}

// --- the clock labels ---------------------------------------------------------

void OptionPage::InterTick()
{
    // Nothing is done while the page frame is hidden.
    if (!m_c.fraMenu5->isVisible())
        return;
    const double now = modDate::Now();
    const QString nowText = modDate::GeneralDate(now);
    const qint32 status = m_hooks.LinkStatus ? m_hooks.LinkStatus() : 0;
    // Before a detector answered, only the PC clock is shown and the detector label is empty.
    if (status == 0 || status == 1) {
        m_c.lblOption[5]->setText(nowText);
        m_c.lblOption[6]->clear();
        return;
    }
    // The "Tag" property caches the last text shown, so the labels change only when the formatted
    // time text changes.
    if (m_c.lblOption[5]->property("Tag").toString() == nowText)
        return;
    m_c.lblOption[5]->setProperty("Tag", nowText);
    m_c.lblOption[5]->setText(nowText);
    // The detector clock is the current time minus the stored SysDateOffset.
    m_c.lblOption[6]->setText(modDate::GeneralDate(now - m_inst.SysDateOffset()));
}
