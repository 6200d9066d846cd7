/*
 * Tests how calibration reports are numbered and stored, how a report sheet is built from history
 * grids, how text is split into boxes and printed, and how the entry window behaves. The store
 * tests start from a fresh PreparedDatabase. They drive certstore in the order the window uses it:
 * Lookup proposes a number and texts, and Store commits them and advances the CERTIFICATE_COUNT
 * row in M_RIGHTUSE. Every database helper opens its own DbSession on modMain::DatabasePath. The
 * print tests send the shared print form to a PDF file through PdfPrinterChoice and check the text
 * or the cells drawn.
 */
#include "foundation/DatabasePreparation.h"
#include "foundation/DbSession.h"
#include "print/CellFit.h"
#include "print/PrinterChoice.h"
#include "print/frmPrint.h"
#include "support/ButtonWays.h"
#include "support/PreparedDatabase.h"
#include "support/TestRegistry.h"
#include "ui/history/CertificateSheet.h"
#include "ui/history/CertificateStore.h"
#include "ui/history/PrintCertificate.h"

#include "ui/history/frmCertificate.h"

#include <QLineEdit>
#include <QProcess>
#include <QRadioButton>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTest>

namespace {

using certstore::Key;
using certstore::Report;

QString Db()
{
    return modMain::DatabasePath();
}

// Opens a separate DbSession for each query, so no connection is kept between the code under test
// and the checks; values bind to the ? placeholders in order.
QVariant Scalar(const QString &sql, const QVariantList &values = {})
{
    DbSession db(Db());
    return db.scalar(sql, values);
}

bool Exec(const QString &sql, const QVariantList &values = {})
{
    DbSession db(Db());
    return db.exec(sql, values);
}

// The counter is kept as text in the ADMIN column, which is why the tests compare it with strings
// such as "0" and "1".
QString Counter()
{
    return Scalar(QStringLiteral("SELECT ADMIN FROM M_RIGHTUSE WHERE \"OBJECT\" = 'CERTIFICATE_COUNT'")).toString();
}

// The defaults make up the key most tests reuse. A different serial or calibration date gives a
// different report, while a serial differing only in case still finds it.
Key RecordKey(qint64 relNo = 7, qint64 seqNo = 3, const QString &serial = QStringLiteral("SN-1"), double date = 46000.5)
{
    Key k;
    k.relNo = relNo;
    k.seqNo = seqNo;
    k.serialNo = serial;
    k.calDate = date;
    return k;
}

// A failed lookup only warns and returns a default Report, so the caller's QCOMPARE reports the
// mismatch instead of the test stopping here.
Report LookUp(const Key &k)
{
    Report r;
    QString error;
    if (!certstore::Lookup(Db(), k, modMain::CertificateGuid(), r, &error))
        qWarning() << "lookup failed:" << error;
    return r;
}

// The Log Browse grids of a calibration history, as cell functions.
struct Grids {
    QMap<QPair<int, int>, QString> browse;
    // The second grid returns "id<row>" whatever the column, so the sheet's serial, station and
    // user (expected as id1, id2, id3) show which rows FromGrids reads.
    certsheet::Sheet sheet(int row) const
    {
        auto b = [this](int r, int c) { return browse.value({r, c}); };
        auto s = [](int r, int) { return QStringLiteral("id%1").arg(r); };
        return certsheet::FromGrids(b, s, row);
    }
};

// A filled report as the report window hands it over.
certprint::PageContent Content()
{
    // Index 5 of the eleven headings is filled but marked unused. Only gas column 0 is filled, and
    // the seven texts follow the certstore text slots in order.
    certprint::PageContent c;
    const char *headings[11] = {"ISSUE DATE",        "LABORATORY NAME", "LABORATORY ADDRESS",
                                "REPORT NUMBER",     "GAS DETECTOR DATA", "unused",
                                "TRACEABILITY",      "CALIBRATION RESULT", "ENVIRONMENTAL CONDITIONS",
                                "OBSERVATIONS",      "EXECUTOR"};
    for (size_t i = 0; i < 11; ++i)
        c.headings[i] = QString::fromLatin1(headings[i]);
    c.detectorCaptions = {"Serial", "Manufacturer", "Model", "Station ID", "User ID"};
    c.resultCaptions = {"GAS", "Range", "Gas concentration", "Reading before calibration",
                        "Reading after calibration", "Result"};
    c.issueDate = QStringLiteral("2026/03/01");
    c.number = QStringLiteral("ABC-17");
    c.detector = {"SN-77", "TOVAN SELMO", "KM-7160", "ST-1", "USER-1"};
    c.gases[0] = {"OXY(vol%)", "0-25.0vol%", "20.9", "20.1", "20.9", "PASS"};
    c.texts = {"Test laboratory", "1 Main Street", "EN 60079", "Traceable", "20 C", "All good", "J. Smith"};
    return c;
}

// The report printed through the print form, as the report window prints it.
bool PrintReport(const certprint::PageContent &c)
{
    frmPrint &f = PrintForm();
    f.DataType = PrintKind::CalibrationReport;
    f.PrintType = 0;
    f.frmObj = nullptr;
    f.PrintCertificate = [&c](PrintTarget &t) { certprint::PrintCertificate(t, c); };
    const bool printed = f.GoPrinter();
    f.PrintCertificate = nullptr;
    return printed;
}

} // namespace

class TestCertificateStore : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Traces one report from first lookup through two stores. A lookup alone proposes number 1 and
    // leaves the counter at "0". The first Store takes the number and sets the counter to "1". A
    // later Store of the same report only rewrites its texts.
    void firstReportIsOneAndCloseKeepsItFree()
    {
        PreparedDatabase db;
        QVERIFY(db.isReady());
        Report r = LookUp(RecordKey());
        QVERIFY(!r.stored);
        QCOMPARE(r.number, 1);
        QCOMPARE(r.NumberText(), modMain::CertificateGuid() + QStringLiteral("-1"));
        // Closing the window stores nothing: the same number is proposed again.
        QCOMPARE(LookUp(RecordKey()).number, 1);
        QCOMPARE(Counter(), QStringLiteral("0"));

        // Apostrophes and a CR LF are included so the round trip shows that the stored texts come
        // back exactly as typed.
        r.texts = {QStringLiteral("Lab's name"), QStringLiteral("00123"), QStringLiteral("EN 1"),
                   QStringLiteral("line 1\r\nline 2"), QStringLiteral("20 'C"), QStringLiteral("ok"),
                   QStringLiteral("O'Neil")};
        QString error;
        QVERIFY2(certstore::Store(Db(), RecordKey(), r, &error), qPrintable(error));
        QCOMPARE(Counter(), QStringLiteral("1"));
        QCOMPARE(Scalar(QStringLiteral("SELECT C_NUMBER FROM T_CERTIFICATE WHERE RelNo = 7 AND SeqNo = 3")).toInt(), 1);

        // Opened again: the stored number and the texts as typed.
        Report again = LookUp(RecordKey());
        QVERIFY(again.stored);
        QCOMPARE(again.number, 1);
        QCOMPARE(again.texts, r.texts);
        // Printed again: only the texts change.
        again.texts[certstore::Observations] = QStringLiteral("checked twice");
        QVERIFY(certstore::Store(Db(), RecordKey(), again, &error));
        QCOMPARE(Counter(), QStringLiteral("1"));
        // Still one row: storing a report that is already stored updates it in place instead of
        // inserting a second one.
        QCOMPARE(Scalar(QStringLiteral("SELECT COUNT(*) FROM T_CERTIFICATE")).toInt(), 1);
        QCOMPARE(LookUp(RecordKey()).texts[certstore::Observations], QStringLiteral("checked twice"));

        // Another record starts with the texts of the highest-numbered report.
        const Report next = LookUp(RecordKey(7, 4));
        QVERIFY(!next.stored);
        QCOMPARE(next.number, 2);
        QCOMPARE(next.texts[certstore::Executor], QStringLiteral("O'Neil"));
        QCOMPARE(next.texts[certstore::Observations], QStringLiteral("checked twice"));
    }

    // The expected number is one past the larger of the counter and the largest stored C_NUMBER.
    // For example, counter 2 with table maximum 5 gives 6. Counter "32767" gives 32768 without
    // wrapping, a non-numeric counter counts as 0, and a missing counter row is recreated holding
    // the new number.
    void numberOfANewReport_data()
    {
        QTest::addColumn<QString>("counter");   // "missing": no counter row
        QTest::addColumn<int>("largestStored"); // 0: no report stored
        QTest::addColumn<qint64>("number");
        QTest::newRow("counter lags behind the table") << "2" << 5 << qint64(6);
        QTest::newRow("past 16 bits") << "32767" << 0 << qint64(32768);
        QTest::newRow("not a number counts as 0") << "abc" << 0 << qint64(1);
        QTest::newRow("missing counter row is made") << "missing" << 3 << qint64(4);
    }
    void numberOfANewReport()
    {
        QFETCH(QString, counter);
        QFETCH(int, largestStored);
        QFETCH(qint64, number);
        PreparedDatabase db;
        QVERIFY(db.isReady());
        if (counter == QLatin1String("missing"))
            QVERIFY(Exec(QStringLiteral("DELETE FROM M_RIGHTUSE WHERE \"OBJECT\" = 'CERTIFICATE_COUNT'")));
        else
            QVERIFY(Exec(QStringLiteral("UPDATE M_RIGHTUSE SET ADMIN = ? WHERE \"OBJECT\" = 'CERTIFICATE_COUNT'"),
                         {counter}));
        // The seeded report uses keys 99/99 so that it never matches RecordKey(), whose keys are 7
        // and 3.
        if (largestStored > 0)
            QVERIFY(Exec(QStringLiteral("INSERT INTO T_CERTIFICATE (C_NUMBER, RelNo, SeqNo) VALUES (?, 99, 99)"),
                         {largestStored}));
        Report r = LookUp(RecordKey());
        QCOMPARE(r.number, number);
        QString error;
        QVERIFY2(certstore::Store(Db(), RecordKey(), r, &error), qPrintable(error));
        // Store keeps the number Lookup proposed, writes that same number to the counter, and
        // makes it the table maximum.
        QCOMPARE(r.number, number);
        QCOMPARE(Counter(), QString::number(number));
        QCOMPARE(Scalar(QStringLiteral("SELECT MAX(C_NUMBER) FROM T_CERTIFICATE")).toLongLong(), number);
    }

    void failedStoreLeavesNumberAndTableAlone()
    {
        PreparedDatabase db;
        QVERIFY(db.isReady());
        // A trigger that aborts every insert into T_CERTIFICATE makes Store fail. The RAISE
        // message must reach the error text.
        QVERIFY(Exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON T_CERTIFICATE "
                                    "BEGIN SELECT RAISE(ABORT, 'refused'); END")));
        Report r = LookUp(RecordKey());
        QString error;
        QVERIFY(!certstore::Store(Db(), RecordKey(), r, &error));
        QVERIFY(error.contains(QStringLiteral("refused")));
        QVERIFY(!r.stored);
        // The counter stays at "0", so the counter update does not outlive the failed insert, and
        // the report stays unstored.
        QCOMPARE(Counter(), QStringLiteral("0"));
        QCOMPARE(Scalar(QStringLiteral("SELECT COUNT(*) FROM T_CERTIFICATE")).toInt(), 0);
    }

    void reportBelongsToItsDetectorAndCalibration()
    {
        PreparedDatabase db;
        QVERIFY(db.isReady());
        Report r = LookUp(RecordKey());
        QString error;
        QVERIFY(certstore::Store(Db(), RecordKey(), r, &error));
        // The same keys taken again by another detector's log, or another
        // calibration: a new report.
        QVERIFY(!LookUp(RecordKey(7, 3, QStringLiteral("SN-2"))).stored);
        QVERIFY(!LookUp(RecordKey(7, 3, QStringLiteral("SN-1"), 46001.5)).stored);
        QVERIFY(LookUp(RecordKey(7, 3, QStringLiteral("sn-1"))).stored);
        // A report of an older file, without serial number or date, matches by its keys.
        QVERIFY(Exec(QStringLiteral("INSERT INTO T_CERTIFICATE (C_NUMBER, RelNo, SeqNo, EXECUTOR) VALUES (9, 8, 1, ?)"),
                     {QStringLiteral("old")}));
        const Report old = LookUp(RecordKey(8, 1, QStringLiteral("SN-9"), 45000));
        QVERIFY(old.stored);
        QCOMPARE(old.number, 9);
        QCOMPARE(old.texts[certstore::Executor], QStringLiteral("old"));
    }

    void recordIdentityComesFromTheLogAndRecord()
    {
        PreparedDatabase db;
        QVERIFY(db.isReady());
        // Log_head is joined on its SeqNo equal to the key's relNo (5). cHistory is matched on
        // SeqNo 11 and RelNo 5, and supplies the Dates value as calDate.
        QVERIFY(Exec(QStringLiteral("INSERT INTO Log_head (SeqNo, SerialNo, Types) VALUES (5, 'SN-X', 3)")));
        QVERIFY(Exec(QStringLiteral("INSERT INTO cHistory (SeqNo, RelNo, Dates) VALUES (11, 5, ?)"), {46010.25}));
        Key k;
        k.relNo = 5;
        k.seqNo = 11;
        QString error;
        QVERIFY(certstore::ReadRecordIdentity(Db(), k, &error));
        QCOMPARE(k.serialNo, QStringLiteral("SN-X"));
        QCOMPARE(k.calDate, 46010.25);
    }
};

class TestCertificateSheet : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The gas header names are reduced in the report. For example, "OXY(25.0vol%)" becomes gas
    // "OXY(vol%)" with range "0-25.0vol%", and "CH4(100%LEL)" becomes "CH4(%LEL)" with range
    // "0-100%LEL".
    void fill_data()
    {
        // One record at rows 1 (before) and 2 (after); "-" stands for "-----".
        QTest::addColumn<QStringList>("before"); // slots 1 to 5
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<QStringList>("gases"); // report columns 0 to 3: gas name or ""
        QTest::newRow("slot 5 alone") << QStringList{"20.9", "0", "1", "2", "50"}
                                      << QStringList{"20.9", "0", "1", "2", "49"}
                                      << QStringList{"CO(ppm)", "", "", ""};
        QTest::newRow("slot 2 skipped") << QStringList{"20.9", "0", "1", "2", "-"}
                                        << QStringList{"20.9", "-", "1", "2", "-"}
                                        << QStringList{"OXY(vol%)", "", "CH4(%LEL)", "H2S(ppm)"};
        QTest::newRow("before missing, after read") << QStringList{"-", "-", "-", "-", "-"}
                                                    << QStringList{"21.0", "-", "-", "-", "-"}
                                                    << QStringList{"OXY(vol%)", "", "", ""};
    }
    // Builds header row 0 with the five slot heads in columns 3 to 7. Row 1 holds the before
    // readings plus the record key "42" in column 8, and row 2 holds the after readings.
    void fill()
    {
        QFETCH(QStringList, before);
        QFETCH(QStringList, after);
        QFETCH(QStringList, gases);
        Grids g;
        const QStringList heads{"OXY(25.0vol%)", "H2S(30.0ppm)", "CH4(100%LEL)", "H2S(30.0ppm)", "CO(500ppm)"};
        g.browse[{1, 8}] = QStringLiteral("42");
        for (int s = 0; s < 5; ++s) {
            g.browse[{0, 3 + s}] = heads.at(s);
            auto cell = [](const QString &t) { return t == QLatin1String("-") ? QStringLiteral("-----") : t; };
            g.browse[{1, 3 + s}] = cell(before.at(s));
            g.browse[{2, 3 + s}] = cell(after.at(s));
        }
        const certsheet::Sheet s = g.sheet(1);
        QCOMPARE(s.recordKey, QStringLiteral("42"));
        QCOMPARE(s.serial, QStringLiteral("id1"));
        QCOMPARE(s.station, QStringLiteral("id2"));
        QCOMPARE(s.user, QStringLiteral("id3"));
        // An empty report column has an empty range, after reading and result. A filled column
        // shows its after reading as the gas concentration and the result PASS.
        for (int c = 0; c < 4; ++c) {
            const certsheet::GasColumn &col = s.gases[size_t(c)];
            QCOMPARE(col.gas, gases.at(c));
            if (gases.at(c).isEmpty()) {
                QVERIFY(col.range.isEmpty() && col.after.isEmpty() && col.result.isEmpty());
                continue;
            }
            QCOMPARE(col.concentration, col.after);
            QCOMPARE(col.result, QStringLiteral("PASS"));
        }
        if (QByteArray(QTest::currentDataTag()) == "slot 2 skipped") {
            QCOMPARE(s.gases[2].range, QStringLiteral("0-100%LEL"));
            QCOMPARE(s.gases[0].range, QStringLiteral("0-25.0vol%"));
        }
        // A missing before reading is carried into the sheet as the dash text itself rather than
        // left empty.
        if (QByteArray(QTest::currentDataTag()) == "before missing, after read")
            QCOMPARE(s.gases[0].before, QStringLiteral("-----"));
    }
};

class TestCertificatePrint : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Plain text wraps at 59 characters: 60 becomes 59 plus "b", and in a two-line box 130 keeps
    // only two 59-character lines. With CR LF breaks, 61 characters in a three-line box become 59
    // plus "cc", while 60 in a three-line box and 80 in a two-line box stay whole. single is true
    // only in the rows where nothing is split.
    void splitBox_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("boxLines");
        QTest::addColumn<bool>("single");
        QTest::addColumn<QStringList>("lines");
        const QString a59(59, QLatin1Char('a'));
        const QString b60(60, QLatin1Char('b'));
        const QString c61(61, QLatin1Char('c'));
        const QString d80(80, QLatin1Char('d'));
        const QString e130 = QString(59, QLatin1Char('e')) + QString(59, QLatin1Char('f')) + QString(12, QLatin1Char('g'));
        QTest::newRow("59 characters: one line") << a59 << 2 << true << QStringList{a59};
        QTest::newRow("60 characters, two-line box") << b60 << 2 << false << QStringList{b60.left(59), "b"};
        QTest::newRow("60 characters, three-line box") << b60 << 3 << false << QStringList{b60.left(59), "b"};
        QTest::newRow("130 characters, two-line box")
            << e130 << 2 << false << QStringList{e130.left(59), e130.mid(59, 59)};
        QTest::newRow("80 characters then CR LF, two-line box")
            << d80 + "\r\nx" << 2 << false << QStringList{d80, "x"};
        QTest::newRow("60 then CR LF, three-line box") << b60 + "\r\nx" << 3 << false << QStringList{b60, "x"};
        QTest::newRow("61 then CR LF, three-line box")
            << c61 + "\r\nx" << 3 << false << QStringList{c61.left(59), "cc", "x"};
        // Lines beyond the box are dropped: seven lines in a five-line box keep the first five,
        // and a trailing CR LF leaves an empty last line.
        QTest::newRow("seven lines, five-line box")
            << "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7" << 5 << false << QStringList{"1", "2", "3", "4", "5"};
        QTest::newRow("four lines, three-line box") << "1\r\n2\r\n3\r\n4" << 3 << false << QStringList{"1", "2", "3"};
        QTest::newRow("trailing CR LF") << "abc\r\n" << 3 << false << QStringList{"abc", ""};
        QTest::newRow("empty") << "" << 5 << true << QStringList{""};
    }
    void splitBox()
    {
        QFETCH(QString, text);
        QFETCH(int, boxLines);
        QFETCH(bool, single);
        QFETCH(QStringList, lines);
        const certprint::BoxText b = certprint::SplitBox(text, boxLines);
        QCOMPARE(b.single, single);
        QCOMPARE(b.lines, lines);
    }

    void onePageToPdf()
    {
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("report.pdf"));
        km::ScriptedMessages messages;
        km::PdfPrinterChoice choice(pdf);
        const certprint::PageContent c = Content();
        QVERIFY(PrintReport(c));
        QProcess p;
        // pdftotext must be on the PATH, or waitForFinished fails the test. The "-" argument sends
        // the text to standard output, and -layout keeps each cell's text together on its line.
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        QVERIFY(p.waitForFinished());
        const QString text = QString::fromUtf8(p.readAllStandardOutput());
        // "STANDARD OR REGULATION" and "USED" are not in Content(), so they must come from the
        // printing code itself.
        for (const char *s : {"CALIBRATION REPORT", "ISSUE DATE", "STANDARD OR REGULATION", "USED", "EXECUTOR",
                              "Reading after calibration", "ABC-17", "SN-77", "OXY(vol%)", "0-25.0vol%", "PASS",
                              "Test laboratory", "J. Smith", "1/1"})
            QVERIFY2(text.contains(QString::fromLatin1(s)), s);
        // pdftotext ends each page with a form feed, so exactly one '\f' means the report fit on
        // one page.
        QCOMPARE(text.count(QLatin1Char('\f')), 1); // one page
    }

    // Captions, values and typed texts stay in their cells, smaller where
    // they must, with English or Japanese texts typed in and either alignment.
    void everyTextStaysInItsCell_data()
    {
        QTest::addColumn<bool>("japanese");
        QTest::addColumn<bool>("alignLeft");
        QTest::newRow("English, left") << false << true;
        QTest::newRow("English, centred") << false << false;
        QTest::newRow("Japanese, left") << true << true;
        QTest::newRow("Japanese, centred") << true << false;
    }
    void everyTextStaysInItsCell()
    {
        QFETCH(bool, japanese);
        QFETCH(bool, alignLeft);
        QTemporaryDir dir;
        km::ScriptedMessages messages;
        km::PdfPrinterChoice choice(dir.filePath(QStringLiteral("report.pdf")));
        certprint::PageContent c = Content();
        c.alignLeft = alignLeft;
        // All four gas columns are filled with long values, and the last one fails, to load every
        // cell of the results table.
        c.gases[0] = {"CH4(100%LEL)", "0-100%LEL", "50 %LEL", "48 %LEL", "50 %LEL", "PASS"};
        c.gases[1] = {"OXY(25.0vol%)", "0-25.0vol%", "20.9 vol%", "20.5 vol%", "20.9 vol%", "PASS"};
        c.gases[2] = {"H2S(30.0ppm)", "0-30.0ppm", "25.0 ppm", "24.5 ppm", "25.0 ppm", "PASS"};
        c.gases[3] = {"CO(500ppm)", "0-500ppm", "500 ppm", "488 ppm", "500 ppm", "FAIL"};
        c.issueDate = QStringLiteral("15 Nov 2024 09:30:00");
        if (japanese) {
            // The Japanese rows repeat one wide character to lengths of 130 and 200, longer than
            // the boxes can hold.
            const QChar wide(0x6821);
            c.detector[1] = QString(30, wide);
            c.texts = {QString(59, wide), QString(130, wide), QString(59, wide) + QStringLiteral("\r\nx"),
                       QString(61, wide), QString(20, wide), QString(200, wide), QString(26, wide)};
        } else {
            // 26 characters is the executor field's typing limit, as the window test shows; W is
            // used to make that string as wide as possible.
            c.texts[certstore::Executor] = QString(26, QLatin1Char('W'));
        }
        // drawn is created before printing so that it records each cell drawn while printing.
        // Misfits then lists the cells whose text left its box.
        printcells::CellLog drawn;
        QVERIFY(PrintReport(c));
        // No message box may appear, so shrinking the text to fit must not raise a warning.
        QVERIFY(messages.shown.isEmpty());
        const QStringList bad = Misfits(drawn.cells);
        QVERIFY2(bad.isEmpty(), qPrintable(bad.join(QLatin1Char('\n'))));
        // The long captions print whole, only smaller.
        QStringList whole;
        // A cell whose drawn text equals its whole text was printed uncut, which is how the test
        // checks that captions only became smaller.
        for (const printcells::DrawnCell &d : drawn.cells)
            if (d.text == d.whole)
                whole << d.text;
        for (const QString &s : c.resultCaptions)
            QVERIFY2(whole.contains(s), qPrintable(s));
        QVERIFY(whole.contains(c.issueDate));
        QVERIFY(drawn.cells.size() > 60);
    }
};

class TestCertificateWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Fill loads a 30-character executor and a two-line laboratory name unchanged even though they
    // exceed the typing limits. Editing shortens the stored text only by what is deleted: one
    // Backspace leaves 29. Once cleared, typing stops at 26 for the executor and 116 for the
    // laboratory name.
    void typingStopsAtTheLimitButStoredTextsStayWhole()
    {
        frmCertificate w;
        certstore::Report r;
        r.texts[certstore::Executor] = QString(30, QLatin1Char('e'));
        r.texts[certstore::LaboName] = QStringLiteral("line 1\r\nline 2");
        w.Fill(certsheet::Sheet{}, r);
        w.show();
        QCOMPARE(w.Texts()[certstore::Executor].size(), 30);
        QCOMPARE(w.Texts()[certstore::LaboName], QStringLiteral("line 1\r\nline 2"));
        w.txtEXEC->setFocus();
        QTest::keyClick(w.txtEXEC, Qt::Key_Backspace);
        QCOMPARE(w.txtEXEC->text().size(), 29);
        w.txtEXEC->selectAll();
        QTest::keyClick(w.txtEXEC, Qt::Key_Delete);
        QTest::keyClicks(w.txtEXEC, QString(30, QLatin1Char('x')));
        QCOMPARE(w.txtEXEC->text().size(), 26);
        w.txtLABO_NAME->setFocus();
        w.txtLABO_NAME->clear();
        QTest::keyClicks(w.txtLABO_NAME, QString(120, QLatin1Char('y')));
        QCOMPARE(w.txtLABO_NAME->toPlainText().size(), 116);
    }

    // The typed texts follow the chosen alignment however the choice is made.
    void alignmentFollowsTheChoice_data()
    {
        // AddRows adds the int column "how" that the test fetches, with one row per way of
        // choosing a radio button.
        buttonways::AddRows();
    }
    void alignmentFollowsTheChoice()
    {
        QFETCH(int, how);
        frmCertificate w;
        certstore::Report r;
        r.texts[certstore::Executor] = QStringLiteral("exec");
        r.texts[certstore::LaboName] = QStringLiteral("labo");
        w.Fill(certsheet::Sheet{}, r);
        w.show();
        // Both editors must agree. The first block of the multi-line editor gives its alignment,
        // and the line edit's value is masked to its horizontal part because it may also carry
        // vertical flags.
        const auto aligned = [&w](Qt::Alignment a) {
            return w.txtLABO_NAME->document()->firstBlock().blockFormat().alignment() == a &&
                   (w.txtEXEC->alignment() & Qt::AlignHorizontal_Mask) == a;
        };
        QVERIFY(aligned(Qt::AlignLeft));
        // Choosing centre must uncheck left, so the two options act as one exclusive choice, and
        // both editors must follow each change.
        buttonways::Change(w.optCenter, how);
        QVERIFY(w.optCenter->isChecked() && !w.optLeft->isChecked());
        QVERIFY(aligned(Qt::AlignHCenter));
        buttonways::Change(w.optLeft, how);
        QVERIFY(w.optLeft->isChecked());
        QVERIFY(aligned(Qt::AlignLeft));
    }
};

KM_TEST_MAIN_CLASS(TestCertificateWindow)
KM_TEST_MAIN_CLASS(TestCertificateStore)
KM_TEST_MAIN_CLASS(TestCertificateSheet)
KM_TEST_MAIN_CLASS(TestCertificatePrint)
#include "tst_Certificate.moc"
