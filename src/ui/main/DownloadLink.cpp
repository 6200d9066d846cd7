/*
 * Adapts the main window's uclKmif link control to the DownloadLink interface that the download
 * control talks to. Most calls pass straight through to the control. Two of them add to its
 * answer: reading the image also reports the collection's own walk result, and the power-off
 * counts only when the detector replied. MakeKmifDownloadLink holds the control by reference, so
 * the control must outlive the link it returns.
 */
#include "ui/main/DownloadLink.h"

#include "link/ImageLogReader.h"
#include "link/uclKmif.h"

namespace {

// Passes the collection's own walk result on, which the link's reader keeps
// to itself.
class ResultOfRead : public ImageLogReader {
public:
    // Wraps the caller's collection; the link calls this wrapper in its place, so the walk still
    // runs in the collection and its result is kept in m_ok.
    explicit ResultOfRead(ImageLogReader &inner) : m_inner(inner) {}
    bool ReadBinaryLog(const QString &imagePath) override
    {
        m_ok = m_inner.ReadBinaryLog(imagePath);
        return m_ok;
    }
    bool ok() const { return m_ok; }

private:
    ImageLogReader &m_inner;
    // Starts false, so a link that never calls ReadBinaryLog leaves the read counted as failed.
    bool m_ok = false;
};

class KmifDownloadLink : public DownloadLink {
public:
    explicit KmifDownloadLink(uclKmif &link) : m_link(link) {}

    bool Connected() const override { return m_link.Connected(); }
    bool PortOpen() const override { return m_link.PortOpen(); }
    int Status() const override { return m_link.Status(); }
    bool Cancel() const override { return m_link.Cancel(); }
    bool BinaryRetry() const override { return m_link.BinaryRetry(); }
    bool ReplyReceived() const override { return m_link.ReplyReceived(); }
    QString ModelName() const override { return m_link.ModelName(); }
    void AddLog(const QString &text) override { m_link.AddLog(text); }

    bool GetInstrument(const std::shared_ptr<clsInstrument> &inst) override { return m_link.GetInstrument(inst); }
    bool GetLatestHistory(const std::shared_ptr<clsInstrument> &inst) override
    {
        return m_link.GetLatestHistory(inst);
    }
    bool GetLatestBumpHistory(const std::shared_ptr<clsInstrument> &inst) override
    {
        return m_link.GetLatestBumpHistory(inst);
    }
    bool GetBinDump(const QString &path, int firstBlock, int lastBlock) override
    {
        // The control takes block numbers as qint16, so the ints are narrowed here.
        return m_link.GetBinDump(path, qint16(firstBlock), qint16(lastBlock));
    }
    bool GetFastBinDump(const QString &path) override { return m_link.GetFastBinDump(path); }
    bool ReadBinDump(const QString &path, ImageLogReader &collection) override
    {
        ResultOfRead reader(collection);
        // Both must hold: a link that returns true after a walk that failed gives false.
        return m_link.ReadBinDump(path, &reader) && reader.ok();
    }
    bool BodyDataClear() override { return m_link.BodyDataClear(); }
    bool BodyPowerOff() override
    {
        // The control reports every power-off as done; whether the detector
        // answered the command is what tells the user the truth.
        const bool done = m_link.BodyPowerOff();
        return done && m_link.ReplyReceived();
    }

private:
    uclKmif &m_link;
};

} // namespace

std::unique_ptr<DownloadLink> MakeKmifDownloadLink(uclKmif &link)
{
    return std::make_unique<KmifDownloadLink>(link);
}
