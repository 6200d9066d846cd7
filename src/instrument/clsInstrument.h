#pragma once
#include "foundation/GasListSource.h"

#include <QString>
#include <QVariant>
#include <QtGlobal>

#include <array>

// Everything the program knows about one detector: identity, settings as the
// detector reports them, five sensor slots, the station and user lists, raw
// and live readings, the two linearisation tables, and one change flag per
// writable setting. A flag marks the setting as edited since it was read from
// the detector; the settings writer sends only what is flagged.
//
// Accessors: a get has the property's name, a let is "set" followed by the
// property's name exactly (setGasName, setChange_Warn, setautoBackLight).
// Every let stores the value and raises the setting's change flag, also when
// the value is unchanged; Intervals is the one let that compares. Reading
// never touches a flag.
//
// Index rules:
// - slot members take 0..4; any other index is ignored (the get returns 0,
//   empty text, date 0 or false; the let does nothing, not even a flag);
// - Warning, Alarm, Stel, Twa take 0..5 (5 is a spare record the detector
//   never fills) and throw std::out_of_range outside it;
// - StationList, UserList and their flags take 0..127, others ignored;
// - AnalogValue (0..8), LimitValue (0..5), the LI_ accessors (0..30), the LS_
//   accessors and Change_LSData (0..1) throw std::out_of_range outside.
//
// Dates are day serials (foundation/modDate.h); -101 means "not set" for
// numbers and dates alike.
//
// The object is used on the user-interface thread only.
class clsInstrument : public GasListSource {
public:
    static constexpr int SlotCount = 5;        // sensor slots 0..4
    static constexpr int SlotRecords = 6;      // plus the spare record 5
    static constexpr int ListEntries = 128;    // station/user list entries 0..127
    static constexpr int AnalogEntries = 9;
    static constexpr int LimitEntries = 6;
    static constexpr int LiEntries = 31;
    static constexpr int LsEntries = 2;

    clsInstrument();

    // ---- methods -------------------------------------------------------
    // Resets the object to its read-from-nothing state (runs on creation too).
    void ClearDatas();
    // Stores flag into every change flag that the settings writer looks at;
    // leaves Change_FlowLevel, Change_pressOffset, Change_BumpFunction,
    // Change_BumpCheck, Change_BumpLimit, Change_DispBumpLimit and the spare
    // slot record alone.
    void SetChangeFlags(bool flag);
    void ClearChangeFlags() { SetChangeFlags(false); }

    // Replaces this detector's rows (same StationID, UserID, SerialNo) in
    // cLatestHist and, when BumpFunction is 1, in cLatestBumpHist, all in one
    // transaction. Returns true when stored; false when the database file is
    // missing or a statement failed (then nothing changed, and *error, when
    // given, says why).
    bool HistoryUpdate();
    bool HistoryUpdate(const QString &databasePath, QString *error = nullptr);
    // Fills the identity, interval and gas members from the Log_head row with
    // this SeqNo and Model, without raising change flags. A missing file, a
    // missing row or a row whose values do not convert changes nothing.
    // Returns true when the object was filled.
    bool LoadDatabase(qint64 seqNo, const QString &modelName);
    bool LoadDatabase(qint64 seqNo, const QString &modelName, const QString &databasePath);

    // One field of a slot's gas record, as the log objects give theirs:
    // item 0 name, 1 full scale, 2 Desit, 3 decimals, 4 unit, 5 enabled; any
    // other item a null variant; a channel outside 0..4 an invalid variant.
    QVariant GasListInfo(int channel, int item) const override;

    // ---- identity and state (no change flag unless named) -------------
    QString Key() const { return m_Key; }
    void setKey(const QString &v) { m_Key = v; }
    QString MessageString() const { return m_MessageString; }
    void setMessageString(const QString &v) { m_MessageString = v; }
    QString FailLine() const { return m_FailLine; }
    void setFailLine(const QString &v) { m_FailLine = v; }
    bool CommFlags() const { return m_CommFlags; }
    void setCommFlags(bool v) { m_CommFlags = v; }
    qint16 ImportFlag() const { return m_ImportFlag; }
    void setImportFlag(qint16 v) { m_ImportFlag = v; }
    qint32 RomNumber() const { return m_RomNumber; }
    void setRomNumber(qint32 v) { m_RomNumber = v; }
    QString SUM() const { return m_SUM; }
    void setSUM(const QString &v) { m_SUM = v; }

    // Identity texts: stored and returned trimmed; an empty or blank one as
    // 16 "-" (user, station) or 20 "-" (serial numbers).
    QString UserID() const;
    void setUserID(const QString &v);
    QString StationID() const;
    void setStationID(const QString &v);
    QString SerialNo() const;
    void setSerialNo(const QString &v);
    QString DummySerial() const;
    void setDummySerial(const QString &v);

    double SysDate() const { return m_SysDate; }
    void setSysDate(double v) { m_SysDate = v; }
    // PC clock minus detector clock, in days.
    double SysDateOffset() const { return m_SysDateOffset; }
    void setSysDateOffset(double v) { m_SysDateOffset = v; }

    // ---- settings (each let raises the flag named beside it) ----------
    qint16 HcMode() const { return m_HcMode; }
    void setHcMode(qint16 v) { m_HcMode = v; raise(F_HCMode); }               // Change_HCMode
    qint16 AlarmMode() const { return m_AlarmMode; }
    void setAlarmMode(qint16 v) { m_AlarmMode = v; raise(F_AlarmMode); }
    // The logging interval in seconds; the link converts it to and from the
    // detector's interval code.
    qint16 Intervals() const { return m_Intervals; }
    void setIntervals(qint16 v);                                              // Change_Interval, only on a change
    qint16 DispID() const { return m_DispID; }
    void setDispID(qint16 v) { m_DispID = v; raise(F_DispID); }
    qint16 DispCalLimit() const { return m_DispCalLimit; }
    void setDispCalLimit(qint16 v) { m_DispCalLimit = v; raise(F_DispCalLimit); }
    qint16 CalLimit() const { return m_CalLimit; }
    void setCalLimit(qint16 v) { m_CalLimit = v; raise(F_CalLimit); }
    qint16 CalCheck() const { return m_CalCheck; }
    void setCalCheck(qint16 v) { m_CalCheck = v; raise(F_CalCheck); }
    qint16 LunchBreak() const { return m_LunchBreak; }
    void setLunchBreak(qint16 v) { m_LunchBreak = v; raise(F_LunchBreak); }
    qint16 AlarmSilence() const { return m_AlarmSilence; }
    void setAlarmSilence(qint16 v) { m_AlarmSilence = v; raise(F_AlarmSilence); }
    qint16 Confermation() const { return m_Confermation; }
    void setConfermation(qint16 v) { m_Confermation = v; raise(F_Confermation); }
    qint16 LogOverWrite() const { return m_LogOverWrite; }
    void setLogOverWrite(qint16 v) { m_LogOverWrite = v; raise(F_LogOverWrite); }
    qint16 LcdBackLight() const { return m_LcdBackLight; }
    void setLcdBackLight(qint16 v) { m_LcdBackLight = v; raise(F_LcdBackLight); }
    qint16 autoBackLight() const { return m_autoBackLight; }
    void setautoBackLight(qint16 v) { m_autoBackLight = v; raise(F_autoBackLight); }
    qint16 AlarmOnOff() const { return m_AlarmOnOff; }
    void setAlarmOnOff(qint16 v) { m_AlarmOnOff = v; raise(F_AlarmOnOff); }
    qint16 StelTwaOnOff() const { return m_StelTwaOnOff; }
    void setStelTwaOnOff(qint16 v) { m_StelTwaOnOff = v; raise(F_StelTwaOnOff); }
    qint16 BumpFunction() const { return m_BumpFunction; }
    void setBumpFunction(qint16 v) { m_BumpFunction = v; raise(F_BumpFunction); }
    qint16 DispBumpLimit() const { return m_DispBumpLimit; }
    void setDispBumpLimit(qint16 v) { m_DispBumpLimit = v; raise(F_DispBumpLimit); }
    qint16 BumpLimit() const { return m_BumpLimit; }
    void setBumpLimit(qint16 v) { m_BumpLimit = v; raise(F_BumpLimit); }
    qint16 BumpCheck() const { return m_BumpCheck; }
    void setBumpCheck(qint16 v) { m_BumpCheck = v; raise(F_BumpCheck); }
    qint16 BumpTime() const { return m_BumpTime; }
    void setBumpTime(qint16 v) { m_BumpTime = v; raise(F_BumpTime); }
    qint16 BumpThreshold() const { return m_BumpThreshold; }
    void setBumpThreshold(qint16 v) { m_BumpThreshold = v; raise(F_BumpThreshold); }
    qint16 BumpFailAfter() const { return m_BumpFailAfter; }
    void setBumpFailAfter(qint16 v) { m_BumpFailAfter = v; raise(F_BumpFailAfter); }
    qint16 BumpFailCalTime() const { return m_BumpFailCalTime; }
    void setBumpFailCalTime(qint16 v) { m_BumpFailCalTime = v; raise(F_BumpFailCalTime); }
    qint16 LcBhMode() const { return m_LcBhMode; }
    void setLcBhMode(qint16 v) { m_LcBhMode = v; raise(F_LcBhMode); }
    qint16 BhTime() const { return m_BhTime; }
    void setBhTime(qint16 v) { m_BhTime = v; raise(F_BhTime); }
    qint16 LcBuzzer() const { return m_LcBuzzer; }
    void setLcBuzzer(qint16 v) { m_LcBuzzer = v; raise(F_LcBuzzer); }
    qint16 AlarmO2() const { return m_AlarmO2; }
    void setAlarmO2(qint16 v) { m_AlarmO2 = v; raise(F_AlarmO2); }
    qint16 AutoZero() const { return m_AutoZero; }
    void setAutoZero(qint16 v) { m_AutoZero = v; raise(F_AutoZero); }
    qint16 DemandZero() const { return m_DemandZero; }
    void setDemandZero(qint16 v) { m_DemandZero = v; raise(F_DemandZero); }
    qint16 UseUserPassword() const { return m_UseUserPassword; }
    void setUseUserPassword(qint16 v) { m_UseUserPassword = v; raise(F_UseUserPassword); }
    QString UserPassword2() const { return m_UserPassword2; }
    void setUserPassword2(const QString &v) { m_UserPassword2 = v; raise(F_UserPassword2); }
    QString SpecType() const { return m_SpecType; }
    void setSpecType(const QString &v) { m_SpecType = v; raise(F_SpecType); }
    qint32 FlowLevel() const { return m_FlowLevel; }
    void setFlowLevel(qint32 v) { m_FlowLevel = v; raise(F_FlowLevel); }
    qint16 pressOffset() const { return m_pressOffset; }
    void setpressOffset(qint16 v) { m_pressOffset = v; raise(F_pressOffset); }
    qint16 PeakBar() const { return m_PeakBar; }
    void setPeakBar(qint16 v) { m_PeakBar = v; raise(F_PeakBar); }
    QString SpecNo() const { return m_SpecNo; }
    void setSpecNo(const QString &v) { m_SpecNo = v; raise(F_SpecNo); }
    qint16 Lc_PpmAuto() const { return m_Lc_PpmAuto; }
    void setLc_PpmAuto(qint16 v) { m_Lc_PpmAuto = v; raise(F_Lc_PpmAuto); }
    qint16 IsCustom() const { return m_IsCustom; }
    void setIsCustom(qint16 v) { m_IsCustom = v; raise(F_IsCustom); }

    // ---- raw and live readings (no flags) -----------------------------
    qint16 AnalogValue(int index) const;            // 0..8, throws outside
    void setAnalogValue(int index, qint16 v);
    float AdrealValue() const { return m_AdrealValue; }
    void setAdrealValue(float v) { m_AdrealValue = v; }
    float LimitValue(int index) const;              // 0..5, throws outside
    void setLimitValue(int index, float v);
    qint16 FlowValue() const { return m_FlowValue; }
    void setFlowValue(qint16 v) { m_FlowValue = v; }

    // ---- station and user lists (0..127) ------------------------------
    QString StationList(int index) const;
    void setStationList(int index, const QString &v);   // Change_StationList(index)
    QString UserList(int index) const;
    void setUserList(int index, const QString &v);      // Change_UserList(index)

    // ---- sensor slots (0..4 unless said) ------------------------------
    QString GasName(int slot) const;
    void setGasName(int slot, const QString &v);
    float GasDesit(int slot) const;
    void setGasDesit(int slot, float v);
    qint16 GasPoint(int slot) const;
    void setGasPoint(int slot, qint16 v);               // Change_GasPoint
    QString GasUnit(int slot) const;
    void setGasUnit(int slot, const QString &v);
    float GasFullScale(int slot) const;
    void setGasFullScale(int slot, float v);
    bool GasEnabled(int slot) const;
    void setGasEnabled(int slot, bool v);               // Change_GasEnable
    // Alarm levels: 0..5, throw outside.
    float Warning(int slot) const;
    void setWarning(int slot, float v);                 // Change_Warn (slots 0..4)
    float Alarm(int slot) const;
    void setAlarm(int slot, float v);                   // Change_Alarm
    float Stel(int slot) const;
    void setStel(int slot, float v);                    // Change_Stel
    float Twa(int slot) const;
    void setTwa(int slot, float v);                     // Change_Twa
    double CalibDate(int slot) const;
    void setCalibDate(int slot, double v);
    float CalibBefore(int slot) const;
    void setCalibBefore(int slot, float v);
    float CalibAfter(int slot) const;
    void setCalibAfter(int slot, float v);
    float AutoCalib(int slot) const;
    void setAutoCalib(int slot, float v);               // Change_AutoCal
    double BumpDates(int slot) const;
    void setBumpDates(int slot, double v);
    float BumpResult(int slot) const;
    void setBumpResult(int slot, float v);
    float BumpConcentration(int slot) const;
    void setBumpConcentration(int slot, float v);
    qint16 Zero(int slot) const;
    void setZero(int slot, qint16 v);                   // Change_Zero
    qint16 OverScale(int slot) const;
    void setOverScale(int slot, qint16 v);              // Change_OverScale
    float Ratio(int slot) const;
    void setRatio(int slot, float v);                   // Change_Ratio
    float LogMax(int slot) const;
    void setLogMax(int slot, float v);
    float LogMin(int slot) const;
    void setLogMin(int slot, float v);
    float LogAvr(int slot) const;
    void setLogAvr(int slot, float v);
    double LogMaxDate(int slot) const;
    void setLogMaxDate(int slot, double v);
    double LogMinDate(int slot) const;
    void setLogMinDate(int slot, double v);

    // ---- linearisation tables (LI 0..30, LS 0..1; throw outside) ------
    // Nothing else in the program reads them; LS lets raise Change_LSData.
    QString LI_Name(int i) const;
    void setLI_Name(int i, const QString &v);
    float LI_FullScale(int i) const;
    void setLI_FullScale(int i, float v);
    float LI_Digit(int i) const;
    void setLI_Digit(int i, float v);
    qint16 LI_Point(int i) const;
    void setLI_Point(int i, qint16 v);
    QString LI_Unit(int i) const;
    void setLI_Unit(int i, const QString &v);
    qint16 LI_elem_vol(int i) const;
    void setLI_elem_vol(int i, qint16 v);
    float LI_Ratio(int i) const;
    void setLI_Ratio(int i, float v);
    // Coefficients a..d of curve 1 and 2 (coefficient 0..3).
    double LI_Linear1(int i, int coefficient) const;
    void setLI_Linear1(int i, int coefficient, double v);
    double LI_Linear2(int i, int coefficient) const;
    void setLI_Linear2(int i, int coefficient, double v);
    double LI_Linear1_a(int i) const { return LI_Linear1(i, 0); }
    double LI_Linear1_b(int i) const { return LI_Linear1(i, 1); }
    double LI_Linear1_c(int i) const { return LI_Linear1(i, 2); }
    double LI_Linear1_d(int i) const { return LI_Linear1(i, 3); }
    double LI_Linear2_a(int i) const { return LI_Linear2(i, 0); }
    double LI_Linear2_b(int i) const { return LI_Linear2(i, 1); }
    double LI_Linear2_c(int i) const { return LI_Linear2(i, 2); }
    double LI_Linear2_d(int i) const { return LI_Linear2(i, 3); }
    void setLI_Linear1_a(int i, double v) { setLI_Linear1(i, 0, v); }
    void setLI_Linear1_b(int i, double v) { setLI_Linear1(i, 1, v); }
    void setLI_Linear1_c(int i, double v) { setLI_Linear1(i, 2, v); }
    void setLI_Linear1_d(int i, double v) { setLI_Linear1(i, 3, v); }
    void setLI_Linear2_a(int i, double v) { setLI_Linear2(i, 0, v); }
    void setLI_Linear2_b(int i, double v) { setLI_Linear2(i, 1, v); }
    void setLI_Linear2_c(int i, double v) { setLI_Linear2(i, 2, v); }
    void setLI_Linear2_d(int i, double v) { setLI_Linear2(i, 3, v); }

    QString LS_Name(int i) const;
    void setLS_Name(int i, const QString &v);
    float LS_FullScale(int i) const;
    void setLS_FullScale(int i, float v);
    float LS_Digit(int i) const;
    void setLS_Digit(int i, float v);
    qint16 LS_Point(int i) const;
    void setLS_Point(int i, qint16 v);
    QString LS_Unit(int i) const;
    void setLS_Unit(int i, const QString &v);
    qint32 LS_elem_vol(int i) const;
    void setLS_elem_vol(int i, qint32 v);
    float LS_Ratio(int i) const;
    void setLS_Ratio(int i, float v);
    double LS_Linear1(int i, int coefficient) const;
    void setLS_Linear1(int i, int coefficient, double v);
    double LS_Linear2(int i, int coefficient) const;
    void setLS_Linear2(int i, int coefficient, double v);
    double LS_Linear1_a(int i) const { return LS_Linear1(i, 0); }
    double LS_Linear1_b(int i) const { return LS_Linear1(i, 1); }
    double LS_Linear1_c(int i) const { return LS_Linear1(i, 2); }
    double LS_Linear1_d(int i) const { return LS_Linear1(i, 3); }
    double LS_Linear2_a(int i) const { return LS_Linear2(i, 0); }
    double LS_Linear2_b(int i) const { return LS_Linear2(i, 1); }
    double LS_Linear2_c(int i) const { return LS_Linear2(i, 2); }
    double LS_Linear2_d(int i) const { return LS_Linear2(i, 3); }
    void setLS_Linear1_a(int i, double v) { setLS_Linear1(i, 0, v); }
    void setLS_Linear1_b(int i, double v) { setLS_Linear1(i, 1, v); }
    void setLS_Linear1_c(int i, double v) { setLS_Linear1(i, 2, v); }
    void setLS_Linear1_d(int i, double v) { setLS_Linear1(i, 3, v); }
    void setLS_Linear2_a(int i, double v) { setLS_Linear2(i, 0, v); }
    void setLS_Linear2_b(int i, double v) { setLS_Linear2(i, 1, v); }
    void setLS_Linear2_c(int i, double v) { setLS_Linear2(i, 2, v); }
    void setLS_Linear2_d(int i, double v) { setLS_Linear2(i, 3, v); }

    // ---- change flags -------------------------------------------------
    // Object flags: a get and a let each.
    bool Change_UserID() const { return m_flag[F_UserID]; }
    void setChange_UserID(bool f) { m_flag[F_UserID] = f; }
    bool Change_StationID() const { return m_flag[F_StationID]; }
    void setChange_StationID(bool f) { m_flag[F_StationID] = f; }
    bool Change_SerialNo() const { return m_flag[F_SerialNo]; }
    void setChange_SerialNo(bool f) { m_flag[F_SerialNo] = f; }
    bool Change_DummySerial() const { return m_flag[F_DummySerial]; }
    void setChange_DummySerial(bool f) { m_flag[F_DummySerial] = f; }
    bool Change_HCMode() const { return m_flag[F_HCMode]; }
    void setChange_HCMode(bool f) { m_flag[F_HCMode] = f; }
    bool Change_AlarmMode() const { return m_flag[F_AlarmMode]; }
    void setChange_AlarmMode(bool f) { m_flag[F_AlarmMode] = f; }
    bool Change_Interval() const { return m_flag[F_Interval]; }
    void setChange_Interval(bool f) { m_flag[F_Interval] = f; }
    bool Change_DispID() const { return m_flag[F_DispID]; }
    void setChange_DispID(bool f) { m_flag[F_DispID] = f; }
    bool Change_DispCalLimit() const { return m_flag[F_DispCalLimit]; }
    void setChange_DispCalLimit(bool f) { m_flag[F_DispCalLimit] = f; }
    bool Change_CalLimit() const { return m_flag[F_CalLimit]; }
    void setChange_CalLimit(bool f) { m_flag[F_CalLimit] = f; }
    bool Change_CalCheck() const { return m_flag[F_CalCheck]; }
    void setChange_CalCheck(bool f) { m_flag[F_CalCheck] = f; }
    bool Change_LunchBreak() const { return m_flag[F_LunchBreak]; }
    void setChange_LunchBreak(bool f) { m_flag[F_LunchBreak] = f; }
    bool Change_AlarmSilence() const { return m_flag[F_AlarmSilence]; }
    void setChange_AlarmSilence(bool f) { m_flag[F_AlarmSilence] = f; }
    bool Change_Confermation() const { return m_flag[F_Confermation]; }
    void setChange_Confermation(bool f) { m_flag[F_Confermation] = f; }
    bool Change_LogOverWrite() const { return m_flag[F_LogOverWrite]; }
    void setChange_LogOverWrite(bool f) { m_flag[F_LogOverWrite] = f; }
    bool Change_LcdBackLight() const { return m_flag[F_LcdBackLight]; }
    void setChange_LcdBackLight(bool f) { m_flag[F_LcdBackLight] = f; }
    bool Change_autoBackLight() const { return m_flag[F_autoBackLight]; }
    void setChange_autoBackLight(bool f) { m_flag[F_autoBackLight] = f; }
    bool Change_AlarmOnOff() const { return m_flag[F_AlarmOnOff]; }
    void setChange_AlarmOnOff(bool f) { m_flag[F_AlarmOnOff] = f; }
    bool Change_StelTwaOnOff() const { return m_flag[F_StelTwaOnOff]; }
    void setChange_StelTwaOnOff(bool f) { m_flag[F_StelTwaOnOff] = f; }
    bool Change_BumpTime() const { return m_flag[F_BumpTime]; }
    void setChange_BumpTime(bool f) { m_flag[F_BumpTime] = f; }
    bool Change_BumpThreshold() const { return m_flag[F_BumpThreshold]; }
    void setChange_BumpThreshold(bool f) { m_flag[F_BumpThreshold] = f; }
    bool Change_BumpFailAfter() const { return m_flag[F_BumpFailAfter]; }
    void setChange_BumpFailAfter(bool f) { m_flag[F_BumpFailAfter] = f; }
    bool Change_BumpFailCalTime() const { return m_flag[F_BumpFailCalTime]; }
    void setChange_BumpFailCalTime(bool f) { m_flag[F_BumpFailCalTime] = f; }
    bool Change_LcBhMode() const { return m_flag[F_LcBhMode]; }
    void setChange_LcBhMode(bool f) { m_flag[F_LcBhMode] = f; }
    bool Change_BhTime() const { return m_flag[F_BhTime]; }
    void setChange_BhTime(bool f) { m_flag[F_BhTime] = f; }
    bool Change_LcBuzzer() const { return m_flag[F_LcBuzzer]; }
    void setChange_LcBuzzer(bool f) { m_flag[F_LcBuzzer] = f; }
    bool Change_AlarmO2() const { return m_flag[F_AlarmO2]; }
    void setChange_AlarmO2(bool f) { m_flag[F_AlarmO2] = f; }
    bool Change_SpecType() const { return m_flag[F_SpecType]; }
    void setChange_SpecType(bool f) { m_flag[F_SpecType] = f; }
    bool Change_SpecNo() const { return m_flag[F_SpecNo]; }
    void setChange_SpecNo(bool f) { m_flag[F_SpecNo] = f; }
    bool Change_PeakBar() const { return m_flag[F_PeakBar]; }
    void setChange_PeakBar(bool f) { m_flag[F_PeakBar] = f; }
    bool Change_Lc_PpmAuto() const { return m_flag[F_Lc_PpmAuto]; }
    void setChange_Lc_PpmAuto(bool f) { m_flag[F_Lc_PpmAuto] = f; }
    bool Change_IsCustom() const { return m_flag[F_IsCustom]; }
    void setChange_IsCustom(bool f) { m_flag[F_IsCustom] = f; }
    bool Change_AutoZero() const { return m_flag[F_AutoZero]; }
    void setChange_AutoZero(bool f) { m_flag[F_AutoZero] = f; }
    bool Change_DemandZero() const { return m_flag[F_DemandZero]; }
    void setChange_DemandZero(bool f) { m_flag[F_DemandZero] = f; }
    bool Change_UseUserPassword() const { return m_flag[F_UseUserPassword]; }
    void setChange_UseUserPassword(bool f) { m_flag[F_UseUserPassword] = f; }
    bool Change_UserPassword2() const { return m_flag[F_UserPassword2]; }
    void setChange_UserPassword2(bool f) { m_flag[F_UserPassword2] = f; }
    // Not covered by SetChangeFlags:
    bool Change_FlowLevel() const { return m_flag[F_FlowLevel]; }
    void setChange_FlowLevel(bool f) { m_flag[F_FlowLevel] = f; }
    bool Change_pressOffset() const { return m_flag[F_pressOffset]; }
    void setChange_pressOffset(bool f) { m_flag[F_pressOffset] = f; }
    bool Change_BumpFunction() const { return m_flag[F_BumpFunction]; }
    void setChange_BumpFunction(bool f) { m_flag[F_BumpFunction] = f; }
    bool Change_BumpCheck() const { return m_flag[F_BumpCheck]; }
    void setChange_BumpCheck(bool f) { m_flag[F_BumpCheck] = f; }
    bool Change_BumpLimit() const { return m_flag[F_BumpLimit]; }
    void setChange_BumpLimit(bool f) { m_flag[F_BumpLimit] = f; }
    bool Change_DispBumpLimit() const { return m_flag[F_DispBumpLimit]; }
    void setChange_DispBumpLimit(bool f) { m_flag[F_DispBumpLimit] = f; }

    // Slot flags (0..4; others ignored: false / nothing stored).
    bool Change_GasEnable(int slot) const;
    void setChange_GasEnable(int slot, bool f);
    bool Change_GasPoint(int slot) const;
    void setChange_GasPoint(int slot, bool f);
    bool Change_AutoCal(int slot) const;
    void setChange_AutoCal(int slot, bool f);
    bool Change_Ratio(int slot) const;
    void setChange_Ratio(int slot, bool f);
    bool Change_Warn(int slot) const;
    void setChange_Warn(int slot, bool f);
    bool Change_Alarm(int slot) const;
    void setChange_Alarm(int slot, bool f);
    bool Change_Stel(int slot) const;
    void setChange_Stel(int slot, bool f);
    bool Change_Twa(int slot) const;
    void setChange_Twa(int slot, bool f);
    bool Change_Zero(int slot) const;
    void setChange_Zero(int slot, bool f);
    bool Change_OverScale(int slot) const;
    void setChange_OverScale(int slot, bool f);

    // List entry flags (0..127; others ignored).
    bool Change_StationList(int index) const;
    void setChange_StationList(int index, bool f);
    bool Change_UserList(int index) const;
    void setChange_UserList(int index, bool f);

    // LS entry flag (0..1; throws outside).
    bool Change_LSData(int index) const;
    void setChange_LSData(int index, bool f);

    // Drops characters below 32 and above 126, keeping the rest in order.
    static QString FilterPrintable(const QString &text);

private:
    // Object-level change flags. Those before F_NotCovered are the ones
    // SetChangeFlags covers.
    enum ObjFlag {
        F_DummySerial, F_UserID, F_StationID, F_SerialNo, F_SpecNo, F_HCMode, F_AlarmMode,
        F_Interval, F_DispID, F_DispCalLimit, F_CalCheck, F_CalLimit, F_LunchBreak,
        F_AlarmSilence, F_Confermation, F_LogOverWrite, F_LcdBackLight, F_autoBackLight,
        F_AlarmOnOff, F_StelTwaOnOff, F_BumpTime, F_BumpThreshold, F_BumpFailAfter,
        F_BumpFailCalTime, F_LcBhMode, F_BhTime, F_LcBuzzer, F_AlarmO2, F_SpecType,
        F_PeakBar, F_Lc_PpmAuto, F_IsCustom, F_AutoZero, F_DemandZero, F_UseUserPassword,
        F_UserPassword2,
        F_NotCovered,
        F_FlowLevel = F_NotCovered, F_pressOffset, F_BumpFunction, F_BumpCheck, F_BumpLimit,
        F_DispBumpLimit,
        F_Count
    };
    void raise(ObjFlag f) { m_flag[f] = true; }

    struct GasSlotData {
        QString Name;
        float Desit = 0;
        qint16 Point = 0;
        QString Unit;
        float FullScale = 0;
        bool Enabled = false;
        float Warning = 0;
        float Alarm = 0;
        float Stel = 0;
        float Twa = 0;
        double CalibDate = 0;
        float CalibBefore = 0;
        float CalibAfter = 0;
        float AutoCalib = 0;
        double BumpDates = 0;
        float BumpResult = 0;
        float BumpConcentration = 0;
        qint16 Zero = 0;
        qint16 OverScale = 0;
        float Ratio = 0;
        float LogMax = 0;
        float LogMin = 0;
        float LogAvr = 0;
        double LogMaxDate = 0;
        double LogMinDate = 0;
        bool Change_GasEnable = false;
        bool Change_GasPoint = false;
        bool Change_Warn = false;
        bool Change_Alarm = false;
        bool Change_Stel = false;
        bool Change_Twa = false;
        bool Change_AutoCal = false;
        bool Change_Zero = false;
        bool Change_OverScale = false;
        bool Change_Ratio = false;
    };

    struct SensorTableEntry {
        QString Name;
        float FullScale = 0;
        float Digit = 0;
        QString Unit;
        qint32 elem_vol = 0;
        float Ratio = 0;
        qint16 Point = 0;
        std::array<double, 4> Linear1{};
        std::array<double, 4> Linear2{};
        bool Change_LSData = false;
    };

    // A station or user list: entries 0..127 with a change flag each (entry
    // 128 exists but stays empty and unreachable).
    struct IdList {
        std::array<QString, ListEntries + 1> text;
        std::array<bool, ListEntries + 1> changed{};
        static bool valid(int i) { return i >= 0 && i < ListEntries; }
        QString get(int i) const { return valid(i) ? text[i] : QString(); }
        void let(int i, const QString &v)
        {
            if (valid(i)) {
                text[i] = v;
                changed[i] = true;
            }
        }
        bool flag(int i) const { return valid(i) && changed[i]; }
        void setFlag(int i, bool f)
        {
            if (valid(i))
                changed[i] = f;
        }
    };

    static bool isSlot(int slot) { return slot >= 0 && slot < SlotCount; }
    GasSlotData &levelRecord(int slot);             // 0..5 or throws
    const GasSlotData &levelRecord(int slot) const;
    SensorTableEntry &li(int i);
    const SensorTableEntry &li(int i) const;
    SensorTableEntry &ls(int i);
    const SensorTableEntry &ls(int i) const;

    QString m_Key;
    QString m_MessageString;
    QString m_FailLine;
    bool m_CommFlags = false;
    qint16 m_ImportFlag = 0;
    qint32 m_RomNumber = 0;
    QString m_SUM;
    QString m_UserID;
    QString m_StationID;
    QString m_SerialNo;
    double m_SysDate = 0;
    double m_SysDateOffset = 0;
    QString m_DummySerial;
    qint16 m_HcMode = 0;
    qint16 m_AlarmMode = 0;
    qint16 m_Intervals = 0;
    qint16 m_DispID = 0;
    qint16 m_DispCalLimit = 0;
    qint16 m_CalLimit = 0;
    qint16 m_CalCheck = 0;
    qint16 m_LunchBreak = 0;
    qint16 m_AlarmSilence = 0;
    qint16 m_Confermation = 0;
    qint16 m_LogOverWrite = 0;
    qint16 m_LcdBackLight = 0;
    qint16 m_autoBackLight = 0;
    qint16 m_AlarmOnOff = 0;
    qint16 m_StelTwaOnOff = 0;
    qint16 m_BumpFunction = 0;
    qint16 m_DispBumpLimit = 0;
    qint16 m_BumpLimit = 0;
    qint16 m_BumpCheck = 0;
    qint16 m_BumpTime = 0;
    qint16 m_BumpThreshold = 0;
    qint16 m_BumpFailAfter = 0;
    qint16 m_BumpFailCalTime = 0;
    qint16 m_LcBhMode = 0;
    qint16 m_BhTime = 0;
    qint16 m_LcBuzzer = 0;
    IdList m_StationList;
    IdList m_UserList;
    qint16 m_AlarmO2 = 0;
    qint16 m_AutoZero = 0;
    qint16 m_DemandZero = 0;
    qint16 m_UseUserPassword = 0;
    QString m_UserPassword2;
    QString m_SpecType;
    qint32 m_FlowLevel = 0;
    qint16 m_pressOffset = 0;
    qint16 m_PeakBar = 0;
    QString m_SpecNo;
    qint16 m_Lc_PpmAuto = 0;
    qint16 m_IsCustom = 0;
    std::array<qint16, AnalogEntries> m_AnalogValue{};
    float m_AdrealValue = 0;
    std::array<float, LimitEntries> m_LimitValue{};
    qint16 m_FlowValue = 0;
    std::array<GasSlotData, SlotRecords> m_slot{};
    std::array<SensorTableEntry, LiEntries> m_LI{};
    std::array<SensorTableEntry, LsEntries> m_LS{};
    std::array<bool, F_Count> m_flag{};
};

// The program-wide default instrument (Settings().DefaultSettings), made on
// first use: the settings file fills it, the pages read gas defaults from it.
clsInstrument &DefaultSettings();
