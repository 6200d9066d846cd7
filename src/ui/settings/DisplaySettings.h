#pragma once
#include "ui/common/PageControls.h"

#include <QObject>

#include <functional>

class uclTvqGraph;

// The Option page's Font And Color column: the table font, the trend colours
// of gas channels 0 to 3 and the detail settings dialog. The buttons hold the
// choices (the window's save step reads them back); the settings state and
// the graph follow at once.
class DisplaySettings : public QObject {
    Q_OBJECT
public:
    struct Hooks {
        std::function<quint32(int slot)> GraphColorButton;
        std::function<void(int slot, quint32 bgr)> SetGraphColorButton;
        uclTvqGraph *graph = nullptr;             // the Log Browse page's graph
        std::function<void()> ShowDetailSettings; // the detail settings dialog, modal
        std::function<void()> ShowOptionSettings; // the page refilled after it
    };

    DisplaySettings(const OptionPageControls &controls, Hooks hooks, QObject *parent = nullptr);

    // index 0 the font, 1 to 4 the colour of channel index - 1, 5 the dialog.
    void cmdOptionDisp_Click(int index);

private:
    void ChooseFont();
    void ChooseColour(int slot);

    OptionPageControls m_c;
    Hooks m_hooks;
};
