#pragma once
#include <QByteArray>
#include <QString>

// The program password that guards deletions. It is kept only as a salted
// hash record (PBKDF2 over HMAC-SHA-256) in Settings().ProgramPassword and in
// the settings file; the comparison ignores letter case, so the record is made
// from the upper-cased text.
namespace modMain {

// Set true by the password dialog when the user entered the program
// password; a caller sets it false before it shows the dialog.
extern bool PasswordAccepted;

} // namespace modMain

namespace modPassword {

// PBKDF2 with HMAC-SHA-256 (RFC 8018), `length` bytes of derived key.
QByteArray Pbkdf2Sha256(const QByteArray &password, const QByteArray &salt, int iterations, int length);

// A new hash record of the password (a fresh random salt each time):
// "PBKDF2$sha256$<iterations>$<salt base64>$<hash base64>". It holds no TAB,
// "'" or ";", so it passes through the settings file's tokenizer unchanged.
QString HashPassword(const QString &plain);

// True when the text is a hash record (not the old scrambled form).
bool IsHashRecord(const QString &record);
// True when the hash record is one this program would write: its iteration
// count near the program's own and its salt and hash of the program's
// lengths. Another record would cost an unbounded time to check.
bool IsReadableHashRecord(const QString &record);

// True when the typed text, letter case ignored, is the password of the record.
bool VerifyPassword(const QString &typed, const QString &record);

// The password that holds until the user changes it: "zuo" when the string
// table's language marker (text 101) reads "EN" or is missing, else "Pelma".
QString DefaultPasswordText();

// Gives Settings().ProgramPassword the hash record of the default password
// when it is empty.
void EnsureProgramPassword();

// True when the typed text is the program password; an empty setting means
// the default password.
bool CheckProgramPassword(const QString &typed);

// Replaces the program password (as a new hash record).
void SetProgramPassword(const QString &plain);

} // namespace modPassword
