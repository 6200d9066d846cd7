#include "platform/widgets/WidgetMessages.h"

#include <QFileDialog>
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
    return QMessageBox::NoIcon;
}

MsgAnswer toAnswer(int button)
{
    switch (button) {
    case QMessageBox::NoButton:
    case QMessageBox::Cancel: return MsgAnswer::Cancel;
    case QMessageBox::Yes: return MsgAnswer::Yes;
    case QMessageBox::No: return MsgAnswer::No;
    case QMessageBox::Retry: return MsgAnswer::Retry;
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
    if (buttons == MsgButtons::Ok)
        return MsgAnswer::Ok;
    return toAnswer(r);
}

QString WidgetMessages::openFileName(const QString &title, const QString &dir, const QString &filter)
{
    return QFileDialog::getOpenFileName(m_parent, title, dir, filter);
}

QString WidgetMessages::saveFileName(const QString &title, const QString &dir, const QString &filter)
{
    return QFileDialog::getSaveFileName(m_parent, title, dir, filter);
}

} // namespace km
