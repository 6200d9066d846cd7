#pragma once
#include <QString>
#include <QtGlobal>

#include <array>
#include <memory>
#include <optional>

class clsInstrument;

// One entry of the gas types offered per sensor slot on the settings pages.
struct GasTypeEntry {
    bool Enabled = false;
    QString Name;
    bool Locked = false;
    QString Unit;
    float FullScale = 0;
    float Digit = 0;
    qint16 Points = 0;
    float Warning = 0;
    float Alarm = 0;
    float Stel = 0;
    float Twa = 0;
    float Ratio = 0;
    float AutoCal = 0;
    qint16 Zero = 0;
};

// A font as the settings file carries it (the widgets layer turns it into a QFont).
struct FontSpec {
    QString Face;
    double Size = 9;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
};

// The program-wide settings state. The settings file reads it and writes it;
// the other parts of the program read the members they need directly.
// Members that live in the main window's controls (the three data-select
// boxes, the window size, the graph control's colours) are kept here too, so
// that the file code needs no widget; the main window binds its controls to them.
struct ProgramSettings {
    QString StartFolder;
    qint32 ExecuteCount = 0;
    bool SerialLogOn = false;
    QString FactoryRecordSuffix;
    qint16 UsbCommPort = 0;
    // Device name of the USB serial converter found by the search (Linux has
    // port names, not COM numbers); empty when none was found.
    QString UsbPortName;
    QString CommSettings = QStringLiteral("921600,n,8,1");
    qint16 LinkTimeout = 3;
    qint16 LinkDelay = 0;
    qint16 LinkRetry = 3;
    bool AutoLoadMode = false;
    bool AutoRemoveData = false;
    FontSpec TableFont;
    std::array<quint32, 5> GraphColors{65280u, 16711680u, 33023u, 255u, 16711935u};
    qint16 LimitDays = 0;
    // The field of the file's "LimitDays" line as it was read, a value the
    // reader refused included; none when the file had no such line. No page
    // sets the limit: the writer gives the line back as it was, or none.
    std::optional<QString> LimitDaysField;
    std::array<float, 5> CalibRange{50, 12, 25, 50, 0};
    std::shared_ptr<clsInstrument> DefaultSettings; // created on first use
    std::array<bool, 6> GasLocked{};
    std::array<float, 5> FactAutoCal{-101, -101, -101, -101, 0};
    std::array<std::array<GasTypeEntry, 9>, 5> GasTypeTable{};
    QString ProgramPassword; // hash record of the program password (modPassword.h)
    std::array<float, 2> PrintWidths{1, 1};
    QString DataLocation;
    qint16 CalUnitOnWait = 45;
    qint16 CalSpanOnWait = 90;
    qint16 CalSpanOffWait = 45;
    bool CompletelyView = true;
    bool CompletelyRead = false;
    qint16 TrendSearchFrom = -30;
    qint16 TrendSearchTo = 45;

    // Main-window state carried by the file.
    std::array<int, 3> DataSelect{}; // chkLog(0..2).Value: 1 ticked, 0 clear
    int WindowState = 0;
    int WindowWidth = 7680;  // twips
    int WindowHeight = 5760; // twips
    quint32 ScaleColor = 0;
    quint32 BackColor = 15790320u;
    quint32 CursorColor = 16728128u;

    // Start-up state of the command line and the main window.
    QString CommandLineDataFolder;
    qint32 DownloadState = 0;
    bool DebugMode = false;  // "-DEBUG"
    bool Show7160 = false;   // "-7160"
    bool ExportRawData = false; // the Log Browse page's "Export Raw Data" box
    bool CondensedView = false; // condensed record table, set by the data view before a reload
    bool ShowDataMessages = false; // new-data notices of the log collections; nothing switches them on
};

// A print line width of the settings (PrintWidths): 1 in place of a width
// outside 1 to 100, whether it came from the defaults or the settings file.
float UsablePrintWidth(float width);

// The one settings state of the program.
ProgramSettings &Settings();
