/*
 * Checks and converts reply text and classifies each reply frame. The KmifConvert functions throw
 * KmifConversionFailure on text that fails their test, and SplitFields cuts a frame body into
 * non-empty fields. ParseReply answers link-level heads itself and accepts a fixed list of
 * acknowledgements. It passes everything else to KmifReplyFields::Store against m_instrument, and
 * a conversion failure becomes that call's fromStart. storeListing turns flash listing blocks into
 * 32-character lines and writes the page once 16 lines are collected.
 */
#include "link/KmifFrames.h"
#include "link/KmifReplyParser.h"
#include "link/LinkTexts.h"
#include "link/uclKmif.h"

#include "foundation/modNumber.h"
#include "instrument/clsInstrument.h"

#include <cctype>
#include <limits>

using namespace KmifFrame;

namespace KmifConvert {

// One to eight hexadecimal digits in either case, so accepted text always fits 32 bits. 1a2B
// passes; an empty text or nine digits fail.
bool IsHex(const QString &text)
{
    if (text.isEmpty() || text.size() > 8)
        return false;
    for (QChar c : text) {
        const char l = char(c.toUpper().toLatin1());
        if (!((l >= '0' && l <= '9') || (l >= 'A' && l <= 'F')))
            return false;
    }
    return true;
}

static qint64 DecimalValue(const QString &text)
{
    if (!IsDecimalNumber(text))
        throw KmifConversionFailure{};
    return modNumber::RoundHalfEven(text.trimmed().toDouble());
}

qint16 Decimal16(const QString &text)
{
    const qint64 v = DecimalValue(text);
    if (v < std::numeric_limits<qint16>::min() || v > std::numeric_limits<qint16>::max())
        throw KmifConversionFailure{};
    return qint16(v);
}

qint32 Decimal32(const QString &text)
{
    const qint64 v = DecimalValue(text);
    if (v < std::numeric_limits<qint32>::min() || v > std::numeric_limits<qint32>::max())
        throw KmifConversionFailure{};
    return qint32(v);
}

// Values up to FFFF are read unsigned and reinterpreted: FFFF gives -1, while 10000 throws.
qint16 Hex16(const QString &text)
{
    if (!IsHex(text))
        throw KmifConversionFailure{};
    const quint32 v = text.toUInt(nullptr, 16);
    if (v > 0xFFFF)
        throw KmifConversionFailure{};
    return qint16(quint16(v));
}

qint32 Hex32(const QString &text)
{
    if (!IsHex(text))
        throw KmifConversionFailure{};
    // Eight digits always fit unsigned 32 bits, and FFFFFFFF becomes -1.
    return qint32(text.toUInt(nullptr, 16));
}

float Real(const QString &text)
{
    if (!IsDecimalNumber(text))
        throw KmifConversionFailure{};
    return text.trimmed().toFloat();
}

float ValueOrStars(const QString &text)
{
    // Exactly five stars gives the no-value mark -101. Other star counts go to Real and throw.
    if (text == QLatin1String("*****"))
        return -101.0f;
    return Real(text);
}

qint16 Flag(const QString &text)
{
    // There is no format test: any text not starting with 1 reads as 0.
    return text.startsWith(QLatin1Char('1')) ? 1 : 0;
}

// Splits on commas and carriage returns and drops empty pieces, so A,,B gives two fields and later
// positions shift when a field is empty. Finding more than 51 fields returns false.
bool SplitFields(const QByteArray &data, QStringList *fields)
{
    fields->clear();
    qsizetype start = 0;
    for (qsizetype i = 0; i <= data.size(); ++i) {
        if (i == data.size() || data.at(i) == ',' || data.at(i) == CR) {
            if (i > start) {
                if (fields->size() == 51)
                    return false;
                fields->append(QString::fromLatin1(data.mid(start, i - start)));
            }
            start = i + 1;
        }
    }
    return true;
}

} // namespace KmifConvert

bool uclKmif::ParseReply(QByteArray &frame)
{
    // Frames shorter than 15 bytes are rejected; byte 10 is taken as the status byte.
    if (frame.size() < 15) {
        logParser(QStringLiteral("<<< Format error >>>"));
        return false;
    }
    KmifReply reply;
    reply.status = frame.at(10);
    // The head and fields are read from the same text the serial log's mask
    // reads, so the two can never disagree about what a frame is.
    const QByteArray printable = PrintableReply(frame);
    // The frame is changed in place, so the caller's buffer also has its carriage returns turned
    // into commas.
    frame.replace(CR, ',');
    reply.frame = frame;
    if (printable.size() < 11)
        return false;
    // The body drops four leading and two trailing bytes. Its first four bytes are the head, and
    // the fields start after the separator that follows.
    const QByteArray body = printable.mid(4, printable.size() - 6);
    reply.head = body.left(4);
    if (!KmifConvert::SplitFields(body.mid(5), &reply.fields))
        return false;

    const QByteArray &h = reply.head;
    const bool ack = reply.status == ACK;

    // Rows of the link itself.
    if (h == "RC,R") {
        // The link connects only when the reply contains KM-7160.
        if (!reply.frame.contains("KM-7160"))
            return false;
        connectReply();
        return true;
    }
    // Plain write acknowledgements succeed only with ACK status.
    if (h == "XC,W" || h == "XY,W" || h == "RO,W" || h == "UX,W" || h == "UD,W" || h == "UP,W" || h == "SZ,W"
        || h == "DW,W" || h == "XH,E") {
        if (!ack)
            logParser(QStringLiteral("<<< Response error >>>"));
        return ack;
    }
    if (h == "XC,C" || h == "XY,C" || h == "UX,C" || h == "DW,C") {
        m_completion = ack;
        return true;
    }
    if (h == "SZ,R" || h == "S1,R") {
        if (reply.count() == 4)
            return true;
        logParser(QStringLiteral("<<< Format error >>>"));
        return false;
    }
    if (h == "SZ,C") {
        const QString f1 = reply.field(1).trimmed();
        if (f1.size() == 5) {
            m_zeroStatus = f1;
            return true;
        }
        // A SUB status without a five-character status clears the stored zero status and still
        // counts as a reply.
        if (reply.status == SUB) {
            m_zeroStatus.clear();
            return true;
        }
        logParser(QStringLiteral("<<< Response error >>>"));
        return false;
    }
    if (h == "S1,W" || h == "S2,C") {
        const QString f1 = reply.field(1).trimmed();
        m_spanStatus = f1.size() == 5 ? f1 : QString();
        return true;
    }
    if (h == "SN,W") {
        if (reply.status == NAK) {
            m_snReply.clear();
            return false;
        }
        m_snReply = reply.field(1);
        return true;
    }
    if (h == "HC,W") {
        // The echo must match the whole last sent frame byte for byte, after the same CR-to-comma
        // change.
        QByteArray sent = m_lastFrame;
        sent.replace(CR, ',');
        if (reply.frame == sent)
            return true;
        logParser(QStringLiteral("<<< Response error >>>"));
        return false;
    }
    if (h == "EP,R" || h == "EF,R" || h == "ES,R") {
        // Listing replies are always accepted; a block whose conversion fails is dropped.
        try {
            storeListing(reply.fields);
        } catch (const KmifConversionFailure &) {
        }
        return true;
    }
    static const char *const acknowledged[] = {"GJ,W", "UG,R", "UG,W", "XS,W", "XZ,W", "S2,W", "BU,W", "WB,W",
                                               "BP,R", "BP,W", "LS,W"};
    for (const char *a : acknowledged) {
        if (h == a)
            return true;
    }
    // Any head from YA,R to YV,R is accepted without storing.
    if (h.size() == 4 && h.at(0) == 'Y' && h.at(1) >= 'A' && h.at(1) <= 'V' && h.mid(2) == ",R")
        return true;

    // Rows that store into the instrument object.
    if (!m_instrument)
        return false;
    bool handled = false;
    bool fromStart = false;
    // Conversion failures end in fromStart, so a reply whose handler had started storing channel
    // by channel still counts as accepted.
    try {
        const bool accepted = KmifReplyFields::Store(reply, *m_instrument, &handled, &fromStart);
        // After an accepted XF read, the model name follows the stored IsCustom value.
        if (h == "XF,R" && accepted)
            m_modelName = m_instrument->IsCustom() != 0 ? QStringLiteral("FUMELINE") : QStringLiteral("KM-7160");
        if (h == "DN,R" && accepted) {
            const clsInstrument &i = *m_instrument;
            Q_EMIT Densty(i.LimitValue(0), i.LimitValue(1), i.LimitValue(2), i.LimitValue(3), i.LimitValue(4));
        }
        return accepted;
    } catch (const KmifConversionFailure &) {
        return fromStart;
    } catch (const std::out_of_range &) {
        return fromStart;
    }
}

// Field 1 is the block number and field 3 the hexadecimal data, cut into 32-character lines of 16
// address bytes each, with a short last line padded with F. Block 2 with 80 characters gives lines
// at 128, 144 and 160, the last holding 16 characters and 16 F. Data that is not hexadecimal is
// logged but still stored.
void uclKmif::storeListing(const QStringList &fields)
{
    if (fields.size() < 4 || !IsDecimalNumber(fields.at(1)) || fields.at(3).isEmpty())
        return;
    const qint32 block = KmifConvert::Decimal32(fields.at(1));
    // Addresses are (block - 1) * 128 + 16 * line: a block number whose
    // address does not fit is not a listing block.
    if (block < 1 || block > std::numeric_limits<qint32>::max() / 128) {
        SerialLog::Write(QStringLiteral("<<< Flash list block %1 out of range: dropped >>>").arg(fields.at(1)));
        return;
    }
    QByteArray data = fields.at(3).toLatin1();
    for (char c : data) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) {
            SerialLog::Write(QStringLiteral("<<< Flash list block %1 holds data that is not hexadecimal >>>").arg(block));
            break;
        }
    }
    int line = 0;
    while (!data.isEmpty()) {
        QByteArray text;
        if (data.size() >= 32) {
            text = data.left(32);
            data.remove(0, 32);
        } else {
            text = data.leftJustified(32, 'F');
            data.clear();
        }
        // m_dumpLineCounter carries over between calls, so a page can take lines from several
        // blocks. The page is written and the counter reset once 16 lines are held.
        m_dumpPage[size_t(m_dumpLineCounter)] = {(block - 1) * 128 + 16 * line, text};
        if (++m_dumpLineCounter > 15) {
            WriteDumpPage();
            m_dumpLineCounter = 0;
        }
        ++line;
    }
}
