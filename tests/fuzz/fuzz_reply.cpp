// The reply parser and its field table. The first byte chooses how the rest
// reaches the parser: framed with its check characters made right (and one
// of the end characters the detector sends), or taken as it comes off the
// line. The serial log's view of the frame is made too.
#include "foundation/ProgramSettings.h"
#include "fuzz/FuzzCommon.h"
#include "instrument/clsInstrument.h"
#include "link/KmifFrames.h"
#include "link/uclKmif.h"

#include <memory>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    kmfuzz::StartQt();
    // The parser notes format errors in the serial log; a start folder that
    // does not exist keeps that log from growing over millions of runs.
    Settings().StartFolder = QDir(kmfuzz::Scratch()).filePath(QStringLiteral("absent"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace KmifFrame;
    if (size < 1)
        return 0;
    // One link and one instrument for the whole run: made afresh, the
    // instrument costs more than the parse.
    static uclKmif *link = [] {
        auto *l = new uclKmif;
        l->setTimerEnabled(false);
        l->setInstrument(std::make_shared<clsInstrument>());
        return l;
    }();
    const QByteArray text = kmfuzz::Bytes(data + 1, size - 1);
    static const char ends[] = {EOT, ETB, CR, ACK};
    QByteArray frame = (data[0] & 0x80) ? text : BuildFrame(text, ends[data[0] & 3]);

    (void)ChecksumMatches(frame);
    (void)FrameToLogText(MaskSecrets(frame));
    (void)FrameToLogText(MaskSecrets(frame, QByteArray("\x02" "0001MP,R,\x03" "00\x04")));

    (void)link->ParseReply(frame);
    return 0;
}
