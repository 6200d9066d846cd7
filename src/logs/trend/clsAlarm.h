#pragma once
#include "logs/common/clsLogRecord.h"

#include <vector>

// One alarm-trend log (kind 2): 720 samples of the five gas channels around
// an alarm, 360 before the alarm moment (the header's start date) and 360
// from it on. Downloaded, the samples are trend-file data until Update
// stores the log; browsed, ReLoad fills the sample table.
class clsAlarm : public clsLogRecord {
public:
    static constexpr int Samples = 720;

    struct Sample {
        qint32 No = 0;
        double Time = 0;
        std::array<float, 6> Value{};
    };

    clsAlarm();

    void ClearDatas() override;

    bool SetHeader(const QByteArray &vData, qint32 &st);
    // The sample at cursor on the sample page; apnt is its position from the
    // alarm moment (-360..359). Moves cursor 16 bytes on.
    bool SetData(const QByteArray &page, qint32 &cursor, qint16 apnt);
    // Whether the gas 4 channel of the sample page counts samples (the
    // channel then carries gas 3's values from the alarm moment on).
    static bool CustdataTest(const QByteArray &page);

    // Text listing road (see clsInterval).
    bool SetDataBD(const QString &vData, bool testFlag);
    bool SetDataBC(const QString &vData, bool testFlag);
    bool SetDataBB(const QString &vData, bool testFlag);
    bool SetDataB0(const QString &vData, bool testFlag, bool compress);
    bool SetData96(const QString &vData, bool testFlag);
    bool SetDataXX(const QString &vData, bool testFlag);
    QString DataCode() const { return m_dataCode; }

    // Stores the downloaded log with its trend file, once. False when it was
    // not stored (Error set, ErrorText says why).
    bool Update();
    // Marks a log the walk cannot take: Update then stores nothing and
    // gives why.
    void Refuse(const QString &why) { Failed(why); }
    // Reads a stored log back; false when there is no such log (the record
    // is left cleared and ErrorText says why).
    bool ReLoad();
    // Samples the log's head counts and whole samples its trend file held at
    // the last reload, and whether the file ended in a cut sample. A file
    // that held fewer, or ended in a cut one, is short (cut or damaged): the
    // reload keeps the whole samples only, and the viewer says the file is
    // short.
    qint32 HeadSamples() const { return m_headSamples; }
    qint32 FileSamples() const { return m_fileSamples; }
    bool FileCut() const { return m_fileCut; }

    double DateTimes(qint16 index) const;
    void setDateTimes(qint16 index, double value);
    float Value(qint16 gas, qint16 index) const;
    void setValue(qint16 gas, qint16 index, float value);
    qint16 DataCount() const { return m_dataCount; }
    void setDataCount(qint16 n) { m_dataCount = qMin<qint16>(qMax<qint16>(n, 0), Samples); resizeSamples(); }
    bool Custdata() const { return m_custdata; }
    void setCustdata(bool c) { m_custdata = c; }
    bool Duplicate() const { return m_duplicate; }
    void setDuplicate(bool d) { m_duplicate = d; }
    const QByteArray &TrendData() const { return m_trend; }

private:
    void resizeSamples();

    qint16 m_dataCount = 0;
    qint32 m_headSamples = 0;
    qint32 m_fileSamples = 0;
    bool m_fileCut = false;
    bool m_custdata = false;
    bool m_duplicate = false;
    std::array<qint16, 6> m_counters{};
    std::vector<Sample> m_samples;
    QByteArray m_trend;
    QString m_dataCode;
};
