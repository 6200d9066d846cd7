/*
 * Carries one export save from name to file. ProposedName gives the dialog's starting name, and
 * AskTarget runs the dialog on the filters DialogItems takes from a string-table list, then asks
 * before overwriting. WriteWhole and WriteBitmap write through QSaveFile, whose commit replaces
 * the target only once everything is written. ReportFailure shows the error text they return.
 */
#include "ui/common/ExportSave.h"

#include "foundation/ResText.h"
#include "foundation/modSaveFile.h"
#include "platform/MessageSeam.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QSaveFile>

using modMain::ResText;

namespace ExportSave {

QString ProposedName(const QString &lastSaved, const QString &startFolder, const QString &ext)
{
    if (lastSaved.isEmpty())
        return QDir(startFolder).filePath(QStringLiteral("Sample.") + ext);
    // The check is case-insensitive, so "Log.CSV" is kept as it is for "csv".
    if (lastSaved.right(3).compare(ext, Qt::CaseInsensitive) == 0)
        return lastSaved;
    // A name shorter than three characters is dropped whole: "ab" with "csv" gives just "csv".
    return lastSaved.chopped(qMin<qsizetype>(3, lastSaved.size())) + ext;
}

QStringList DialogItems(const QString &list)
{
    const QStringList parts = list.split(QLatin1Char('|'));
    QStringList names;
    // Items alternate description and pattern, so only even positions are taken. A last
    // description without a pattern after it is left out.
    for (qsizetype k = 0; k + 1 < parts.size(); k += 2)
        names << parts[k];
    return names;
}

Answer AskTarget(const QString &proposal, int listId, QString *path, int *item)
{
    const QStringList items = DialogItems(ResText(listId));
    QString chosen;
    // The dialog's own overwrite prompt is off: the question below is ours.
    const QString name =
        km::Messages().saveFileName(QString(), proposal, items.join(QStringLiteral(";;")), &chosen, false);
    if (name.isEmpty())
        return Answer::Cancelled;
    if (QFileInfo::exists(name) &&
        km::Messages().show(ResText(5307), ResText(5308), km::MsgButtons::YesNo, km::MsgIcon::Question) !=
            km::MsgAnswer::Yes)
        return Answer::Declined;
    *path = name;
    *item = int(qMax<qsizetype>(items.indexOf(chosen), 0)) + 1;
    return Answer::Chosen;
}

QByteArray TextBytes(const QString &text) { return (text + QStringLiteral("\r\n")).toUtf8(); }

bool WriteWhole(const QString &path, const QByteArray &bytes, QString *error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = file.errorString();
        return false;
    }
    return modSaveFile::WriteAndCommit(file, bytes, error);
}

bool WriteBitmap(const QString &path, const QImage &picture, QString *error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = file.errorString();
        return false;
    }
    if (!picture.save(&file, "BMP")) {
        // Dropping the unfinished save file leaves any existing file at the path unchanged.
        file.cancelWriting();
        *error = picture.isNull() ? QStringLiteral("The graph has no picture.")
                                  : QStringLiteral("The picture could not be written as a bitmap.");
        return false;
    }
    return modSaveFile::Commit(file, error);
}

void ReportFailure(const QString &path, const QString &error)
{
    km::Messages().show(ResText(5394, QDir::toNativeSeparators(path) + QStringLiteral("\r\n") + error), ResText(5395),
                        km::MsgButtons::Ok, km::MsgIcon::Critical);
}

} // namespace ExportSave
