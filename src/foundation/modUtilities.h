#pragma once
#include <QString>
#include <QtGlobal>

// Small routines that windows and classes share: key filters and a text test
// for identifier fields, the dash placeholder of empty identifiers, parsers of
// the log list's item keys, event-date texts and the user's regional answers.
// (The font copy and the client size in twips need widgets and live in
// platform/widgets/WidgetHelpers.h.)
namespace modMain {

// Kinds of EmptyAsDashes.
enum IdKind : qint32 { KindUserId = 0, KindStationId = 1, KindSerialNo = 2, KindDummySerial = 3, KindFolderId = 4 };

// Set once at start by DetectWindowsVersion; nothing else reads them.
extern qint32 OsPlatformId;
extern qint32 OsKind;

// True when the key may go into a serial-number or ID box: backspace, blank,
// "*", "-", digits and letters of either case.
bool FilterIdKey(qint16 key);
// True when the key may go into a station or user list cell: backspace,
// blank, "-", "/", digits and capital letters.
bool FilterListKey(qint16 key);
// True when every character is a blank, "-", "/", a digit or a capital letter.
bool IsValidIdText(const QString &text);
// Appends one line (CR LF) to the serial log "SerialLog.log" of the start folder.
void AppendSerialLog(const QString &text);

// The text without blanks at either end, or, when nothing is left, 16 "-"
// (user and station IDs), 20 "-" (serial numbers) or "*" (any other kind).
QString EmptyAsDashes(const QString &text, qint32 kind);

// The whole number before the first blank of an item key ("123 G" -> 123);
// 0 for an empty text or one without a leading number.
qint64 LeadingNumber(const QString &key);
// The text without its last two characters; empty when shorter than 3.
QString DropLastTwo(const QString &text);
// The last blank-separated word, trimmed ("12 a G " -> "G").
QString LastWord(const QString &text);

// Fills OsPlatformId and OsKind from the platform's version answer.
void DetectWindowsVersion();

// The text of an event time: "-----" for code -118, "*****" for the empty
// date (serial 2.0) or no date (NaN), else "MM/dd HH:mm:ss".
QString FormatEventDate(float code, double date);
QString FormatEventDate2(float code, double date);

// True when every character is "0".."9" (an empty text too).
bool IsDigitsOnly(const QString &text);

// Splits a gas title such as "OXY(25.0vol%)" into its name part "OXY(vol%)"
// and the number "25.0" that follows the first "(" (or starts the text when
// there is no "(").
void SplitNameAndNumber(const QString &text, QString &namePart, QString &number);

// The user's decimal separator, and whether it is anything but ".".
QChar GetDecimalSeparator();
bool UsesDecimalComma();

// Locale items the program asks for.
inline constexpr qint32 LOCALE_SSHORTDATE = 0x1F;
inline constexpr qint32 LOCALE_ICALENDARTYPE = 0x1009;
// The item's value for the user's locale; "" for an item the program never asks for.
QString GetUserLocaleInfo(qint32 item);

quint16 MakeLanguageId(quint8 primary, quint8 sub);
quint32 MakeLocaleId(quint16 languageId);

} // namespace modMain
