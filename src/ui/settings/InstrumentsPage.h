#pragma once
#include "ui/common/PageControls.h"

#include <QObject>

#include <functional>

class clsInstrument;
class GridControl;

// The title of a gas slot of the settings defaults, as the settings pages show
// it before a detector was read. The built-in names may end in a blank ("CO "),
// which a title does not show.
QString DefaultGasTitle(int slot);

// The Instruments page: what the connected detector reported about itself
// (IDs, the latest calibration and bump test of each gas with its due state,
// the alarm set points). It edits nothing and keeps nothing between fills.
class InstrumentsPage : public QObject {
    Q_OBJECT
public:
    struct Hooks {
        std::function<qint32()> LinkStatus; // the link's request state (0: nothing passed yet)
    };

    InstrumentsPage(const InstrumentsPageControls &controls, clsInstrument &instrument, Hooks hooks,
                    QObject *parent = nullptr);

    // Rebuilds the whole page from the instrument object.
    void ShowInstrument();
    // True when the page shows what the detector reported (the read form).
    bool ReadForm() const;

private:
    void FillHistoryGrid(GridControl *grid, bool bump, bool read);
    void FillSensorGrid(bool read);

    InstrumentsPageControls m_c;
    clsInstrument &m_inst;
    Hooks m_hooks;
};
