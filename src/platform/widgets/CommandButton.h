#pragma once
#include <QPushButton>

// The program's command button: its caption wraps onto further lines at word
// boundaries when it is wider than the button, as the window layouts assume,
// instead of being cut at both ends.
class CommandButton : public QPushButton {
    Q_OBJECT
public:
    using QPushButton::QPushButton;

    // Where the caption is drawn: centred in the button's contents, wrapped.
    QRect CaptionRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QRect contentsArea() const;
};
