#pragma once
#include <QString>
#include <QtGlobal>

class QImage;
class clsAlarm;

// The Export command of the detail window: the alarm-trend log as separated
// text, or the graph's picture as a bitmap. Dialogs and messages go through
// km::Messages(); nothing here needs the window itself.
namespace detail {

// The name the save dialog proposes after `lastSaved` (empty before the first
// save): `lastSaved` with its last three characters given way to "csv" (text)
// or "bmp" (bitmap) unless they already are that extension in any case; before
// the first save "Sample.csv" or "Sample.bmp" in the start folder.
QString PresetSaveName(const QString &lastSaved, const QString &startFolder, bool bitmap);

// The last file saved from the detail window, by either save; it lives for
// the run and is apart from the main page's own export name.
QString &LastSavedFileName();

// Declined: the user said No to overwriting an existing file (the window's
// after-command step still runs). Ended: the dialog was cancelled or the file
// could not be written (reported); the after-command step is skipped.
enum class SaveOutcome { Saved, Declined, Ended };

// Saves the record as text in the file type the user picks from list 5703
// (comma, tab, text comma, %LEL with unit columns, unit columns).
SaveOutcome SaveDetailText(const clsAlarm &alarm, qint64 seqNo, const QString &modelName);

// Saves the graph's picture as a BMP file (list 5712).
SaveOutcome SaveDetailBitmap(const QImage &picture);

} // namespace detail
