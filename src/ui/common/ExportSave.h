#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

class QImage;

// The steps every export save of a window shares: the name the save dialog
// proposes, the dialog with its own overwrite question, and the file written
// whole through a save file so that a failure leaves the old file as it was.
namespace ExportSave {

// The name proposed after `lastSaved` was saved, for a file of extension
// `ext` ("csv" or "bmp"): the last name as it is when its last three
// characters are the extension in any case, else the last name with its last
// three characters given way to the extension, whatever they were ("report"
// becomes "repcsv"); before the first save, "Sample.<ext>" in the start folder.
QString ProposedName(const QString &lastSaved, const QString &startFolder, const QString &ext);

// The descriptions of a "description|pattern|..." list: the dialog's filters.
QStringList DialogItems(const QString &list);

enum class Answer { Chosen, Declined, Cancelled };

// The save dialog on `proposal` with the file types of string-table list
// `listId`, then, for an existing file, the question 5307/5308. Chosen: *path
// and the 1-based *item are set. Declined: the user said No to the overwrite.
// Cancelled: the dialog was cancelled.
Answer AskTarget(const QString &proposal, int listId, QString *path, int *item);

// The export text as the file holds it: the text, one more CR LF, UTF-8.
QByteArray TextBytes(const QString &text);

// Replaces the file at `path` with `bytes` (or the picture as BMP); false with
// *error when the file could not be written, the old file then untouched.
bool WriteWhole(const QString &path, const QByteArray &bytes, QString *error);
bool WriteBitmap(const QString &path, const QImage &picture, QString *error);

// Tells the user that `path` was not saved and why (5394/5395).
void ReportFailure(const QString &path, const QString &error);

} // namespace ExportSave
