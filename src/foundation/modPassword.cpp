/*
 * Keeps the program password as a salted PBKDF2-HMAC-SHA-256 record in Settings().ProgramPassword
 * and checks typed text against it. HashPassword draws a random salt, derives a key from the
 * upper-cased UTF-8 text and joins count, salt and hash into one "$"-separated record after the
 * prefix. VerifyPassword splits a record with ParseRecord, derives the key again with the record's
 * own salt and count, and compares the bytes with constantTimeEqual. While the setting is empty,
 * CheckProgramPassword compares against the default password as plain text. The shared
 * modMain::PasswordAccepted flag is defined here too.
 */
#include "foundation/modPassword.h"

#include "foundation/ProgramSettings.h"
#include "foundation/ResText.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QStringList>

namespace modMain {
bool PasswordAccepted = false;
}

namespace modPassword {

namespace {

#ifdef KM_FUZZ_BUILD
// The fuzz builds run the settings reader millions of times; the stretching
// is a fixed cost of any old password line, not a property of the parsing.
// Those builds make only fuzz targets.
constexpr int Iterations = 2;
#else
// ParseRecord accepts counts from Iterations / 5 to Iterations * 2, which is 10000 to 100000 here,
// so a record written with this count always reads back.
constexpr int Iterations = 50000;
#endif
constexpr int SaltBytes = 16;
constexpr int HashBytes = 32;
const QString Prefix = QStringLiteral("PBKDF2$sha256$");

QByteArray sha256(const QByteArray &a, const QByteArray &b)
{
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(a);
    h.addData(b);
    return h.result();
}

// HMAC-SHA-256 with the key's pads prepared once.
class Hmac {
public:
    // Keys longer than the 64-byte SHA-256 block are first hashed to 32 bytes. The key is then
    // zero-padded to 64 bytes and XORed with the HMAC pads 0x36 and 0x5c, so no call repeats this
    // work.
    explicit Hmac(QByteArray key)
    {
        constexpr int block = 64;
        if (key.size() > block)
            key = QCryptographicHash::hash(key, QCryptographicHash::Sha256);
        key.resize(block, '\0');
        m_inner = key;
        m_outer = key;
        for (int i = 0; i < block; ++i) {
            m_inner[i] = char(m_inner[i] ^ 0x36);
            m_outer[i] = char(m_outer[i] ^ 0x5c);
        }
    }
    // Computes SHA-256(outer pad, SHA-256(inner pad, message)).
    QByteArray operator()(const QByteArray &msg) const { return sha256(m_outer, sha256(m_inner, msg)); }

private:
    QByteArray m_inner;
    QByteArray m_outer;
};

QByteArray keyOf(const QString &plain)
{
    // Upper-casing before hashing makes "abc" and "ABC" give the same key.
    return plain.toUpper().toUtf8();
}

bool constantTimeEqual(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    // Every byte pair is XORed and ORed into diff wherever the first difference lies, so the
    // running time depends only on the length.
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

} // namespace

QByteArray Pbkdf2Sha256(const QByteArray &password, const QByteArray &salt, int iterations, int length)
{
    const Hmac prf(password);
    QByteArray out;
    // Block i hashes the salt followed by i as four big-endian bytes, then XORs the chain U1..Uc.
    // The 32-byte blocks are joined and cut to length, so 32 bytes take one block and length 0
    // gives an empty result. A count below 2 leaves just U1.
    for (quint32 block = 1; out.size() < length; ++block) {
        QByteArray msg = salt;
        msg.append(char(block >> 24)).append(char(block >> 16)).append(char(block >> 8)).append(char(block));
        QByteArray u = prf(msg);
        QByteArray t = u;
        for (int i = 1; i < iterations; ++i) {
            u = prf(u);
            for (qsizetype k = 0; k < t.size(); ++k)
                t[k] = char(t[k] ^ u[k]);
        }
        out += t;
    }
    out.truncate(length);
    return out;
}

QString HashPassword(const QString &plain)
{
    QByteArray salt(SaltBytes, '\0');
    for (int i = 0; i < SaltBytes; ++i)
        salt[i] = char(QRandomGenerator::system()->bounded(256));
    const QByteArray hash = Pbkdf2Sha256(keyOf(plain), salt, Iterations, HashBytes);
    return Prefix + QString::number(Iterations) + QLatin1Char('$') + QString::fromLatin1(salt.toBase64())
        + QLatin1Char('$') + QString::fromLatin1(hash.toBase64());
}

bool IsHashRecord(const QString &record)
{
    return record.startsWith(Prefix);
}

namespace {

struct HashRecord {
    int iterations = 0;
    QByteArray salt;
    QByteArray hash;
};

// The parts of a record this program would write; false for any other.
bool ParseRecord(const QString &record, HashRecord &r)
{
    if (!IsHashRecord(record))
        return false;
    const QStringList parts = record.mid(Prefix.size()).split(QLatin1Char('$'));
    if (parts.size() != 3)
        return false;
    bool ok = false;
    r.iterations = parts[0].toInt(&ok);
    // A little room around the program's own count, for records of other releases.
    if (!ok || r.iterations < Iterations / 5 || r.iterations > Iterations * 2)
        return false;
    r.salt = QByteArray::fromBase64(parts[1].toLatin1());
    r.hash = QByteArray::fromBase64(parts[2].toLatin1());
    return r.salt.size() >= 8 && r.salt.size() <= 64 && r.hash.size() == HashBytes;
}

} // namespace

bool IsReadableHashRecord(const QString &record)
{
    HashRecord r;
    return ParseRecord(record, r);
}

bool VerifyPassword(const QString &typed, const QString &record)
{
    HashRecord r;
    if (!ParseRecord(record, r))
        return false;
    // The record's own salt, count and hash length are reused, so records whose counts differ but
    // fall in the accepted range still verify.
    return constantTimeEqual(Pbkdf2Sha256(keyOf(typed), r.salt, r.iterations, int(r.hash.size())), r.hash);
}

QString DefaultPasswordText()
{
    const QString marker = modMain::ResText(101);
    return (marker.isEmpty() || marker == QLatin1String("EN")) ? QStringLiteral("zuo") : QStringLiteral("Pelma");
}

void EnsureProgramPassword()
{
    if (Settings().ProgramPassword.isEmpty())
        Settings().ProgramPassword = HashPassword(DefaultPasswordText());
}

bool CheckProgramPassword(const QString &typed)
{
    const QString &record = Settings().ProgramPassword;
    // With no record yet, the default password is compared as plain text with case ignored, which
    // matches what EnsureProgramPassword would store.
    if (record.isEmpty())
        return typed.compare(DefaultPasswordText(), Qt::CaseInsensitive) == 0;
    return VerifyPassword(typed, record);
}

void SetProgramPassword(const QString &plain)
{
    Settings().ProgramPassword = HashPassword(plain);
}

} // namespace modPassword
