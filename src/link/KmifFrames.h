#pragma once
#include <QByteArray>
#include <QList>
#include <QString>

// The shape of everything that travels to and from the detector, and the
// serial log that records it. A frame is STX "0001" text ETX, two hex check
// characters and an end character; every character is one byte.
namespace KmifFrame {

inline constexpr char STX = 0x02;
inline constexpr char ETX = 0x03;
inline constexpr char EOT = 0x04;
inline constexpr char ACK = 0x06;
inline constexpr char CR = 0x0D;
inline constexpr char NAK = 0x15;
inline constexpr char ETB = 0x17;
inline constexpr char SUB = 0x1A;

// A number as four upper-case hexadecimal digits (-1 is FFFF).
QByteArray Hex4(int v);
// (256 - sum of the bytes mod 256) mod 256.
int SumCheck(const QByteArray &bytes);
QByteArray BuildFrame(const QByteArray &text, char endChar);
// True when the frame's check characters match the bytes from STX to ETX.
bool ChecksumMatches(const QByteArray &frame);
// The smallest of the positions that are not 0 (0 when all are).
int FindFrameEnd(int a, int b, int c);
// Text of an ACK or NAK frame continuing the exchange of lastFrame.
QByteArray ContinuationText(const QByteArray &lastFrame, char ackOrNak);
// The text without its control characters (and bytes above 127). With
// positions, each kept character's index in the original text.
QByteArray StripControlChars(const QByteArray &text, QList<qsizetype> *positions = nullptr);
// A received frame as the reply parser reads it: CRs become commas and
// control characters are dropped.
QByteArray PrintableReply(const QByteArray &frame, QList<qsizetype> *positions = nullptr);
// The head of a frame ("XP,R") as the reply parser takes it, and of a
// request frame as it was sent.
QByteArray ReplyHead(const QByteArray &frame);
QByteArray RequestHead(const QByteArray &frame);
bool IsDecimalNumber(const QString &text);
bool IsValueOrStars(const QString &text);
// A frame as a log line: control characters by name, CR and LF among them,
// so one frame is always one line.
QString FrameToLogText(const QByteArray &frame);
// True for a request whose reply carries the detector's user password
// (MP,R and MP,W; the write carries it itself).
bool IsPasswordRequest(const QByteArray &request);
// The frame with the detector's user password replaced by stars. While the
// request sent last is a password request, every field after the head and
// the check characters that would give them away are starred, whatever noise
// did to the head. Otherwise a frame whose text holds an MP,R or MP,W head
// (a late answer to an earlier password request) is starred after it.
QByteArray MaskSecrets(const QByteArray &frame, const QByteArray &request = {});
// The same with the choice made by the caller: with allFields, every field
// after the head is starred whatever the head says, and a frame without a
// head (one that lost it) shows only its control characters, every other
// byte starred. Every occurrence of one of the password values is starred as
// well, wherever it stands.
QByteArray MaskFrame(const QByteArray &frame, bool allFields, const QList<QByteArray> &passwords = {});

} // namespace KmifFrame

// The serial log: "SerialLog.log" in the start folder, one "hh:nn:ss text"
// line per entry, opened and closed for every entry.
namespace SerialLog {

QString Path();
void Write(const QString &text);

} // namespace SerialLog
