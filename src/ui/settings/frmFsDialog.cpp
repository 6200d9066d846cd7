/*
 * Edits the station and user ID lists: Activate copies the shared instrument into the working copy
 * m_work with its flags cleared, and LoadIdLists fills two grids of row number and ID from it.
 * Only the ID column can be edited; keys are filtered, each row edited is marked red or white by
 * Mark, and the label counts the leading blanks of the current cell. Export and Import exchange
 * one list with CSV files through IdListCsv. OK checks both lists, writes the differing entries
 * into m_work through its setters and then copies only the flagged settings back to the
 * instrument.
 */
#include "ui/settings/frmFsDialog.h"

#include "foundation/ProgramSettings.h"
#include "foundation/ResText.h"
#include "foundation/modUtilities.h"
#include "platform/MessageSeam.h"
#include "platform/widgets/CommandButton.h"
#include "platform/widgets/GridControl.h"
#include "platform/widgets/Twips.h"
#include "ui/common/WidgetFonts.h"
#include "ui/settings/IdListCsv.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>

using modMain::ResText;

namespace {

constexpr int Entries = clsInstrument::ListEntries;
// The most characters an ID entry may hold.
constexpr int IdWidth = 16;
const QColor ValidColour(255, 255, 255);
const QColor InvalidColour(255, 0, 0);
const QString CsvFilter = QStringLiteral("All files (*.*);;Comma separated (*.csv)");
// The filter chosen when the file dialogs open.
const QString CsvChoice = QStringLiteral("Comma separated (*.csv)");

QRect TwipsRect(int left, int top, int width, int height)
{
    return Twips::ToPixels(left, top, width, height);
}

// The width a button needs to show its caption on at most two lines broken
// at a blank, never inside a word (a Japanese word breaks anywhere when the
// button is too narrow for it).
int TwoLineCaptionWidth(const QPushButton *b)
{
    // Tries every break between words: a two-line layout is as wide as its wider line, and the
    // narrowest layout, one or two lines, wins. For "Export ID List" a break after "Export" gives
    // the wider of "Export" and "ID List".
    const QFontMetrics fm(b->font());
    const QStringList words = b->text().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    auto line = [&](qsizetype from, qsizetype n) { return fm.horizontalAdvance(words.mid(from, n).join(QLatin1Char(' '))); };
    int text = line(0, words.size());
    for (qsizetype k = 1; k < words.size(); ++k)
        text = qMin(text, qMax(line(0, k), line(k, -1)));
    QStyleOptionButton opt;
    opt.initFrom(b);
    // The frame is the button's width minus its contents area, so the caption width plus frame
    // gives the outer width.
    const int frame = b->width() - b->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, b).width();
    return text + frame + 2; // a pixel to spare on each side
}

// The cell editor the user types into (the focus widget while editing).
QLineEdit *CellEditor()
{
    // Relies on the editor having the focus during an edit; gives null otherwise, which the
    // callers check.
    return qobject_cast<QLineEdit *>(QApplication::focusWidget());
}

} // namespace

frmFsDialog::frmFsDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmFsDialog"));
    setWindowTitle(ResText(8025));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // The size is fixed in twips and converted to pixels.
    setFixedSize(Twips::ToPixels(10005), Twips::ToPixels(7110));
    setFont(ToQFont(Settings().TableFont));

    auto label = [this](const QString &name, int textId, const QRect &r) {
        auto *l = new QLabel(ResText(textId), this);
        l->setObjectName(name);
        l->setFrameShape(QFrame::Box);
        l->setAlignment(Qt::AlignCenter);
        l->setGeometry(r);
        return l;
    };
    auto button = [this](const QString &name, int textId, const QRect &r) {
        auto *b = new CommandButton(ResText(textId), this); // captions wrap
        b->setObjectName(name);
        b->setGeometry(r);
        b->setAutoDefault(false);
        return b;
    };
    auto makeGrid = [this](const QString &name, const QRect &r) {
        auto *g = new GridControl(this);
        g->setObjectName(name);
        g->setGeometry(r);
        // The list's characters only, and at most 16 of them.
        connect(g, &GridControl::KeyPressEdit, this, [](int, int col, int *key) {
            if (col != 1)
                return;
            const QLineEdit *editor = CellEditor();
            const bool full = *key != 8 && editor && editor->text().size() >= IdWidth && !editor->hasSelectedText();
            if (!modMain::FilterListKey(qint16(*key)) || full) {
                *key = 0;
                QApplication::beep();
            }
        });
        // Counts the leading blanks live while the user types in the ID column.
        connect(g, &GridControl::ChangeEdit, this, [this](int, int col) {
            const QLineEdit *editor = CellEditor();
            if (col == 1 && editor)
                m_lblSpaceCount->setText(QStringLiteral("(Left space %1)").arg(LeftSpaceCount(editor->text())));
            else
                m_lblSpaceCount->clear();
        });
        return g;
    };
    label(QStringLiteral("LblStation"), 8038, TwipsRect(480, 480, 3135, 315));
    m_vfgStation = makeGrid(QStringLiteral("vfgStation"), TwipsRect(480, 795, 3135, 5235));
    label(QStringLiteral("lblUser"), 8045, TwipsRect(5160, 480, 3135, 315));
    m_vfgUser = makeGrid(QStringLiteral("vfgUser"), TwipsRect(5160, 795, 3135, 5235));
    QPushButton *stationExport = button(QStringLiteral("cmdStationExport"), 8039, TwipsRect(3720, 4800, 1095, 555));
    QPushButton *stationImport = button(QStringLiteral("cmdStationImport"), 8040, TwipsRect(3720, 5460, 1095, 555));
    QPushButton *userExport = button(QStringLiteral("cmdUserExport"), 8039, TwipsRect(8460, 4800, 1095, 555));
    QPushButton *userImport = button(QStringLiteral("cmdUserImport"), 8040, TwipsRect(8460, 5460, 1095, 555));
    m_lblSpaceCount = new QLabel(QStringLiteral("(Left space 0)"), this);
    m_lblSpaceCount->setObjectName(QStringLiteral("lblSpaceCount"));
    m_lblSpaceCount->setGeometry(TwipsRect(4800, 6480, 1575, 255));
    QPushButton *ok = button(QStringLiteral("cmdOK"), 7010, TwipsRect(6360, 6360, 1572, 492));
    QPushButton *cancel = button(QStringLiteral("cmdCancel"), 7011, TwipsRect(8160, 6360, 1572, 492));
    // The buttons take the dialog's font, from the table font setting.
    for (QPushButton *b : {stationExport, stationImport, userExport, userImport, ok, cancel})
        b->setFont(font());
    // The export and import buttons are widened to fit their caption on two lines, never narrowed.
    for (QPushButton *b : {stationExport, stationImport, userExport, userImport})
        b->resize(qMax(b->width(), TwoLineCaptionWidth(b)), b->height());

    connect(stationExport, &QPushButton::clicked, this, [this] { cmdExport_Click(Station); });
    connect(userExport, &QPushButton::clicked, this, [this] { cmdExport_Click(User); });
    connect(stationImport, &QPushButton::clicked, this, [this] { cmdImport_Click(Station); });
    connect(userImport, &QPushButton::clicked, this, [this] { cmdImport_Click(User); });
    connect(ok, &QPushButton::clicked, this, &frmFsDialog::cmdOK_Click);
    connect(cancel, &QPushButton::clicked, this, &frmFsDialog::cmdCancel_Click);

    for (List list : {Station, User}) {
        GridControl *g = grid(list);
        // An edited ID cell is rechecked and coloured; the label then follows the current cell.
        connect(g, &GridControl::AfterEdit, this, [this, list](int row, int col) {
            if (col == 1)
                Mark(list, row);
            ShowLeftSpace(grid(list));
        });
        connect(g, &GridControl::RowColChange, this, [this, g] { ShowLeftSpace(g); });
        // The filter shows or clears the label as each grid gains or loses the focus.
        g->installEventFilter(this);
        // Column 0 holds row numbers and never opens an editor.
        connect(g, &GridControl::BeforeEdit, this, [](int, int col, bool *cancelEdit) {
            if (col != 1)
                *cancelEdit = true;
        });
    }
}

void frmFsDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Activate acts only once, so showing the dialog again keeps the user's edits.
    Activate();
}

// The label follows the grid that has the focus.
bool frmFsDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (auto *g = qobject_cast<GridControl *>(watched)) {
        if (event->type() == QEvent::FocusIn)
            ShowLeftSpace(g);
        else if (event->type() == QEvent::FocusOut)
            m_lblSpaceCount->clear();
    }
    return QDialog::eventFilter(watched, event);
}

void frmFsDialog::Activate()
{
    // Needs the instrument set before the first show; does nothing without it.
    if (m_activated || !m_instrument)
        return;
    m_activated = true;
    m_work = clsInstrument();
    CopySettings(m_work, *m_instrument, false);
    // Clears whatever the copy's setters flagged, so later only the entries OK writes carry flags.
    m_work.ClearChangeFlags();
    LoadIdLists();
    m_lblSpaceCount->setText(QStringLiteral("(Left space 0)"));
}

QString frmFsDialog::Entry(List list, int i) const
{
    return list == Station ? m_work.StationList(i) : m_work.UserList(i);
}

void frmFsDialog::LoadIdLists()
{
    for (List list : {Station, User}) {
        GridControl *g = grid(list);
        g->ClearCells();
        g->setCols(2);
        g->setRows(Entries);
        g->setFixedRows(0);
        g->setFixedCols(1);
        // Column 0 is 400 twips; column 1 gets the inner pixel width converted to twips minus
        // those 400.
        g->setColWidth(0, 400);
        // The ID column fills the grid beside the number column and the scroll bar.
        const int inner = g->width() - 2 * g->frameWidth() - g->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        g->setColWidth(1, qRound(Twips::FromPixels(inner)) - 400);
        for (int i = 0; i < Entries; ++i) {
            g->setTextMatrix(i, 0, QString::number(i + 1));
            g->setTextMatrix(i, 1, Entry(list, i));
        }
        g->setEditable(true);
        // The invalid rows of this list are forgotten with the reload.
        m_red[list].clear();
        // Each list starts on its first ID: a grid taking the focus counts
        // the blanks of a cell of IDs, not of the row numbers.
        g->setCurrentCell(0, 1);
    }
}

bool frmFsDialog::IsValidEntry(const QString &text)
{
    // At most 16 characters, and text IsValidIdText passes.
    return text.size() <= IdWidth && modMain::IsValidIdText(text);
}

int frmFsDialog::LeftSpaceCount(const QString &text)
{
    // Leading blanks only: "  A1" gives 2, and a text of blanks gives its length.
    int n = 0;
    while (n < text.size() && text.at(n) == QLatin1Char(' '))
        ++n;
    return n;
}

void frmFsDialog::Mark(List list, int row)
{
    // m_red holds each list's invalid rows; CheckList refuses while any remain.
    const bool valid = IsValidEntry(grid(list)->TextMatrix(row, 1));
    if (valid)
        m_red[list].remove(row);
    else
        m_red[list].insert(row);
    grid(list)->setCellBackColor(row, 1, valid ? ValidColour : InvalidColour);
}

void frmFsDialog::ShowLeftSpace(GridControl *g)
{
    if (g->Col() == 1 && g->Row() >= 0)
        m_lblSpaceCount->setText(QStringLiteral("(Left space %1)").arg(LeftSpaceCount(g->TextMatrix(g->Row(), 1))));
    else
        m_lblSpaceCount->clear();
}

QString frmFsDialog::ListName(List list) const
{
    return ResText(list == Station ? 8038 : 8045);
}

bool frmFsDialog::CheckList(List list) const
{
    // Red rows fail at once; unchanged entries pass even if invalid, since OK writes only entries
    // that differ from m_work.
    if (!m_red[list].isEmpty())
        return false;
    // Whatever OK would flag is checked by content, however it got there.
    for (int i = 0; i < Entries; ++i) {
        const QString text = grid(list)->TextMatrix(i, 1);
        if (text != Entry(list, i) && !IsValidEntry(text))
            return false;
    }
    return true;
}

void frmFsDialog::cmdOK_Click()
{
    for (List list : {Station, User}) {
        // The first failing list is named and the dialog stays open with nothing written.
        if (!CheckList(list)) {
            km::Messages().show(ResText(8056, ListName(list)), ResText(5001), km::MsgButtons::Ok,
                                km::MsgIcon::Critical);
            return;
        }
    }
    // Setters run only for differing entries, so only they raise change flags, and CopySettings
    // with changedOnly then carries just those back to the instrument.
    for (int i = 0; i < Entries; ++i) {
        const QString station = m_vfgStation->TextMatrix(i, 1);
        if (station != m_work.StationList(i))
            m_work.setStationList(i, station);
        const QString user = m_vfgUser->TextMatrix(i, 1);
        if (user != m_work.UserList(i))
            m_work.setUserList(i, user);
    }
    if (m_instrument)
        CopySettings(*m_instrument, m_work, true);
    accept();
}

void frmFsDialog::cmdExport_Click(List list)
{
    // Only the station list is checked before export, by CheckStationList.
    if (list == Station && !CheckStationList()) {
        km::Messages().show(ResText(8056, ListName(list)), ResText(5001), km::MsgButtons::Ok, km::MsgIcon::Critical);
        return;
    }
    QString chosen = CsvChoice;
    const QString name = list == Station ? QStringLiteral("Station.csv") : QStringLiteral("User.csv");
    // The suggested name is Station.csv or User.csv in the start folder.
    const QString path = km::Messages().saveFileName(QString(), QDir(Settings().StartFolder).filePath(name), CsvFilter,
                                                     &chosen, true);
    if (path.isEmpty())
        return;
    if (ExportFile(list, path))
        km::Messages().show(QStringLiteral("Export Complete"), ResText(5001), km::MsgButtons::Ok, km::MsgIcon::None);
}

bool frmFsDialog::ExportFile(List list, const QString &path)
{
    QStringList ids;
    // Exports the grid's text, so edits not yet confirmed with OK are included.
    for (int i = 0; i < Entries; ++i)
        ids.append(grid(list)->TextMatrix(i, 1));
    QString error;
    if (!IdListCsv::Write(path, ids, &error)) {
        km::Messages().show(ResText(8077, error), ResText(5001), km::MsgButtons::Ok, km::MsgIcon::Critical);
        return false;
    }
    return true;
}

void frmFsDialog::cmdImport_Click(List list)
{
    QString chosen = CsvChoice; // opens on the CSV files, as the export does
    const QString path = km::Messages().openFileName(QString(), Settings().StartFolder, CsvFilter, &chosen);
    if (path.isEmpty())
        return;
    ImportFile(list, path);
}

bool frmFsDialog::ImportFile(List list, const QString &path)
{
    const IdListCsv::ReadResult r = IdListCsv::Read(path);
    // A read error changes no cell.
    if (!r.error.isEmpty()) {
        km::Messages().show(ResText(list == Station ? 8076 : 8075) + QLatin1Char('\n') + r.error, ResText(5001),
                            km::MsgButtons::Ok, km::MsgIcon::Critical);
        return false;
    }
    GridControl *g = grid(list);
    // Rows past the file's IDs keep their old text; every row is then rechecked and coloured.
    for (int i = 0; i < r.ids.size(); ++i)
        g->setTextMatrix(i, 1, r.ids.at(i));
    for (int i = 0; i < Entries; ++i)
        Mark(list, i);
    // The ID column as wide as its longest text, so every ID shows whole.
    int need = 0;
    for (int i = 0; i < Entries; ++i)
        need = qMax(need, g->TextWidth(i, 1));
    if (need > 0)
        g->setColumnWidth(1, need);
    // Lines the reader skipped are counted for the user; the import still stands.
    if (r.linesNotRead > 0)
        km::Messages().show(ResText(8079, r.linesNotRead), ResText(5001), km::MsgButtons::Ok,
                            km::MsgIcon::Information);
    return true;
}

void frmFsDialog::CopySettings(clsInstrument &d, const clsInstrument &s, bool changedOnly)
{
    // With changedOnly false every setting below is copied, including ROM number, dates and clock
    // offset; with true only items whose change flag is set in the source.
    const bool all = !changedOnly;
    if (all) {
        d.setRomNumber(s.RomNumber());
        d.setSysDate(s.SysDate());
        d.setSysDateOffset(s.SysDateOffset());
    }
// Each entry pairs a setting's getter and setter with the source's change flag for it.
#define KM_COPY(Name, Flag)                                                                                            \
    if (all || s.Flag())                                                                                               \
        d.set##Name(s.Name());
    KM_COPY(UserID, Change_UserID)
    KM_COPY(StationID, Change_StationID)
    KM_COPY(SerialNo, Change_SerialNo)
    KM_COPY(DummySerial, Change_DummySerial)
    KM_COPY(HcMode, Change_HCMode)
    KM_COPY(AlarmMode, Change_AlarmMode)
    KM_COPY(DispCalLimit, Change_DispCalLimit)
    KM_COPY(CalLimit, Change_CalLimit)
    KM_COPY(CalCheck, Change_CalCheck)
    KM_COPY(LogOverWrite, Change_LogOverWrite)
    KM_COPY(LcdBackLight, Change_LcdBackLight)
    KM_COPY(autoBackLight, Change_autoBackLight)
    KM_COPY(AlarmOnOff, Change_AlarmOnOff)
    KM_COPY(StelTwaOnOff, Change_StelTwaOnOff)
    KM_COPY(LcBhMode, Change_LcBhMode)
    KM_COPY(BhTime, Change_BhTime)
    KM_COPY(LcBuzzer, Change_LcBuzzer)
    KM_COPY(FlowLevel, Change_FlowLevel)
    KM_COPY(AlarmO2, Change_AlarmO2)
    KM_COPY(SpecType, Change_SpecType)
    KM_COPY(AutoZero, Change_AutoZero)
    KM_COPY(DemandZero, Change_DemandZero)
    KM_COPY(UseUserPassword, Change_UseUserPassword)
    KM_COPY(UserPassword2, Change_UserPassword2)
#undef KM_COPY
    for (int i = 0; i < Entries; ++i) {
        if (all || s.Change_StationList(i))
            d.setStationList(i, s.StationList(i));
        if (all || s.Change_UserList(i))
            d.setUserList(i, s.UserList(i));
    }
#define KM_COPY_SLOT(Name, Flag)                                                                                       \
    if (all || s.Flag(slot))                                                                                           \
        d.set##Name(slot, s.Name(slot));
    for (int slot = 0; slot < clsInstrument::SlotCount; ++slot) {
        // Gas name, step, unit, full scale and calibration gas are copied only in a full copy,
        // never as flagged changes.
        if (all) {
            d.setGasName(slot, s.GasName(slot));
            d.setGasDesit(slot, s.GasDesit(slot));
            d.setGasUnit(slot, s.GasUnit(slot));
            d.setGasFullScale(slot, s.GasFullScale(slot));
            d.setAutoCalib(slot, s.AutoCalib(slot));
        }
        KM_COPY_SLOT(GasPoint, Change_GasPoint)
        KM_COPY_SLOT(GasEnabled, Change_GasEnable)
        KM_COPY_SLOT(Warning, Change_Warn)
        KM_COPY_SLOT(Alarm, Change_Alarm)
        KM_COPY_SLOT(Stel, Change_Stel)
        KM_COPY_SLOT(Twa, Change_Twa)
        KM_COPY_SLOT(Zero, Change_Zero)
        KM_COPY_SLOT(OverScale, Change_OverScale)
    }
#undef KM_COPY_SLOT
}
