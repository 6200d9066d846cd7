/*
 * Checks the helpers that build, check, log and mask the detector's serial frames, and two text
 * parsers, without any port or emulator. Each data-driven test has a _data companion whose rows
 * QTest runs one at a time through the method of the same name. A built frame is STX, the address
 * 0001, the text, ETX, two check characters and the chosen end byte. Logging and masking are
 * checked together by feeding the masked frame to FrameToLogText and comparing the log text.
 */
#include "link/KmifFrames.h"
#include "link/modHexSingle.h"
#include "support/TestRegistry.h"

#include <QTest>

#include <cstring>

using namespace KmifFrame;

class TestFrames : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void buildFrame_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<char>("end");
        QTest::addColumn<QByteArray>("frame");
        QTest::newRow("identify") << QByteArray("RC,R,") << EOT << QByteArray("\x02" "0001RC,R,\x03" "FB\x04");
        // The row name says the bytes sum to a multiple of 256, and the expected check characters
        // are 00.
        QTest::newRow("sum multiple of 256") << QByteArray("XP,W,00AB") << EOT << QByteArray("\x02" "0001XP,W,00AB\x03" "00\x04");
        QTest::newRow("block request") << QByteArray("EP,R,000A") << EOT << QByteArray("\x02" "0001EP,R,000A\x03" "2A\x04");
        QTest::newRow("ack frame") << QByteArray("EF,R,\x06") << ETB << QByteArray("\x02" "0001EF,R,\x06\x03" "FF\x17");
    }
    void buildFrame()
    {
        QFETCH(QByteArray, text);
        QFETCH(char, end);
        QFETCH(QByteArray, frame);
        QCOMPARE(BuildFrame(text, end), frame);
        QVERIFY(ChecksumMatches(frame));
        QByteArray broken = frame;
        // The byte before the end byte is the second check character; it becomes 1 if it was 0 and
        // 0 otherwise, so the checksum always differs, e.g. FB becomes F0.
        broken[broken.size() - 2] = broken.at(broken.size() - 2) == '0' ? '1' : '0';
        QVERIFY(!ChecksumMatches(broken));
    }
    // STX 1 + address 4 + "RC,R," 5 + ETX 1 + check characters 2 + EOT 1 = 14.
    void identifyFrameIsFourteenCharacters() { QCOMPARE(BuildFrame("RC,R,", EOT).size(), 14); }

    void frameEnd()
    {
        // Each case expects the second argument back, including when every argument is zero.
        QCOMPARE(FindFrameEnd(12, 7, 0), 7);
        QCOMPARE(FindFrameEnd(0, 9, 0), 9);
        QCOMPARE(FindFrameEnd(0, 0, 0), 0);
    }
    void continuation()
    {
        QCOMPARE(ContinuationText(BuildFrame("EF,R,", EOT), ACK), QByteArray("EF,R,\x06"));
        QCOMPARE(ContinuationText(BuildFrame("EF,R,", EOT), NAK), QByteArray("EF,R,\x15"));
        // Unlike the two rows above, the text's last two characters "01" do not appear before the
        // reply byte here.
        QCOMPARE(ContinuationText(BuildFrame("IH,R,0001", EOT), ACK), QByteArray("IH,R,00\x06"));
    }
    void logText()
    {
        // One frame, one log line: CR and LF are named like the others.
        QCOMPARE(FrameToLogText(QByteArray("\x02" "0001A\rB\n\x01\x03" "00\x04")),
                 QStringLiteral("[STX]0001A[CR]B[LF][01][ETX]00[EOT]"));
        // STX, 0x80 and 0x1F are dropped, while DEL (0x7F) and '~' are kept.
        QCOMPARE(StripControlChars(QByteArray("\x02" "a\x7f\x80~\x1f")), QByteArray("a\x7f~"));
    }
    // While a password request is the one sent last, nothing after the head
    // of its answer is logged, however noise spoilt the head.
    void passwordMasked_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<QString>("log");
        // The password read request counts as the one sent last; the unrelated request serves the
        // late-reply rows.
        const QByteArray read = BuildFrame("MP,R,", EOT);
        const QByteArray other = BuildFrame("XP,R,", EOT);
        QTest::newRow("read reply") << read << BuildFrame("MP,R,1,4321", EOT) << QStringLiteral("[STX]0001MP,R,****[ETX]**[EOT]");
        QTest::newRow("multi-line reply") << read << BuildFrame("MP,R,1\r4321", EOT) << QStringLiteral("[STX]0001MP,R,****[ETX]**[EOT]");
        QTest::newRow("write") << BuildFrame("MP,W,0,4321", EOT) << BuildFrame("MP,W,0,4321", EOT)
                               << QStringLiteral("[STX]0001MP,W,****[ETX]**[EOT]");
        // A stray CR ahead of STX is named as usual and not starred.
        QTest::newRow("byte before STX") << read << QByteArray("\r") + BuildFrame("MP,R,1,4321", EOT)
                                         << QStringLiteral("[CR][STX]0001MP,R,****[ETX]**[EOT]");
        // Two stray digits still show as four stars, so the star count never gives away a length.
        QTest::newRow("digits before STX") << read << QByteArray("43") + BuildFrame("MP,R,1,4321", EOT)
                                           << QStringLiteral("****[STX]0001MP,R,****[ETX]**[EOT]");
        QTest::newRow("STX lost") << read << BuildFrame("MP,R,1,4321", EOT).mid(1) << QStringLiteral("0001MP,R,****[ETX]**[EOT]");
        // A frame that lost its head shows its control characters alone: no
        // head is guessed from what its bytes look like.
        QTest::newRow("head lost") << read << BuildFrame("4321", EOT) << QStringLiteral("[STX]****[ETX]**[EOT]");
        QTest::newRow("head lost after a letter") << read << BuildFrame("P4321", EOT) << QStringLiteral("[STX]****[ETX]**[EOT]");
        QTest::newRow("head lost, letter password") << read << BuildFrame("KWJQ", EOT) << QStringLiteral("[STX]****[ETX]**[EOT]");
        QTest::newRow("head lost, letters and a comma") << read << BuildFrame("1,KWJQ", EOT)
                                                        << QStringLiteral("[STX]****[ETX]**[EOT]");
        QTest::newRow("STX and address lost, letter password") << read << QByteArray("KWJQ\x03" "5A\x04")
                                                               << QStringLiteral("****[ETX]**[EOT]");
        QTest::newRow("STX and address lost, digit password") << read << QByteArray("7391\x03" "5A\x04")
                                                              << QStringLiteral("****[ETX]**[EOT]");
        QTest::newRow("STX and address lost, a head after them") << read << QByteArray("MP,R,1,KWJQ\x03" "5A\x04")
                                                                 << QStringLiteral("****[ETX]**[EOT]");
        QTest::newRow("head lost, control characters kept") << read << QByteArray("KW\rJQ\x11\x03" "5A\x04")
                                                            << QStringLiteral("****[CR]****[11][ETX]**[EOT]");
        // DEL has no bracketed name and passes into the log as it is, yet the rest is starred.
        QTest::newRow("DEL in the head") << read << BuildFrame("M\x7fP,R,1,4321", EOT)
                                         << QStringLiteral("[STX]0001M\x7fP,R,****[ETX]**[EOT]");
        // A command with a digit in it is still taken as a head.
        QTest::newRow("command with a digit") << read << BuildFrame("S1,W,4321", EOT) << QStringLiteral("[STX]0001S1,W,****[ETX]**[EOT]");
        // With ETX lost the stars run up to EOT and no check characters are shown.
        QTest::newRow("ETX lost") << read << QByteArray("\x02" "0001MP,R,1,4321\x04") << QStringLiteral("[STX]0001MP,R,****[EOT]");
        // A late answer to a password request, after another request went out.
        QTest::newRow("late reply") << other << BuildFrame("MP,R,1,4321", EOT) << QStringLiteral("[STX]0001MP,R,****[ETX]**[EOT]");
        // A control byte inside the head is named [11], and the password after it is still
        // starred.
        QTest::newRow("late reply, control in the head") << other << BuildFrame("M\x11P,R,1,4321", EOT)
                                                         << QStringLiteral("[STX]0001M[11]P,R,****[ETX]**[EOT]");
        // The expected text is the unmasked log of the same frame, so MaskSecrets must leave it
        // untouched.
        QTest::newRow("other frame untouched") << other << BuildFrame("XP,W,1,4321", EOT)
                                               << FrameToLogText(BuildFrame("XP,W,1,4321", EOT));
    }
    void passwordMasked()
    {
        QFETCH(QByteArray, request);
        QFETCH(QByteArray, frame);
        QFETCH(QString, log);
        // MaskSecrets is given both the incoming frame and the request sent last.
        QCOMPARE(FrameToLogText(MaskSecrets(frame, request)), log);
    }
    // A password value the program knows is starred in any frame, with the
    // check characters that would give it away.
    void knownPasswordHidden()
    {
        const QList<QByteArray> known{"7391"};
        // Only the known value is starred, and the "1," before it stays readable, unlike the
        // head-based masking above.
        QCOMPARE(FrameToLogText(MaskFrame(BuildFrame("MQ,R,1,7391", EOT), false, known)),
                 QStringLiteral("[STX]0001MQ,R,1,****[ETX]**[EOT]"));
        const QByteArray other = BuildFrame("XP,R,0003", EOT);
        // A frame without any known value comes back unchanged, byte for byte.
        QCOMPARE(MaskFrame(other, false, known), other);
    }
    void hexToSingle_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<quint32>("bits");
        QTest::newRow("pi") << "40490FDB" << true << 0x40490FDBu;
        QTest::newRow("0.1") << "3DCCCCCD" << true << 0x3DCCCCCDu;
        QTest::newRow("-101.6") << "C2CB3333" << true << 0xC2CB3333u;
        // Seven digits are accepted: "40490FD" gives 0x40490F0D, the lone last digit D filling the
        // low byte as 0D.
        QTest::newRow("seven digits") << "40490FD" << true << 0x40490F0Du;
        // Six digits are refused, and bits are then not compared.
        QTest::newRow("six digits") << "40490F" << false << 0u;
        QTest::newRow("not hex") << "4049G0DB" << false << 0u;
    }
    void hexToSingle()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(quint32, bits);
        bool good = false;
        const float f = modHexSingle::HexToSingle(text, &good);
        QCOMPARE(good, ok);
        if (ok) {
            quint32 b;
            // Copying the float's four bytes compares the exact bit pattern, which a float
            // comparison would not.
            std::memcpy(&b, &f, 4);
            QCOMPARE(b, bits);
        }
    }
    void decimalAndStars_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valueOrStars");
        // Spaces around a number are accepted.
        QTest::newRow("int") << " 12 " << true;
        QTest::newRow("signed decimal") << "-0.5" << true;
        // Five stars pass while four do not.
        QTest::newRow("stars") << "*****" << true;
        QTest::newRow("four stars") << "****" << false;
        QTest::newRow("letters") << "abc" << false;
        QTest::newRow("two points") << "1.2.3" << false;
    }
    void decimalAndStars()
    {
        QFETCH(QString, text);
        QFETCH(bool, valueOrStars);
        QCOMPARE(IsValueOrStars(text), valueOrStars);
    }
};

KM_TEST_MAIN_CLASS(TestFrames)
#include "tst_Frames.moc"
