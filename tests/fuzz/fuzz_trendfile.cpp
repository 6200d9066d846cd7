// The trend-file reader on any file: the whole-file read and the reads of
// single values must agree.
#include "foundation/modTrendFile.h"
#include "fuzz/FuzzCommon.h"

#include <cmath>
#include <cstring>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    kmfuzz::StartQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // One path for the whole run, built once; WriteFile truncates it, so each input fully replaces
    // the one before.
    static const QString path = QDir(kmfuzz::Scratch()).filePath(QStringLiteral("trend.Dat"));
    kmfuzz::WriteFile(path, kmfuzz::Bytes(data, size));
    QFile f(path);
    KM_FUZZ_CHECK(f.open(QIODevice::ReadOnly));
    const QList<modTrendFile::TrendRecord> records = modTrendFile::ReadTrendRecords(f);
    // The whole-file read must give exactly the record count that the file size alone predicts.
    KM_FUZZ_CHECK(records.size() == modTrendFile::TrendRecordCount(qint64(size)));
    // Single reads probe at most the first eight records plus one more: with 3 records r runs 1 to
    // 4, so a read past the end is tried too.
    const qint32 probe = qMin<qint32>(qint32(records.size()), 8);
    for (qint32 r = 1; r <= probe + 1; ++r) {
        for (qint16 ch = 1; ch <= modTrendFile::ChannelCount; ++ch) {
            float value = 0;
            if (!modTrendFile::GetTrendValue(r, f, ch, value))
                continue;
            // A single read that succeeds beyond the whole-file records has nothing to compare
            // with and is let pass.
            if (r > records.size())
                continue;
            const float whole = records[r - 1].Values[size_t(ch - 1)];
            // Compared bit for bit, so zero and negative zero differ, except that any two NaNs
            // agree.
            KM_FUZZ_CHECK((std::isnan(value) && std::isnan(whole)) || std::memcmp(&value, &whole, sizeof value) == 0);
        }
    }
    return 0;
}
