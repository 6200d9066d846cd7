/*
 * Runs the program-password dialog in two ways. The first button checks the typed password and
 * closes the dialog, setting modMain::PasswordAccepted on a match. The second button walks a small
 * state machine from ChangePassword through the current password, a new one and its confirmation,
 * then back to ChangePassword. setStep keeps the step, the second button's caption and the focus
 * in line, and resizeEvent stacks the label, field and buttons and fits the height to them. The
 * new password lives in m_newPassword only between the NewPassword and ConfirmNewPassword steps.
 */
#include "ui/common/frmPassword.h"

#include "foundation/ProgramSettings.h"
#include "foundation/ResText.h"
#include "foundation/modPassword.h"
#include "platform/MessageSeam.h"
#include "platform/widgets/WidgetHelpers.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

#include <cmath>

namespace {

// Maps each step to the ResText id of the second button's caption; ChangePassword breaks out to
// the final return and so shares the fallback id.
int stepTextId(frmPassword::Step s)
{
    switch (s) {
    case frmPassword::Step::CurrentPassword: return 7007;
    case frmPassword::Step::NewPassword: return 7003;
    case frmPassword::Step::ConfirmNewPassword: return 7004;
    case frmPassword::Step::ChangePassword: break;
    }
    return 7002;
}

} // namespace

frmPassword::frmPassword(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPassword"));
    setWindowTitle(QStringLiteral("Password"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);

    lblPass = new QLabel(this);
    lblPass->setObjectName(QStringLiteral("lblPass"));
    txtPass = new QLineEdit(this);
    txtPass->setObjectName(QStringLiteral("txtPass"));
    txtPass->setEchoMode(QLineEdit::Password);
    txtPass->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    cmdPass0 = new QPushButton(this);
    cmdPass0->setObjectName(QStringLiteral("cmdPass0"));
    cmdPass0->setDefault(true);
    cmdPass1 = new QPushButton(this);
    cmdPass1->setObjectName(QStringLiteral("cmdPass1"));
    connect(cmdPass0, &QPushButton::clicked, this, &frmPassword::cmdPassContinue);
    connect(cmdPass1, &QPushButton::clicked, this, &frmPassword::cmdPassChange);

    // Sizes are designed in twips and become pixels by dividing by twips per pixel; at 15 twips
    // per pixel the field's 4332 twips become 288 pixels.
    const double tx = km::TwipsPerPixelX(this);
    const double ty = km::TwipsPerPixelY(this);
    lblPass->resize(int(4332 / tx), int(252 / ty));
    txtPass->resize(int(4332 / tx), int(372 / ty));
    cmdPass0->resize(int(2172 / tx), int(372 / ty));
    cmdPass1->resize(int(2172 / tx), int(372 / ty));

    // Load: captions, then the table font over the designed Arial 9.
    cmdPass0->setText(modMain::ResText(7001));
    cmdPass1->setText(modMain::ResText(7002));
    lblPass->setText(modMain::ResText(7005));
    // The designed Arial 9 goes on first; the table font from the settings, applied next, then
    // replaces it.
    km::ApplyFont(this, km::MakeFont(QStringLiteral("Arial"), 9, false, false, false));
    const FontSpec &tf = Settings().TableFont;
    km::ApplyFont(this, km::MakeFont(tf.Face, tf.Size, tf.Bold, tf.Italic, tf.Underline));

    resize(int(4332 / tx), int(1300 / ty));
    // Centred in the primary screen's available area; with no primary screen the dialog stays
    // where Qt puts it.
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect r = screen->availableGeometry();
        move(r.x() + (r.width() - width()) / 2, r.y() + (r.height() - height()) / 2);
    }
}

void frmPassword::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    const int w = width();
    // The 60-twip gap rounded to whole pixels: at 15 twips per pixel it is 4 pixels.
    const int gap = int(std::lround(60 / km::TwipsPerPixelY(this)));
    lblPass->setGeometry(0, 0, w, lblPass->height());
    txtPass->setGeometry(0, lblPass->height(), w, txtPass->height());
    // geometry().bottom() is the field's last pixel row, so the +1 starts the gap just below it.
    const int top = txtPass->geometry().bottom() + 1 + gap;
    // The buttons split the width: the left one stops a gap short of the middle, the right one
    // starts at it; with w 288 and gap 4 they are 140 and 144 pixels wide.
    cmdPass0->setGeometry(0, top, w / 2 - gap, cmdPass0->height());
    cmdPass1->setGeometry(w / 2, top, w / 2, cmdPass1->height());
    // Room below the buttons, as the designed form keeps.
    const int h = int((top + cmdPass0->height()) * 1.2);
    // Resizing only when the height differs lets the resizeEvent this causes find the height right
    // and stop, instead of recursing.
    if (height() != h)
        resize(w, h);
}

void frmPassword::cmdPassContinue()
{
    const QString typed = txtPass->text();
    // An empty entry closes without accepting, like a cancel; PasswordAccepted keeps the value the
    // caller set.
    if (typed.isEmpty()) {
        close();
        return;
    }
    if (modPassword::CheckProgramPassword(typed)) {
        modMain::PasswordAccepted = true;
        close();
        return;
    }
    // A wrong password leaves the dialog open with the text in place for another try.
    km::Messages().show(modMain::ResText(7101), modMain::ResText(7102), km::MsgButtons::Ok, km::MsgIcon::Critical);
}

void frmPassword::cmdPassChange()
{
    const QString typed = txtPass->text();
    switch (m_step) {
    case Step::ChangePassword:
        lblPass->setText(modMain::ResText(7006));
        txtPass->clear();
        setStep(Step::CurrentPassword);
        break;
    case Step::CurrentPassword:
        // A wrong or empty current password keeps the step without a message, so the user can
        // simply retype.
        if (!typed.isEmpty() && modPassword::CheckProgramPassword(typed)) {
            lblPass->setText(modMain::ResText(7008));
            txtPass->clear();
            setStep(Step::NewPassword);
        }
        break;
    case Step::NewPassword:
        if (!typed.isEmpty()) {
            m_newPassword = typed;
            lblPass->setText(modMain::ResText(7009));
            txtPass->clear();
            setStep(Step::ConfirmNewPassword);
        }
        break;
    case Step::ConfirmNewPassword:
        // The comparison ignores case, so "Abc" confirms "abc", and the confirmation as typed is
        // what gets stored; an empty pending password never matches.
        if (!m_newPassword.isEmpty() && m_newPassword.compare(typed, Qt::CaseInsensitive) == 0) {
            km::Messages().show(modMain::ResText(7103), modMain::ResText(7104), km::MsgButtons::Ok,
                                km::MsgIcon::Information);
            // The new password holds for the rest of the run; the settings
            // file gets it the next time it is written.
            modPassword::SetProgramPassword(typed);
        } else {
            km::Messages().show(modMain::ResText(7105), modMain::ResText(7104), km::MsgButtons::Ok,
                                km::MsgIcon::Critical);
            txtPass->clear();
        }
        // Whatever the outcome, the pending password is dropped and the dialog returns to the idle
        // step.
        m_newPassword.clear();
        setStep(Step::ChangePassword);
        break;
    }
}

void frmPassword::setStep(Step next)
{
    m_step = next;
    // All step changes in the dialog's handlers go through setStep, so the button caption matches
    // m_step; going back to ChangePassword also restores the idle label.
    cmdPass1->setText(modMain::ResText(stepTextId(next)));
    if (next == Step::ChangePassword)
        lblPass->setText(modMain::ResText(7005));
    txtPass->setFocus();
}
