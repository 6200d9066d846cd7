/*
 * Implements the detector record declared in clsInstrument.h: a reset, a bulk change-flag setter,
 * the gas-list view for the log objects, and the indexed accessors. Range handling follows two
 * patterns. checkedEntry and coefficientIndex throw std::out_of_range through outOfRange, while
 * isSlot and IdList::valid silently ignore a bad index. Macros generate the many slot, alarm-level
 * and table accessors from one pattern each; each variant differs only in whether and which change
 * flag it raises. DefaultSettings hands out one lazily made shared instance.
 */
#include "instrument/clsInstrument.h"

#include "foundation/ProgramSettings.h"
#include "foundation/modUtilities.h"

#include <memory>
#include <stdexcept>

namespace {

// Single throw point for every range check here. [[noreturn]] tells the compiler control never
// continues, so checkedEntry reaches a[index] only for an index inside the array.
[[noreturn]] void outOfRange(const char *what)
{
    throw std::out_of_range(what);
}

} // namespace

// Running ClearDatas here gives a new object the same state as a reset one, including the defaults
// of 1 and 2 and the -101 markers that the member initialisers do not set.
clsInstrument::clsInstrument()
{
    ClearDatas();
}

// Members not assigned here keep their values across a reset: FailLine, ImportFlag, SUM, DispID,
// LunchBreak, AlarmSilence, Confermation, BumpFunction, the bump limits, FlowLevel, pressOffset,
// SpecNo, the readings and both linearisation tables.
void clsInstrument::ClearDatas()
{
    m_Key.clear();
    m_MessageString.clear();
    m_CommFlags = false;

    // Stored directly: a reset is not an edit.
    m_UserID = modMain::EmptyAsDashes(QStringLiteral(" "), modMain::KindUserId);
    m_StationID = modMain::EmptyAsDashes(QStringLiteral(" "), modMain::KindStationId);
    m_SerialNo = modMain::EmptyAsDashes(QStringLiteral(" "), modMain::KindSerialNo);
    m_DummySerial = modMain::EmptyAsDashes(QStringLiteral(" "), modMain::KindDummySerial);

    m_RomNumber = 0;
    m_SysDate = 0;
    m_SysDateOffset = 0;

    m_AlarmMode = 0;
    m_Intervals = 0;
    m_HcMode = 0;
    m_DispCalLimit = 0;
    m_CalCheck = 0;
    m_LogOverWrite = 0;
    m_LcdBackLight = 0;
    m_AutoZero = 0;
    m_DemandZero = 0;
    m_UseUserPassword = 0;
    m_PeakBar = 0;
    m_Lc_PpmAuto = 0;
    m_IsCustom = 0;
    m_BumpFailCalTime = 0;
    m_LcBhMode = 0;
    m_BhTime = 0;
    m_LcBuzzer = 0;
    // These settings reset to 1 rather than 0, and BumpTime to 2.
    m_CalLimit = 1;
    m_AlarmO2 = 1;
    m_autoBackLight = 1;
    m_AlarmOnOff = 1;
    m_StelTwaOnOff = 1;
    m_BumpThreshold = 1;
    m_BumpFailAfter = 1;
    m_BumpTime = 2;
    // The detector's factory user password is not kept in the program; it
    // stays empty until the detector reports its own.
    m_UserPassword2.clear();

    for (int i = 0; i < ListEntries; ++i) {
        // Passing a blank " " makes each entry start as the dash text of its kind.
        m_StationList.text[i] = modMain::EmptyAsDashes(QStringLiteral(" "), modMain::KindStationId);
        m_UserList.text[i] = modMain::EmptyAsDashes(QStringLiteral(" "), modMain::KindUserId);
    }
    // Direct assignment from list entry 0, which holds the same dash text, so the identity matches
    // entry 0 and no identity flag is raised.
    m_StationID = m_StationList.text[0];
    m_UserID = m_UserList.text[0];
    // SpecType resets to the text "0", not to an empty string.
    m_SpecType = QStringLiteral("0");

    // Covers slots 0..4 only; the spare record 5 and each slot's Unit, FullScale, bump and log
    // fields are not reset here. -101 marks the alarm levels, calibration values, ratio and
    // calibration date as not set.
    for (int s = 0; s < SlotCount; ++s) {
        GasSlotData &g = m_slot[s];
        g.Name.clear();
        g.Desit = 0;
        g.Point = 0;
        g.Enabled = false;
        g.Warning = g.Alarm = g.Stel = g.Twa = -101;
        g.CalibBefore = g.CalibAfter = g.AutoCalib = g.Ratio = -101;
        g.CalibDate = -101;
        g.Zero = 0;
        g.OverScale = 0;
    }
    // The no-sensor record, through the lets; the flags they raise are
    // cleared below.
    for (int s = 0; s < SlotCount; ++s) {
        setGasName(s, QString());
        setGasEnabled(s, false);
        setGasFullScale(s, -101);
        setGasDesit(s, 0);
        // Overrides the Point of 0 from the first loop, so after a reset each slot reads GasPoint
        // -101, GasFullScale -101, GasDesit 0, with empty name and unit.
        setGasPoint(s, -101);
        setGasUnit(s, QString());
    }
    // Must come last. setGasEnabled and setGasPoint above raise Change_GasEnable and
    // Change_GasPoint, and without this step a fresh object would look edited to the settings
    // writer.
    ClearChangeFlags();
}

// Touches object flags below F_NotCovered, list entries 0..127 (not the unreachable entry 128),
// both LS entries and slots 0..4, never the spare record 5.
void clsInstrument::SetChangeFlags(bool flag)
{
    for (int f = 0; f < F_NotCovered; ++f)
        m_flag[f] = flag;
    for (int i = 0; i < ListEntries; ++i) {
        m_StationList.changed[i] = flag;
        m_UserList.changed[i] = flag;
    }
    for (SensorTableEntry &e : m_LS)
        e.Change_LSData = flag;
    for (int s = 0; s < SlotCount; ++s) {
        GasSlotData &g = m_slot[s];
        g.Change_GasEnable = g.Change_GasPoint = g.Change_AutoCal = g.Change_Ratio = flag;
        g.Change_Warn = g.Change_Alarm = g.Change_Stel = g.Change_Twa = flag;
        g.Change_Zero = g.Change_OverScale = flag;
    }
}

// Returns an invalid QVariant for a channel outside 0..4. Otherwise the variant holds a QString
// for name and unit, a float for full scale and Desit, a qint16 for decimals and a bool for
// enabled.
QVariant clsInstrument::GasListInfo(int channel, int item) const
{
    if (!isSlot(channel))
        return {};
    const GasSlotData &g = m_slot[channel];
    switch (item) {
    case 0:
        return g.Name;
    case 1:
        return g.FullScale;
    case 2:
        return g.Desit;
    case 3:
        return g.Point;
    case 4:
        return g.Unit;
    case 5:
        return g.Enabled;
    default:
        // Any other item gives whatever GasListSource's GasListNull supplies.
        return GasListNull();
    }
}

// ---- identity ----------------------------------------------------------

QString clsInstrument::UserID() const { return modMain::EmptyAsDashes(m_UserID, modMain::KindUserId); }
// Normalises through EmptyAsDashes before storing and raises the flag even when the text is
// identical. The get normalises again, so reads and stored values share one form.
void clsInstrument::setUserID(const QString &v)
{
    m_UserID = modMain::EmptyAsDashes(v, modMain::KindUserId);
    raise(F_UserID);
}
QString clsInstrument::StationID() const { return modMain::EmptyAsDashes(m_StationID, modMain::KindStationId); }
void clsInstrument::setStationID(const QString &v)
{
    m_StationID = modMain::EmptyAsDashes(v, modMain::KindStationId);
    raise(F_StationID);
}
QString clsInstrument::SerialNo() const { return modMain::EmptyAsDashes(m_SerialNo, modMain::KindSerialNo); }
void clsInstrument::setSerialNo(const QString &v)
{
    m_SerialNo = modMain::EmptyAsDashes(v, modMain::KindSerialNo);
    raise(F_SerialNo);
}
QString clsInstrument::DummySerial() const { return modMain::EmptyAsDashes(m_DummySerial, modMain::KindDummySerial); }
void clsInstrument::setDummySerial(const QString &v)
{
    m_DummySerial = modMain::EmptyAsDashes(v, modMain::KindDummySerial);
    raise(F_DummySerial);
}

// Example: with Intervals at 60, setIntervals(60) leaves Change_Interval as it was, while
// setIntervals(30) raises it.
void clsInstrument::setIntervals(qint16 v)
{
    // The one setting that counts only a real change: the settings page lets
    // it on every refresh of its combo box.
    if (v != m_Intervals)
        raise(F_Interval);
    // Stored only after the comparison, so the test sees the old value; the value itself is
    // written either way.
    m_Intervals = v;
}

// ---- readings ----------------------------------------------------------

namespace {
// Works on any std::array and returns a reference, so one helper serves gets and lets; on a const
// array the reference is const. Example: AnalogValue(9) on the 9-entry array throws "AnalogValue
// index".
template <class Array> auto &checkedEntry(Array &a, int index, const char *what)
{
    if (index < 0 || index >= int(a.size()))
        outOfRange(what);
    return a[index];
}
} // namespace

// Readings carry no change flags; lets only store.
qint16 clsInstrument::AnalogValue(int index) const { return checkedEntry(m_AnalogValue, index, "AnalogValue index"); }
void clsInstrument::setAnalogValue(int index, qint16 v) { checkedEntry(m_AnalogValue, index, "AnalogValue index") = v; }
float clsInstrument::LimitValue(int index) const { return checkedEntry(m_LimitValue, index, "LimitValue index"); }
void clsInstrument::setLimitValue(int index, float v) { checkedEntry(m_LimitValue, index, "LimitValue index") = v; }

// ---- lists -------------------------------------------------------------

QString clsInstrument::StationList(int index) const { return m_StationList.get(index); }
// IdList::let ignores indices outside 0..127 and raises only that entry's flag, even for unchanged
// text.
void clsInstrument::setStationList(int index, const QString &v) { m_StationList.let(index, v); }
QString clsInstrument::UserList(int index) const { return m_UserList.get(index); }
void clsInstrument::setUserList(int index, const QString &v) { m_UserList.let(index, v); }
bool clsInstrument::Change_StationList(int index) const { return m_StationList.flag(index); }
void clsInstrument::setChange_StationList(int index, bool f) { m_StationList.setFlag(index, f); }
bool clsInstrument::Change_UserList(int index) const { return m_UserList.flag(index); }
void clsInstrument::setChange_UserList(int index, bool f) { m_UserList.setFlag(index, f); }

// ---- slots -------------------------------------------------------------

clsInstrument::GasSlotData &clsInstrument::levelRecord(int slot)
{
    // Spans all six records (SlotRecords), unlike isSlot's five, so alarm levels reach the spare
    // record 5.
    return checkedEntry(m_slot, slot, "alarm level index");
}
const clsInstrument::GasSlotData &clsInstrument::levelRecord(int slot) const
{
    return checkedEntry(m_slot, slot, "alarm level index");
}

// A slot member ignores an index outside 0..4: the get gives the empty value
// and the let does nothing.
#define KM_SLOT_GET(Type, Name, Field)                                                             \
    Type clsInstrument::Name(int slot) const { return isSlot(slot) ? m_slot[slot].Field : Type{}; }
// Stores only; no change flag is raised.
#define KM_SLOT_LET(Type, Name, Field)                                                             \
    void clsInstrument::set##Name(int slot, Type v)                                                \
    {                                                                                              \
        if (isSlot(slot))                                                                          \
            m_slot[slot].Field = v;                                                                \
    }
// Stores and raises the named per-slot flag, also when the value is unchanged.
#define KM_SLOT_LET_FLAG(Type, Name, Field, Flag)                                                  \
    void clsInstrument::set##Name(int slot, Type v)                                                \
    {                                                                                              \
        if (isSlot(slot)) {                                                                        \
            m_slot[slot].Field = v;                                                                \
            m_slot[slot].Flag = true;                                                              \
        }                                                                                          \
    }
// Generates a get and a let of one per-slot flag; the get answers false for an index outside 0..4.
#define KM_SLOT_FLAG(Flag)                                                                         \
    bool clsInstrument::Flag(int slot) const { return isSlot(slot) && m_slot[slot].Flag; }         \
    void clsInstrument::set##Flag(int slot, bool f)                                                \
    {                                                                                              \
        if (isSlot(slot))                                                                          \
            m_slot[slot].Flag = f;                                                                 \
    }

// Of these slot properties, only GasPoint, GasEnabled, AutoCalib, Zero, OverScale and Ratio raise
// a flag on let.
KM_SLOT_GET(QString, GasName, Name)
KM_SLOT_LET(const QString &, GasName, Name)
KM_SLOT_GET(float, GasDesit, Desit)
KM_SLOT_LET(float, GasDesit, Desit)
KM_SLOT_GET(qint16, GasPoint, Point)
KM_SLOT_LET_FLAG(qint16, GasPoint, Point, Change_GasPoint)
KM_SLOT_GET(QString, GasUnit, Unit)
KM_SLOT_LET(const QString &, GasUnit, Unit)
KM_SLOT_GET(float, GasFullScale, FullScale)
KM_SLOT_LET(float, GasFullScale, FullScale)
KM_SLOT_GET(bool, GasEnabled, Enabled)
KM_SLOT_LET_FLAG(bool, GasEnabled, Enabled, Change_GasEnable)
KM_SLOT_GET(double, CalibDate, CalibDate)
KM_SLOT_LET(double, CalibDate, CalibDate)
KM_SLOT_GET(float, CalibBefore, CalibBefore)
KM_SLOT_LET(float, CalibBefore, CalibBefore)
KM_SLOT_GET(float, CalibAfter, CalibAfter)
KM_SLOT_LET(float, CalibAfter, CalibAfter)
KM_SLOT_GET(float, AutoCalib, AutoCalib)
KM_SLOT_LET_FLAG(float, AutoCalib, AutoCalib, Change_AutoCal)
KM_SLOT_GET(double, BumpDates, BumpDates)
KM_SLOT_LET(double, BumpDates, BumpDates)
KM_SLOT_GET(float, BumpResult, BumpResult)
KM_SLOT_LET(float, BumpResult, BumpResult)
KM_SLOT_GET(float, BumpConcentration, BumpConcentration)
KM_SLOT_LET(float, BumpConcentration, BumpConcentration)
KM_SLOT_GET(qint16, Zero, Zero)
KM_SLOT_LET_FLAG(qint16, Zero, Zero, Change_Zero)
KM_SLOT_GET(qint16, OverScale, OverScale)
KM_SLOT_LET_FLAG(qint16, OverScale, OverScale, Change_OverScale)
KM_SLOT_GET(float, Ratio, Ratio)
KM_SLOT_LET_FLAG(float, Ratio, Ratio, Change_Ratio)
KM_SLOT_GET(float, LogMax, LogMax)
KM_SLOT_LET(float, LogMax, LogMax)
KM_SLOT_GET(float, LogMin, LogMin)
KM_SLOT_LET(float, LogMin, LogMin)
KM_SLOT_GET(float, LogAvr, LogAvr)
KM_SLOT_LET(float, LogAvr, LogAvr)
KM_SLOT_GET(double, LogMaxDate, LogMaxDate)
KM_SLOT_LET(double, LogMaxDate, LogMaxDate)
KM_SLOT_GET(double, LogMinDate, LogMinDate)
KM_SLOT_LET(double, LogMinDate, LogMinDate)

KM_SLOT_FLAG(Change_GasEnable)
KM_SLOT_FLAG(Change_GasPoint)
KM_SLOT_FLAG(Change_AutoCal)
KM_SLOT_FLAG(Change_Ratio)
KM_SLOT_FLAG(Change_Warn)
KM_SLOT_FLAG(Change_Alarm)
KM_SLOT_FLAG(Change_Stel)
KM_SLOT_FLAG(Change_Twa)
KM_SLOT_FLAG(Change_Zero)
KM_SLOT_FLAG(Change_OverScale)

#undef KM_SLOT_GET
#undef KM_SLOT_LET
#undef KM_SLOT_LET_FLAG
#undef KM_SLOT_FLAG

// Alarm levels reach the spare record 5 and throw beyond it. Its flag is
// never raised: flags exist for the detector's slots only.
#define KM_LEVEL(Name, Flag)                                                                       \
    float clsInstrument::Name(int slot) const { return levelRecord(slot).Name; }                  \
    void clsInstrument::set##Name(int slot, float v)                                               \
    {                                                                                              \
        GasSlotData &g = levelRecord(slot);                                                        \
        g.Name = v;                                                                                \
        if (isSlot(slot))                                                                          \
            g.Flag = true;                                                                         \
    }

KM_LEVEL(Warning, Change_Warn)
KM_LEVEL(Alarm, Change_Alarm)
KM_LEVEL(Stel, Change_Stel)
KM_LEVEL(Twa, Change_Twa)

#undef KM_LEVEL

// ---- linearisation tables ------------------------------------------------

clsInstrument::SensorTableEntry &clsInstrument::li(int i) { return checkedEntry(m_LI, i, "LI index"); }
// li accepts 0..30 (LiEntries) and ls accepts 0..1 (LsEntries); anything else throws with the
// table's name in the message.
const clsInstrument::SensorTableEntry &clsInstrument::li(int i) const { return checkedEntry(m_LI, i, "LI index"); }
clsInstrument::SensorTableEntry &clsInstrument::ls(int i) { return checkedEntry(m_LS, i, "LS index"); }
const clsInstrument::SensorTableEntry &clsInstrument::ls(int i) const { return checkedEntry(m_LS, i, "LS index"); }

// Texts are let by reference, numbers by value.
template <class T> struct LetArg { using type = T; };
// Selects const QString & as the let parameter for text fields; every other type is passed by
// value.
template <> struct LetArg<QString> { using type = const QString &; };
// Yields the let parameter type for a field type inside KM_TABLE.
#define KM_ARG(Type) LetArg<Type>::type

namespace {
// Throws "curve coefficient" outside 0..3, independent of the table index check. Example:
// setLI_Linear1(0, 4, v) throws and writes nothing.
int coefficientIndex(int c)
{
    if (c < 0 || c > 3)
        outOfRange("curve coefficient");
    return c;
}
} // namespace

// Raise is pasted as the let's last statement. The LI rows pass (void)e, which raises nothing, and
// the LS rows mark the entry's Change_LSData.
#define KM_TABLE(Prefix, Acc, Type, Name, Field, Raise)                                            \
    Type clsInstrument::Prefix##Name(int i) const { return Acc(i).Field; }                         \
    void clsInstrument::set##Prefix##Name(int i, KM_ARG(Type) v)                                   \
    {                                                                                              \
        SensorTableEntry &e = Acc(i);                                                              \
        e.Field = v;                                                                               \
        Raise;                                                                                     \
    }

// LI lets never raise a flag. Every LS let raises Change_LSData for that entry, also for an
// unchanged value.
KM_TABLE(LI_, li, QString, Name, Name, (void)e)
KM_TABLE(LI_, li, float, FullScale, FullScale, (void)e)
KM_TABLE(LI_, li, float, Digit, Digit, (void)e)
KM_TABLE(LI_, li, qint16, Point, Point, (void)e)
KM_TABLE(LI_, li, QString, Unit, Unit, (void)e)
KM_TABLE(LI_, li, float, Ratio, Ratio, (void)e)
KM_TABLE(LS_, ls, QString, Name, Name, e.Change_LSData = true)
KM_TABLE(LS_, ls, float, FullScale, FullScale, e.Change_LSData = true)
KM_TABLE(LS_, ls, float, Digit, Digit, e.Change_LSData = true)
KM_TABLE(LS_, ls, qint16, Point, Point, e.Change_LSData = true)
KM_TABLE(LS_, ls, QString, Unit, Unit, e.Change_LSData = true)
KM_TABLE(LS_, ls, qint32, elem_vol, elem_vol, e.Change_LSData = true)
KM_TABLE(LS_, ls, float, Ratio, Ratio, e.Change_LSData = true)

#undef KM_TABLE
#undef KM_ARG

// The LI table keeps the element volume as 32 bits but shows it as 16.
qint16 clsInstrument::LI_elem_vol(int i) const { return static_cast<qint16>(li(i).elem_vol); }
// Widened from qint16 into the 32-bit field, so a value stored through this let always comes back
// unchanged from LI_elem_vol.
void clsInstrument::setLI_elem_vol(int i, qint16 v) { li(i).elem_vol = v; }

// LI curve lets raise nothing, matching the other LI lets.
double clsInstrument::LI_Linear1(int i, int c) const { return li(i).Linear1[coefficientIndex(c)]; }
void clsInstrument::setLI_Linear1(int i, int c, double v) { li(i).Linear1[coefficientIndex(c)] = v; }
double clsInstrument::LI_Linear2(int i, int c) const { return li(i).Linear2[coefficientIndex(c)]; }
void clsInstrument::setLI_Linear2(int i, int c, double v) { li(i).Linear2[coefficientIndex(c)] = v; }

double clsInstrument::LS_Linear1(int i, int c) const { return ls(i).Linear1[coefficientIndex(c)]; }
// Raises Change_LSData like the generated LS lets, after the coefficient index has been checked.
void clsInstrument::setLS_Linear1(int i, int c, double v)
{
    SensorTableEntry &e = ls(i);
    e.Linear1[coefficientIndex(c)] = v;
    e.Change_LSData = true;
}
double clsInstrument::LS_Linear2(int i, int c) const { return ls(i).Linear2[coefficientIndex(c)]; }
void clsInstrument::setLS_Linear2(int i, int c, double v)
{
    SensorTableEntry &e = ls(i);
    e.Linear2[coefficientIndex(c)] = v;
    e.Change_LSData = true;
}

// Unlike slot and list flags, an LS flag index outside 0..1 throws rather than being ignored.
bool clsInstrument::Change_LSData(int index) const { return ls(index).Change_LSData; }
void clsInstrument::setChange_LSData(int index, bool f) { ls(index).Change_LSData = f; }

// Tests each UTF-16 code unit, so any non-ASCII character, including both halves of a surrogate
// pair, is dropped. Example: "A\tBé" gives "AB". The reserve uses the input size as an upper
// bound.
QString clsInstrument::FilterPrintable(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (c.unicode() >= 32 && c.unicode() <= 126)
            out.append(c);
    }
    return out;
}

// Creates the instance on first call; since the constructor runs ClearDatas, it starts in the
// reset state. Later calls return the same object for as long as Settings().DefaultSettings keeps
// that pointer.
clsInstrument &DefaultSettings()
{
    std::shared_ptr<clsInstrument> &p = Settings().DefaultSettings;
    if (!p)
        p = std::make_shared<clsInstrument>();
    return *p;
}
