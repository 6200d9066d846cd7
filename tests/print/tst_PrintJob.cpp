#include "PrintRig.h"

#include "logs/snapshot_history/clsLeak.h"
#include "logs/trend/clsInterval.h"
#include "print/PrintTarget.h"
#include "print/frmSetPrinter.h"
#include "support/FileSizeLimit.h"
#include "support/TestRegistry.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <cerrno>
#include <csignal>
#include <cstring>

namespace {

// An alarm-event log of n events, a minute apart, the last one newest.
qint64 EventLog(PrintRig &rig, int n, const QVariant &gasName = QStringLiteral("CH4"))
{
    const qint64 key = rig.AddLogHead(PrintKind::AlarmEvents);
    for (int i = 1; i <= n; ++i)
        if (!rig.Exec(QStringLiteral("INSERT INTO Alarm_Event (RelNo, GasNo, GasName, Alarm_Type, Dates) "
                                     "VALUES (?, 0, ?, -104, ?)"),
                      {key, gasName, 46000.0 + i / 1440.0}))
            return 0;
    return key;
}

QStringList Rows(int n, int cols)
{
    QStringList row;
    for (int c = 0; c < cols; ++c)
        row << QStringLiteral("r%1").arg(n);
    return row;
}

// Height in points of the first word of a page that reads `text`; 0 when none.
double WordHeight(const QString &pdf, int page, const QString &text)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-f"), QString::number(page),
                                          QStringLiteral("-l"), QString::number(page), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(60000))
        return 0;
    static const QRegularExpression word(
        QStringLiteral("yMin=\"([0-9.]+)\" xMax=\"[0-9.]+\" yMax=\"([0-9.]+)\">([^<]*)</word>"));
    auto it = word.globalMatch(QString::fromUtf8(p.readAllStandardOutput()));
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(3) == text)
            return m.captured(2).toDouble() - m.captured(1).toDouble();
    }
    return 0;
}

// Left edges in points of the words of page 1 that read `text`, top to bottom.
QList<double> WordLefts(const QString &pdf, const QString &text)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-f"), QStringLiteral("1"),
                                          QStringLiteral("-l"), QStringLiteral("1"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(60000))
        return {};
    static const QRegularExpression word(QStringLiteral("xMin=\"([0-9.]+)\"[^>]*>([^<]*)</word>"));
    QList<double> lefts;
    auto it = word.globalMatch(QString::fromUtf8(p.readAllStandardOutput()));
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(2) == text)
            lefts << m.captured(1).toDouble();
    }
    return lefts;
}

// Width and height of the first page in points.
QSizeF PageSize(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {pdf});
    if (!p.waitForFinished(60000))
        return {};
    static const QRegularExpression size(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+)"));
    const QRegularExpressionMatch m = size.match(QString::fromUtf8(p.readAllStandardOutput()));
    return m.hasMatch() ? QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) : QSizeF();
}

// The message seam, also noting the working files of a print job that lie
// beside its output while a message is up.
class PartsWatch : public km::ScriptedMessages {
public:
    explicit PartsWatch(QString dir) : m_dir(std::move(dir)) {}
    km::MsgAnswer show(const QString &text, const QString &title, km::MsgButtons buttons, km::MsgIcon icon) override
    {
        partsAtMessage << QDir(m_dir).entryList({QStringLiteral("*.part")}, QDir::Files);
        return ScriptedMessages::show(text, title, buttons, icon);
    }
    QStringList partsAtMessage;

private:
    QString m_dir;
};

int FileMode(const QString &path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

// While it lives, `dir` is mounted read-only over itself, so that not even
// root can make a file in it. The mount lives in a mount namespace of the
// test's main thread (where the jobs run), so nothing outside sees it.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const QString &dir) : m_dir(QFile::encodeName(dir))
    {
        static const bool ownNamespace =
            ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
        m_mounted = ownNamespace && ::mount(m_dir.constData(), m_dir.constData(), nullptr, MS_BIND, nullptr) == 0;
        m_set = m_mounted && ::mount(nullptr, m_dir.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
    }
    ~ReadOnlyFolder()
    {
        if (m_mounted)
            ::umount2(m_dir.constData(), MNT_DETACH);
    }
    ReadOnlyFolder(const ReadOnlyFolder &) = delete;
    ReadOnlyFolder &operator=(const ReadOnlyFolder &) = delete;
    bool isSet() const { return m_set; }

private:
    QByteArray m_dir;
    bool m_mounted = false;
    bool m_set = false;
};

QStringList FilesIn(const QString &dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::Hidden);
}

// Answers the printer list with its first entry once it is up.
void ChooseFirstPrinter()
{
    QTimer::singleShot(0, [] {
        if (auto *dlg = qobject_cast<frmSetPrinter *>(QApplication::activeModalWidget()))
            dlg->cmdOk()->click();
    });
}

} // namespace

class TestPrintJob : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Long tables: the page head and the column heads on every page, the
    // log head on the first only, and no page after the last item.
    void pageBreaks_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("items");
        QTest::addColumn<QString>("columnHead");
        QTest::addColumn<QString>("firstPageOnly");
        QTest::addColumn<QString>("lastItem");
        QTest::newRow("alarm events") << 5 << 150 << "Event" << "Serial No." << "150";
        QTest::newRow("snapshots") << 11 << 200 << "Station ID" << "Sampling Date/Time" << "r200";
        QTest::newRow("leak checks") << 13 << 150 << "LeakHead" << "Sampling Date/Time" << "r150";
        QTest::newRow("due list") << 4 << 120 << "SerialNo" << QString() << "r120";
    }
    void pageBreaks()
    {
        QFETCH(int, kind);
        QFETCH(int, items);
        QFETCH(QString, columnHead);
        QFETCH(QString, firstPageOnly);
        QFETCH(QString, lastItem);
        PrintRig rig;
        QVERIFY(rig.db.isReady());
        clsSnapShot snap;
        clsLeak leak;
        GridControl grid;
        frmPrint &f = rig.form;
        f.DataType = kind;
        f.PrintType = 0;
        f.ModelName = QString::fromLatin1(PrintRig::Model);
        f.frmObj = &grid;
        f.SnapData = &snap;
        f.LeakData = &leak;
        QList<QStringList> rows;
        if (kind == PrintKind::AlarmEvents) {
            f.SeqNo = EventLog(rig, items);
            QVERIFY(f.SeqNo > 0);
        } else {
            const int cols = kind == PrintKind::SnapShot ? 8 : kind == PrintKind::LeakCheck ? 6 : 10;
            for (int r = 1; r <= items; ++r)
                rows << Rows(r, cols);
            QStringList heads = Rows(0, cols);
            heads[kind == PrintKind::LeakCheck ? 5 : 1] = columnHead;
            FillGrid(grid, heads, rows);
        }
        QVERIFY(f.GoPrinter());
        const QStringList pages = rig.pages();
        QVERIFY(pages.size() > 1);
        for (int p = 0; p < pages.size(); ++p) {
            QVERIFY2(pages.at(p).contains(QStringLiteral("KM-7160 Data Logger")), qPrintable(QString::number(p)));
            QVERIFY2(pages.at(p).contains(columnHead), qPrintable(QString::number(p)));
            if (!firstPageOnly.isEmpty())
                QCOMPARE(pages.at(p).contains(firstPageOnly), p == 0);
        }
        // The last page holds rows, ending with the last one.
        QVERIFY(pages.last().contains(lastItem));
        if (kind == PrintKind::SnapShot) {
            // A snapshot's two rows stand on one page.
            for (int p = 0; p + 1 < pages.size(); ++p) {
                const QStringList lines = pages.at(p).trimmed().split(QLatin1Char('\n'));
                const QString last = lines.last().trimmed();
                QVERIFY2(last.startsWith(QLatin1Char('r')) && last.section(QLatin1Char(' '), 0, 0).mid(1).toInt() % 2 == 0,
                         qPrintable(last));
            }
        }
    }

    // Due lists print in landscape; a printer that keeps the page upright
    // gets the smaller font on every page, after each page head too.
    void dueListOrientation()
    {
        QList<QStringList> rows;
        for (int r = 1; r <= 150; ++r)
            rows << Rows(r, 10);
        GridControl grid;
        FillGrid(grid, Rows(0, 10), rows);
        double landscapeRow = 0;
        for (bool portraitOnly : {false, true}) {
            PrintRig rig;
            rig.choice.portraitOnly = portraitOnly;
            rig.form.DataType = PrintKind::BumpDueList;
            rig.form.PrintType = 0;
            rig.form.frmObj = &grid;
            QVERIFY(rig.form.GoPrinter());
            const QSizeF page = PageSize(rig.pdf());
            QCOMPARE(page.width() > page.height(), !portraitOnly);
            const double first = WordHeight(rig.pdf(), 1, QStringLiteral("r1"));
            const double later = WordHeight(rig.pdf(), 2, QStringLiteral("r0"));
            QVERIFY(first > 0);
            QVERIFY(qAbs(first - later) < 0.01); // the heads on page 2 in the same font as the rows
            if (!portraitOnly)
                landscapeRow = first;
            else
                QVERIFY(first < 0.8 * landscapeRow);
        }
    }

    // Without an installed printer the list offers "PDF file", whose name is
    // asked through the message seam; the busy pointer is lifted meanwhile.
    void noPrinterInstalledPrintsToPdf()
    {
        if (!QPrinterInfo::availablePrinterNames().isEmpty())
            QSKIP("printers are installed here");
        PrintRig rig;
        km::InstallPrinterChoice(nullptr); // the program's own printer list
        const QString file = rig.db.file(QStringLiteral("chosen.pdf"));
        rig.messages.files << file;
        GridControl grid;
        FillGrid(grid, Rows(0, 10), {Rows(1, 10)});
        rig.form.DataType = PrintKind::CalibrationDueList;
        rig.form.PrintType = 0;
        rig.form.frmObj = &grid;
        QStringList offered;
        bool pointerLifted = false;
        QTimer::singleShot(0, [&] {
            auto *dlg = qobject_cast<frmSetPrinter *>(QApplication::activeModalWidget());
            if (!dlg)
                return;
            for (int i = 0; i < dlg->cmbList()->count(); ++i)
                offered << dlg->cmbList()->itemText(i);
            pointerLifted = QGuiApplication::overrideCursor() == nullptr;
            dlg->cmdOk()->click();
        });
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        const bool printed = rig.form.GoPrinter();
        const bool busyAgain = QGuiApplication::overrideCursor() != nullptr;
        QGuiApplication::restoreOverrideCursor();
        QVERIFY(printed);
        QCOMPARE(offered, QStringList{QStringLiteral("PDF file")});
        QVERIFY(pointerLifted);
        QVERIFY(busyAgain);
        QVERIFY(PdfPages(file).join(QString()).contains(QStringLiteral("(Last Calibration)")));
    }

    // "PDF file": a name typed without an extension gets ".pdf"; the document
    // gets the mode of an ordinary new file, or keeps the mode of the file it
    // replaces once the user agrees to replace it.
    void pdfFileNameAndMode_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        QTest::addColumn<int>("mask");
        QTest::addColumn<int>("oldMode");  // -1: no file of that name before
        QTest::addColumn<bool>("replace"); // the answer to the overwrite question
        QTest::newRow("with extension") << "a.pdf" << "a.pdf" << 022 << -1 << true;
        QTest::newRow("no extension") << "a" << "a.pdf" << 022 << -1 << true;
        QTest::newRow("trailing dot") << "a." << "a.pdf" << 022 << -1 << true;
        QTest::newRow("other extension kept") << "a.out" << "a.out" << 022 << -1 << true;
        QTest::newRow("private mask") << "a" << "a.pdf" << 077 << -1 << true;
        QTest::newRow("group-writable mask") << "a" << "a.pdf" << 002 << -1 << true;
        QTest::newRow("replaced file keeps its mode") << "a" << "a.pdf" << 022 << 0640 << true;
        QTest::newRow("replacing declined") << "a" << "a.pdf" << 022 << 0640 << false;
    }
    void pdfFileNameAndMode()
    {
        QFETCH(QString, typed);
        QFETCH(QString, written);
        QFETCH(int, mask);
        QFETCH(int, oldMode);
        QFETCH(bool, replace);
        if (!QPrinterInfo::availablePrinterNames().isEmpty())
            QSKIP("printers are installed here");
        PrintRig rig;
        km::InstallPrinterChoice(nullptr); // the program's own printer list
        const QString target = rig.db.file(written);
        if (oldMode >= 0) {
            QFile old(target);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("old");
            old.close();
            QVERIFY(::chmod(QFile::encodeName(target).constData(), mode_t(oldMode)) == 0);
            rig.messages.answers << (replace ? km::MsgAnswer::Yes : km::MsgAnswer::No);
        }
        rig.messages.files << rig.db.file(typed);
        const mode_t before = ::umask(mode_t(mask));
        const auto restore = qScopeGuard([before] { ::umask(before); });
        GridControl grid;
        FillGrid(grid, Rows(0, 10), {Rows(1, 10)});
        rig.form.DataType = PrintKind::CalibrationDueList;
        rig.form.PrintType = 0;
        rig.form.frmObj = &grid;
        ChooseFirstPrinter();
        QCOMPARE(rig.form.GoPrinter(), replace);
        QCOMPARE(rig.messages.shown.size(), oldMode >= 0 ? 1 : 0);
        if (typed != written)
            QVERIFY(!QFile::exists(rig.db.file(typed)));
        QCOMPARE(FileMode(target), oldMode >= 0 ? oldMode : (0666 & ~mask));
        if (replace)
            QVERIFY(PdfPages(target).join(QString()).contains(QStringLiteral("(Last Calibration)")));
        else {
            QFile kept(target);
            QVERIFY(kept.open(QIODevice::ReadOnly));
            QCOMPARE(kept.readAll(), QByteArray("old"));
        }
    }

    // The interval table: a cell the grid paints (an event) prints at its
    // column's left stop, a plain one centred.
    void eventCellsLeftAligned()
    {
        PrintRig rig;
        clsInterval log;
        GridControl grid;
        FillGrid(grid, Rows(0, 6), {Rows(1, 6), Rows(2, 6)});
        grid.setTextMatrix(1, 2, QStringLiteral("ALARM"));
        grid.setTextMatrix(2, 2, QStringLiteral("ALARM"));
        grid.setCellBackColor(1, 2, QColor(255, 0, 0));
        rig.form.DataType = PrintKind::IntervalTrend;
        rig.form.PrintType = 0;
        rig.form.IntervalData = &log;
        rig.form.frmObj = &grid;
        QVERIFY(rig.form.GoPrinter());
        const QList<double> lefts = WordLefts(rig.pdf(), QStringLiteral("ALARM"));
        QCOMPARE(lefts.size(), 2);
        QVERIFY2(lefts.at(0) + 10 < lefts.at(1), qPrintable(QStringLiteral("%1 %2").arg(lefts.at(0)).arg(lefts.at(1))));
    }

    // A long history breaks between groups only.
    void historyBreaksBetweenGroups()
    {
        PrintRig rig;
        QVERIFY(rig.db.isReady());
        const qint64 key = rig.AddLogHead(PrintKind::BumpHistory);
        for (int i = 0; i < 60; ++i)
            QVERIFY(rig.Exec(QStringLiteral("INSERT INTO Bump (RelNo, Dates, Gas1Before, Gas1After, Gas1Judge) "
                                            "VALUES (?, ?, 1, 2, 2)"),
                             {key, 46000.0 + i}));
        rig.form.DataType = PrintKind::BumpHistory;
        rig.form.PrintType = 0;
        rig.form.SeqNo = key;
        rig.form.ModelName = QString::fromLatin1(PrintRig::Model);
        QVERIFY(rig.form.GoPrinter());
        const QStringList pages = rig.pages();
        QVERIFY(pages.size() > 1);
        for (int p = 0; p < pages.size(); ++p) {
            QCOMPARE(pages.at(p).contains(QStringLiteral("Last Download")), p == 0);
            QVERIFY(pages.at(p).contains(QStringLiteral("Date/Time")));
            // Every page ends with a group's judgement row.
            const QStringList lines = pages.at(p).trimmed().split(QLatin1Char('\n'));
            QVERIFY2(lines.last().contains(QStringLiteral("Judge")), qPrintable(lines.last()));
        }
        QVERIFY(pages.last().contains(QStringLiteral("60 ")));
    }

    // A disk that fills up while the document is written, part-way or in its
    // last bytes: the job says so and leaves the chosen file as it was
    // (an older document of that name, or none), with no working file beside it.
    void fullDisk_data()
    {
        QTest::addColumn<qint64>("room"); // bytes the disk takes; 0: all but the last 100 of the document
        QTest::addColumn<bool>("oldFile");
        QTest::newRow("12 KiB, older file") << qint64(12 * 1024) << true;
        QTest::newRow("12 KiB, no file") << qint64(12 * 1024) << false;
        QTest::newRow("last bytes, older file") << qint64(0) << true;
    }
    void fullDisk()
    {
        QFETCH(qint64, room);
        QFETCH(bool, oldFile);
        PrintRig rig;
        PartsWatch messages(rig.db.path());
        QVERIFY(rig.db.isReady());
        clsSnapShot snap;
        GridControl grid;
        QList<QStringList> rows;
        for (int r = 1; r <= 200; ++r)
            rows << Rows(r, 8);
        FillGrid(grid, Rows(0, 8), rows);
        frmPrint &f = rig.form;
        f.DataType = PrintKind::SnapShot;
        f.PrintType = 0;
        f.SnapData = &snap;
        f.frmObj = &grid;
        if (room == 0) {
            // The whole document, to know its size.
            QVERIFY(f.GoPrinter());
            room = QFileInfo(rig.pdf()).size() - 100;
            QVERIFY(room > 16 * 1024);
            QVERIFY(QFile::remove(rig.pdf()));
        }
        if (oldFile) {
            QFile old(rig.pdf());
            QVERIFY(old.open(QIODevice::WriteOnly));
            QCOMPARE(old.write("old"), 3);
        }
        const QStringList before = QDir(rig.db.path()).entryList(QDir::Files);
        bool printed = true;
        {
            FileSizeLimit full(room);
            QVERIFY(full.isSet());
            printed = f.GoPrinter();
        }
        QVERIFY(!printed);
        QCOMPARE(QDir(rig.db.path()).entryList(QDir::Files), before);
        if (oldFile) {
            QFile kept(rig.pdf());
            QVERIFY(kept.open(QIODevice::ReadOnly));
            QCOMPARE(kept.readAll(), QByteArray("old"));
        }
        QCOMPARE(messages.partsAtMessage, QStringList());
        QCOMPARE(messages.shown.size(), 1);
        QCOMPARE(messages.shown.first().title, modMain::ResText(5391));
        const QString text = messages.shown.first().text;
        QVERIFY2(text.startsWith(modMain::ResText(5390, QString())) && text.contains(QStringLiteral("out.pdf")),
                 qPrintable(text));
    }

    // The chosen file: a name at the system's limit of 255 bytes prints; a
    // name past it, a file-size limit, a folder that cannot be written, one
    // removed before or during the job is "Printing failed" with the file and
    // the system's cause, an older file of that name left as it was and no
    // working file left behind.
    void pdfTargets_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("cause"); // errno the message gives; 0: printed
        QTest::newRow("255-byte name") << QString(251, QLatin1Char('a')) + ".pdf" << "" << 0;
        QTest::newRow("82 Japanese characters") << QString(82, QChar(0x6E2C)) + ".pdf" << "" << 0;
        QTest::newRow("256-byte name") << QString(252, QLatin1Char('a')) + ".pdf" << "" << ENAMETOOLONG;
        QTest::newRow("file-size limit") << "out.pdf" << "size" << EFBIG;
        QTest::newRow("read-only folder") << "out.pdf" << "read-only" << EROFS;
        QTest::newRow("folder removed before the job") << "out.pdf" << "removed" << ENOENT;
        QTest::newRow("folder removed during the job") << "out.pdf" << "removed during" << ENOENT;
    }
    void pdfTargets()
    {
        QFETCH(QString, name);
        QFETCH(QString, fault);
        QFETCH(int, cause);
        PrintRig rig;
        QVERIFY(rig.db.isReady());
        const QString dir = rig.db.file(QStringLiteral("out"));
        QVERIFY(QDir().mkpath(dir));
        PartsWatch messages(dir);
        const QString target = dir + QLatin1Char('/') + name;
        rig.choice.file = target;
        const bool removed = fault.startsWith(QLatin1String("removed"));
        const bool oldFile = cause != ENAMETOOLONG && !removed;
        if (oldFile) {
            QFile old(target);
            QVERIFY2(old.open(QIODevice::WriteOnly), qPrintable(old.errorString()));
            QCOMPARE(old.write("old"), 3);
        }
        const QStringList before = FilesIn(dir);
        frmPrint &f = rig.form;
        f.DataType = PrintKind::CalibrationReport;
        f.PrintType = 0;
        f.PrintCertificate = [&](PrintTarget &page) {
            page.Print(QStringLiteral("Report body"), true);
            if (fault == QLatin1String("removed during"))
                QDir(dir).removeRecursively();
        };
        const auto noBody = qScopeGuard([&f] { f.PrintCertificate = nullptr; });
        if (fault == QLatin1String("removed"))
            QVERIFY(QDir(dir).removeRecursively());
        bool printed = false;
        if (fault == QLatin1String("size")) {
            FileSizeLimit full(2048);
            QVERIFY(full.isSet());
            printed = f.GoPrinter();
        } else if (fault == QLatin1String("read-only")) {
            ReadOnlyFolder readOnly(dir);
            if (!readOnly.isSet())
                QSKIP("a read-only mount cannot be made here");
            printed = f.GoPrinter();
        } else {
            printed = f.GoPrinter();
        }
        QCOMPARE(printed, cause == 0);
        QCOMPARE(messages.partsAtMessage, QStringList());
        if (printed) {
            QVERIFY2(messages.shown.isEmpty(), qPrintable(messages.texts().join(QLatin1Char('\n'))));
            QCOMPARE(FilesIn(dir), QStringList{name});
            QVERIFY(PdfPages(target).join(QString()).contains(QStringLiteral("Report body")));
            return;
        }
        QCOMPARE(FilesIn(dir), before);
        if (oldFile) {
            QFile kept(target);
            QVERIFY(kept.open(QIODevice::ReadOnly));
            QCOMPARE(kept.readAll(), QByteArray("old"));
        }
        QCOMPARE(messages.shown.size(), 1);
        QCOMPARE(messages.shown.first().title, modMain::ResText(5391));
        const QString text = messages.shown.first().text;
        const QString why = QString::fromLocal8Bit(std::strerror(cause));
        QVERIFY2(text.startsWith(modMain::ResText(5390, QString())), qPrintable(text));
        QVERIFY2(text.contains(QDir::toNativeSeparators(target)), qPrintable(text));
        QVERIFY2(text.count(why) == 1, qPrintable(text));
    }

    // Broken requests: what is left on disk, what the user is told, and the result.
    void failures_data()
    {
        QTest::addColumn<QString>("broken");
        QTest::addColumn<bool>("printed");
        QTest::addColumn<int>("messageId"); // 0: no message
        QTest::newRow("database removed") << "database" << false << 5391;
        QTest::newRow("head row missing") << "head" << false << 5392;
        QTest::newRow("null gas name") << "null" << true << 0;
        QTest::newRow("printer choice cancelled") << "cancel" << false << 0;
        QTest::newRow("due list of eight columns") << "grid" << false << 5391;
    }
    void failures()
    {
        QFETCH(QString, broken);
        QFETCH(bool, printed);
        QFETCH(int, messageId);
        PrintRig rig;
        PartsWatch messages(rig.db.path());
        QVERIFY(rig.db.isReady());
        // An older file of the chosen name stays as it was when the job fails.
        {
            QFile old(rig.pdf());
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("old");
        }
        GridControl grid;
        frmPrint &f = rig.form;
        f.DataType = PrintKind::AlarmEvents;
        f.PrintType = 0;
        f.ModelName = QString::fromLatin1(PrintRig::Model);
        f.SeqNo = EventLog(rig, 3, broken == QLatin1String("null") ? QVariant() : QVariant(QStringLiteral("CH4")));
        QVERIFY(f.SeqNo > 0);
        if (broken == QLatin1String("database"))
            QVERIFY(QFile::remove(modMain::DatabasePath()));
        else if (broken == QLatin1String("head"))
            f.SeqNo += 1000;
        else if (broken == QLatin1String("cancel"))
            rig.choice.file.clear();
        else if (broken == QLatin1String("grid")) {
            f.DataType = PrintKind::CalibrationDueList;
            f.frmObj = &grid;
            FillGrid(grid, Rows(0, 8), {Rows(1, 8)});
        }
        const QString target = rig.db.file(QStringLiteral("out.pdf"));
        QCOMPARE(f.GoPrinter(), printed);
        QFile out(target);
        QVERIFY(out.open(QIODevice::ReadOnly));
        QCOMPARE(out.read(3) == "old", !printed);
        QCOMPARE(QDir(rig.db.path()).entryList({QStringLiteral("*.part")}, QDir::Files), QStringList());
        // The working file is gone before the user is told.
        QCOMPARE(messages.partsAtMessage, QStringList());
        if (messageId == 0) {
            QVERIFY2(messages.shown.isEmpty(), qPrintable(messages.texts().join(QLatin1Char('\n'))));
        } else {
            QCOMPARE(messages.shown.size(), 1);
            if (messageId == 5391)
                QCOMPARE(messages.shown.first().title, modMain::ResText(5391));
            else
                QCOMPARE(messages.shown.first().text, modMain::ResText(messageId));
        }
        if (printed)
            QVERIFY(PdfPages(target).join(QString()).contains(QStringLiteral("ALARM")));
    }
};

KM_TEST_MAIN_CLASS(TestPrintJob)
#include "tst_PrintJob.moc"
