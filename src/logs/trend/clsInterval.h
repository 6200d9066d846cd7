#pragma once
#include "foundation/modTrendFile.h"
#include "logs/common/clsLogRecord.h"

#include <QHash>

class DbSession;

#include <vector>

// One interval-trend log (kind 1), or a bar-hole trend (kind 9) when its
// Sampling flag is 1. Downloaded: the header, the events and the statistics
// are in the record and the samples in its trend-file data until Update
// stores the log. Browsed: ReLoad fills the value and event rows.
class clsInterval : public clsLogRecord {
public:
    struct ValueRow {
        qint32 RowNo = 0;
        double Time = 0;
        std::array<float, 5> Value{-101, -101, -101, -101, -101};
        double StartTime = 0;
    };
    struct EventRow {
        qint64 SeqNo = 0;
        double Time = 0;
        std::array<float, 6> Status{-101, -101, -101, -101, -101, -101};
        double BaseDate = 0;
        QString CommonData;
    };

    clsInterval();

    void ClearDatas() override;

    // Image parsers: st is the position in the page buffer, left after what was taken.
    bool SetHeader(const QByteArray &vData, qint32 &st);
    // One value or event record of a data block; false when the record was
    // refused (st still moves on by 4). A gas byte outside vData throws.
    bool SetData(const QByteArray &vData, qint32 &st);
    // The trailer block at st (its EE EE); reads outside vData throw.
    qint16 SetTrailer(const QByteArray &vData, qint32 &st);

    // Text listing road: one line each, as the collection prepared it.
    // With testFlag set a line is only checked. False when it is rejected.
    bool SetDataAD(const QString &vData, bool testFlag);
    bool SetDataAE(const QString &vData, bool testFlag);
    bool SetDataA0(const QString &vData, bool testFlag, bool compress);
    bool SetDataAC(const QString &vData, bool testFlag);
    QString DataCode() const { return m_dataCode; }

    // Stores the downloaded log with its events and its trend file, once.
    // False when it was not stored (Error set, ErrorText says why).
    bool Update();
    // Reads a stored log back by SeqNo (and ModelName when set). False when
    // there is no such log: the record is then left cleared, ErrorText says why.
    bool ReLoad();
    // Samples the log's head counts and whole samples its trend file held at
    // the last reload, and whether the file ended in a cut sample. A file
    // that held fewer, or ended in a cut one, is short (cut or damaged): the
    // reload keeps the whole samples only, and the viewer says the file is
    // short.
    qint32 HeadSamples() const { return m_headSamples; }
    qint32 FileSamples() const { return m_fileSamples; }
    bool FileCut() const { return m_fileCut; }

    qint16 AddEvents(qint16 gasNo, double dates, qint32 eventNo, double baseDate, const QString &commonDat);
    qint32 AddValue(qint16 gasNo, double dates, float values);
    static bool priorityEvent(qint32 newEvent, float curEvent);

    // Row accessors; an index outside the rows in use gives an empty value
    // (date 0) and a let does nothing.
    QVariant GasValue(qint16 gasNo, qint32 index) const;
    void setGasValue(qint16 gasNo, qint32 index, float value);
    double DateTimes(qint32 index) const;
    void setDateTimes(qint32 index, double value);
    double StartTime(qint32 index) const;
    void setStartTime(qint32 index, double value);
    QVariant GasEvent(qint16 gasNo, qint32 index) const;
    void setGasEvent(qint16 gasNo, qint32 index, float value);
    double EventDateTimes(qint32 index) const;
    void setEventDateTimes(qint32 index, double value);
    QVariant ComEvent(qint32 index) const;
    void setComEvent(qint32 index, const QString &value);

    // Time-ordered walk over value rows (k > 0: row k-1) and event rows
    // (k < 0: row -k-1); 0 at the end.
    void setGetOrder(qint32 dat) { m_valueCursor = m_eventCursor = dat; }
    qint32 getOrder();
    qint32 SerchDatas(double dates, qint32 strDim) const;
    qint32 SerchEvent(double dates, qint32 strDim) const;
    qint32 SerchValue(double dates) const;

    qint32 DataCount() const { return m_dataCount; }
    void setDataCount(qint32 n);
    qint32 ValueCount() const { return m_valueCount; }
    void setValueCount(qint32 n) { m_valueCount = n; }
    qint32 EventCount() const { return m_eventCount; }
    void setEventCount(qint32 n);
    double BaseDate() const { return m_baseDate; }
    void setBaseDate(double d) { m_baseDate = d; }
    bool Duplicate() const { return m_duplicate; }
    void setDuplicate(bool d) { m_duplicate = d; }
    bool StatisticFlag() const { return m_statistic; }
    qint32 SampleCounter(int gas) const { return m_counters[size_t(gas)]; }
    // The samples taken from the image, as trend-file bytes.
    const QByteArray &TrendData() const { return m_trend; }

protected:
    bool HasLast() const override { return true; }

private:
    bool setRecord(const QByteArray &vData, qint32 &st);
    // Whether the stored log seqNo holds everything else the image gives of
    // this log besides its start, IDs and samples: its log number, gas list,
    // scale words, statistics, end date and events (same). False with
    // *error on a database error.
    bool storedAlike(DbSession &db, qint64 seqNo, bool &same, QString *error) const;
    // The three steps of ReLoad: the head, trend file and event rows of the
    // stored log (false when it is not there, why says why); the samples
    // taken into the value rows, condensed when the view is; the raw-data
    // export of the rows.
    bool readStored(qint64 seqNo, const QString &model, QList<modTrendFile::TrendRecord> &trend, QString &why);
    void condense(const QList<modTrendFile::TrendRecord> &trend);
    void exportRaw(bool found);

    double m_baseDate = 0;
    bool m_duplicate = false;
    bool m_statistic = false;
    std::array<qint32, 5> m_counters{};
    std::vector<ValueRow> m_values;
    std::vector<EventRow> m_events;
    qint32 m_dataCount = 0;
    qint32 m_valueCount = 0;
    qint32 m_eventCount = 0;
    qint32 m_valueCursor = 0;
    qint32 m_eventCursor = 0;
    qint32 m_headSamples = 0;
    qint32 m_fileSamples = 0;
    bool m_fileCut = false;
    QByteArray m_trend;
    QString m_dataCode;
    // The rows of each time (by the bits of the time) whose status of each
    // slot is still free, the last on top: an event finds its row in one
    // step however many events share its time.
    QHash<quint64, std::array<QList<qint32>, 6>> m_eventsByTime;
};
