#pragma once
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// Asks for the program password before stored data is deleted, and lets the
// user change it. Acceptance is reported through modMain::PasswordAccepted,
// which the caller sets false before it shows the dialog modally.
class frmPassword : public QDialog {
    Q_OBJECT
public:
    // The dialog step, shown as the caption of the second button.
    enum class Step { ChangePassword, CurrentPassword, NewPassword, ConfirmNewPassword };

    explicit frmPassword(QWidget *parent = nullptr);

    Step step() const { return m_step; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void cmdPassContinue();
    void cmdPassChange();
    void setStep(Step next);

    QLabel *lblPass;
    QLineEdit *txtPass;
    QPushButton *cmdPass0;
    QPushButton *cmdPass1;
    Step m_step = Step::ChangePassword;
    QString m_newPassword;
};
