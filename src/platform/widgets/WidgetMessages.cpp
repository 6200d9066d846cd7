/*
 * Implements the message seam with Qt dialogs opened over the stored parent widget. A modal box
 * maps the seam's button and icon sets to Qt's and the pressed button back to an answer; a notice
 * is shown without blocking and frees itself. File and font dialogs pass through, and the colour
 * dialog converts to and from one integer packed blue-green-red.
 */
#include "platform/widgets/WidgetMessages.h"

#include "platform/widgets/WidgetHelpers.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QMessageBox>

namespace km {

namespace {

QMessageBox::StandardButtons toButtons(MsgButtons b)
{
    switch (b) {
    case MsgButtons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case MsgButtons::YesNo: return QMessageBox::Yes | QMessageBox::No;
    case MsgButtons::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case MsgButtons::RetryCancel: return QMessageBox::Retry | QMessageBox::Cancel;
    case MsgButtons::Ok: break;
    }
    // Ok, and any value the switch does not list, gives a lone Ok button.
    return QMessageBox::Ok;
}

QMessageBox::Icon toIcon(MsgIcon i)
{
    switch (i) {
    case MsgIcon::Information: return QMessageBox::Information;
    case MsgIcon::Warning: return QMessageBox::Warning;
    case MsgIcon::Critical: return QMessageBox::Critical;
    case MsgIcon::Question: return QMessageBox::Question;
    case MsgIcon::None: break;
    }
    // None, and any unlisted value, shows no icon.
    return QMessageBox::NoIcon;
}

MsgAnswer toAnswer(int button)
{
    switch (button) {
    // A box closed with no button counts as Cancel.
    case QMessageBox::NoButton:
    case QMessageBox::Cancel: return MsgAnswer::Cancel;
    case QMessageBox::Yes: return MsgAnswer::Yes;
    case QMessageBox::No: return MsgAnswer::No;
    case QMessageBox::Retry: return MsgAnswer::Retry;
    // Any other button, Ok included, answers Ok.
    default: return MsgAnswer::Ok;
    }
}

} // namespace

MsgAnswer WidgetMessages::show(const QString &text, const QString &title, MsgButtons buttons, MsgIcon icon)
{
    QMessageBox box(toIcon(icon), title, text, toButtons(buttons), m_parent);
    const int r = box.exec();
    // A box closed without a button (its close box) answers No on a Yes/No
    // box and Cancel where there is one.
    if (r == QMessageBox::NoButton && buttons == MsgButtons::YesNo)
        return MsgAnswer::No;
    // A box with only Ok answers Ok however it was closed.
    if (buttons == MsgButtons::Ok)
        return MsgAnswer::Ok;
    return toAnswer(r);
}

void WidgetMessages::notify(const QString &text, const QString &title, MsgIcon icon)
{
    // Made on the heap because show returns at once; WA_DeleteOnClose frees the box when the user
    // closes it.
    auto *box = new QMessageBox(toIcon(icon), title, text, QMessageBox::Ok, m_parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    box->show();
}

QString WidgetMessages::openFileName(const QString &title, const QString &dir, const QString &filter,
                                    QString *selectedFilter)
{
    return QFileDialog::getOpenFileName(m_parent, title, dir, filter, selectedFilter);
}

QString WidgetMessages::saveFileName(const QString &title, const QString &dir, const QString &filter,
                                    QString *selectedFilter, bool confirmOverwrite)
{
    // Empty options keep the dialog's overwrite question; DontConfirmOverwrite leaves it out.
    const QFileDialog::Options options =
        confirmOverwrite ? QFileDialog::Options() : QFileDialog::Options(QFileDialog::DontConfirmOverwrite);
    return QFileDialog::getSaveFileName(m_parent, title, dir, filter, selectedFilter, options);
}

bool WidgetMessages::chooseFont(FontChoice &font, const QString &title)
{
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, MakeFont(font.face, font.size, font.bold, font.italic, font.underline),
                                              m_parent, title);
    // On cancel the caller's font choice is left as it was.
    if (ok)
        font = {chosen.family(), chosen.pointSizeF(), chosen.bold(), chosen.italic(), chosen.underline()};
    return ok;
}

bool WidgetMessages::chooseColor(quint32 &bgr, const QString &title)
{
    // The low byte is red, the next green, the third blue: 0x0000FF starts the dialog on pure red.
    const QColor start(int(bgr & 0xff), int((bgr >> 8) & 0xff), int((bgr >> 16) & 0xff));
    const QColor chosen = QColorDialog::getColor(start, m_parent, title);
    // A cancelled dialog returns an invalid colour, and bgr is then left unchanged.
    if (!chosen.isValid())
        return false;
    // Packed back the same way; the top byte ends up 0.
    bgr = quint32(chosen.red()) | (quint32(chosen.green()) << 8) | (quint32(chosen.blue()) << 16);
    return true;
}

} // namespace km
