#pragma once
#include "foundation/GasListSource.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>
#include <QtGlobal>

#include <array>

class clsInstrument;

// The log record model shared by every log kind: the header fields of one
// Log_head row and the per-gas channel table, read and written by index, and
// the parser of the log header block of the memory image.
//
// Tagged values: texts are QString, 16-bit fields qint16 (short), 32-bit
// fields qint32, singles float, dates double (day serial), flags bool; Null is
// LogNull() and Empty an invalid QVariant.

// One gas channel (sensor slot) of a log.
struct GasChannel {
    QString Name;
    float Full = -101;
    float Desit = -101;
    qint16 Point = -101; // decimals; -101 when the slot holds no channel
    QString Unit;
    float Avr = -101;
    float Max = -101;
    float Min = -101;
    double MaxDate = 2.0;
    double MinDate = 2.0;
    bool Enable = false;
    float Warning = -101;
    float Alarm = -101;
    float Stel = -101;
    float Twa = -101;
    float Ratio = -101;
};

// Header fields of a log, in the order of their table index.
struct LogHeader {
    QString Names;
    qint32 LogNo = 0;
    double Dates = 2.0;
    double Last = 2.0;
    QString UserID;
    QString StationID;
    QString SerialNo;
    QString FolderID;
    qint32 Interval = 0;
    qint16 Sampling = 0;
    qint32 Dcount = 0;
    qint16 LunchBreak = 0;
    std::array<qint32, 6> Scale{}; // LEL_lo, LEL_hi, ppm_lo, ppm_hi, vol_lo, vol_hi
    std::array<GasChannel, 6> Gas; // slots 0-4 the sensors; slot 5 only for the parsers
};

// How a header block is taken apart. The trend and event logs use the
// defaults; the snapshot and history logs take other gas codes.
struct HeaderRules {
    // Code bases of gas entries: base + 0..5 names gas slot 0..5.
    QList<quint8> GasCodeBases{0x02, 0x22, 0x42};
    // Codes after the gas list that are followed by the six scale words.
    QList<quint8> ScaleCodes{0x08, 0x28, 0x48};
    // A scale word DD DD reads -121 (trend logs) or its plain value (event logs).
    bool ScaleDdMarker = true;
    // Entries 0x02.. set Sampling 0 and 0x42.. set 1 (a bar-hole log).
    bool SetSampling = false;
    // The codes with which a detector ends a gas list: a scale code, or one
    // above it (no scale words). Any other byte ends the list as well, but a
    // detector never writes it there.
    QList<quint8> ListEndCodes{0x08, 0x09, 0x28, 0x29, 0x48, 0x49};

    // The gas slot a gas entry's code names (and the code base in *base), or
    // -1 when the code is no gas code and ends the list.
    int SlotOf(quint8 code, quint8 *base = nullptr) const;
};

// Where the parts of a log header block lie, as the head parser reads them:
// the gas entries from st + 60, 26 bytes each, the byte that ends the list,
// the six scale words when that byte is a scale code, the start date and the
// LunchBreak byte.
struct LogHeadLayout {
    qint32 GasEntries = 0;  // entries in the gas list
    quint8 Slots = 0;       // bit s set: an entry names gas slot s
    bool SlotsInOrder = true; // each entry names a slot above the one before
    qint32 ListEnd = 0;     // position of the byte that ends the list
    quint8 ListEndCode = 0; // that byte
    bool ScaleWords = false;
    qint32 DateAt = 0;      // the six bytes of the start date
    qint32 End = 0;         // the byte after the LunchBreak byte
};
// The layout of the header block at st. Throws ImageError when the gas list
// runs to the end of block without ending; the block may end before End.
// With maxEntries set, a list that has not ended after that many entries
// gives a layout of maxEntries + 1 entries and ends there.
LogHeadLayout ReadLogHeadLayout(const QByteArray &block, qint32 st, const HeaderRules &rules, qint32 maxEntries = -1);

// Null of the tagged values (a field that does not exist).
QVariant LogNull();
bool IsLogNull(const QVariant &v);

// A value word of a log block: DD DD -121, FE FE -118, FF FF -101, else
// word / 10^point as a single. A point outside 0..15 with a plain word throws
// ImageError (no decimals known for that slot).
float DecodeValueWord(quint8 high, quint8 low, int point);

// Takes the log header block at st apart into h and leaves st on the byte
// after its LunchBreak byte. Reads outside block throw ImageError; fields set
// before the failure keep their values.
void ParseLogHeader(const QByteArray &block, qint32 &st, LogHeader &h, const HeaderRules &rules);

// The members every log record class has.
class clsLogRecord : public GasListSource {
public:
    clsLogRecord() = default;
    virtual ~clsLogRecord() = default;
    clsLogRecord(const clsLogRecord &) = delete;
    clsLogRecord &operator=(const clsLogRecord &) = delete;

    void setModelName(const QString &name) { m_modelName = name; }
    QString ModelName() const { return m_modelName; }
    void setInstrument(clsInstrument *instrument) { m_instrument = instrument; }
    clsInstrument *Instrument() const { return m_instrument; }
    QString Key() const { return m_key; }
    void setKey(const QString &key) { m_key = key; }
    qint64 SeqNo() const { return m_seqNo; }
    void setSeqNo(qint64 seqNo) { m_seqNo = seqNo; }
    bool Error() const { return m_error; }
    void setError(bool error) { m_error = error; }
    // Why the last store or reload failed, or what a reload did not find.
    QString ErrorText() const { return m_errorText; }

    // Header field by index (Names 0, LogNo 1, Dates 2, Last 3, UserID 6,
    // StationID 7, SerialNo 8, FolderID 9, Interval 10, Sampling 11, Dcount 12,
    // LunchBreak 13, scale words 14-19); Null for any other index.
    virtual QVariant GasBaseInfo(qint32 types) const;
    // Sets a header field; false when the value was refused (out of range or
    // of the wrong kind), nothing changed then.
    virtual bool setGasBaseInfo(qint32 types, const QVariant &value);
    // Field of gas slot 0..4 (Name 0, Full 1, Desit 2, Point 3, Unit 4, Max 5,
    // Min 6, Avr 7, MaxDate 8, MinDate 9, Enable 10, Warning 11, Alarm 12,
    // Stel 13, Twa 14, Ratio 15); Empty for another slot, Null for another index.
    QVariant GasListInfo(int gasNo, int types) const override;
    bool setGasListInfo(int gasNo, int types, const QVariant &value);

    // Back to the defaults; takes a fresh copy of the database path.
    virtual void ClearDatas();

    const LogHeader &header() const { return m_header; }
    LogHeader &header() { return m_header; }

protected:
    virtual bool HasLast() const { return false; }
    void setErrorText(const QString &text) { m_errorText = text; }
    // Marks a store as failed for why: sets Error and ErrorText; gives false,
    // the result of a failed Update.
    bool Failed(const QString &why)
    {
        m_error = true;
        m_errorText = why;
        return false;
    }
    QString databasePath() const { return m_databasePath; }

    LogHeader m_header;
    QString m_modelName;
    clsInstrument *m_instrument = nullptr;
    QString m_key;
    qint64 m_seqNo = 0;
    bool m_error = false;
    QString m_errorText;
    QString m_databasePath;
};
