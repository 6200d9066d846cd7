/*
 * Checks the text resources. ExpandText's "~" placeholder rules are tested first. Then come
 * lookups of numbered texts in English and Japanese and model-name substitution in
 * ResTextForModel. Last, every string-table entry is checked for ascending ids and for matching
 * placeholders in its two languages. init puts the language back to English before each test,
 * because several tests switch to Japanese. cleanupTestCase returns it to the system language.
 */
#include "foundation/ResText.h"
#include "foundation/StringTable.h"
#include "foundation/modDate.h"
#include "support/TestRegistry.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QTest>

using namespace modMain;

namespace {
// Collects each "~" with the character after it, lower-cased so that ~c and ~C count alike. The
// list is sorted so the two languages may place arguments in different orders. For example, "a~1
// ~~" gives "~1" then "~~".
QStringList Placeholders(const QString &text)
{
    QStringList found;
    static const QRegularExpression re(QStringLiteral("~."));
    for (auto it = re.globalMatch(text); it.hasNext();)
        found << it.next().captured().toLower();
    found.sort();
    return found;
}
} // namespace

class TestResText : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { SetLanguage(Language::English); }
    void cleanupTestCase() { SetLanguage(Language::System); }

    void expand_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QVariantList>("args");
        QTest::addColumn<QString>("expected");
        // A placeholder with no argument expands to nothing, not to its own text.
        QTest::newRow("missing argument") << "New Data! Name - ~1" << QVariantList{} << "New Data! Name - ";
        QTest::newRow("one argument") << "New Data! Name - ~1" << QVariantList{QStringLiteral("Alarm Trend")}
                                      << "New Data! Name - Alarm Trend";
        QTest::newRow("~2 beyond the arguments") << "[~1|~2]" << QVariantList{QStringLiteral("a")} << "[a|]";
        QTest::newRow("order swapped") << "~2 on ~1" << QVariantList{QStringLiteral("PC"), QStringLiteral("me")}
                                       << "me on PC";
        // ~0 never takes an argument, even when one is supplied.
        QTest::newRow("~0 is empty") << "a~0b" << QVariantList{QStringLiteral("x")} << "ab";
        // With nine arguments, ~9 takes the ninth, so numbering is one-based.
        QTest::newRow("~9") << "~9" << QVariantList{1, 2, 3, 4, 5, 6, 7, 8, 9} << "9";
        QTest::newRow("~c and ~C") << "a~cb~C" << QVariantList{} << "a\r\nb\r\n";
        QTest::newRow("~t and ~T") << "a~tb~T" << QVariantList{} << "a\tb\t";
        QTest::newRow("~x dropped") << "a~xb" << QVariantList{} << "ab";
        QTest::newRow("~~ dropped") << "a~~b" << QVariantList{} << "ab";
        QTest::newRow("trailing ~") << "ab~" << QVariantList{} << "ab";
        // Argument text is inserted as it is; the ~ sequences inside it are not expanded again.
        QTest::newRow("argument not expanded") << "<~1>" << QVariantList{QStringLiteral("~1~c~2")} << "<~1~c~2>";
        // A float is written with seven significant digits, so 12.3f prints as "12.3" rather than
        // as its longer double value.
        QTest::newRow("float 7 digits") << "~1" << QVariantList{QVariant(12.3f)} << "12.3";
        QTest::newRow("double") << "~1" << QVariantList{QVariant(0.5)} << "0.5";
        QTest::newRow("whole number") << "~1" << QVariantList{QVariant(-101)} << "-101";
        QTest::newRow("Boolean") << "~1" << QVariantList{QVariant(true)} << "True";
        QTest::newRow("date-time")
            << "Date = ~1" << QVariantList{QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7))}
            << QStringLiteral("Date = ") + modDate::GeneralDate(modDate::MakeDate(2026, 3, 4, 5, 6, 7));
    }
    void expand()
    {
        QFETCH(QString, text);
        QFETCH(QVariantList, args);
        QFETCH(QString, expected);
        QCOMPARE(ExpandText(text, args), expected);
    }

    void lookups()
    {
        QCOMPARE(ResText(2001), QStringLiteral("New Data! Name - "));
        QCOMPARE(ResText(2001, "Interval Trend"), QStringLiteral("New Data! Name - Interval Trend"));
        QCOMPARE(ResText(300, "PC1", "user"), QStringLiteral("A data base is being used for user on PC1."));
        QCOMPARE(ResText(6020, "a", "b"), QStringLiteral("a\tb\t\t ... FAIL."));
        QVERIFY(ResText(5401).endsWith(QLatin1String("\r\n")));
        SetLanguage(Language::Japanese);
        // After switching, the same id returns the Japanese text with both arguments filled in.
        QCOMPARE(ResText(300, "PC1", "user"), QStringLiteral("ﾃﾞｰﾀﾍﾞｰｽがPC1のuserに使用されています。"));
    }

    void languageMarker_data()
    {
        QTest::addColumn<int>("lang");
        QTest::addColumn<QString>("marker");
        QTest::newRow("English") << int(Language::English) << "EN";
        QTest::newRow("Japanese") << int(Language::Japanese) << "JP";
    }
    void languageMarker()
    {
        QFETCH(int, lang);
        QFETCH(QString, marker);
        SetLanguage(Language(lang));
        // Text 101 names the active table, so it shows which language SetLanguage chose.
        QCOMPARE(ResText(101), marker);
    }

    void missingId()
    {
        QVERIFY(!HasText(4242));
        // A missing id gives an empty string from both lookups, with or without arguments.
        QCOMPARE(ResText(4242, "x"), QString());
        QCOMPARE(ResTextForModel(4242, QStringLiteral("FUMELINE")), QString());
        // The label row that only the Japanese table holds.
        QVERIFY(!HasText(9100));
        // HasText follows the active language: 9100 exists only in the Japanese table.
        SetLanguage(Language::Japanese);
        QVERIFY(HasText(9100));
    }

    void forModel_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("expected");
        QTest::newRow("custom model") << "FUMELINE" << "FUMELINE Start Automatic Download.\r\n";
        QTest::newRow("same model") << "KM-7160" << "KM-7160 Start Automatic Download.\r\n";
        // Some model names leave the stock name in the text. The comparison is case-sensitive, so
        // the lower-case spelling of that same name is substituted.
        QTest::newRow("sister model kept") << "KM-7180" << "KM-7160 Start Automatic Download.\r\n";
        QTest::newRow("case differs") << "km-7180" << "km-7180 Start Automatic Download.\r\n";
    }
    void forModel()
    {
        QFETCH(QString, model);
        QFETCH(QString, expected);
        QCOMPARE(ResTextForModel(5401, model), expected);
    }
    void forModelEveryOccurrence()
    {
        // Text 5522 names the model twice.
        const QString t = ResTextForModel(5522, QStringLiteral("X-1"), QStringLiteral("now"));
        // Both places that name the model are replaced, and the second argument still fills its
        // own placeholder.
        QVERIFY(!t.contains(QLatin1String("KM-7160")));
        QVERIFY(t.contains(QLatin1String("X-1 No response. Date = now")));
    }

    // Every id has an English and a Japanese text with the same placeholders.
    void tableComplete_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("japanese");
        int previous = 0;
        for (const StringEntry &e : StringTable()) {
            // Failing here stops data collection at the first id that is not greater than the one
            // before it.
            QVERIFY2(e.id > previous, "ids ascending and unique");
            previous = e.id;
            QTest::addRow("%d", int(e.id)) << int(e.id) << QString::fromUtf8(e.english) << QString::fromUtf8(e.japanese);
        }
    }
    void tableComplete()
    {
        QFETCH(int, id);
        QFETCH(QString, english);
        QFETCH(QString, japanese);
        QVERIFY(!japanese.isEmpty());
        // The English text of this row is empty, so the placeholder comparison is skipped for it.
        if (id == 9100) // label row of the Japanese table only
            return;
        QVERIFY(!english.isEmpty());
        QCOMPARE(Placeholders(japanese), Placeholders(english));
    }
};

KM_TEST_MAIN_CLASS(TestResText)
#include "tst_ResText.moc"
