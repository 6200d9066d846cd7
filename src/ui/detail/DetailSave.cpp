/*
 * Carries out the detail window's two exports through one template. Save proposes a name from the
 * last saved file, asks for the target and file type, runs the given writer, and records the path
 * only after the write succeeds. The text export builds the log's text in the chosen format; the
 * bitmap export writes the graph's picture as given.
 */
#include "ui/detail/DetailSave.h"

#include "foundation/ProgramSettings.h"
#include "ui/browse/LogExportText.h"
#include "ui/common/ExportSave.h"

#include <QImage>

namespace detail {

namespace {

// The dialog, then the file written by `write`; a failure is reported and
// leaves the old file and the last saved name as they were.
template <typename Write>
SaveOutcome Save(bool bitmap, int listId, Write write)
{
    const QString proposal = PresetSaveName(LastSavedFileName(), Settings().StartFolder, bitmap);
    QString path;
    // The first file type unless AskTarget reports another choice.
    int item = 1;
    switch (ExportSave::AskTarget(proposal, listId, &path, &item)) {
    case ExportSave::Answer::Cancelled: return SaveOutcome::Ended;
    case ExportSave::Answer::Declined: return SaveOutcome::Declined;
    case ExportSave::Answer::Chosen: break;
    }
    QString error;
    if (!write(path, item, &error)) {
        ExportSave::ReportFailure(path, error);
        return SaveOutcome::Ended;
    }
    LastSavedFileName() = path;
    return SaveOutcome::Saved;
}

} // namespace

QString PresetSaveName(const QString &lastSaved, const QString &startFolder, bool bitmap)
{
    return ExportSave::ProposedName(lastSaved, startFolder, bitmap ? QStringLiteral("bmp") : QStringLiteral("csv"));
}

QString &LastSavedFileName()
{
    // Function-local static: empty until the first successful save and shared by both exports for
    // the whole run.
    static QString name;
    return name;
}

SaveOutcome SaveDetailText(const clsAlarm &alarm, qint64 seqNo, const QString &modelName)
{
    return Save(false, browse::kListLelText, [&](const QString &path, int item, QString *error) {
        const browse::ExportFormat format = browse::ExportFormat::ForItem(browse::kListLelText, item, false);
        const QString text =
            browse::BuildLogExportText(browse::ExportLog::FromAlarm(alarm, seqNo, modelName), format, error);
        // An error set while building the text skips the write; Save then reports it like a write
        // failure.
        return error->isEmpty() && ExportSave::WriteWhole(path, ExportSave::TextBytes(text), error);
    });
}

SaveOutcome SaveDetailBitmap(const QImage &picture)
{
    // The chosen list item is ignored; the picture is written as it comes.
    return Save(true, browse::kListBitmap, [&](const QString &path, int, QString *error) {
        return ExportSave::WriteBitmap(path, picture, error);
    });
}

} // namespace detail
