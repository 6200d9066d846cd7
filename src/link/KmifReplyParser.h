#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

class clsInstrument;

// One reply as the parser reads it: the head ("XP,R"), the fields after it
// (split at "," and CR, empty pieces dropped), the status character (the
// 11th character of the frame) and the frame with its CRs made commas.
struct KmifReply {
    QByteArray head;
    QStringList fields;
    char status = 0;
    QByteArray frame;

    QString field(int n) const { return fields.value(n - 1); }
    int count() const { return int(fields.size()); }
};

// A field that passed its test but does not fit its member ends the parse.
struct KmifConversionFailure {};

// Field tests and conversions of the reply rows.
namespace KmifConvert {

bool IsHex(const QString &text);            // 1 to 8 hexadecimal digits
qint16 Decimal16(const QString &text);      // rounded half to even; throws when out of range
qint32 Decimal32(const QString &text);
qint16 Hex16(const QString &text);          // 8000..FFFF read as negative; throws above FFFF
qint32 Hex32(const QString &text);
float Real(const QString &text);
float ValueOrStars(const QString &text);    // "*****" gives -101
qint16 Flag(const QString &text);           // 1 when the first character is "1"

// Split of a reply's data; false when it has more than 51 fields.
bool SplitFields(const QByteArray &data, QStringList *fields);

} // namespace KmifConvert

// The rows that store into the instrument object. Result: accepted.
// handled is false for a head these rows do not know.
namespace KmifReplyFields {

bool Store(const KmifReply &reply, clsInstrument &inst, bool *handled, bool *acceptedFromStart);

} // namespace KmifReplyFields
