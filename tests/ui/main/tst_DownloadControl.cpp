#include "DownloadRig.h"
#include "foundation/modTrendFile.h"
#include "support/ButtonWays.h"
#include "support/TestRegistry.h"
#include "ui/main/ImageImport.h"
#include "ui/main/StatusLamp.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTest>

#include <cerrno>
#include <cstring>

using namespace imagebuild;
using namespace downloadrig;
using modMain::ResText;


class TestDownloadControl : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The automatic run of a connecting detector: download, import, removal
    // only after a clean import, power-off, and a result line that tells the truth.
    void automaticRun_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("clears");
        QTest::addColumn<bool>("succeeded");
        QTest::newRow("clean") << "" << 1 << true;
        QTest::newRow("broken image region") << "broken" << 0 << false;
        QTest::newRow("store fails") << "store" << 0 << false;
        QTest::newRow("clear fails though answered") << "clear" << 1 << false;
        QTest::newRow("power-off unanswered") << "poweroff" << 1 << false;
        QTest::newRow("link lost in the image download") << "linklost" << 0 << false;
        QTest::newRow("alarm ring full, no log start") << "alarmring" << 0 << false;
        QTest::newRow("a trouble event refused") << "trouble" << 0 << false;
        QTest::newRow("a history row refused") << "history" << 0 << false;
        QTest::newRow("the latest calibration refused") << "latest" << 0 << false;
        QTest::newRow("image file cut short") << "short" << 0 << false;
    }
    void automaticRun()
    {
        QFETCH(QString, fault);
        QFETCH(int, clears);
        QFETCH(bool, succeeded);
        DownloadRig rig;
        QVERIFY(rig.ok);
        ImageBuilder image = DetectorImage(fault == "broken");
        if (fault == "alarmring") // written sectors all round, none holding a log start
            for (int k = 0; k < 10; ++k)
                image.write(0x10000 + k * 0x3000, QByteArray(4, '\0'));
        if (fault == "trouble")
            image.write(0x60000, EventBlock(TwoGasHeader(), {{0x70, 1}, {0x70, 2}}));
        QVERIFY(image.save(rig.preparedImage()));
        if (fault == "short")
            QVERIFY(QFile::resize(rig.preparedImage(), 0x30000));
        if (fault == "store" || fault == "trouble" || fault == "history" || fault == "latest") {
            DbSession db(rig.window.DatabasePath);
            QVERIFY(db.exec(fault == "store"     ? QStringLiteral("DROP TABLE Alarm_Event")
                            : fault == "trouble" ? QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON Trouble_Event "
                                                                  "WHEN NEW.SeqNo = 2 BEGIN SELECT RAISE(ABORT, 'refused'); END")
                            : fault == "latest"  ? QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON cLatestHist "
                                                                  "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                                                 : QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON cHistory "
                                                                  "BEGIN SELECT RAISE(ABORT, 'refused'); END")));
        }
        rig.detector->latestHistory = fault == "latest";
        rig.detector->clearOk = fault != "clear";
        rig.detector->powerOffOk = fault != "poweroff" && fault != "linklost";
        if (fault == "linklost") {
            rig.detector->dumpResults = {false};
            rig.detector->duringDump = [&rig] {
                rig.detector->connected = false;
                rig.control->OnDisconnect();
                QVERIFY(!rig.window.control("cmdDown0")->isEnabled());
            };
        }
        Settings().AutoLoadMode = true;
        Settings().AutoRemoveData = true;

        rig.control->OnConnect();

        QCOMPARE(rig.detector->clears, clears);
        // A run whose line was lost sends nothing more, not even the power-off.
        const bool lost = fault == "linklost";
        QCOMPARE(rig.detector->powerOffs, lost ? 0 : 1);
        QCOMPARE(rig.waited, lost ? 0 : clears ? 40 : 20);
        QCOMPARE(rig.colourOf(5410).isValid(), succeeded);
        if (succeeded) {
            QCOMPARE(rig.colourOf(5410), DownloadLog::AutoResult);
            QVERIFY(!rig.anyRed());
            QCOMPARE(rig.Rows(kStoredRows), kDetectorImageRows);
            QVERIFY(QFile::exists(modTrendFile::TrendFilePath(QStringLiteral("03/24"),
                                                              QStringLiteral("iv05140709_SN0001"))));
        } else {
            QCOMPARE(rig.colourOf(5411), DownloadLog::Failed);
            QVERIFY(rig.serialLogHas(ResText(5511, rig.clock.now())));
        }
        if (fault == "clear")
            QCOMPARE(rig.colourOf(5435), DownloadLog::Failed); // never the green "Complete"
        if (fault == "poweroff")
            QCOMPARE(rig.colourOf(5408), DownloadLog::Failed);
        if (fault == "broken" || fault == "store" || fault == "alarmring" || fault == "trouble" ||
            fault == "history" || fault == "latest") // the failure is still in view after the reset
            QVERIFY(rig.anyRed());
        if (fault == "latest") // no log download after it, nor a removal
            QCOMPARE(rig.detector->dumps, 0);
        QCOMPARE(Settings().DownloadState, 0);
        QVERIFY(!rig.control->upload());
        QVERIFY(rig.window.control("chkAutoLoad0")->isEnabled());
    }

    // A line lost during the wait before the removal: the detector now on the
    // line need not be the one downloaded, so it is not cleared.
    void lineLostBeforeTheRemovalSkipsIt()
    {
        DownloadRig rig;
        QVERIFY(rig.ok);
        QVERIFY(DetectorImage().save(rig.preparedImage()));
        Settings().AutoLoadMode = true;
        Settings().AutoRemoveData = true;
        rig.control->WaitTicks = [&rig](int) {
            if (rig.detector->powerOffs == 0 && rig.detector->clears == 0)
                rig.control->OnDisconnect(); // and the line comes back at once
        };
        rig.control->OnConnect();
        QCOMPARE(rig.detector->clears, 0);
        QCOMPARE(rig.colourOf(5411), DownloadLog::Failed);
    }

    // Started with a "-D:" folder that cannot be made: a complete download
    // says once which database file cannot be used and why, and stores nothing.
    void unusableDatabaseSaidOnce()
    {
        const QString folder = QStringLiteral("/dev/null/KM7160 data");
        DownloadRig rig(folder);
        QVERIFY(rig.ok);
        QVERIFY(!modMain::DatabaseAvailable());
        QVERIFY(DetectorImage().save(rig.preparedImage()));
        rig.messages.shown.clear();
        rig.control->OnConnect();
        QPushButton *complete = rig.window.controlAs<QPushButton>(QStringLiteral("cmdDown0"));
        QVERIFY(complete && complete->isEnabled());
        QTest::mouseClick(complete, Qt::LeftButton);
        QCOMPARE(rig.detector->dumps, 1);
        const QString file = QDir::toNativeSeparators(folder + QStringLiteral("/KM7160.mdb"));
        const QString why = QString::fromLocal8Bit(std::strerror(ENOTDIR));
        QStringList box;
        for (const DownloadLog::Line &l : rig.logLines())
            box << l.text;
        const QString said = box.join(QLatin1Char('\n'));
        QCOMPARE(box.filter(file).size(), 1);
        QVERIFY2(box.filter(file).first().contains(why), qPrintable(said));
        QCOMPARE(rig.colourOf(box.filter(file).first()), DownloadLog::Failed);
        QVERIFY2(!said.contains(QStringLiteral("does not exist")), qPrintable(said));
        QCOMPARE(rig.detector->serialLog.filter(file).size(), 1);
        QVERIFY(rig.messages.shown.isEmpty());
        QVERIFY(!rig.control->LastImportClean());
    }

    // A second download of the same detector adds nothing.
    void secondDownloadAddsNothing()
    {
        DownloadRig rig;
        QVERIFY(rig.ok);
        QVERIFY(DetectorImage().save(rig.preparedImage()));
        rig.control->cmdDown_Click(0);
        const qint64 first = rig.Rows(kStoredRows);
        QCOMPARE(first, kDetectorImageRows);
        QVERIFY(rig.control->LastImportClean());
        QVERIFY(rig.window.control("cmdDown3")->isEnabled()); // enabled by the successful download
        rig.control->cmdDown_Click(2);
        QCOMPARE(rig.Rows(kStoredRows), first);
        QCOMPARE(rig.colourOf(5420), DownloadLog::Step);
    }

    // A complete download whose logs were not all stored does not offer the
    // clearing of the detector.
    void clearStaysLockedAfterAnUncleanImport()
    {
        DownloadRig rig;
        QVERIFY(rig.ok);
        QVERIFY(DetectorImage(true).save(rig.preparedImage()));
        rig.window.control("cmdDown3")->setEnabled(false); // as on a new connection
        rig.control->cmdDown_Click(0);
        QVERIFY(!rig.control->LastImportClean());
        QVERIFY(!rig.window.control("cmdDown3")->isEnabled());
        QVERIFY(rig.anyRed());
    }

    // A cancel in the instrument phase ends the download once, with no image transfer.
    void cancelEndsTheDownloadOnce()
    {
        DownloadRig rig;
        QVERIFY(rig.ok);
        rig.detector->duringInstrument = [&] {
            QVERIFY(rig.control->upload());
            rig.control->upload()->cmdUpload_Click();
            rig.detector->cancel = true;
        };
        rig.window.control("cmdDown3")->setEnabled(false);
        rig.control->cmdDown_Click(0);
        QCOMPARE(rig.detector->dumps, 0);
        QCOMPARE(rig.detector->serialLog.count(ResText(5555, rig.clock.now())), 1);
        QCOMPARE(rig.colourOf(5462), DownloadLog::Failed);
        QVERIFY(!rig.window.control("cmdDown3")->isEnabled()); // as before the click
        QVERIFY(rig.window.control("chkAutoLoad0")->isEnabled());
        QVERIFY(rig.window.TreeDirty);
    }

    // A time-out restarts the image download once; a second one gives up
    // with the red line and imports nothing.
    void imageDownloadRetriesOnce()
    {
        DownloadRig rig;
        QVERIFY(rig.ok);
        QVERIFY(DetectorImage().save(rig.preparedImage()));
        rig.detector->binaryRetry = true;
        rig.detector->dumpResults = {false, false};
        QVERIFY(!rig.control->DownloadLogData());
        QCOMPARE(rig.detector->dumps, 2);
        QCOMPARE(rig.colourOf(5466), DownloadLog::Failed);
        QCOMPARE(rig.Rows("SELECT COUNT(*) FROM Log_head"), 0);
    }

    // Failed commands are written in red even when the detector answered.
    void failuresAreRed_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("failedText");
        QTest::addColumn<bool>("cancelledBefore");
        QTest::newRow("instrument information") << 1 << 5416 << false;
        QTest::newRow("clear logger data") << 3 << 5435 << false;
        // The Cancel of an earlier command's dialog does not make a failed
        // clearing one whose wait was ended.
        QTest::newRow("clear logger data after a cancelled download") << 3 << 5435 << true;
        QTest::newRow("power off") << 4 << 5408 << false;
    }
    void failuresAreRed()
    {
        QFETCH(int, button);
        QFETCH(int, failedText);
        QFETCH(bool, cancelledBefore);
        DownloadRig rig;
        QVERIFY(rig.ok);
        if (cancelledBefore) {
            // The user presses Cancel in the transfer dialog of a Complete Download.
            rig.detector->duringInstrument = [&] {
                QVERIFY(rig.control->upload());
                auto *cancel = rig.control->upload()->findChild<QPushButton *>(QStringLiteral("cmdUpload"));
                QVERIFY(cancel && cancel->isVisible());
                QTest::mouseClick(cancel, Qt::LeftButton);
                rig.detector->cancel = true;
            };
            rig.control->OnConnect(); // the detector answers: the download buttons come on
            QPushButton *complete = rig.window.controlAs<QPushButton>(QStringLiteral("cmdDown0"));
            QVERIFY(complete && complete->isEnabled());
            QTest::mouseClick(complete, Qt::LeftButton);
            QVERIFY(rig.control->Canceled());
            rig.detector->duringInstrument = {};
            rig.detector->cancel = false; // the next command starts afresh
        }
        rig.detector->replyReceived = true;
        rig.detector->instrumentOk = rig.detector->clearOk = rig.detector->powerOffOk = false;
        rig.control->cmdDown_Click(button);
        QCOMPARE(rig.colourOf(failedText), DownloadLog::Failed);
        QVERIFY(!rig.colourOf(failedText - 1).isValid() || failedText == 5408);
        QVERIFY(!rig.colourOf(20017).isValid());
        QVERIFY(rig.window.control("cmdInst5")->isEnabled());
    }

    // Started with "-DEBUG": the image on disk is imported again without a
    // download, and again adds nothing.
    void debugReimportOfTheLocalImage()
    {
        DownloadRig rig;
        QVERIFY(rig.ok);
        rig.detector->connected = false;
        QVERIFY(DetectorImage().save(rig.file("KM7160.DAT")));
        rig.control->cmdInportDat_Click();
        QCOMPARE(rig.Rows(kStoredRows), kDetectorImageRows);
        rig.control->cmdInportDat_Click();
        QCOMPARE(rig.Rows(kStoredRows), kDetectorImageRows);
        QCOMPARE(rig.detector->dumps, 0);
        QCOMPARE(rig.colourOf(5443), QColor()); // the trend was found
        QCOMPARE(rig.colourOf(5456), DownloadLog::NoData);
    }

    // The automatic-mode box asks and stores its flag once per change, however
    // the change is made; the power-off reset that shows the flags asks nothing.
    void autoLoadBoxFollowsItsState_data()
    {
        buttonways::AddRows();
    }
    void autoLoadBoxFollowsItsState()
    {
        QFETCH(int, how);
        DownloadRig rig;
        QVERIFY(rig.ok);
        rig.window.show();
        auto *box0 = rig.window.controlAs<QCheckBox>("chkAutoLoad0");
        auto *box1 = rig.window.controlAs<QCheckBox>("chkAutoLoad1");
        QVERIFY(!box0->isChecked() && !box1->isEnabled());
        buttonways::Change(box0, how);
        QVERIFY(box0->isChecked());
        QCOMPARE(rig.messages.shown.size(), 1);
        QCOMPARE(rig.messages.shown[0].text, ResText(5303));
        QVERIFY(Settings().AutoLoadMode);
        QVERIFY(box1->isEnabled());
        Settings().AutoLoadMode = false;
        rig.control->ResetAfterPowerOff();
        QVERIFY(!box0->isChecked());
        QCOMPARE(rig.messages.shown.size(), 1);
        QVERIFY(!Settings().AutoLoadMode);
    }

    // After a link loss the automatic-mode boxes still drive their flags.
    void autoLoadBoxesFollowAfterLinkLoss()
    {
        DownloadRig rig;
        QVERIFY(rig.ok);
        rig.control->OnDisconnect();
        auto *box0 = rig.window.controlAs<QCheckBox>("chkAutoLoad0");
        auto *box1 = rig.window.controlAs<QCheckBox>("chkAutoLoad1");
        box0->click();
        QVERIFY(Settings().AutoLoadMode);
        QVERIFY(box1->isEnabled());
        box1->click();
        QVERIFY(Settings().AutoRemoveData);
        box1->click();
        QVERIFY(!Settings().AutoRemoveData);
        rig.messages.answers = {km::MsgAnswer::No};
        box1->click();
        QVERIFY(!Settings().AutoRemoveData);
        QVERIFY(!box1->isChecked());
    }

    // The buttons start disabled and follow the link: a connection enables
    // 0, 1 and 4; a line lost during a command leaves them all disabled.
    void downloadButtonsFollowTheLink()
    {
        DownloadRig rig;
        QVERIFY(rig.ok);
        const auto enabled = [&rig] {
            QList<bool> on;
            for (QWidget *b : rig.window.pages().download.cmdDown)
                on << b->isEnabled();
            return on;
        };
        QCOMPARE(enabled(), QList<bool>(6, false));
        Settings().AutoLoadMode = false;
        rig.control->OnConnect();
        QCOMPARE(enabled(), QList<bool>({true, true, false, false, true, false}));
        QVERIFY(DetectorImage().save(rig.preparedImage()));
        rig.detector->dumpResults = {false};
        rig.detector->duringDump = [&rig] {
            rig.detector->connected = false;
            rig.control->OnDisconnect();
        };
        rig.control->cmdDown_Click(2);
        QCOMPARE(enabled(), QList<bool>(6, false));

        // An unplugged converter closes the port: its lamp goes out.
        const auto portLamp = [&rig] { return rig.window.pages().download.shpStatus[0]->fillColor(); };
        QCOMPARE(portLamp(), rig.window.LampOnColors.fill);
        rig.detector->portOpen = false;
        rig.control->OnDisconnect();
        QCOMPARE(portLamp(), rig.window.LampOffColors.fill);
    }

    // Exit during an automatic run is refused without a modal box, which
    // would hold the line, and the run goes on to its end.
    void exitDuringAnAutomaticRunDoesNotBlock()
    {
        DownloadRig rig;
        QVERIFY(rig.ok);
        QVERIFY(DetectorImage().save(rig.preparedImage()));
        Settings().AutoLoadMode = true;
        Settings().AutoRemoveData = true;
        rig.window.show();
        bool closed = true;
        rig.detector->duringDump = [&] { closed = rig.window.close(); };
        rig.control->OnConnect();
        QVERIFY(!closed);
        QCOMPARE(rig.messages.notified.size(), 1);
        for (const auto &m : std::as_const(rig.messages.shown))
            QVERIFY(!m.text.contains(QStringLiteral("cannot end")));
        QCOMPARE(rig.detector->clears, 1);
        QCOMPARE(rig.colourOf(5410), DownloadLog::AutoResult);
    }

    // Two archives within one second both survive.
    void archivesOfOneSecondGetACounter()
    {
        DownloadRig rig;
        QVERIFY(rig.ok);
        ImageImport import(*rig.detector, {});
        import.StartFolder = Settings().StartFolder;
        QStringList archives;
        for (int k = 0; k < 2; ++k) {
            QFile f(rig.file("SerialLog.log"));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray::number(k));
            f.close();
            archives << import.ArchiveSerialLog();
        }
        QCOMPARE(archives, QStringList({rig.file("ErrorLogs/SerialLog_20260301_090000.log"),
                                        rig.file("ErrorLogs/SerialLog_20260301_090000_2.log")}));
    }
};

KM_TEST_MAIN_CLASS(TestDownloadControl)
#include "tst_DownloadControl.moc"
