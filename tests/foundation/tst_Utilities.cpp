/*
 * Checks small helpers across modMain, modRunLength and modPassword. Key filters are tested for
 * ids and lists, along with id-text and digit tests and filling empty text by kind. Keys are split
 * into a leading number and a last word, and event dates are formatted. Gas titles are split
 * according to the locale, and platform answers are checked. Run-length decoding and password
 * hashing are tested last. Tests that change the default QLocale or the program password setting
 * put them back, so later tests start from the same state.
 */
#include "foundation/ProgramSettings.h"
#include "foundation/modDate.h"
#include "foundation/modPassword.h"
#include "foundation/modRunLength.h"
#include "foundation/modUtilities.h"
#include "platform/PlatformInfo.h"
#include "support/TestRegistry.h"

#include <QLocale>
#include <QRegularExpression>
#include <QTest>

#include <cmath>

using namespace modMain;

class TestUtilities : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void keyFilters_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("idKey");
        QTest::addColumn<bool>("listKey");
        // "a" and "*" pass for ids but not lists, and "/" the reverse. Blank, digits, capitals and
        // backspace pass both, while tab, enter and "_" pass neither.
        QTest::newRow("a") << int('a') << true << false;
        QTest::newRow("*") << int('*') << true << false;
        QTest::newRow("/") << int('/') << false << true;
        QTest::newRow("Z") << int('Z') << true << true;
        QTest::newRow("7") << int('7') << true << true;
        QTest::newRow("blank") << int(' ') << true << true;
        QTest::newRow("backspace") << 8 << true << true;
        QTest::newRow("tab") << 9 << false << false;
        QTest::newRow("enter") << 13 << false << false;
        QTest::newRow("_") << int('_') << false << false;
    }
    void keyFilters()
    {
        QFETCH(int, key);
        QFETCH(bool, idKey);
        QFETCH(bool, listKey);
        QCOMPARE(FilterIdKey(qint16(key)), idKey);
        QCOMPARE(FilterListKey(qint16(key)), listKey);
    }

    void textRoutines()
    {
        // Empty text counts as a valid id, while lower-case letters do not.
        QVERIFY(IsValidIdText(QString()));
        QVERIFY(IsValidIdText(QStringLiteral("AB-01/2")));
        QVERIFY(!IsValidIdText(QStringLiteral("ab")));
        QVERIFY(IsDigitsOnly(QStringLiteral("0123")));
        QVERIFY(IsDigitsOnly(QString()));
        QVERIFY(!IsDigitsOnly(QStringLiteral("12a")));
        // With two characters or fewer, the result is empty.
        QCOMPARE(DropLastTwo(QStringLiteral("ab")), QString());
        QCOMPARE(DropLastTwo(QStringLiteral("abc")), QStringLiteral("a"));
    }

    void emptyAsDashes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("result");
        // Blank-only text counts as empty. Kinds 2 and 3 give twenty dashes, 0 gives sixteen and 4
        // gives "*", while kind 1 only trims.
        QTest::newRow("blanks, serial") << "   " << 2 << QString(20, '-');
        QTest::newRow("trimmed station") << " ST01 " << 1 << "ST01";
        QTest::newRow("empty user") << "" << 0 << QString(16, '-');
        QTest::newRow("empty dummy serial") << "" << 3 << QString(20, '-');
        QTest::newRow("empty folder") << "" << 4 << "*";
    }
    void emptyAsDashes()
    {
        QFETCH(QString, text);
        QFETCH(int, kind);
        QFETCH(QString, result);
        QCOMPARE(EmptyAsDashes(text, kind), result);
    }

    void keys_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<qint64>("number");
        QTest::addColumn<QString>("lastWord");
        QTest::newRow("sequence and kind") << "123 G" << qint64(123) << "G";
        QTest::newRow("empty") << "" << qint64(0) << "";
        QTest::newRow("three words") << "12 a G" << qint64(12) << "G";
        QTest::newRow("trailing blank") << "12 a G " << qint64(12) << "G";
        QTest::newRow("no blank") << "G" << qint64(0) << "G";
        // A single word is both the number and the last word.
        QTest::newRow("number without blank") << "45" << qint64(45) << "45";
        QTest::newRow("blanks only") << "   " << qint64(0) << "";
        // 9007199254740993 cannot be held exactly by a double, yet it must come back exact.
        QTest::newRow("key past 32 bits") << "4294967301 G" << qint64(4294967301) << "G";
        QTest::newRow("key past 53 bits") << "9007199254740993 G" << qint64(9007199254740993) << "G";
        // 2.5 rounds half to even, giving 2. A number too large for 64 bits gives 0, though the
        // last word is still found.
        QTest::newRow("fraction rounds half to even") << "2.5 G" << qint64(2) << "G";
        QTest::newRow("beyond 64 bits") << "99999999999999999999 G" << qint64(0) << "G";
    }
    void keys()
    {
        QFETCH(QString, key);
        QFETCH(qint64, number);
        QFETCH(QString, lastWord);
        QCOMPARE(LeadingNumber(key), number);
        QCOMPARE(LastWord(key), lastWord);
    }

    void eventDates()
    {
        const double d = modDate::MakeDate(2026, 3, 4, 5, 6, 7);
        // The first code gives dashes whatever the date. The second gives asterisks even for an
        // empty or NaN date, while FormatEventDate2 prints that date as month/day and time.
        QCOMPARE(FormatEventDate(-118.0f, d), QStringLiteral("-----"));
        QCOMPARE(FormatEventDate(-118.0f, modDate::EmptyImageDate), QStringLiteral("-----"));
        QCOMPARE(FormatEventDate(-104.0f, modDate::EmptyImageDate), QStringLiteral("*****"));
        QCOMPARE(FormatEventDate(-104.0f, std::nan("")), QStringLiteral("*****"));
        QCOMPARE(FormatEventDate2(-104.0f, d), QStringLiteral("03/04 05:06:07"));
    }

    void splitNameAndNumber_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("number");
        // The number is taken out of the parenthesis and the rest is joined back: "OXY(25.0vol%)"
        // gives "OXY(vol%)" and "25.0".
        QTest::newRow("gas title") << "C" << "OXY(25.0vol%)" << "OXY(vol%)" << "25.0";
        QTest::newRow("no parenthesis") << "C" << "12ab" << "ab" << "12";
        QTest::newRow("decimal comma") << "de_DE" << "H2S(12,5ppm)" << "H2S(ppm)" << "12,5";
        // Under a comma locale the point ends the number, so "12" is taken and ".5" stays in the
        // name.
        QTest::newRow("point under comma locale") << "de_DE" << "H2S(12.5ppm)" << "H2S(.5ppm)" << "12";
    }
    void splitNameAndNumber()
    {
        QFETCH(QString, locale);
        QFETCH(QString, text);
        QFETCH(QString, name);
        QFETCH(QString, number);
        // The default is restored before any QCOMPARE, because a failing compare returns at once
        // and would leave the locale changed.
        const QLocale saved;
        QLocale::setDefault(QLocale(locale));
        QString n, num;
        SplitNameAndNumber(text, n, num);
        QLocale::setDefault(saved);
        QCOMPARE(n, name);
        QCOMPARE(num, number);
    }

    void platformAnswers()
    {
        const QLocale saved;
        QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
        QCOMPARE(GetDecimalSeparator(), QLatin1Char(','));
        QVERIFY(UsesDecimalComma());
        QLocale::setDefault(QLocale::c());
        QVERIFY(!UsesDecimalComma());
        QLocale::setDefault(saved);

        QCOMPARE(GetUserLocaleInfo(LOCALE_ICALENDARTYPE), QStringLiteral("1"));
        // MakeLanguageId(0, 1) puts sub-language 1 above ten bits, 1 << 10 = 0x400, and
        // MakeLocaleId keeps that value.
        QCOMPARE(MakeLocaleId(MakeLanguageId(0, 1)), 0x0400u);
        DetectWindowsVersion();
        QCOMPARE(OsKind, 0);

        // The GUID text is lower-case hex in 8-4-4-4-12 groups, and a second call gives a
        // different one.
        const QString g = km::NewGuidText();
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$"))
                    .match(g)
                    .hasMatch());
        QVERIFY(km::NewGuidText() != g);
    }

    void runLength_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("hex");
        QTest::newRow("two symbols") << "$%" << "0102";
        QTest::newRow("FF FE") << "\"'" << "FFFE";
        QTest::newRow("pair and symbol") << "12#" << "12D1";
        QTest::newRow("pair digits above 9") << "?:!" << "FA00";
        // A count character before a symbol pair repeats it, here three times, while "@" gives
        // nothing. Control characters are skipped and unpaired leftovers are dropped.
        QTest::newRow("count 3") << "C$$" << "010101010101";
        QTest::newRow("count 0") << "@$$" << "";
        QTest::newRow("count applies once") << "B$$%%" << "010101010202";
        QTest::newRow("symbol without byte") << "$(%" << "0102";
        QTest::newRow("control characters skipped") << "$\r\n%" << "0102";
        QTest::newRow("leftover digits dropped") << "$%&" << "0102";
        QTest::newRow("pair at the end") << "$%1" << "0102";
        QTest::newRow("pair with a bad second") << "1$%&" << "0102";
    }
    void runLength()
    {
        QFETCH(QString, text);
        QFETCH(QString, hex);
        QCOMPARE(modRunLength::DecodeRunLength(text), hex);
    }
    void runLengthTwoCountCharacters()
    {
        // Two count characters in a row make one larger count, here 65 repeats of the pair.
        QCOMPARE(modRunLength::DecodeRunLength(QStringLiteral("AA$$")), QStringLiteral("0101").repeated(65));
    }

    void pbkdf2KnownAnswers()
    {
        const QByteArray p("password"), s("salt");
        // Fixed expected 32-byte outputs of PBKDF2-HMAC-SHA256 for one and for two iterations.
        QCOMPARE(modPassword::Pbkdf2Sha256(p, s, 1, 32).toHex(),
                 QByteArray("120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b"));
        QCOMPARE(modPassword::Pbkdf2Sha256(p, s, 2, 32).toHex(),
                 QByteArray("ae4d0c95af6b46d32d0adff928f06dd02a303f8ef3c251dfd6e2d85a95474c43"));
    }

    void passwordRecords()
    {
        const QString rec = modPassword::HashPassword(QStringLiteral("Secret"));
        QVERIFY(modPassword::IsHashRecord(rec));
        // The record holds neither the password nor a tab, quote or semicolon.
        QVERIFY(!rec.contains(QLatin1String("Secret"), Qt::CaseInsensitive));
        QVERIFY(!rec.contains(QLatin1Char('\t')) && !rec.contains(QLatin1Char('\'')) && !rec.contains(QLatin1Char(';')));
        // Verification ignores letter case: "sECRET" matches the record made from "Secret".
        QVERIFY(modPassword::VerifyPassword(QStringLiteral("sECRET"), rec));
        QVERIFY(!modPassword::VerifyPassword(QStringLiteral("Secret1"), rec));
        // A malformed record never verifies.
        QVERIFY(!modPassword::VerifyPassword(QStringLiteral("Secret"), QStringLiteral("PBKDF2$sha256$x$$")));
        // Each hash gets a fresh salt, so hashing the same password twice gives different records.
        QVERIFY(rec != modPassword::HashPassword(QStringLiteral("Secret"))); // fresh salt

        Settings().ProgramPassword.clear();
        // With no stored password, the default text is accepted, in upper case too.
        QVERIFY(modPassword::CheckProgramPassword(modPassword::DefaultPasswordText().toUpper()));
        modPassword::EnsureProgramPassword();
        // EnsureProgramPassword stores a hash record, which still accepts the default text.
        QVERIFY(modPassword::IsHashRecord(Settings().ProgramPassword));
        QVERIFY(modPassword::CheckProgramPassword(modPassword::DefaultPasswordText()));
        // Clearing the setting leaves it as the test found it.
        Settings().ProgramPassword.clear();
    }
};

KM_TEST_MAIN_CLASS(TestUtilities)
#include "tst_Utilities.moc"
