/*
 * Checks the due-date colour, text and state, the general date per locale and the event-code
 * colours. Each rules row runs with a ManualClock at kNow and with Settings().LimitDays taken from
 * the row; the saved value is written back at the end. Dates are built relative to kNow, so every
 * edge case sits a known distance from now.
 */
#include "foundation/ProgramSettings.h"
#include "foundation/ResText.h"
#include "foundation/modDate.h"
#include "foundation/modDueDate.h"
#include "foundation/modGasCommon.h"
#include "platform/Clock.h"
#include "support/TestRegistry.h"

#include <QTest>

namespace {
// The fixed now, 2026-03-01 14:30:00.
const QDateTime kNow(QDate(2026, 3, 1), QTime(14, 30, 0));
// The serial the given number of days, fractions allowed, before kNow.
double Ago(double days)
{
    return modDate::FromDateTime(kNow) - days;
}
// The serial s seconds after kNow (negative for earlier), built by whole-second addition so that
// edges land on the exact second.
double Seconds(qint64 s)
{
    return modDate::AddSeconds(modDate::FromDateTime(kNow), s);
}
} // namespace

class TestDueDate : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Due texts such as "Remaining 6 Day" and "Now" are compared in English.
    void initTestCase() { modMain::SetLanguage(modMain::Language::English); }

    void rules_data()
    {
        QTest::addColumn<double>("date");
        QTest::addColumn<int>("limit");
        QTest::addColumn<int>("limitDays");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<quint32>("color");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("state");
        const quint32 red = modDueDate::OverdueColor, orange = modDueDate::DueSoonColor;
        // Interval 30 days, recorded 23.6 days ago: due in 6.4 days (6 left).
        QTest::newRow("due soon at 6 left") << Ago(23.6) << 30 << 7 << true << orange << "Remaining 6 Day" << 1;
        // Due in 6.6 days: 7 left is not fewer than LimitDays 7.
        QTest::newRow("in time at 7 left") << Ago(23.4) << 30 << 7 << true << 0u << "Remaining 7 Day" << 0;
        // With LimitDays 0 nothing is ever due soon: 0.1 day left still gives state 0 and no
        // colour.
        QTest::newRow("limit days 0 never due soon") << Ago(29.9) << 30 << 0 << true << 0u << "Remaining 0 Day" << 0;
        QTest::newRow("negative limit days") << Ago(29.9) << 30 << -3 << true << 0u << "Remaining 0 Day" << 0;
        // Exactly 30 days ago is due at this very second but not yet overdue: orange, state 1.
        QTest::newRow("due now to the second") << Seconds(-30 * 86400) << 30 << 1 << true << orange
                                               << "Remaining 0 Day" << 1;
        // One second further is overdue: red, "Now", state 2.
        QTest::newRow("due a second ago") << Seconds(-30 * 86400 - 1) << 30 << 7 << true << red << "Now" << 2;
        // A date in the future counts as overdue for colour and text, not for the state.
        QTest::newRow("recorded in the future") << Seconds(60) << 90 << 7 << true << red << "Now" << 0;
        // Dates before 2000 and serial 0 are invalid: no colour, empty text, state 2.
        QTest::newRow("before 2000") << modDate::MakeDate(1999, 12, 31, 23, 59) << 90 << 7 << true << 0u << ""
                                     << 2;
        QTest::newRow("date 0") << 0.0 << 90 << 7 << true << 0u << "" << 2;
        // A disabled channel gets no colour; text and state do not take the flag, so they still
        // show overdue.
        QTest::newRow("not enabled") << Ago(100) << 30 << 7 << false << 0u << "Now" << 2;
        // Interval 0 makes any recorded date overdue at once.
        QTest::newRow("interval 0") << Ago(0.001) << 0 << 7 << true << red << "Now" << 2;
    }
    void rules()
    {
        QFETCH(double, date);
        QFETCH(int, limit);
        QFETCH(int, limitDays);
        QFETCH(bool, enabled);
        km::ManualClock clock(kNow);
        km::ScopedClock use(&clock);
        // LimitDays is global, so the old value is saved and written back after the checks.
        const qint16 saved = Settings().LimitDays;
        Settings().LimitDays = qint16(limitDays);
        QTEST(modDueDate::GetDueColor(date, qint16(limit), enabled), "color");
        QTEST(modDueDate::GetDueText(date, qint16(limit)), "text");
        QTEST(int(modDueDate::GetDueState(date, qint16(limit))), "state");
        // For every row, an empty date cell must go with an invalid date and only with one.
        QCOMPARE(modDueDate::FormatDateCell(date).isEmpty(), !modDueDate::IsValidDate(date));
        Settings().LimitDays = saved;
    }

    void generalDate_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<double>("date");
        QTest::addColumn<QString>("text");
        const QLocale us(QLocale::English, QLocale::UnitedStates);
        const QLocale de(QLocale::German, QLocale::Germany);
        QTest::newRow("us afternoon") << us << modDate::MakeDate(2026, 3, 1, 14, 30, 5) << "3/1/26 2:30:05 PM";
        // Midnight gives the date alone.
        QTest::newRow("us midnight: date alone") << us << modDate::MakeDate(2026, 3, 1) << "3/1/26";
        QTest::newRow("german") << de << modDate::MakeDate(2026, 3, 1, 9, 5, 7) << "01.03.26 09:05:07";
        QTest::newRow("one second past midnight") << de << modDate::MakeDate(2026, 3, 1, 0, 0, 1)
                                                  << "01.03.26 00:00:01";
    }
    void generalDate()
    {
        QFETCH(QLocale, locale);
        QFETCH(double, date);
        // Newer locale data puts a narrow blank before AM/PM.
        QTEST(modDate::GeneralDate(date, locale).replace(QChar(0x202f), QLatin1Char(' ')), "text");
    }

    void eventCodeColors_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("shade");
        QTest::addColumn<quint32>("color");
        // The second column is the shade argument; grey for -101 is checked with shade 1.
        QTest::newRow("no data shaded") << -101 << 1 << 0xC0C0C0u;
        QTest::newRow("no event unshaded") << 0 << 0 << 0u;
        QTest::newRow("warning") << -103 << 0 << 0x0080FFu;
        QTest::newRow("over") << -107 << 1 << 0x4040FFu;
        // -136 is the last grey code; -137 just past it gets no colour.
        QTest::newRow("sensor failure edge") << -136 << 0 << 0x808080u;
        QTest::newRow("not grey -137") << -137 << 0 << 0u;
        QTest::newRow("system normal -158") << -158 << 0 << 0u;
        QTest::newRow("end of state") << -195 << 0 << 0x00A0A0u;
        // A positive code gets no colour even when shaded.
        QTest::newRow("positive") << 12 << 1 << 0u;
    }
    void eventCodeColors()
    {
        QFETCH(int, code);
        QFETCH(int, shade);
        QTEST(modGasCommon::GetEventCodeColor(code, shade), "color");
    }
};

KM_TEST_MAIN_CLASS(TestDueDate)
#include "tst_DueDate.moc"
