#include "SettingsRig.h"

#include "foundation/DbSession.h"
#include "support/TestRegistry.h"
#include "ui/common/DownloadLog.h"

#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

namespace {

// A file nobody may change, also root (whom file modes do not stop); made
// changeable again when it goes.
class ImmutableFile {
public:
    explicit ImmutableFile(const QString &path) : m_path(path)
    {
        m_set = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), path}) == 0;
    }
    ~ImmutableFile()
    {
        if (m_set)
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), m_path});
    }
    ImmutableFile(const ImmutableFile &) = delete;
    ImmutableFile &operator=(const ImmutableFile &) = delete;
    bool holds() const
    {
        QFile probe(m_path);
        return !probe.open(QIODevice::WriteOnly | QIODevice::Append);
    }

private:
    QString m_path;
    bool m_set = false;
};

// Connects and presses "Instrument Information" on the Download page.
bool ReadInstrumentInformation(SettingsRig &rig)
{
    rig.window->show();
    rig.link().TimerTick();
    if (!kmtest::WaitUntil(
            [&rig] { return rig.link().Connected() && rig.link().Status() == uclKmif::StatusDone; }))
        return false;
    rig.pump.start(0);
    QPushButton *information = rig.window->pages().download.cmdDown[1];
    // The connection enables the button.
    if (!kmtest::WaitUntil([information] { return information->isEnabled(); }))
        return false;
    QTest::mouseClick(information, Qt::LeftButton);
    return true;
}

QList<DownloadLog::Line> LogLines(const SettingsRig &rig)
{
    return DownloadLog::Lines(rig.window->controlAs<QTextEdit>(QStringLiteral("rtbLog")));
}

bool HasLine(const QList<DownloadLog::Line> &lines, const QString &text, const QColor &colour)
{
    for (const DownloadLog::Line &l : lines)
        if (l.text.trimmed() == text.trimmed() && l.colour == colour)
            return true;
    return false;
}

} // namespace

// The Instrument Information download against the emulated detector, and
// what the program does with what it read.
class TestInstrumentInformation : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The latest calibration cannot be stored: the download says it failed
    // and why, never that it is complete.
    void latestCalibrationOnAReadOnlyDatabase()
    {
        SettingsRig rig;
        QVERIFY(rig.loaded);
        const QString database = rig.window->DatabasePath;
        ImmutableFile readOnly(database);
        if (!readOnly.holds())
            QSKIP("no way here to make a file read-only for this user");
        QVERIFY(ReadInstrumentInformation(rig));
        QVERIFY(rig.emu.requests().contains("SO,R,"));

        const QList<DownloadLog::Line> lines = LogLines(rig);
        QVERIFY(HasLine(lines, modMain::ResText(5416), DownloadLog::Failed));
        QVERIFY(!HasLine(lines, modMain::ResText(5415), DownloadLog::Step));
        const QString causeStart = modMain::ResText(20020, QString());
        bool cause = false;
        for (const DownloadLog::Line &l : lines)
            cause = cause || (l.colour == DownloadLog::Failed && l.text.startsWith(causeStart) &&
                              l.text.size() > causeStart.size());
        QVERIFY(cause);
        // The Download Logger Data and Clear buttons stay as they were.
        QVERIFY(!rig.window->pages().download.cmdDown[2]->isEnabled());
        QVERIFY(!rig.window->pages().download.cmdDown[3]->isEnabled());
        DbSession db(database);
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM cLatestHist")).toInt(), 0);
    }

    // A gas marked Locked in the settings file for a channel where the
    // detector has no sensor: shown as on, yet Update has nothing to write
    // and says so; no gas record goes out.
    void lockedGasWithoutASensor()
    {
        SettingsRig rig(modMain::Language::English,
                        "Gas Inst\t4\tCO\tTrue\tTrue\t0\tppm\t25\t50\t200\t25\t1\t500\t50\t50\t255\r\n");
        QVERIFY(rig.loaded);
        rig.emu.setRead("GJ,R", "CH4        100.0  5.0%LEL,O2          25.0  0.1vol%,CO           500    1ppm ,"
                                "*************************,*************************");
        QVERIFY(ReadInstrumentInformation(rig));
        QVERIFY(HasLine(LogLines(rig), modMain::ResText(5415), DownloadLog::Step));
        QVERIFY(rig.inst().GasEnabled(3)); // switched on by its Locked mark
        rig.emu.clearRequests();
        rig.messages.shown.clear();

        QTest::mouseClick(rig.window->pages().cmdInst[4], Qt::LeftButton);
        QTest::mouseClick(rig.option().cmdOption[0], Qt::LeftButton);
        QStringList texts;
        for (const auto &s : rig.messages.shown)
            texts << s.text;
        QCOMPARE(texts, QStringList{modMain::ResText(5315)});
        QVERIFY2(rig.emu.requests().isEmpty(), rig.emu.requests().join(' ').constData());
    }
};

KM_TEST_MAIN_CLASS(TestInstrumentInformation)
#include "tst_InstrumentInformation.moc"
