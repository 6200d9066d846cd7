/*
 * Checks four widget helpers: the message seam maps the pressed standard button to its answer,
 * standard buttons follow the Qt translation that is installed, a copied font keeps its size and
 * styles, and a widget's client size converts to twips. The message tests queue a zero-delay timer
 * before calling show(). The box's modal event loop runs that timer, so the lambda finds the box
 * as the active modal widget, records what it shows and presses a button, which ends show().
 */
#include "platform/QtTranslation.h"
#include "platform/widgets/WidgetHelpers.h"
#include "platform/widgets/WidgetMessages.h"
#include "support/TestRegistry.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

#include <cmath>

class TestWidgetHelpers : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The on-screen seam answers with the button the user pressed.
    void messageAnswers_data()
    {
        // The enums travel as plain ints so QTest needs no metatype registration; each row gives
        // the button set, the standard button to press, and the answer show() must return for it.
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("press");
        QTest::addColumn<int>("answer");
        QTest::newRow("yes") << int(km::MsgButtons::YesNo) << int(QMessageBox::Yes) << int(km::MsgAnswer::Yes);
        QTest::newRow("no") << int(km::MsgButtons::YesNo) << int(QMessageBox::No) << int(km::MsgAnswer::No);
        QTest::newRow("cancel") << int(km::MsgButtons::YesNoCancel) << int(QMessageBox::Cancel)
                                << int(km::MsgAnswer::Cancel);
        QTest::newRow("retry") << int(km::MsgButtons::RetryCancel) << int(QMessageBox::Retry)
                               << int(km::MsgAnswer::Retry);
        QTest::newRow("ok") << int(km::MsgButtons::Ok) << int(QMessageBox::Ok) << int(km::MsgAnswer::Ok);
    }
    void messageAnswers()
    {
        QFETCH(int, buttons);
        QFETCH(int, press);
        QFETCH(int, answer);
        QString shownText;
        // Runs once the box's own event loop is up.
        QTimer::singleShot(0, this, [&] {
            // qobject_cast yields null when the active modal widget is not a QMessageBox; QVERIFY
            // then records the failure and returns from this lambda only.
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            QVERIFY(box);
            shownText = box->text();
            box->button(QMessageBox::StandardButton(press))->click();
        });
        km::WidgetMessages seam;
        // show() blocks until the timer's click closes the box, so got holds the answer for that
        // click.
        const auto got = seam.show(QStringLiteral("Delete?"), QStringLiteral("Title"), km::MsgButtons(buttons),
                                   km::MsgIcon::Question);
        QCOMPARE(int(got), answer);
        // shownText comes from inside the running box, so this proves the text reached the dialog
        // and not only the call.
        QCOMPARE(shownText, QStringLiteral("Delete?"));
    }

    // The standard buttons speak the program's language: Japanese once Qt's
    // translation is installed, English again when it is taken away.
    void standardButtonsInLanguage_data()
    {
        QTest::addColumn<bool>("japanese");
        QTest::addColumn<QString>("yes");
        QTest::newRow("english") << false << QStringLiteral("Yes");
        QTest::newRow("japanese") << true << QStringLiteral("はい");
    }
    void standardButtonsInLanguage()
    {
        QFETCH(bool, japanese);
        QFETCH(QString, yes);
        const bool installed = km::InstallQtTranslation(japanese);
        // The guard is made before QSKIP, so English is reinstalled even when the test is skipped,
        // since QSKIP returns from this function and the guard's destructor still runs.
        const auto english = qScopeGuard([] { km::InstallQtTranslation(false); });
        if (!installed)
            QSKIP("Qt's Japanese translation is not installed (qt6-translations-l10n)");
        QString shown;
        QTimer::singleShot(0, this, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            QVERIFY(box);
            QAbstractButton *button = box->button(QMessageBox::Yes);
            // Removing '&' drops the mnemonic marker, so a label of "&Yes" compares as "Yes".
            shown = button->text().remove(QLatin1Char('&'));
            QTest::mouseClick(button, Qt::LeftButton);
        });
        km::WidgetMessages seam;
        QCOMPARE(int(seam.show(QStringLiteral("Delete?"), QStringLiteral("Title"), km::MsgButtons::YesNo,
                               km::MsgIcon::Question)),
                 int(km::MsgAnswer::Yes));
        // startsWith allows trailing text that a translation adds after the label; the shown label
        // is printed on failure.
        QVERIFY2(shown.startsWith(yes), qPrintable(shown));
    }

    void fonts()
    {
        QFont src = km::MakeFont(QStringLiteral("DejaVu Sans"), 10.5, true, true, true);
        QFont dst;
        km::CopyFont(dst, src);
        // 10.5 is fractional, so an integer point size in the copy would fail this check.
        QCOMPARE(dst.pointSizeF(), 10.5);
        QVERIFY(dst.bold() && dst.italic() && dst.underline());
        QCOMPARE(dst.family(), src.family());
    }

    void clientSizeInTwips()
    {
        QWidget w;
        w.resize(200, 100);
        int tw = 0, th = 0;
        km::GetClientSizeTwips(&w, tw, th);
        // Twips are pixels times 1440 over the logical DPI, rounded to nearest: at 96 dpi, 200 px
        // gives 3000 and 100 px gives 1500.
        QCOMPARE(tw, int(std::nearbyint(200 * 1440.0 / w.logicalDpiX())));
        QCOMPARE(th, int(std::nearbyint(100 * 1440.0 / w.logicalDpiY())));
    }
};

// The moc include below is required because this Q_OBJECT class is defined in a .cpp file.
KM_TEST_MAIN_CLASS(TestWidgetHelpers)
#include "tst_WidgetHelpers.moc"
