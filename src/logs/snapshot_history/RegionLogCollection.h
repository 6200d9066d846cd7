#pragma once
#include "link/ImageLogReader.h"
#include "link/modBinaryDump.h"
#include "logs/common/LogCollection.h"

#include <QByteArray>
#include <QString>

#include <functional>

// A collection filled from one fixed region of the memory image, one log per
// 256-byte block that begins EE EE. A block that cannot be taken apart is
// dropped on its own: it is reported to the serial log and in FailLine, and
// the walk goes on with the next block, so one broken block never costs the
// logs behind it.
template <typename Record>
class RegionLogCollection : public LogCollection<Record>, public ImageLogReader {
public:
    static constexpr qint32 BlockSize = 0x100;

    // Where the walk reports a dropped block (the link's serial log).
    void setSerialLog(std::function<void(const QString &)> sink) { m_serialLog = std::move(sink); }

    // The key of the log in the block at an image address.
    static QString BlockKey(qint32 address) { return QStringLiteral(" L") + QString::number(address); }

    // Walks every block of the region. True when the image was read and no
    // block had to be dropped; false otherwise (MessageString or FailLine
    // says why; the logs taken stay in the collection).
    bool ReadBinaryLog(const QString &imagePath) override { return ReadImageFile(*this, imagePath); }
    // The same walk on an image already in memory.
    bool ReadBinaryLog(const modBinaryDump::Image &image)
    {
        bool whole = true;
        for (qint32 address = firstBlock(); address <= lastBlock(); address += BlockSize) {
            const QByteArray block = modBinaryDump::ReadImageBytes(image, address, BlockSize);
            if (quint8(block.at(0)) != 0xEE || quint8(block.at(1)) != 0xEE)
                continue;
            const QString key = BlockKey(address);
            Record *record = this->Item(key);
            if (!record)
                record = this->Add(key, 0);
            try {
                parseBlock(*record, block);
            } catch (const modBinaryDump::ImageError &e) {
                whole = false;
                this->Remove(key);
                reportBadBlock(address, e.text());
            }
        }
        return whole;
    }

protected:
    virtual qint32 firstBlock() const = 0;
    virtual qint32 lastBlock() const = 0;
    // Takes one marked block apart into its record; throws ImageError when
    // the block is broken.
    virtual void parseBlock(Record &record, const QByteArray &block) = 0;

private:
    void reportBadBlock(qint32 address, const QString &why)
    {
        const QString line = QStringLiteral("Log block at 0x%1 skipped: %2")
                                 .arg(QString::number(address, 16).toUpper(), why);
        const QString before = this->FailLine();
        this->setFailLine(before.isEmpty() ? line : before + QStringLiteral("\r\n") + line);
        if (m_serialLog)
            m_serialLog(line);
    }

    std::function<void(const QString &)> m_serialLog;
};
