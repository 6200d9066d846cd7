#include "instrument/modSettingsFile.h"

#include "foundation/ProgramSettings.h"
#include "foundation/clsToken.h"
#include "foundation/modCodePage.h"
#include "foundation/modDate.h"
#include "foundation/modGasCommon.h"
#include "foundation/modNumber.h"
#include "foundation/modPassword.h"
#include "foundation/modSaveFile.h"
#include "foundation/modUtilities.h"
#include "instrument/clsInstrument.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QSaveFile>
#include <QStringDecoder>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <stdexcept>

Q_LOGGING_CATEGORY(lcSettingsFile, "km.settings")

namespace modMain {

namespace {

const QString FileName = QStringLiteral("KM7160.ini");
const QString PasswordKey = QStringLiteral("KM-7160");
constexpr int ScrambleOffset = 0x41;

// A line that cannot be applied.
struct BadLine : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The text of the file: UTF-16 or UTF-8 by its byte-order mark, else UTF-8,
// else Windows-1252 (files of older installations). Null when the file
// cannot be a settings text: a broken character after a byte-order mark, or
// NUL characters (UTF-16 without its mark).
QString decodeFile(const QByteArray &bytes)
{
    if (const std::optional<QStringConverter::Encoding> bom = QStringConverter::encodingForData(bytes)) {
        QStringDecoder decoder(*bom, QStringDecoder::Flag::Stateless);
        const QString text = decoder(bytes);
        // A broken character or a NUL: not a text this program can take lines from.
        if (decoder.hasError() || !text.isValidUtf16() || text.contains(QChar::ReplacementCharacter) ||
            text.contains(QChar::Null))
            return QString();
        return text;
    }
    if (bytes.contains('\0'))
        return QString();
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    if (utf8.hasError())
        return modCodePage::DecodeWindows1252(bytes);
    return text;
}

// The lines of the text; "\r\n", "\r" and "\n" each end a line.
QStringList splitLines(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        lines << text.mid(start, i - start);
        if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    lines << text.mid(start);
    return lines;
}

// Keeps a file that cannot be read as "KM7160.ini.bad" (one generation), so
// the next write does not replace it unseen.
void keepUnreadable(const QString &path, const QString &why)
{
    const QString bad = path + QStringLiteral(".bad");
    QFile::remove(bad);
    const bool kept = QFile::rename(path, bad);
    const QString line = kept ? QStringLiteral("%1 cannot be read (%2); it is kept as %3 and the defaults apply.")
                                    .arg(QDir::toNativeSeparators(path), why, QDir::toNativeSeparators(bad))
                              : QStringLiteral("%1 cannot be read (%2) nor kept aside; the defaults apply.")
                                    .arg(QDir::toNativeSeparators(path), why);
    qCWarning(lcSettingsFile).noquote() << line;
    AppendSerialLog(line);
}

// The fields of one entry line. A field at or beyond the token count is
// absent: it reads as an empty text and a number takes the key's fallback.
class Fields {
public:
    explicit Fields(const clsToken &t) : m_t(t) {}

    QString text(int n) const { return n < m_t.TokenCount() ? m_t.Tokens(n) : QString(); }
    bool truth(int n) const { return text(n).toUpper() == QLatin1String("TRUE"); }
    bool numeric(int n, double *v = nullptr) const
    {
        bool ok = false;
        // "nan" and "inf" are no numbers here: the field takes its fallback.
        const double d = modNumber::ParseNumber(text(n), &ok);
        if (ok && !std::isfinite(d))
            ok = false;
        if (v)
            *v = d;
        return ok;
    }
    // A whole number in [lo, hi]; a number outside fails the line.
    qint64 whole(int n, qint64 fallback, qint64 lo, qint64 hi) const
    {
        double d = 0;
        if (!numeric(n, &d))
            return fallback;
        if (d < double(lo) - 0.5 || d > double(hi) + 0.5)
            throw BadLine("number out of range");
        const qint64 r = modNumber::RoundHalfEven(d);
        if (r < lo || r > hi)
            throw BadLine("number out of range");
        return r;
    }
    qint16 int16(int n, qint16 fallback) const { return qint16(whole(n, fallback, -32768, 32767)); }
    qint32 int32(int n, qint32 fallback) const
    {
        return qint32(whole(n, fallback, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()));
    }
    float single(int n, float fallback) const
    {
        double d = 0;
        if (!numeric(n, &d))
            return fallback;
        if (std::fabs(d) > double(std::numeric_limits<float>::max()))
            throw BadLine("number out of range");
        return float(d);
    }
    // A colour: a 32-bit signed number, kept as its bits.
    quint32 colour(int n, qint32 fallback) const { return quint32(int32(n, fallback)); }

private:
    const clsToken &m_t;
};

float notUsedAsNotSet(float v)
{
    return v == -1.0f ? -101.0f : v;
}

// The instrument defaults a line is applied to: copied only when the line
// changes them, as a copy of the instrument costs far more than most lines.
class StagedDefaults {
public:
    clsInstrument &operator()()
    {
        if (!m_copy)
            m_copy.emplace(::DefaultSettings());
        return *m_copy;
    }
    // Makes the staged copy, if any, the defaults.
    void keep()
    {
        if (m_copy)
            ::DefaultSettings() = std::move(*m_copy);
    }

private:
    std::optional<clsInstrument> m_copy;
};

// Applies one line to s and the staged defaults; returns true when its
// password field was in the old form. Throws BadLine, perhaps after some
// fields were set: the caller applies to copies and keeps them only when the
// whole line was good.
bool applyLine(const QString &key, const Fields &f, ProgramSettings &s, StagedDefaults &staged)
{
    if (key == QLatin1String("EXECUTE COUNT")) {
        s.ExecuteCount = f.int32(1, 0);
    } else if (key == QLatin1String("SERIAL LOG FILE")) {
        s.SerialLogOn = f.text(1).toUpper() == QLatin1String("ON");
    } else if (key == QLatin1String("FACTORY RECORD SUFFIX")) {
        s.FactoryRecordSuffix = f.text(1);
    } else if (key == QLatin1String("IRCOMM NUM")) {
        s.UsbCommPort = f.int16(1, 4);
    } else if (key == QLatin1String("COMM SETTINGS")) {
        s.CommSettings = f.text(1);
    } else if (key == QLatin1String("TIMEOUT")) {
        s.LinkTimeout = f.int16(1, 3);
    } else if (key == QLatin1String("DELAY")) {
        s.LinkDelay = f.int16(1, 100);
    } else if (key == QLatin1String("RETRY")) {
        s.LinkRetry = f.int16(1, 3);
    } else if (key == QLatin1String("AUTO LOAD MODE")) {
        s.AutoLoadMode = f.truth(1);
        s.AutoRemoveData = f.truth(2);
    } else if (key == QLatin1String("FONT")) {
        s.TableFont.Face = f.text(1);
        s.TableFont.Size = f.single(2, 9);
        s.TableFont.Bold = f.truth(3);
        s.TableFont.Italic = f.truth(4);
        s.TableFont.Underline = f.truth(5);
    } else if (key == QLatin1String("GRAPH COLOR")) {
        s.ScaleColor = f.colour(1, 1);
        s.BackColor = f.colour(2, 15790320);
        s.CursorColor = f.colour(3, 16728128);
        for (int g = 0; g < 4; ++g)
            s.GraphColors[size_t(g)] = f.colour(4 + g, 0);
    } else if (key == QLatin1String("LIMITDAYS")) {
        s.LimitDays = f.int16(1, 0);
    } else if (key == QLatin1String("CALIB. RANGE")) {
        for (int g = 0; g < 4; ++g)
            s.CalibRange[size_t(g)] = float(f.whole(1 + g, 0, -32768, 32767));
    } else if (key == QLatin1String("DEFAULTVALUE1")) {
        clsInstrument &d = staged();
        d.setCalLimit(f.int16(1, 90));
        d.setLcdBackLight(f.int16(2, 30));
        d.setAlarmMode(f.int16(3, 1));
        // 0 to 6 is the detector's interval code (the default 5 is 300 s),
        // any other number seconds, as the program writes it.
        const qint16 interval = f.int16(4, 5);
        d.setIntervals(modGasCommon::IsIntervalCode(interval) ? modGasCommon::CodeToInterval(interval) : interval);
        // Written as the member's number; "True" from older files and any
        // non-zero number read as on.
        double v = 0;
        d.setDispCalLimit((f.truth(5) || (f.numeric(5, &v) && v != 0)) ? 1 : 0);
        d.setCalCheck(f.int16(6, 0));
    } else if (key == QLatin1String("DEFAULTVALUE2")) {
        clsInstrument &d = staged();
        d.setLogOverWrite(f.int16(1, 1));
        d.setFlowValue(f.int16(2, 128));
        d.setAlarmO2(f.int16(3, 1));
        d.setAutoZero(f.int16(4, 0));
        d.setDemandZero(f.int16(5, 1));
    } else if (key == QLatin1String("GAS INST")) {
        if (!f.numeric(1))
            return false;
        const qint64 g = f.whole(1, 0, -32768, 32767) - 1;
        if (g < 0 || g > 4)
            throw BadLine("gas number out of range");
        const int i = int(g);
        clsInstrument &d = staged();
        d.setGasName(i, f.text(2));
        d.setGasEnabled(i, f.truth(3));
        s.GasLocked[size_t(i)] = f.truth(4);
        d.setGasPoint(i, f.int16(5, 0));
        d.setGasUnit(i, f.text(6));
        d.setWarning(i, f.single(7, 0));
        d.setAlarm(i, f.single(8, 0));
        d.setStel(i, notUsedAsNotSet(f.single(9, 0)));
        d.setTwa(i, notUsedAsNotSet(f.single(10, 0)));
        d.setGasDesit(i, f.single(11, 0));
        d.setGasFullScale(i, f.single(12, 0));
        d.setAutoCalib(i, f.single(13, 0));
        s.FactAutoCal[size_t(i)] = f.single(14, 0);
        s.GraphColors[size_t(i)] = f.colour(15, 0);
    } else if (key == QLatin1String("CHGGAS")) {
        if (!f.numeric(1) || !f.numeric(2))
            return false;
        const qint64 slot = f.whole(1, 0, -32768, 32767) - 1;
        const qint64 entry = f.whole(2, 0, -32768, 32767) - 1;
        if (slot < 0 || slot > 4 || entry < 0 || entry > 8)
            throw BadLine("gas type slot or entry out of range");
        GasTypeEntry &e = s.GasTypeTable[size_t(slot)][size_t(entry)];
        e.Name = f.text(3);
        e.Enabled = f.truth(4);
        e.Locked = f.truth(5);
        e.Points = f.int16(6, 0);
        e.Unit = f.text(7);
        e.Warning = f.single(8, 0);
        e.Alarm = f.single(9, 0);
        e.Stel = notUsedAsNotSet(f.single(10, 0));
        e.Twa = notUsedAsNotSet(f.single(11, 0));
        e.Digit = f.single(12, 0);
        e.FullScale = f.single(13, 0);
        e.AutoCal = f.single(14, 0);
    } else if (key == QLatin1String("DATA SELECT")) {
        for (int i = 0; i < 3; ++i)
            s.DataSelect[size_t(i)] = f.truth(1 + i) ? 1 : 0;
    } else if (key == QLatin1String("SIZE VALUES")) {
        const qint32 state = f.int32(1, 1);
        if (state < 0 || state > 2)
            throw BadLine("window state out of range");
        const qint32 w = f.int32(2, 7680);
        const qint32 h = f.int32(3, 5760);
        if (w < 0 || h < 0)
            throw BadLine("window size out of range");
        s.WindowState = state;
        s.WindowWidth = w;
        s.WindowHeight = h;
    } else if (key == QLatin1String("PRT WIDTH")) {
        s.PrintWidths[0] = f.single(1, 1);
        s.PrintWidths[1] = f.single(2, 1);
    } else if (key == PasswordKey) {
        const QString field = f.text(1);
        if (modPassword::IsHashRecord(field)) {
            if (!modPassword::IsReadableHashRecord(field))
                throw BadLine("password record not readable; the default password applies");
            s.ProgramPassword = field;
        } else {
            const QString plain = UnscrambleText(UnscrambleText(field));
            if (!plain.isEmpty()) {
                s.ProgramPassword = modPassword::HashPassword(plain);
                return true;
            }
        }
    } else if (key == QLatin1String("DATALOCATION")) {
        s.DataLocation = f.text(1);
    } else if (key == QLatin1String("CALUNITONWAIT")) {
        s.CalUnitOnWait = f.int16(1, 120);
    } else if (key == QLatin1String("CALSPANONWAIT")) {
        s.CalSpanOnWait = f.int16(1, 120);
    } else if (key == QLatin1String("CALSPANOFFWAIT")) {
        s.CalSpanOffWait = f.int16(1, 30);
    } else if (key == QLatin1String("COMPLETELY VIEW")) {
        s.CompletelyView = f.truth(1);
    } else if (key == QLatin1String("COMPLETELY READ")) {
        s.CompletelyRead = f.truth(1);
    } else if (key == QLatin1String("TREND SEARCH")) {
        s.TrendSearchFrom = f.int16(1, 0);
        s.TrendSearchTo = f.int16(2, 0);
    }
    return false;
}

// Number texts of the written file: "." as the decimal separator always.
QString num(qint64 v) { return QString::number(v); }

// The default interval is kept in seconds; the file holds the detector's
// interval code (0 to 6), as it always has. A number of seconds that has no
// code stays seconds, except one of 0 to 6 (the unset 0), which would read
// back as a code: it is written as the code the reader falls back to. So
// the file reads back as it was written.
qint16 FileInterval(qint16 seconds)
{
    const qint16 code = modGasCommon::IntervalToCode(seconds);
    return modGasCommon::CodeToInterval(code) == seconds || modGasCommon::IsIntervalCode(seconds) ? code : seconds;
}
QString single(float v) { return modNumber::SingleText(v); }
QString bigTrue(bool b) { return b ? QStringLiteral("TRUE") : QStringLiteral("FALSE"); }
QString vbTrue(bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); }
QString quoted(const QString &t) { return QLatin1Char('\'') + t + QLatin1Char('\''); }

// A text field, quoted so that the reader gives it back exactly (a TAB or
// ";" inside stays). A text the file cannot carry is written as an empty
// field instead, never changed into another value; the places where such a
// text is entered refuse it.
QString textField(const QString &key, const QString &t)
{
    if (CanCarrySettingsText(t))
        return quoted(t);
    qCWarning(lcSettingsFile).noquote() << key << "not written: the settings file cannot carry" << t;
    return quoted(QString());
}

QString entry(const QString &key, const QStringList &fields)
{
    return key + QLatin1Char('\t') + fields.join(QLatin1Char('\t'));
}

QStringList buildLines()
{
    const ProgramSettings &s = Settings();
    clsInstrument &d = ::DefaultSettings();
    QStringList l;
    const QString sc = QStringLiteral(";");
    l << sc << sc + QString(12, QLatin1Char(' ')) + QStringLiteral("KM-7160  - Data Logger Management Program")
      << QStringLiteral(";      Last update = ") + modDate::GeneralDate(modDate::Now())
      << QStringLiteral(";         Delimiter is tab,comma(,) character")
      << QStringLiteral(";           This file is changed set menu") << sc << sc << QString();
    l << entry(QStringLiteral("Execute Count"), {num(qint64(s.ExecuteCount) + 1)})
      << entry(QStringLiteral("Serial Log File"), {s.SerialLogOn ? QStringLiteral("ON") : QStringLiteral("OFF")})
      << entry(QStringLiteral("Factory Record Suffix"), {textField(QStringLiteral("Factory Record Suffix"), s.FactoryRecordSuffix)})
      << entry(QStringLiteral("IrCOMM Num"), {num(s.UsbCommPort)})
      << entry(QStringLiteral("COMM Settings"), {textField(QStringLiteral("COMM Settings"), s.CommSettings)})
      << entry(QStringLiteral("Timeout"), {num(s.LinkTimeout ? s.LinkTimeout : 3)})
      << entry(QStringLiteral("Delay"), {num(s.LinkDelay ? s.LinkDelay : 300)})
      << entry(QStringLiteral("Retry"), {num(s.LinkRetry ? s.LinkRetry : 3)}) << QString();
    l << sc << QStringLiteral("; Formats = Autoload enable, Auto remove data enable") << sc
      << entry(QStringLiteral("Auto Load Mode"), {vbTrue(s.AutoLoadMode), vbTrue(s.AutoRemoveData)}) << QString();
    l << sc << QStringLiteral("; Formats = Name , Size , Bold , Italic , Underline (Font setting)") << sc
      << entry(QStringLiteral("Font"), {textField(QStringLiteral("Font"), s.TableFont.Face), single(float(s.TableFont.Size)),
                                        vbTrue(s.TableFont.Bold), vbTrue(s.TableFont.Italic),
                                        vbTrue(s.TableFont.Underline)})
      << QString();
    l << sc << QStringLiteral("; Formats = Scale , Back , Cursor (RGB) (Color datas), Gas1, Gas2, Gas3, Gas4") << sc
      << entry(QStringLiteral("Graph Color"),
               {num(qint32(s.ScaleColor)), num(qint32(s.BackColor)), num(qint32(s.CursorColor)),
                num(qint32(s.GraphColors[0])), num(qint32(s.GraphColors[1])), num(qint32(s.GraphColors[2])),
                num(qint32(s.GraphColors[3]))})
      << QString();
    l << sc << QStringLiteral("; Formats = Gas1...Gas4 (Calibration Range ... Serial Value Format)") << sc
      << entry(QStringLiteral("Calib. Range"),
               {single(s.CalibRange[0]), single(s.CalibRange[1]), single(s.CalibRange[2]), single(s.CalibRange[3])})
      << QString();
    l << sc << QStringLiteral("; Gas Instrument Information.") << sc
      << QStringLiteral("; CalibLimit, BackLightTime, AlarmPattern, IntervalCycle, Cal Disp,  Cal Proc")
      << entry(QStringLiteral("DefaultValue1"), {num(d.CalLimit()), num(d.LcdBackLight()), num(d.AlarmMode()),
                                                 num(FileInterval(d.Intervals())), num(d.DispCalLimit()), num(d.CalCheck())})
      << QStringLiteral("; Overwrite, FlowDA, Oxy alarm type, Auto Zero, Demand Zero, Enabled UserPassword")
      << entry(QStringLiteral("DefaultValue2"), {num(d.LogOverWrite()), num(d.FlowValue()), num(d.AlarmO2()),
                                                 num(d.AutoZero()), num(d.DemandZero())});
    l << sc << QStringLiteral("; Gas Instrument Information.")
      << QStringLiteral("; Format = No , Name , Enabled , Locked , Points , Unit , Warning , Alarm , STEL , TWA , "
                        "Digit , FullSacle , AutoCal ,  Fact AutoCal. , GraphColor")
      << sc;
    for (int g = 0; g < 5; ++g) {
        l << entry(QStringLiteral("Gas Inst"),
                   {num(g + 1), textField(QStringLiteral("Gas Inst"), d.GasName(g)), bigTrue(d.GasEnabled(g)), vbTrue(s.GasLocked[size_t(g)]),
                    num(d.GasPoint(g)), textField(QStringLiteral("Gas Inst"), d.GasUnit(g)), single(d.Warning(g)), single(d.Alarm(g)),
                    single(d.Stel(g)), single(d.Twa(g)), single(d.GasDesit(g)), single(d.GasFullScale(g)),
                    single(d.AutoCalib(g)), single(s.FactAutoCal[size_t(g)]), num(qint32(s.GraphColors[size_t(g)]))});
    }
    l << QString() << sc << QStringLiteral(";Changed Gas Lists")
      << QStringLiteral("; Format = GasNo , No , Name , Enabled , Locked , Points , Unit , Warning , Alarm , STEL , "
                        "TWA , Digit , FullSacle , AutoCal")
      << sc;
    for (int slot = 0; slot < 5; ++slot) {
        l << QStringLiteral("; GasNo ") + num(slot + 1);
        // The ninth entry of a slot is never written.
        for (int e = 0; e < 8; ++e) {
            const GasTypeEntry &t = s.GasTypeTable[size_t(slot)][size_t(e)];
            l << entry(QStringLiteral("ChgGas"),
                       {num(slot + 1), num(e + 1), textField(QStringLiteral("ChgGas"), t.Name), bigTrue(t.Enabled), vbTrue(t.Locked),
                        num(t.Points), textField(QStringLiteral("ChgGas"), t.Unit), single(t.Warning), single(t.Alarm), single(t.Stel),
                        single(t.Twa), single(t.Digit), single(t.FullScale), single(t.AutoCal)});
        }
    }
    l << sc << QStringLiteral("; Calibration Timer 1 : Cal.Unit On After Zero Calib, Bitween wait time.")
      << entry(QStringLiteral("CalUnitOnWait"), {num(s.CalUnitOnWait)})
      << QStringLiteral("; Calibration Timer 2 : Span Gas valve On To Span Calib, Bitween wait time.")
      << entry(QStringLiteral("CalSpanOnWait"), {num(s.CalSpanOnWait)})
      << QStringLiteral("; Calibration Timer 3 : Span valve Off After Cal.Unit Off, Bitween wait time.")
      << entry(QStringLiteral("CalSpanOffWait"), {num(s.CalSpanOffWait)}) << QString();
    l << QStringLiteral("; ") << QStringLiteral("; Format = SerialNo,StationID,UserID")
      << entry(QStringLiteral("Data Select"),
               {vbTrue(s.DataSelect[0] == 1), vbTrue(s.DataSelect[1] == 1), vbTrue(s.DataSelect[2] == 1)})
      << QString();
    l << sc << QStringLiteral("; Formats = Form status , Form width , Form height (Twips value)") << sc
      << entry(QStringLiteral("Size Values"), {num(s.WindowState), num(s.WindowWidth), num(s.WindowHeight)})
      << QString();
    l << sc << QStringLiteral("; Formats = Printing Data Line Width, Printing Scale Line Width") << sc
      << entry(QStringLiteral("Prt Width"), {single(s.PrintWidths[0]), single(s.PrintWidths[1])}) << QString();
    l << sc << QStringLiteral("; Format = True or False") << sc
      << entry(QStringLiteral("Completely View"), {vbTrue(s.CompletelyView)}) << QString();
    l << sc << QStringLiteral("; ; Format = Before Event , After Event") << sc
      << entry(QStringLiteral("Trend Search"), {num(s.TrendSearchFrom), num(s.TrendSearchTo)}) << QString();
    l << sc << entry(QStringLiteral("Completely Read"), {vbTrue(s.CompletelyRead)});
    // The password is kept only as its hash record.
    l << sc << entry(PasswordKey, {s.ProgramPassword});
    l << sc << entry(QStringLiteral("DataLocation"), {textField(QStringLiteral("DataLocation"), s.DataLocation)});
    if (s.LimitDaysField) {
        // Unquoted as most files have it; quoted where the bare field would
        // not read back as itself: an empty one (the line would hold no field
        // and be passed over), or one with a TAB (two fields) or a ";" (the
        // start of a comment).
        const QString &field = *s.LimitDaysField;
        const bool bare = !field.isEmpty() && CanCarrySettingsText(field) && !field.contains(QLatin1Char(';')) &&
                          !field.contains(QLatin1Char('\t'));
        l << sc << entry(QStringLiteral("LimitDays"), {bare ? field : textField(QStringLiteral("LimitDays"), field)});
    }
    return l;
}

} // namespace

bool CanCarrySettingsText(const QString &text)
{
    // A "'" always opens or closes a quoted field, and a line end ends the entry.
    return !text.contains(QLatin1Char('\'')) && !text.contains(QLatin1Char('\r')) && !text.contains(QLatin1Char('\n'));
}

QString SettingsFilePath()
{
    return QDir(Settings().StartFolder).filePath(FileName);
}

void ReadSettingsFile()
{
    QFile file(SettingsFilePath());
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcSettingsFile) << "cannot read" << file.fileName() << file.errorString();
        return;
    }
    const QString text = decodeFile(file.readAll());
    file.close();
    if (text.isNull()) {
        keepUnreadable(file.fileName(), QStringLiteral("its text does not decode"));
        return;
    }

    clsToken tok;
    tok.ClearComments();
    tok.ClearDelimiters();
    tok.ClearStrings();
    tok.AddComments(QStringLiteral(";"));
    tok.AddDelimiters(QStringLiteral("\t"));
    tok.AddStrings(QStringLiteral("'"));

    const QStringList lines = splitLines(text);
    bool upgradePassword = false;
    for (qsizetype n = 0; n < lines.size(); ++n) {
        try {
            tok.SetSource(lines[n]);
            if (tok.TokenCount() < 2)
                continue;
            const QString key = tok.Tokens(0).toUpper();
            // The limit's field is kept as it stands even when its value is
            // refused below, so a write does not drop the line.
            if (key == QLatin1String("LIMITDAYS"))
                Settings().LimitDaysField = Fields(tok).text(1);
            // Applied to copies first: a line that fails half-way changes nothing.
            StagedDefaults stagedDefaults;
            ProgramSettings staged = Settings();
            if (applyLine(key, Fields(tok), staged, stagedDefaults))
                upgradePassword = true;
            Settings() = std::move(staged);
            stagedDefaults.keep();
        } catch (const std::exception &e) {
            qCWarning(lcSettingsFile).noquote()
                << QStringLiteral("%1 line %2 skipped: %3").arg(FileName).arg(n + 1).arg(QString::fromUtf8(e.what()));
        }
    }
    if (upgradePassword) {
        QString error;
        if (!WriteSettingsFile(&error))
            qCWarning(lcSettingsFile) << "password not rewritten:" << error;
    }
}

bool WriteSettingsFile(QString *error)
{
    QSaveFile file(SettingsFilePath());
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    const QStringList lines = buildLines();
    return modSaveFile::WriteAndCommit(file, (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8(),
                                       error);
}

QString ScrambleText(const QString &text)
{
    QString out;
    for (qsizetype p = 0; p < text.size(); ++p) {
        const int v = text.at(p).unicode() + int(p);
        out += QChar(char16_t((v & 0xF) + ScrambleOffset));
        out += QChar(char16_t((v >> 4) + ScrambleOffset));
    }
    return out;
}

QString UnscrambleText(const QString &text)
{
    QString out;
    for (qsizetype p = 0; p + 1 < text.size(); p += 2) {
        const int low = (text.at(p).unicode() - ScrambleOffset) & 0xF;
        const int high = text.at(p + 1).unicode() - ScrambleOffset;
        const int v = (high << 4) + low - int(p / 2);
        if (v < 0 || v > 0xFFFF)
            return QString(); // not a scrambled text
        out += QChar(char16_t(v));
    }
    return out;
}

void FillDefaultGasTypes()
{
    auto &table = Settings().GasTypeTable;
    for (auto &slot : table)
        for (int e = 0; e < 8; ++e) {
            slot[size_t(e)].Enabled = false;
            slot[size_t(e)].Name.clear();
        }
    struct Row {
        int slot, entry;
        const char *name, *unit;
        qint16 points;
        float warning, alarm, stel, twa, digit, fullScale, autoCal;
    };
    static const Row rows[] = {
        {1, 1, "CH4", "%LEL", 0, 10, 50, -1, -1, 1, 100, 50},
        {1, 2, "HC ", "%LEL", 0, 10, 50, -1, -1, 1, 100, 50},
        {2, 1, "O2", "%", 1, 19.5f, 23.5f, -1, -1, 0.1f, 40, 12},
        {3, 1, "H2S", "ppm", 1, 10, 30, 15, 10, 0.5f, 100, 25},
        {4, 1, "CO ", "ppm", 0, 25, 50, 200, 25, 1, 500, 50},
    };
    for (const Row &r : rows) {
        GasTypeEntry &e = table[size_t(r.slot - 1)][size_t(r.entry - 1)];
        e = GasTypeEntry{};
        e.Enabled = true;
        e.Name = QString::fromLatin1(r.name);
        e.Unit = QString::fromLatin1(r.unit);
        e.Points = r.points;
        e.Warning = r.warning;
        e.Alarm = r.alarm;
        e.Stel = r.stel;
        e.Twa = r.twa;
        e.Digit = r.digit;
        e.FullScale = r.fullScale;
        e.AutoCal = r.autoCal;
    }
}

void ApplyDefaultGasSettings()
{
    struct Row {
        const char *name, *unit;
        qint16 points;
        float warning, alarm, stel, twa, desit, fullScale, autoCal, factAutoCal;
    };
    static const Row rows[] = {
        {"CH4", "%LEL", 0, 10, 50, -1, -1, 1, 100, 50, 50},
        {"O2", "%", 1, 19.5f, 23.5f, -1, -1, 0.1f, 40, 12, 12},
        {"H2S", "ppm", 1, 10, 30, 15, 10, 0.5f, 100, 10, 10},
        {"CO ", "ppm", 0, 25, 50, 200, 25, 1, 500, 100, 100},
    };
    ProgramSettings &s = Settings();
    clsInstrument &d = ::DefaultSettings();
    // A new instrument object reads its full scale as not set (-101); that
    // counts as empty as well, or the defaults would never reach it.
    auto unset = [&d](int g) { return d.GasFullScale(g) == 0 || d.GasFullScale(g) == -101.0f; };
    for (int g = 0; g < 4; ++g) {
        if (!unset(g))
            continue;
        const Row &r = rows[g];
        d.setGasName(g, QString::fromLatin1(r.name));
        d.setGasEnabled(g, true);
        s.GasLocked[size_t(g)] = false;
        d.setGasPoint(g, r.points);
        d.setGasUnit(g, QString::fromLatin1(r.unit));
        d.setWarning(g, r.warning);
        d.setAlarm(g, r.alarm);
        d.setStel(g, r.stel);
        d.setTwa(g, r.twa);
        d.setGasDesit(g, r.desit);
        d.setGasFullScale(g, r.fullScale);
        d.setAutoCalib(g, r.autoCal);
        s.FactAutoCal[size_t(g)] = r.factAutoCal;
    }
    if (unset(4))
        d.setGasDesit(4, 1);
}

} // namespace modMain
