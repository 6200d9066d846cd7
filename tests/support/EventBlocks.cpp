/*
 * Builds event and power blocks from the header and word encoders of ImageBuilder, for the test
 * memory images.
 */
#include "support/EventBlocks.h"

namespace imagebuild {

QByteArray EventBlock(const Header &h, const QList<std::pair<quint8, quint8>> &pairs)
{
    QByteArray b = HeaderBytes(h);
    b.append(QByteArray(2, '\0'));
    for (const auto &[slot, index] : pairs) {
        b.append(char(slot));
        b.append(char(index));
    }
    // A block that already fills 256 bytes gets no FF end mark.
    if (b.size() < 256)
        b.append(char(0xFF));
    return b;
}

QByteArray PowerBlock(quint16 logCnt, const QByteArray &date, quint8 type)
{
    QByteArray b = Word(logCnt);
    b.append(date);
    b.append(char(type));
    return b;
}

} // namespace imagebuild
