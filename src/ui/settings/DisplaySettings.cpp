/*
 * Wires the six display buttons of the Option page to a font choice, four trend colours and the
 * detail settings dialog. The constructor connects each button's clicked signal to
 * cmdOptionDisp_Click with its index. A chosen font or colour is written straight into Settings()
 * and mirrored on the button, and on the graph through Hooks. Each hook may be empty and is
 * checked before it is called.
 */
#include "ui/settings/DisplaySettings.h"

#include "foundation/ProgramSettings.h"
#include "foundation/ResText.h"
#include "graph/uclTvqGraph.h"
#include "instrument/modSettingsFile.h"
#include "platform/MessageSeam.h"
#include "ui/common/WidgetFonts.h"

#include <QApplication>
#include <QPushButton>

using modMain::ResText;

DisplaySettings::DisplaySettings(const OptionPageControls &controls, Hooks hooks, QObject *parent)
    : QObject(parent), m_c(controls), m_hooks(std::move(hooks))
{
    // Each lambda captures its own index k by value, so button k always reports k.
    for (int k = 0; k <= 5; ++k)
        connect(m_c.cmdOptionDisp[size_t(k)], &QPushButton::clicked, this, [this, k] { cmdOptionDisp_Click(k); });
}

void DisplaySettings::cmdOptionDisp_Click(int index)
{
    if (index == 0) {
        ChooseFont();
    } else if (index >= 1 && index <= 4) {
        // Buttons 1 to 4 map to colour slots 0 to 3.
        ChooseColour(index - 1);
    } else if (index == 5) {
        if (m_hooks.ShowDetailSettings)
            m_hooks.ShowDetailSettings();
        // Refilled whether the dialog was confirmed or cancelled.
        if (m_hooks.ShowOptionSettings)
            m_hooks.ShowOptionSettings();
    }
}

void DisplaySettings::ChooseFont()
{
    FontSpec &table = Settings().TableFont;
    km::FontChoice choice;
    // An empty stored face presets the dialog with the application font's family.
    choice.face = table.Face.isEmpty() ? QApplication::font().family() : table.Face;
    choice.size = table.Size;
    choice.bold = table.Bold;
    choice.italic = table.Italic;
    choice.underline = table.Underline;
    const km::FontChoice preset = choice;
    if (!km::Messages().chooseFont(choice, ResText(5202)))
        choice = preset; // a cancelled dialog gives back its presets
    // The dialog offers no effects: underline keeps its preset.
    choice.underline = preset.underline;
    // A face the settings file cannot carry is refused with a warning before the button or the
    // settings change.
    if (!modMain::CanCarrySettingsText(choice.face)) {
        km::Messages().show(ResText(5205, choice.face), ResText(5206), km::MsgButtons::Ok, km::MsgIcon::Warning);
        return;
    }
    QPushButton *button = m_c.cmdOptionDisp[0];
    QFont f = button->font();
    f.setFamily(choice.face);
    // A size of 0 or less keeps the button's current point size.
    if (choice.size > 0)
        f.setPointSizeF(choice.size);
    f.setBold(choice.bold);
    f.setItalic(choice.italic);
    f.setUnderline(choice.underline);
    button->setFont(f);
    // The spec is read back from the QFont actually applied, so size and style match what the
    // button shows.
    FontSpec chosen = ToFontSpec(f);
    chosen.Face = choice.face; // the name as chosen, even where the platform substitutes
    button->setText(FontCaption(chosen));
    table.Face = chosen.Face;
    table.Size = chosen.Size;
    table.Bold = chosen.Bold;
    table.Italic = chosen.Italic;
    table.Underline = chosen.Underline;
}

void DisplaySettings::ChooseColour(int slot)
{
    // The preset comes from the button hook when it is set; otherwise it comes from the stored
    // settings.
    quint32 bgr = m_hooks.GraphColorButton ? m_hooks.GraphColorButton(slot) : Settings().GraphColors[size_t(slot)];
    const quint32 preset = bgr;
    // A cancelled dialog restores the preset, but the writes below still run, so the button, the
    // graph and the settings end up with the same colour either way.
    if (!km::Messages().chooseColor(bgr, ResText(5202)))
        bgr = preset;
    if (m_hooks.SetGraphColorButton)
        m_hooks.SetGraphColorButton(slot, bgr);
    if (m_hooks.graph)
        m_hooks.graph->ValueColor(slot, bgr);
    Settings().GraphColors[size_t(slot)] = bgr;
}
