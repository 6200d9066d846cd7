#pragma once
#include <QString>
#include <QtGlobal>

#include <functional>

class BrowseDatasType;
class clsAlarm;
class clsHistory;
class clsInterval;
class clsLeak;
class clsSnapShot;

namespace browse {

// The log an export reads: its kind, key and model and the reloaded record
// of its kind (only the one the kind needs is set). The event-list kinds
// (5 to 8) read their rows from the database by key and model.
struct ExportLog {
    qint32 Types = 0;
    qint64 SeqNo = 0;
    QString ModelName;
    clsInterval *Interval = nullptr; // 1, 9 (its time merge is walked)
    const clsAlarm *Alarm = nullptr; // 2
    const clsHistory *History = nullptr; // 3, 10
    const clsSnapShot *Snap = nullptr; // 11
    const clsLeak *Leak = nullptr; // 13

    // The selected log of the browse selection, with the record of its kind.
    static ExportLog FromSelection(BrowseDatasType &selection);
    // An alarm-trend record of its own (the detail window's).
    static ExportLog FromAlarm(const clsAlarm &alarm, qint64 seqNo, const QString &model);
};

// What the chosen file-type item of the save dialog switches on.
struct ExportFormat {
    QString separator = QStringLiteral(",");
    bool unitColumns = false;   // each unit in a column of its own
    bool lelConversion = false; // slot 4's vol readings shown as %LEL of slot 0
    bool debugMode = false;     // unit-change events are listed

    // The file-type list (text 5701, 5703 or 5704) and the item chosen in it
    // (1-based): item 2 separates by tabs, every other item by commas; items
    // above 3 give units columns of their own; only the %LEL item of list
    // 5703 converts.
    static ExportFormat ForItem(int filterListId, int item, bool debugMode);
};

// Text lists of the save dialog.
inline constexpr int kListText = 5701;
inline constexpr int kListLelText = 5703;
inline constexpr int kListUnitText = 5704;
inline constexpr int kListBitmap = 5712;

// The shown log as separated text, every line ending with CR LF. A field
// holding the separator, a quote or a line break is quoted (quotes doubled);
// every other field stands as it is. eachRow runs once per table line of an
// interval trend (the caller keeps its window alive there). An empty result
// with *error set when the log's rows cannot be read; an unknown kind gives
// an empty text without error.
QString BuildLogExportText(const ExportLog &log, const ExportFormat &format, QString *error = nullptr,
                           const std::function<void()> &eachRow = {});

// One field of a separated line, quoted only where it has to be.
QString ExportField(const QString &text, const QString &separator);

} // namespace browse
