/*
 * Imports one generated detector image through the program's own ImageImport without a device.
 * ImportImage gives a clsInstrument the detector's serial, station and user, then runs ImportAll
 * against ImageOnlyLink. Every query and command of that link reports failure; its ReadBinDump
 * only walks the file and adds up the time the walks took.
 */
#include "BenchImport.h"

#include "foundation/ProgramSettings.h"
#include "instrument/clsInstrument.h"
#include "link/ImageLogReader.h"
#include "support/SiteImages.h"
#include "ui/main/DownloadLink.h"
#include "ui/main/ImageImport.h"

#include <QElapsedTimer>

using siteimages::SerialOf;
using siteimages::StationOf;
using siteimages::UserOf;

namespace benchimages {

namespace {

// A link that only hands the image file to the collections: the import
// itself is the program's.
class ImageOnlyLink : public DownloadLink {
public:
    // With every device call answering false or 0, the import can only read from the image file.
    bool Connected() const override { return false; }
    bool PortOpen() const override { return false; }
    int Status() const override { return 0; }
    bool Cancel() const override { return false; }
    bool BinaryRetry() const override { return false; }
    bool ReplyReceived() const override { return false; }
    QString ModelName() const override { return QStringLiteral("KM-7160"); }
    void AddLog(const QString &) override {}
    bool GetInstrument(const std::shared_ptr<clsInstrument> &) override { return false; }
    bool GetLatestHistory(const std::shared_ptr<clsInstrument> &) override { return false; }
    bool GetLatestBumpHistory(const std::shared_ptr<clsInstrument> &) override { return false; }
    bool GetBinDump(const QString &, int, int) override { return false; }
    bool GetFastBinDump(const QString &) override { return false; }
    // Called once for each log kind; every call adds its walk time to walkSeconds.
    bool ReadBinDump(const QString &path, ImageLogReader &collection) override
    {
        QElapsedTimer t;
        t.start();
        const bool walked = collection.ReadBinaryLog(path);
        walkSeconds += double(t.nsecsElapsed()) / 1e9;
        return walked;
    }
    bool BodyDataClear() override { return false; }
    bool BodyPowerOff() override { return false; }
    double walkSeconds = 0;
};

} // namespace

bool ImportImage(const QString &imagePath, int detector, double *walkSeconds)
{
    clsInstrument instrument;
    // These identifiers are what later queries match, for example SerialNo in Log_head.
    instrument.setSerialNo(QString::fromLatin1(SerialOf(detector)));
    instrument.setStationID(QString::fromLatin1(StationOf(detector)));
    instrument.setUserID(QString::fromLatin1(UserOf(detector)));
    ImageOnlyLink link;
    ImageImport import(link, {});
    import.ImageFilePath = imagePath;
    import.Instrument = &instrument;
    import.StartFolder = Settings().StartFolder;
    const bool clean = import.ImportAll();
    // The walk time is reported even when the import was not clean.
    if (walkSeconds)
        *walkSeconds = link.walkSeconds;
    return clean;
}

} // namespace benchimages
