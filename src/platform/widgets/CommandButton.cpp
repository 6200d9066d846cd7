/*
 * Draws a push button whose caption word-wraps inside the style's contents rectangle. paintEvent
 * draws the bevel with the text removed, then the wrapped caption, then the focus frame.
 * CaptionRect measures the same rectangle with the same centring and wrapping, so callers see
 * where the caption lands.
 */
#include "platform/widgets/CommandButton.h"

#include <QStyleOptionButton>
#include <QStylePainter>

QRect CommandButton::contentsArea() const
{
    QStyleOptionButton opt;
    initStyleOption(&opt);
    return style()->subElementRect(QStyle::SE_PushButtonContents, &opt, this);
}

QRect CommandButton::CaptionRect() const
{
    const QRect area = contentsArea();
    return fontMetrics().boundingRect(area, Qt::AlignCenter | Qt::TextWordWrap, text());
}

void CommandButton::paintEvent(QPaintEvent *)
{
    QStylePainter p(this);
    QStyleOptionButton opt;
    initStyleOption(&opt);
    const QString caption = opt.text;
    // The bevel pass must not draw the caption on one line under the wrapped one.
    opt.text.clear();
    p.drawControl(QStyle::CE_PushButtonBevel, opt);
    QStyleOptionButton label = opt;
    // The label gets the contents rectangle, not the whole button, so wrapped lines stay inside
    // the bevel's margins.
    label.rect = contentsArea();
    p.drawItemText(label.rect, Qt::AlignCenter | Qt::TextWordWrap | Qt::TextShowMnemonic, palette(), isEnabled(),
                   caption, QPalette::ButtonText);
    if (opt.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect focus;
        focus.QStyleOption::operator=(opt);
        focus.rect = style()->subElementRect(QStyle::SE_PushButtonFocusRect, &opt, this);
        p.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}
