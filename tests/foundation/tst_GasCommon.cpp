/*
 * Checks the gas helpers that turn readings, status codes and record text into display strings and
 * back. Readings arrive as floats in which some negative or raw 16-bit values stand for status
 * codes. ValueToText turns them into text and reports the text's kind both in the global
 * ValueTextKind and through its out parameter. OneChannel serves as a GasListSource with one
 * channel. RecordingInstrument logs which gas setters SetGasInfoRecord calls and in what order, so
 * a record that fails partway can be checked for what it had already set.
 */
#include "foundation/GasListSource.h"
#include "foundation/modGasCommon.h"
#include "support/TestRegistry.h"

#include <QLocale>
#include <QTest>

#include <cmath>

using namespace modGasCommon;

namespace {

// One gas channel as the log records describe theirs.
class OneChannel : public GasListSource {
public:
    QString name, unit;
    float fullScale = 0;
    int decimals = 0;
    // Items 0, 1, 3 and 4 give name, full scale, decimals and unit, and other items give
    // GasListNull(). Any channel but 0 gives an invalid QVariant, which GasTitle shows as an
    // absent channel.
    QVariant GasListInfo(int channel, int item) const override
    {
        if (channel != 0)
            return {};
        switch (item) {
        case 0:
            return name;
        case 1:
            return fullScale;
        case 3:
            return decimals;
        case 4:
            return unit;
        default:
            return GasListNull();
        }
    }
};

// The setters a gas record fills, recorded in call order.
struct RecordingInstrument {
    // Setter names in call order.
    QStringList calls;
    // The start values differ from anything a record sets, so a field left untouched still reads
    // "old", 1 or 9.
    QString name = QStringLiteral("old"), unit = QStringLiteral("old");
    bool enabled = false;
    float fullScale = 1, desit = 1;
    qint16 point = 9;
    // Each setter ignores the channel and uses the comma operator to store the value and log its
    // name in one statement.
    void setGasName(int, const QString &v) { name = v, calls << QStringLiteral("name"); }
    void setGasEnabled(int, bool v) { enabled = v, calls << QStringLiteral("enabled"); }
    void setGasFullScale(int, float v) { fullScale = v, calls << QStringLiteral("full"); }
    void setGasDesit(int, float v) { desit = v, calls << QStringLiteral("desit"); }
    void setGasPoint(int, qint16 v) { point = v, calls << QStringLiteral("point"); }
    void setGasUnit(int, const QString &v) { unit = v, calls << QStringLiteral("unit"); }
};

} // namespace

class TestGasCommon : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void valueToText_data()
    {
        QTest::addColumn<float>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("kind");
        // Placeholder values print as dashes or stars with kind 9, whatever the decimals.
        QTest::newRow("no data") << -101.0f << 1 << "-----" << 9;
        QTest::newRow("raw FE FE") << -118.0f << 1 << "-----" << 9;
        QTest::newRow("raw DD DD code") << -121.0f << 1 << "*****" << 9;
        // Raw 16-bit words are recognised too: 65535 and 65287 give dashes, 56797 gives stars.
        QTest::newRow("raw word FFFF") << 65535.0f << 0 << "-----" << 9;
        QTest::newRow("raw word FF07") << 65287.0f << 0 << "-----" << 9;
        QTest::newRow("raw word DDDD") << 56797.0f << 0 << "*****" << 9;
        // Codes become words, and the kind sorts them: 1 for alarm states, 2 for sensor failure, 3
        // for system states, 4 for events, 0 for plain numbers.
        QTest::newRow("alarm normal") << -102.0f << 1 << "NORMAL" << 1;
        QTest::newRow("system normal") << -158.0f << 1 << "NORMAL" << 3;
        QTest::newRow("sensor failure") << -132.0f << 1 << "Fail(Sen.)" << 2;
        QTest::newRow("system failure") << -151.0f << 1 << "Fail(Li-ion)" << 3;
        QTest::newRow("event") << -176.0f << 1 << "ELE ON" << 4;
        QTest::newRow("station event") << -182.0f << 1 << "STATION" << 4;
        QTest::newRow("end of over") << -197.0f << 1 << "-OVER" << 1;
        QTest::newRow("2 decimals") << 12.345f << 2 << "12.35" << 0;
        QTest::newRow("3 decimals") << 0.5f << 3 << "0.500" << 0;
        // Decimals above 3 or negative print no decimals: 7.25 gives 7.
        QTest::newRow("5 decimals count as 0") << 7.0f << 5 << "7" << 0;
        QTest::newRow("negative decimals") << 7.25f << -101 << "7" << 0;
        // 2.5 at 0 decimals gives 2, half to even.
        QTest::newRow("whole half to even") << 2.5f << 0 << "2" << 0;
        // -120 falls between codes and prints as a number with kind 0.
        QTest::newRow("gap in the codes") << -120.0f << 0 << "-120" << 0;
        // -101.5 is not whole, so it is a reading, not the -101 code.
        QTest::newRow("not whole near a code") << -101.5f << 1 << "-101.5" << 0;
        // 1e30f prints the float's exact value in full, not in exponent form.
        QTest::newRow("huge") << 1e30f << 0 << "1000000015047466219876688855040" << 0;
    }
    void valueToText()
    {
        QFETCH(float, value);
        QFETCH(int, decimals);
        QFETCH(QString, text);
        QFETCH(int, kind);
        // The global is reset first so that a call which never sets it is caught.
        ValueTextKind = -1;
        qint16 returned = -1;
        QCOMPARE(ValueToText(value, qint16(decimals), &returned), text);
        QCOMPARE(int(ValueTextKind), kind);
        QCOMPARE(int(returned), kind);
    }

    void userDecimalSeparator()
    {
        // A German default locale gives comma decimals in display text.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        OneChannel oxy;
        oxy.name = QStringLiteral("OXY");
        oxy.unit = QStringLiteral("vol%");
        oxy.fullScale = 25;
        oxy.decimals = 1;
        const QString title = GasTitle(oxy, 0);
        const QString value = ValueToText(12.5f, 1);
        const QString field = FormatByPoint(5, 1);
        // Reset before comparing, so a failure cannot leave German as the default for later tests.
        QLocale::setDefault(QLocale::c());
        // Full scale 25 at one decimal gives "25,0".
        QCOMPARE(title, QStringLiteral("OXY(25,0vol%)"));
        QCOMPARE(value, QStringLiteral("12,5"));
        QCOMPARE(field, QStringLiteral("  5.0")); // detector requests keep "."
    }

    void statusCodeShortText_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        // Short texts differ from ValueToText for some codes: -132 gives "Fail(Sens.)", not
        // "Fail(Sen.)".
        QTest::newRow("sensor failure differs") << -132 << "Fail(Sens.)";
        QTest::newRow("blank after the point") << -176 << "EL. ON";
        QTest::newRow("clear") << -172 << "CLR";
        // Some codes have no short text at all.
        QTest::newRow("N2 adjustment") << -181 << "";
        QTest::newRow("station") << -182 << "";
        QTest::newRow("no data") << -101 << "";
        // -121 and -118 swap roles compared with ValueToText: here -121 gives NODATA and -118
        // stars.
        QTest::newRow("raw DD DD") << -121 << "NODATA";
        QTest::newRow("raw FE FE") << -118 << "*****";
        QTest::newRow("system normal") << -158 << "NORMAL";
        QTest::newRow("not a code") << 5 << "";
    }
    void statusCodeShortText()
    {
        QFETCH(int, code);
        QFETCH(QString, text);
        QCOMPARE(StatusCodeShortText(code), text);
    }

    void valueOrOver_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<float>("fullScale");
        QTest::addColumn<QString>("expected");
        // Negative values and values above full scale become OVER; full scale itself is kept.
        QTest::newRow("below 0") << "-3" << 100.0f << "OVER";
        QTest::newRow("at full scale") << "100" << 100.0f << "100";
        QTest::newRow("above full scale") << "100.1" << 100.0f << "OVER";
        QTest::newRow("zero") << "0.0" << 100.0f << "0.0";
        // Text that is not a number passes through unchanged.
        QTest::newRow("status text") << "ALARM" << 100.0f << "ALARM";
        // A full scale of -101 gives dashes, whatever the text.
        QTest::newRow("no gas") << "5" << -101.0f << "-----";
    }
    void valueOrOver()
    {
        QFETCH(QString, text);
        QFETCH(float, fullScale);
        QFETCH(QString, expected);
        QCOMPARE(ValueOrOver(text, fullScale), expected);
    }

    void unitSuffix_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<float>("ratio");
        QTest::addColumn<float>("value");
        QTest::addColumn<QString>("overrideText");
        QTest::addColumn<QString>("expected");
        // Codes -173 to -175 with a nonzero ratio choose a fixed unit; other codes give nothing.
        QTest::newRow("ratio, LEL") << -173 << 2.0f << 5.0f << "" << " %LEL";
        QTest::newRow("ratio, ppm") << -174 << 2.0f << 5.0f << "" << " ppm";
        QTest::newRow("ratio, vol") << -175 << 2.0f << 5.0f << "" << " vol%";
        QTest::newRow("ratio, other code") << -101 << 2.0f << 5.0f << "" << "";
        // Ratio 0 falls back to the default passed last, " %LEL*".
        QTest::newRow("no ratio") << -173 << 0.0f << 5.0f << "" << " %LEL*";
        // The override text is used only when the value exceeds the full scale of 100 passed
        // below: 150 takes "ppm", 50 keeps the default.
        QTest::newRow("override above full scale") << -101 << 0.0f << 150.0f << "ppm" << " ppm";
        QTest::newRow("override within full scale") << -101 << 0.0f << 50.0f << "ppm" << " %LEL*";
    }
    void unitSuffix()
    {
        QFETCH(int, code);
        QFETCH(float, ratio);
        QFETCH(float, value);
        QFETCH(QString, overrideText);
        QFETCH(QString, expected);
        QCOMPARE(UnitSuffix(qint16(code), ratio, value, 100.0f, overrideText, QStringLiteral("%LEL*")), expected);
    }

    void gasTitle_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<float>("fullScale");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<int>("channel");
        QTest::addColumn<QString>("expected");
        // Full scale prints with the channel's decimals: 25 at 1 gives 25.0.
        QTest::newRow("oxygen") << "OXY" << 25.0f << 1 << 0 << "OXY(25.0vol%)";
        QTest::newRow("whole") << "H2S" << 30.0f << 0 << 0 << "H2S(30vol%)";
        // 10 decimals is out of range, so the scale prints in general form as 2.5.
        QTest::newRow("general form") << "CO" << 2.5f << 10 << 0 << "CO(2.5vol%)";
        // The name keeps its blanks, but a name made only of blanks gives the placeholder title.
        QTest::newRow("name untrimmed") << " CO " << 500.0f << 0 << 0 << " CO (500vol%)";
        QTest::newRow("blank name") << "   " << 25.0f << 1 << 0 << "----(---)";
        // Channel 5 gets an invalid QVariant from OneChannel.
        QTest::newRow("channel outside") << "OXY" << 25.0f << 1 << 5 << "----(---)";
    }
    void gasTitle()
    {
        QFETCH(QString, name);
        QFETCH(float, fullScale);
        QFETCH(int, decimals);
        QFETCH(int, channel);
        QFETCH(QString, expected);
        OneChannel src;
        src.name = name;
        src.unit = QStringLiteral("vol%");
        src.fullScale = fullScale;
        src.decimals = decimals;
        QCOMPARE(GasTitle(src, channel), expected);
    }
    void gasTitleText()
    {
        // A null source gives the placeholder title.
        QCOMPARE(GasTitle(nullptr, 0), QStringLiteral("----(---)"));
        // A negative full scale drops the number and keeps only the unit.
        QCOMPARE(GasTitleText(QStringLiteral("CO"), QStringLiteral("ppm"), -1.0f, 1), QStringLiteral("CO(ppm)"));
        QCOMPARE(GasTitleText(QStringLiteral("CO"), QStringLiteral("ppm"), 500.0f, 0), QStringLiteral("CO(500ppm)"));
        QCOMPARE(GasTitleText(QStringLiteral(" "), QStringLiteral("ppm"), 500.0f, 0), QStringLiteral("----(---)"));
    }

    void formatByPoint_data()
    {
        QTest::addColumn<float>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("expected");
        // Fixed width of five, right-aligned with blanks, always with "." as the point.
        QTest::newRow("one decimal") << 5.0f << 1 << "  5.0";
        QTest::newRow("two decimals") << 12.345f << 2 << "12.35";
        // Status codes give stars of the same width.
        QTest::newRow("status code") << -101.0f << 1 << "*****";
        // Text that is too long keeps its last five characters, dropping the leading 1.
        QTest::newRow("last five characters") << 123456.0f << 0 << "23456";
        QTest::newRow("decimals above 3 count as 0") << 42.0f << 4 << "   42";
        QTest::newRow("zero") << 0.0f << 0 << "    0";
    }
    void formatByPoint()
    {
        QFETCH(float, value);
        QFETCH(int, decimals);
        QFETCH(QString, expected);
        QCOMPARE(FormatByPoint(value, qint16(decimals)), expected);
    }

    void pointFormat_data()
    {
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("format");
        // "#0" plus one zero after the point for each decimal; above 9 or negative gives an empty
        // pattern.
        QTest::newRow("0") << 0 << "#0";
        QTest::newRow("3") << 3 << "#0.000";
        QTest::newRow("9") << 9 << "#0.000000000";
        QTest::newRow("10") << 10 << "";
        QTest::newRow("-101") << -101 << "";
    }
    void pointFormat()
    {
        QFETCH(int, decimals);
        QFETCH(QString, format);
        QCOMPARE(PointFormat(qint16(decimals)), format);
    }

    void textToValueCode_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<float>("value");
        // Words are matched ignoring case and surrounding blanks and map to status codes.
        QTest::newRow("number") << " 12.5" << 12.5f;
        QTest::newRow("over") << " over " << -107.0f;
        QTest::newRow("warning") << "Warn" << -103.0f;
        QTest::newRow("alarm abbreviation") << "ALR" << -104.0f;
        QTest::newRow("stel") << "STEL" << -105.0f;
        QTest::newRow("twa") << "twa" << -106.0f;
        QTest::newRow("normal") << "NORMAL" << -102.0f;
        // FAIL, MAX and MIN give 0, not -101.
        QTest::newRow("fail") << "FAIL" << 0.0f;
        QTest::newRow("max") << "MAX" << 0.0f;
        QTest::newRow("min") << "min" << 0.0f;
        // Stars and empty text give -101.
        QTest::newRow("stars") << "*****" << -101.0f;
        QTest::newRow("empty") << "" << -101.0f;
    }
    void textToValueCode()
    {
        QFETCH(QString, text);
        QFETCH(float, value);
        QCOMPARE(TextToValueCode(text), value);
    }

    void decimalCount_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("count");
        // Counts every character after the first point to the end, blanks included: "25.0 " gives
        // 2 and "1.2.3" gives 3.
        QTest::newRow("one") << "100.0" << 1;
        // No point gives 0.
        QTest::newRow("none") << " 2000" << 0;
        QTest::newRow("trailing blank counts") << "25.0 " << 2;
        QTest::newRow("from the first point") << "1.2.3" << 3;
    }
    void decimalCount()
    {
        QFETCH(QString, text);
        QFETCH(int, count);
        QCOMPARE(int(DecimalCount(text)), count);
    }

    void indexToStatusCode_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("code");
        // A list index maps to a status code: 0 gives -102, 40 gives -158, 60 gives -182.
        QTest::newRow("0 normal") << "0" << -102;
        QTest::newRow("6 end of warning") << "6" << -193;
        QTest::newRow("16 first failure") << "16" << -130;
        QTest::newRow("40 system normal") << "40" << -158;
        QTest::newRow("60 station") << "60" << -182;
        // Indices with no code, out of range or negative give -101; text that is not a number
        // gives 0.
        QTest::newRow("11 gap") << "11" << -101;
        QTest::newRow("61 above") << "61" << -101;
        QTest::newRow("255") << "255" << -101;
        QTest::newRow("-1") << "-1" << -101;
        QTest::newRow("not a number") << "x" << 0;
    }
    void indexToStatusCode()
    {
        QFETCH(QString, text);
        QFETCH(int, code);
        QCOMPARE(int(IndexToStatusCode(text)), code);
    }

    void alarmBitsToCode_data()
    {
        QTest::addColumn<int>("bits");
        QTest::addColumn<int>("code");
        // With several bits set a priority decides, shown in pairs: 0x0A holds STEL (0x08) and
        // ALARM (0x02), and STEL wins.
        QTest::newRow("STEL before ALARM") << 0x0A << -105;
        QTest::newRow("TWA before OVER") << 0x90 << -106;
        QTest::newRow("OVER before ALARM") << 0x82 << -107;
        QTest::newRow("ALARM before WARNING") << 0x03 << -104;
        QTest::newRow("WARNING") << 0x01 << -103;
        // 0x64 sets only bits outside these five, so it gives -101.
        QTest::newRow("bits without effect") << 0x64 << -101;
        QTest::newRow("none") << 0 << -101;
        // 255 sets every bit yet gives -101, so an erased byte is not read as an alarm.
        QTest::newRow("erased byte") << 255 << -101;
    }
    void alarmBitsToCode()
    {
        QFETCH(int, bits);
        QFETCH(int, code);
        QCOMPARE(int(AlarmBitsToCode(qint16(bits))), code);
    }

    void decodeRawValue()
    {
        // Words up to 53248 are plain numbers; above that the word is decoded, so 53249 gives
        // 50100 and 65535 gives 1278700.
        QCOMPARE(DecodeRawValue(53248), 53248.0f);
        QCOMPARE(DecodeRawValue(53249), 50100.0f);
        QCOMPARE(DecodeRawValue(65535), 1278700.0f);
    }

    void intervalToCode_data()
    {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<int>("code");
        // Known intervals map to codes; any other, such as 45 s, gets code 5, which maps back to
        // 300 s.
        QTest::newRow("10") << 10 << 0;
        QTest::newRow("180") << 180 << 4;
        QTest::newRow("300") << 300 << 5;
        QTest::newRow("600") << 600 << 6;
        QTest::newRow("45 other") << 45 << 5;
    }
    void intervalToCode()
    {
        QFETCH(int, seconds);
        QFETCH(int, code);
        QCOMPARE(int(IntervalToCode(qint16(seconds))), code);
    }

    void codeToInterval_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("seconds");
        QTest::newRow("0") << 0 << 10;
        QTest::newRow("3") << 3 << 60;
        QTest::newRow("6") << 6 << 600;
        // Unknown codes give 300 s, the same interval IntervalToCode falls back to.
        QTest::newRow("7 unknown") << 7 << 300;
        QTest::newRow("-1 unknown") << -1 << 300;
    }
    void codeToInterval()
    {
        QFETCH(int, code);
        QFETCH(int, seconds);
        QCOMPARE(int(CodeToInterval(qint16(code))), seconds);
    }

    void roundToStep_data()
    {
        QTest::addColumn<float>("value");
        QTest::addColumn<float>("step");
        QTest::addColumn<float>("expected");
        // Half to even applies to the quotient: 12.25/0.5 = 24.5 becomes 24, giving 12.0;
        // 12.75/0.5 = 25.5 becomes 26, giving 13.0.
        QTest::newRow("half to even down") << 12.25f << 0.5f << 12.0f;
        QTest::newRow("half to even up") << 12.75f << 0.5f << 13.0f;
        QTest::newRow("nearest") << 12.3f << 0.5f << 12.5f;
        // Negative results clamp to 0, and step 0 gives 0.
        QTest::newRow("below 0") << -1.0f << 0.5f << 0.0f;
        QTest::newRow("step 0") << 5.0f << 0.0f << 0.0f;
        // A quotient of 100000 does not fit in 16 bits but comes back whole.
        QTest::newRow("quotient beyond 16 bits") << 100000.0f << 1.0f << 100000.0f;
    }
    void roundToStep()
    {
        QFETCH(float, value);
        QFETCH(float, step);
        QFETCH(float, expected);
        QCOMPARE(RoundToStep(value, step), expected);
    }
    void roundToStepExtremes()
    {
        // A quotient beyond every integer range still gives a number.
        QVERIFY(!std::isnan(RoundToStep(3e38f, 0.001f)));
    }

    void gasInfoRecord()
    {
        RecordingInstrument inst;
        // The point count comes from the step text: 0.1 gives 1 here, and 1 in the next record
        // gives 0.
        QVERIFY(SetGasInfoRecord(QStringLiteral("OXY       x 25.0  0.1vol%"), inst, 0));
        // The setters run in this order, which the partial-failure test below depends on.
        QCOMPARE(inst.calls, QStringList({"name", "enabled", "full", "desit", "point", "unit"}));
        QCOMPARE(inst.name, QStringLiteral("OXY"));
        QVERIFY(inst.enabled);
        QCOMPARE(inst.fullScale, 25.0f);
        QCOMPARE(inst.desit, 0.1f);
        QCOMPARE(int(inst.point), 1);
        QCOMPARE(inst.unit, QStringLiteral("vol%"));

        QVERIFY(SetGasInfoRecord(QStringLiteral("CO          2000    1 ppm"), inst, 0));
        QCOMPARE(int(inst.point), 0);
        QCOMPARE(inst.unit, QStringLiteral("ppm"));

        // NoSensorRecord clears the channel: empty name, disabled, full scale and point -101, step
        // 0.
        QVERIFY(SetGasInfoRecord(NoSensorRecord, inst, 0));
        QCOMPARE(inst.name, QString());
        QVERIFY(!inst.enabled);
        QCOMPARE(inst.fullScale, -101.0f);
        QCOMPARE(inst.desit, 0.0f);
        QCOMPARE(int(inst.point), -101);
    }
    void gasInfoRecordBadNumber()
    {
        // A reading step that is not a number: name, flag and full scale
        // are already set, the rest keeps its old value.
        RecordingInstrument inst;
        // Returns false at the unreadable step, after three setters have already run.
        QVERIFY(!SetGasInfoRecord(QStringLiteral("H2S       x100.0  abcppm "), inst, 0));
        QCOMPARE(inst.calls, QStringList({"name", "enabled", "full"}));
        QCOMPARE(inst.fullScale, 100.0f);
        QCOMPARE(inst.desit, 1.0f);
        QCOMPARE(inst.unit, QStringLiteral("old"));
    }
};

KM_TEST_MAIN_CLASS(TestGasCommon)
#include "tst_GasCommon.moc"
