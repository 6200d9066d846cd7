// The text-listing parsers of the trend and event logs. The first byte
// chooses the collection; the rest is its listing, one line per line, first
// checked (as a listing is before it is taken) and then taken.
#include "foundation/DatabasePreparation.h"
#include "foundation/DbSession.h"
#include "foundation/ProgramSettings.h"
#include "fuzz/FuzzCommon.h"
#include "logs/events/clsEventCollections.h"
#include "logs/trend/clsAlarms.h"
#include "logs/trend/clsIntervals.h"
#include "platform/MessageSeam.h"

namespace {

template <typename Logs>
void Listing(const QStringList &lines)
{
    Logs check;
    for (const QString &line : lines)
        check.SetDatas(line, true);
    Logs logs;
    for (const QString &line : lines)
        logs.SetDatas(line, false);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    kmfuzz::StartQt();
    // A prepared, empty database: the listing parsers look up whether a log
    // is stored already.
    static km::ScriptedMessages messages;
    Settings().StartFolder = kmfuzz::Scratch();
    Settings().CommandLineDataFolder = kmfuzz::Scratch();
    KM_FUZZ_CHECK(modMain::PrepareDatabase() == modMain::PrepareResult::Ready);
    // One connection for the whole run, as an import holds one: opening the
    // database for every look-up (the connection reads the whole schema)
    // took a fifth of the time.
    static DbBatch batch(modMain::DatabasePath());
    KM_FUZZ_CHECK(batch.isOpen());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const QStringList lines = QString::fromLatin1(kmfuzz::Bytes(data + 1, size - 1)).split(QLatin1Char('\n'));
    switch (data[0] % 5) {
    case 0: Listing<clsIntervals>(lines); break;
    case 1: Listing<clsAlarms>(lines); break;
    case 2: Listing<clsAlarmEvents>(lines); break;
    case 3: Listing<clsTroubleEvents>(lines); break;
    case 4: Listing<clsPowerEvents>(lines); break;
    }
    return 0;
}
