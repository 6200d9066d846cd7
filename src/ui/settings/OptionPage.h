#pragma once
#include "ui/common/PageControls.h"

#include <QColor>
#include <QObject>
#include <QSet>

#include <functional>
#include <memory>

class clsInstrument;
class MainLink;

// The Option page: the detector's serial number, IDs, interval, alarm levels
// and calibration-gas concentrations as CurrentInstrument holds them. Edits
// go into the instrument through its setters (which raise the change flags)
// only where the user changed something; Update sends the flagged settings
// and Date/Time Set the PC clock.
class OptionPage : public QObject {
    Q_OBJECT
public:
    struct Hooks {
        std::function<MainLink *()> link;          // the transfer window's cancel, the serial log, Busy
        std::function<qint32()> LinkStatus;        // the link's request state
        std::function<bool()> Connected;
        std::function<bool()> ReadThisConnection;  // the detector's data was read since it connected
        std::function<std::shared_ptr<void>()> HoldBusy; // keeps the window busy while held
        std::function<bool()> SetInstrument;       // writes the flagged settings
        std::function<bool()> HasSettingsToWrite;
        std::function<QString()> WriteRefusal;     // why the last write sent nothing (empty: not refused)
        std::function<bool(double)> SetDateTime;   // the detector's clock (day serial)
        std::function<void(const QString &, const QColor &)> AppendLogText;
        bool *OptionGridBusy = nullptr;
        QWidget *dialogParent = nullptr;
    };

    // Grid columns of the level kinds and the calibration gas.
    enum Column { ColWarning = 1, ColAlarm = 2, ColStel = 3, ColTwa = 4, ColAutoCal = 5 };
    static inline const QColor RedMark{255, 0, 0};

    OptionPage(const OptionPageControls &controls, clsInstrument &instrument, Hooks hooks, QObject *parent = nullptr);

    // Rebuilds the page from the instrument; changes no setting.
    void ShowOptionSettings();
    // True when the page shows a detector's data (not the defaults).
    bool DataPresent() const;

    void cmbStation_Click(int index);
    void cmbUser_Click(int index);
    void cmbInterval_Click(int index);
    // An ID box's whole text, stored when it differs from the member.
    void txtOption_Change(int index);

    // The grid's edit events.
    void BeforeEdit(int row, int col, bool *cancel);
    void ValidateEdit(int row, int col, QString *text, bool *cancel);
    // Red marks from the stored values: the order and calibration-gas rules,
    // then the ranges. Not-applicable cells are never touched.
    void RemarkGrid();
    bool IsLocked(int row, int col) const { return m_locked.contains(qMakePair(row, col)); }

    // Update and Date/Time Set; false when nothing was written.
    bool cmdUpdate_Click();
    bool cmdDateTimeSet_Click();
    // One tick of the window's timer: the two clock labels.
    void InterTick();

private:
    void FillList(QComboBox *box, bool station);
    void BuildGrid(bool data);
    void Lock(int row, int col);
    void setGridBusy(bool on);
    bool gridBusy() const;
    bool RunWrite(const std::function<bool()> &write, const std::function<QString()> &refusal = {});
    MainLink *link() const { return m_hooks.link ? m_hooks.link() : nullptr; }

    OptionPageControls m_c;
    clsInstrument &m_inst;
    Hooks m_hooks;
    QSet<QPair<int, int>> m_locked; // not-applicable cells of the last fill
    bool m_localBusy = false;
};
