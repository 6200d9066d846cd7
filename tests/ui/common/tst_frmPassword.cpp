/*
 * Tests the password dialog by typing into txtPass and clicking cmdPass0 (Continue) and cmdPass1
 * (Change). Each test then checks modMain::PasswordAccepted, whether the dialog is still visible,
 * how many messages were shown, the dialog's step and which program password verifies. Every test
 * starts from a stored hash of Secret, and letter case makes no difference in any of these rows.
 */
#include "foundation/ProgramSettings.h"
#include "foundation/modPassword.h"
#include "platform/MessageSeam.h"
#include "support/TestRegistry.h"
#include "ui/common/frmPassword.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

// Drives the dialog through its buttons as a user would; each row is a
// sequence of (text typed, button) steps.
class TestFrmPassword : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Hashes once per run. init copies the hash into Settings before every row, because the change
    // rows store a new password.
    void initTestCase() { m_secret = modPassword::HashPassword(QStringLiteral("Secret")); }
    void init() { Settings().ProgramPassword = m_secret; }
    // Leaves no program password behind for later test classes.
    void cleanupTestCase() { Settings().ProgramPassword.clear(); }

    void flows_data()
    {
        // "text|button", button 0 Continue, 1 Change; text "*" leaves the box as it is.
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<bool>("open");
        QTest::addColumn<int>("messages");
        QTest::addColumn<int>("step");
        QTest::addColumn<QString>("password"); // that the program password verifies afterwards

        QTest::newRow("other letter case accepted") << QStringList{"sECRET|0"} << true << false << 0 << 0 << "Secret";
        QTest::newRow("empty box closes, not accepted") << QStringList{"|0"} << false << false << 0 << 0 << "Secret";
        QTest::newRow("wrong password stays open") << QStringList{"nope|0"} << false << true << 1 << 0 << "Secret";
        QTest::newRow("wrong current password: no message, step stays")
            << QStringList{"|1", "nope|1"} << false << true << 0 << 1 << "Secret";
        QTest::newRow("empty new password: step stays")
            << QStringList{"|1", "secret|1", "|1"} << false << true << 0 << 2 << "Secret";
        QTest::newRow("change confirmed in other case, then Continue accepts")
            << QStringList{"|1", "secret|1", "NewOne|1", "NEWONE|1", "*|0"} << true << false << 1 << 0 << "newone";
        QTest::newRow("confirmation differs: not changed")
            << QStringList{"|1", "Secret|1", "NewOne|1", "Other|1"} << false << true << 1 << 0 << "Secret";
    }
    void flows()
    {
        QFETCH(QStringList, steps);
        QFETCH(bool, accepted);
        QFETCH(bool, open);
        QFETCH(int, messages);
        QFETCH(int, step);
        QFETCH(QString, password);

        // Collects the dialog's messages in msgs.shown, which each row counts.
        km::ScriptedMessages msgs;
        // The accepted flag is global, so without this reset an earlier accepting row would leak
        // into the next one.
        modMain::PasswordAccepted = false;
        frmPassword dlg;
        dlg.show();
        auto *txt = dlg.findChild<QLineEdit *>(QStringLiteral("txtPass"));
        QPushButton *buttons[] = {dlg.findChild<QPushButton *>(QStringLiteral("cmdPass0")),
                                  dlg.findChild<QPushButton *>(QStringLiteral("cmdPass1"))};
        QVERIFY(txt && buttons[0] && buttons[1]);
        for (const QString &s : steps) {
            const auto parts = s.split(QLatin1Char('|'));
            // A "*" step clicks with the box as the previous step left it; the change row uses
            // this to press Continue after confirming.
            if (parts[0] != QLatin1String("*"))
                txt->setText(parts[0]);
            buttons[parts[1].toInt()]->click();
        }
        QCOMPARE(modMain::PasswordAccepted, accepted);
        QCOMPARE(dlg.isVisible(), open);
        QCOMPARE(msgs.shown.size(), messages);
        QCOMPARE(int(dlg.step()), step);
        // In the change row the password was set as NewOne and confirmed as NEWONE, yet lowercase
        // newone verifies, so the check ignores case.
        QVERIFY(modPassword::CheckProgramPassword(password));
    }

    // A wrong password gives one critical message and leaves the typed text in the masked box.
    void messageKinds()
    {
        km::ScriptedMessages msgs;
        frmPassword dlg;
        dlg.show();
        auto *txt = dlg.findChild<QLineEdit *>(QStringLiteral("txtPass"));
        txt->setText(QStringLiteral("wrong"));
        dlg.findChild<QPushButton *>(QStringLiteral("cmdPass0"))->click();
        QCOMPARE(msgs.shown.size(), 1);
        QCOMPARE(msgs.shown[0].icon, km::MsgIcon::Critical);
        QCOMPARE(txt->text(), QStringLiteral("wrong")); // kept as typed
        QCOMPARE(txt->echoMode(), QLineEdit::Password);
    }

private:
    QString m_secret;
};

KM_TEST_MAIN_CLASS(TestFrmPassword)
#include "tst_frmPassword.moc"
