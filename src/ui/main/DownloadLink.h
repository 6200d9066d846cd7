#pragma once
#include <QString>

#include <memory>

class ImageLogReader;
class clsInstrument;
class uclKmif;

// What the download control asks of the link: the state of the connection,
// the detector's information, the memory image, the clearing and the
// power-off, and the serial log. The main window's link control stands
// behind it; tests put a scripted detector there.
class DownloadLink {
public:
    virtual ~DownloadLink() = default;

    virtual bool Connected() const = 0;
    // True while the serial port is open (it closes when the converter goes).
    virtual bool PortOpen() const = 0;
    // The link's request state (0 before any connection).
    virtual int Status() const = 0;
    virtual bool Cancel() const = 0;
    virtual bool BinaryRetry() const = 0;
    // True when the detector sent anything since the last request went out.
    virtual bool ReplyReceived() const = 0;
    virtual QString ModelName() const = 0;
    virtual void AddLog(const QString &text) = 0;

    virtual bool GetInstrument(const std::shared_ptr<clsInstrument> &inst) = 0;
    virtual bool GetLatestHistory(const std::shared_ptr<clsInstrument> &inst) = 0;
    virtual bool GetLatestBumpHistory(const std::shared_ptr<clsInstrument> &inst) = 0;
    virtual bool GetBinDump(const QString &path, int firstBlock, int lastBlock) = 0;
    virtual bool GetFastBinDump(const QString &path) = 0;
    // Hands the image file to one collection; the collection's own result:
    // false when its walk of the image failed.
    virtual bool ReadBinDump(const QString &path, ImageLogReader &collection) = 0;
    virtual bool BodyDataClear() = 0;
    // True only when the detector took the power-off command.
    virtual bool BodyPowerOff() = 0;
};

// The main window's link control behind that interface.
std::unique_ptr<DownloadLink> MakeKmifDownloadLink(uclKmif &link);
