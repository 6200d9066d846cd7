/*
 * Checks the date-serial and number helpers with Qt Test: serials count days from 1899-12-30 and
 * carry the time of day as the fraction. It covers carrying and whole-second arithmetic, general
 * dates per locale with no zone, half-to-even rounding, single-precision text and parsing, and "."
 * output under a C library locale with a decimal comma. Each `_data` slot fills a table, and the
 * slot of the same name fetches one row per run. Two tests change process-wide state (TZ,
 * LC_NUMERIC, LOCPATH) and write the old values back.
 */
#include "foundation/modDate.h"
#include "foundation/modGasCommon.h"
#include "foundation/modNumber.h"
#include "support/TestRegistry.h"

#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <clocale>
#include <ctime>

class TestDateNumber : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void serials_data()
    {
        QTest::addColumn<double>("serial");
        QTest::addColumn<QString>("text");
        // Serial 0 is the epoch; whole days count from it and the fraction is the time of day.
        QTest::newRow("epoch") << 0.0 << "1899-12-30 00:00:00";
        QTest::newRow("empty image date") << 2.0 << "1900-01-01 00:00:00";
        // Counting back 101 days: 30 days reach 1899-11-30, 30 more reach 10-31, 31 more reach
        // 09-30, and the last 10 reach 09-20.
        QTest::newRow("not set") << -101.0 << "1899-09-20 00:00:00";
        // The whole part picks the day (-1 is 1899-12-29) and the .25 is added forward as 6 hours,
        // so a negative serial is not a plain offset back from the epoch.
        QTest::newRow("negative with time") << -1.25 << "1899-12-29 06:00:00";
        QTest::newRow("noon 2026") << 46023.5 << "2026-01-01 12:00:00";
    }
    void serials()
    {
        QFETCH(double, serial);
        QFETCH(QString, text);
        QCOMPARE(modDate::Format(serial, QStringLiteral("yyyy-MM-dd HH:mm:ss")), text);
        // The round trip through QDateTime must give back the exact double, including negative
        // serials that have a fraction.
        QCOMPARE(modDate::FromDateTime(modDate::ToDateTime(serial)), serial);
    }
    void makeDateCarries()
    {
        // A date record of all zeros carries to 1999-11-30.
        QCOMPARE(modDate::Format(modDate::MakeDateCarry(2000, 0, 0, 0, 0, 0), QStringLiteral("yyyy-MM-dd")),
                 QStringLiteral("1999-11-30"));
        // Month 13 carries into January of the next year and second 60 carries into one minute, so
        // the result equals the plain 2027-01-01 00:01:00.
        QCOMPARE(modDate::MakeDateCarry(2026, 13, 1, 0, 0, 60), modDate::MakeDate(2027, 1, 1, 0, 1, 0));
        // MakeDate does not carry: an impossible day such as February 30 gives serial 0 instead of
        // a wrapped date.
        QCOMPARE(modDate::MakeDate(2026, 2, 30), 0.0);
    }
    void wholeSeconds()
    {
        double s = modDate::MakeDate(2026, 5, 6, 7, 8, 9);
        // 0.4 s, as a fraction of a day of 86400 s, is below half a second, so rounding returns
        // the original whole-second serial.
        QCOMPARE(modDate::RoundToSecond(s + 0.4 / 86400.0), s);
        // AddSeconds and SecondsBetween must undo each other exactly for 3601 s, one hour plus one
        // second, despite the storage as a fraction of a day.
        QCOMPARE(modDate::SecondsBetween(s, modDate::AddSeconds(s, 3601)), qint64(3601));
    }
    void daylightSavingGapStillExists()
    {
        // 02:30 does not exist in Berlin on 2026-03-29; a detector clock can still say it.
        const QByteArray oldTz = qgetenv("TZ");
        qputenv("TZ", "Europe/Berlin");
        // tzset makes the C library reread TZ; without it the new zone would not apply to
        // local-time conversions.
        tzset();
        double s = modDate::MakeDate(2026, 3, 29, 2, 30, 0);
        // The fields must come back unchanged, so building and formatting a serial must not move
        // the missing 02:30 to another hour.
        QCOMPARE(modDate::Format(s, QStringLiteral("yyyy-MM-dd HH:mm:ss")), QStringLiteral("2026-03-29 02:30:00"));
        // One hour later reads 03:30: serial arithmetic takes no account of the clock change.
        QCOMPARE(modDate::Format(modDate::AddSeconds(s, 3600), QStringLiteral("HH:mm")), QStringLiteral("03:30"));
        // 01:00 to 04:00 counts as three full hours, although the local clocks skip an hour that
        // night.
        QCOMPARE(modDate::SecondsBetween(modDate::MakeDate(2026, 3, 29, 1, 0, 0), modDate::MakeDate(2026, 3, 29, 4, 0, 0)),
                 qint64(3 * 3600));
        // Sets the earlier TZ again so that later tests convert in the original zone.
        qputenv("TZ", oldTz);
        tzset();
    }
    // A serial carries no zone: the zone marker leaves the time with its
    // brackets and the blank or comma before it; the date alone at midnight.
    void generalDateWithoutZone_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<double>("serial");
        QTest::addColumn<QString>("text");
        // 17:16:06 is past noon, so twelve-hour locales show 5:16:06 PM.
        const double afternoon = modDate::MakeDate(2026, 3, 12, 17, 16, 6);
        QTest::newRow("es_ES, zone in brackets") << "es_ES" << afternoon << "12/3/26 17:16:06";
        QTest::newRow("ca_ES, zone in brackets") << "ca_ES" << afternoon << "12/3/26 17:16:06";
        QTest::newRow("sq_AL, zone after a comma") << "sq_AL" << afternoon << "12.3.26 5:16:06 PM";
        QTest::newRow("zh_CN, zone first") << "zh_CN" << afternoon << "2026/3/12 17:16:06";
        QTest::newRow("en_US") << "en_US" << afternoon << "3/12/26 5:16:06 PM";
        QTest::newRow("C") << "C" << afternoon << "12 Mar 2026 17:16:06";
        // A serial with no fraction gives the short date alone, with no time part.
        QTest::newRow("es_ES, midnight") << "es_ES" << modDate::MakeDate(2026, 3, 12) << "12/3/26";
    }
    void generalDateWithoutZone()
    {
        QFETCH(QString, locale);
        QFETCH(double, serial);
        QFETCH(QString, text);
        // QLocale is built from the row's name; "C" gives the C locale.
        QCOMPARE(modDate::GeneralDate(serial, QLocale(locale)), text);
    }
    // No locale's time is left with an empty bracket or a dangling separator.
    void noLocaleLeavesZoneMarks()
    {
        const double serial = modDate::MakeDate(2026, 3, 12, 17, 16, 6);
        // Walks every locale Qt knows, so any locale whose zone marker sits in a new place fails
        // here by name.
        for (const QLocale &l : QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory)) {
            // The time part is what follows the short date, taken by skipping ShortDate's length;
            // this relies on GeneralDate starting with exactly that text.
            const QString time = modDate::GeneralDate(serial, l).mid(modDate::ShortDate(serial, l).size());
            // The failure message names the locale and the leftover time.
            const QString why = l.name() + QStringLiteral(": ") + time;
            QVERIFY2(!time.contains(QStringLiteral("()")), qPrintable(why));
            QVERIFY2(!time.endsWith(QLatin1Char(' ')) && !time.endsWith(QLatin1Char(',')), qPrintable(why));
        }
    }

    void roundHalfEven_data()
    {
        QTest::addColumn<double>("v");
        QTest::addColumn<qint64>("r");
        // Ties go to the even integer: 12.5 gives 12 but 13.5 gives 14.
        QTest::newRow("12.5") << 12.5 << qint64(12);
        QTest::newRow("13.5") << 13.5 << qint64(14);
        // -2.5 gives -2, the even neighbour, not the value further from zero.
        QTest::newRow("-2.5") << -2.5 << qint64(-2);
        QTest::newRow("2.6") << 2.6 << qint64(3);
        // Values outside the qint64 range clamp to its nearest limit instead of overflowing.
        QTest::newRow("beyond 64 bits") << 1e30 << std::numeric_limits<qint64>::max();
        QTest::newRow("beyond 64 bits, negative") << -1e30 << std::numeric_limits<qint64>::min();
        // NaN gives 0.
        QTest::newRow("not a number") << std::nan("") << qint64(0);
    }
    void roundHalfEven()
    {
        QFETCH(double, v);
        QFETCH(qint64, r);
        QCOMPARE(modNumber::RoundHalfEven(v), r);
    }
    void singles()
    {
        // 12.3f widened to double is 12.300000190734863; StoreSingle must give the shortest
        // decimal the float stands for, 12.3.
        QCOMPARE(modNumber::StoreSingle(12.3f), 12.3);
        QCOMPARE(modNumber::SingleText(-101.0f), QStringLiteral("-101"));
        // A tie at the seventh digit goes to the even neighbour.
        QCOMPARE(modNumber::SingleText(1234566.5f), QStringLiteral("1234566"));
        // 1234567.5 is a tie between 1234567 and 1234568; the even neighbour 1234568 wins.
        QCOMPARE(modNumber::StoreSingle(1234567.5f), 1234568.0);
        for (const char *t : {"nan", "inf", "-inf"}) {
            // The flag starts true so the test sees the call clear it for NaN and infinity
            // spellings.
            bool parsed = true;
            modNumber::ParseNumber(QString::fromLatin1(t), &parsed);
            QVERIFY2(!parsed, t);
        }
        bool ok = false;
        // Both comma and point are read as the decimal separator.
        QCOMPARE(modNumber::ParseNumber(QStringLiteral("1,5"), &ok), 1.5);
        QVERIFY(ok);
        QCOMPARE(modNumber::ParseNumber(QStringLiteral("2.25"), &ok), 2.25);
        // ok is still true from the call before, so the false checked next comes from this call.
        modNumber::ParseNumber(QStringLiteral("abc"), &ok);
        QVERIFY(!ok);
        // Plain decimals and the grids' placeholders, as the tables test their cells.
        const std::pair<const char *, double> numbers[] = {{"-0.5", -0.5}, {" 20.9 ", 20.9}, {"1e2", 100}, {"-.5", -0.5}};
        for (const auto &[t, v] : numbers) {
            ok = false;
            QCOMPARE(modNumber::ParseNumber(QString::fromLatin1(t), &ok), v);
            QVERIFY2(ok, t);
        }
        // Placeholders, a second point, a trailing sign, a unit and the empty string must all
        // fail.
        for (const char *t : {"-----", "*****", "OVER", "1.2.3", "5-", "12 ppm", ""}) {
            ok = true;
            modNumber::ParseNumber(QString::fromLatin1(t), &ok);
            QVERIFY2(!ok, t);
        }
    }

    // Qt takes the user's locale for the C library too, so a user whose
    // numbers have a decimal comma must still get "." in stored values, the
    // settings file and the detector's requests. A locale with only a comma
    // for its decimal point is made for the test (localedef is part of the C
    // library's tools).
    void numbersUnderACommaLocale()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QFile source(dir.filePath(QStringLiteral("comma.src")));
        QVERIFY(source.open(QIODevice::WriteOnly));
        // Source for an LC_NUMERIC category with no thousands separator or grouping.
        source.write("LC_NUMERIC\ndecimal_point \"<U002C>\"\nthousands_sep \"\"\ngrouping -1\nEND LC_NUMERIC\n");
        source.close();
        // -c writes the locale even when there are warnings, into dir/comma. The return code is
        // not checked; if no locale is made, the setlocale call below fails and the test skips.
        QProcess::execute(QStringLiteral("localedef"), {QStringLiteral("-c"), QStringLiteral("-i"), source.fileName(),
                                                        dir.filePath(QStringLiteral("comma"))});
        const QByteArray oldPath = qgetenv("LOCPATH");
        // The name is copied now, since the next setlocale call may overwrite the string it
        // returned.
        const QByteArray oldLocale = std::setlocale(LC_NUMERIC, nullptr);
        // LOCPATH points the C library at the temporary folder to find the locale named "comma".
        qputenv("LOCPATH", dir.path().toLocal8Bit());
        const bool made = std::setlocale(LC_NUMERIC, "comma") != nullptr;
        // All three results are taken while the comma locale is active; the old settings are
        // restored before any comparison, so a failing compare cannot leave the process in that
        // locale.
        const QString single = modNumber::SingleText(12.5f);
        const double stored = modNumber::StoreSingle(31.25f);
        const QString request = modGasCommon::FormatByPoint(2.5f, 2);
        std::setlocale(LC_NUMERIC, oldLocale.constData());
        // An unset LOCPATH is unset again rather than left set to an empty value.
        if (oldPath.isNull())
            qunsetenv("LOCPATH");
        else
            qputenv("LOCPATH", oldPath);
        // Skipping only after restoring leaves the environment unchanged on systems without
        // localedef.
        if (!made)
            QSKIP("no locale with a decimal comma could be made here");
        QCOMPARE(single, QStringLiteral("12.5"));
        QCOMPARE(stored, 31.25);
        // FormatByPoint pads to five characters, hence the leading blank in " 2.50".
        QCOMPARE(request, QStringLiteral(" 2.50"));
    }
};

KM_TEST_MAIN_CLASS(TestDateNumber)
#include "tst_DateNumber.moc"
