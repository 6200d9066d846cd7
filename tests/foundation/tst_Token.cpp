/*
 * Drives clsToken. Entries are added to the delimiter, quote and comment sets, and SetSource
 * splits a line into numbered token slots. TokenCount gives how many slots were filled, and
 * Tokens(TokenCount) holds the text after a comment character. The tests cover the splitting
 * rules, the ten-entry limit of each set, and the limits on token count and source length with the
 * exceptions they throw.
 */
#include "foundation/clsToken.h"
#include "support/TestRegistry.h"

#include <QTest>

class TestToken : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void split_data()
    {
        QTest::addColumn<QString>("delims");
        QTest::addColumn<QString>("quotes");
        QTest::addColumn<QString>("comments");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("tokens");
        QTest::addColumn<QString>("tail"); // Tokens(TokenCount) after the split

        const QString tab = QStringLiteral("\t");
        // Runs of delimiters and a trailing delimiter make no empty tokens.
        QTest::newRow("runs of delimiters") << tab << "" << "" << "a\t\tb\t" << QStringList{"a", "b"} << "";
        QTest::newRow("empty field between commas") << "," << "" << "" << "1,,2" << QStringList{"1", "2"} << "";
        // The quote characters are not part of the token, and a delimiter between them stays in
        // it.
        QTest::newRow("quoted delimiter") << tab << "'" << "" << "'x\ty'" << QStringList{"x\ty"} << "";
        QTest::newRow("two quotes give one empty token") << tab << "'" << "" << "''" << QStringList{""} << "";
        // In "ab'cd'ef" the text before the opening quote is dropped, and the text after the
        // closing quote becomes the next token.
        QTest::newRow("text before a quote is lost") << tab << "'" << "" << "ab'cd'ef" << QStringList{"cd", "ef"}
                                                     << "";
        QTest::newRow("comment tail is uncounted") << tab << "'" << ";" << "key\tvalue;note" << QStringList{"key"}
                                                   << "note";
        QTest::newRow("comment at the start") << tab << "'" << ";" << ";rest of line" << QStringList{}
                                              << "rest of line";
        QTest::newRow("comment inside quotes") << tab << "'" << ";" << "k\t'a;b'" << QStringList{"k", "a;b"} << "";
        QTest::newRow("nothing configured") << "" << "" << "" << "a b,c" << QStringList{"a b,c"} << "";
        QTest::newRow("empty source") << tab << "" << "" << "" << QStringList{} << "";
        QTest::newRow("unterminated quote is the last token") << tab << "'" << "" << "a\t'bc" << QStringList{"a", "bc"}
                                                              << "";
        // When one character is in both sets, the comment wins: "a;b" yields no tokens and "b" as
        // its tail.
        QTest::newRow("delimiter that is also a comment") << ";" << "" << ";" << "a;b" << QStringList{} << "b";
        // Set entries are compared one character at a time, so a two-character entry matches
        // nothing.
        QTest::newRow("multi-character entry never matches") << "ab" << "" << "" << "xaby" << QStringList{"xaby"}
                                                             << "";
    }
    void split()
    {
        QFETCH(QString, delims);
        QFETCH(QString, quotes);
        QFETCH(QString, comments);
        QFETCH(QString, line);
        QFETCH(QStringList, tokens);
        QFETCH(QString, tail);
        clsToken t;
        // Each column is one entry of its set.
        if (!delims.isEmpty())
            t.AddDelimiters(delims);
        if (!quotes.isEmpty())
            t.AddStrings(quotes);
        if (!comments.isEmpty())
            t.AddComments(comments);
        // Splitting happens here; the sets must be filled before this call.
        t.SetSource(line);
        QStringList got;
        for (int i = 0; i < t.TokenCount(); ++i)
            got << t.Tokens(i);
        QCOMPARE(got, tokens);
        // The comment tail is read from the slot just past the last token.
        QCOMPARE(t.Tokens(t.TokenCount()), tail);
        QCOMPARE(t.Source(), line);
    }

    void slotsKeepEarlierText()
    {
        clsToken t;
        t.AddDelimiters(QStringLiteral("\t"));
        t.SetSource(QStringLiteral("a\tb\tc"));
        // The second split writes only slot 0, and slot 1 keeps "b" from the first. So callers
        // must read only below TokenCount.
        t.SetSource(QStringLiteral("x"));
        QCOMPARE(t.TokenCount(), qint16(1));
        QCOMPARE(t.Tokens(0), QStringLiteral("x"));
        QCOMPARE(t.Tokens(1), QStringLiteral("b"));
    }

    void characterSets()
    {
        clsToken t;
        for (int i = 0; i < 3; ++i)
            t.AddDelimiters(QString(QChar('0' + i)));
        // Setting an entry beyond the three added does nothing, so "x" does not split "axb".
        t.SetDelimiters(9, QStringLiteral("x"));
        QCOMPARE(t.Delimiters(9), QString()); // beyond the count
        t.SetSource(QStringLiteral("axb"));
        QCOMPARE(t.TokenCount(), qint16(1));
        for (int i = 3; i < 10; ++i)
            t.AddDelimiters(QStringLiteral("y"));
        QCOMPARE(t.Delimiters(9), QStringLiteral("y")); // the tenth add overwrote entry 9
        t.AddDelimiters(QStringLiteral("z"));           // an eleventh changes nothing
        t.SetSource(QStringLiteral("azb"));
        QCOMPARE(t.TokenCount(), qint16(1));
        // Clearing empties every entry, so "0" no longer splits "a0b".
        t.ClearDelimiters();
        QCOMPARE(t.Delimiters(0), QString());
        t.SetSource(QStringLiteral("a0b"));
        QCOMPARE(t.TokenCount(), qint16(1));
    }

    void tokenLimits()
    {
        clsToken t;
        t.AddDelimiters(QStringLiteral(","));
        QStringList parts;
        // 51 pieces, "0" to "50", is the most SetSource accepts.
        for (int i = 0; i < 51; ++i)
            parts << QString::number(i);
        t.SetSource(parts.join(QLatin1Char(',')));
        QCOMPARE(t.TokenCount(), qint16(51));
        QCOMPARE(t.Tokens(49), QStringLiteral("49"));
        QCOMPARE(t.Tokens(50), QString());
        QCOMPARE(t.Tokens(-1), QString());

        parts << QStringLiteral("51");
        // A 52nd token throws, and the count from the previous split stays at 51.
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, t.SetSource(parts.join(QLatin1Char(','))));
        QCOMPARE(t.TokenCount(), qint16(51));
        // SetTokens accepts indexes up to 50 and throws above that.
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, t.SetTokens(51, QStringLiteral("x")));
        t.SetTokens(50, QStringLiteral("x"));

        // A source of 32768 characters, one more than the largest qint16, throws overflow_error
        // and leaves the count at zero.
        QVERIFY_THROWS_EXCEPTION(std::overflow_error, t.SetSource(QString(32768, QLatin1Char('a'))));
        QCOMPARE(t.TokenCount(), qint16(0));
    }
};

KM_TEST_MAIN_CLASS(TestToken)
#include "tst_Token.moc"
