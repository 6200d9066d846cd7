// The settings-file reader on any file; then what the writer makes of the
// settings read must read back to the same settings.
#include "foundation/ProgramSettings.h"
#include "fuzz/FuzzCommon.h"
#include "instrument/clsInstrument.h"
#include "instrument/modSettingsFile.h"

#include <QStringList>

namespace {

// Fresh settings for each read. The default instrument is copied from one
// made at start: making it anew costs more than the rest of a short input.
void Reset()
{
    static const clsInstrument pristine;
    const QString folder = kmfuzz::Scratch();
    Settings() = ProgramSettings{};
    Settings().StartFolder = folder;
    Settings().DefaultSettings = std::make_shared<clsInstrument>(pristine);
}

QByteArray ReadBack()
{
    QFile f(modMain::SettingsFilePath());
    KM_FUZZ_CHECK(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

// The written file without what changes from one write to the next by
// design: the comment lines (the time of the write) and the run counter.
QByteArray Settled(const QByteArray &file)
{
    QByteArrayList kept;
    for (const QByteArray &line : file.split('\n'))
        if (!line.startsWith(';') && !line.startsWith("Execute Count"))
            kept << line;
    return kept.join('\n');
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    kmfuzz::StartQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Reset();
    kmfuzz::WriteFile(modMain::SettingsFilePath(), kmfuzz::Bytes(data, size));
    modMain::ReadSettingsFile();
    KM_FUZZ_CHECK(modMain::WriteSettingsFile());
    const QByteArray first = ReadBack();

    Reset();
    modMain::ReadSettingsFile();
    KM_FUZZ_CHECK(modMain::WriteSettingsFile());
    const QByteArray second = ReadBack();
    if (Settled(first) != Settled(second)) {
        std::fprintf(stderr, "written:\n%s\nread back and written:\n%s\n", first.constData(), second.constData());
        std::abort();
    }
    return 0;
}
