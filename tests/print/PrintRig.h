#pragma once
#include "foundation/DatabasePreparation.h"
#include "foundation/DbSession.h"
#include "instrument/clsInstrument.h"
#include "logs/events/clsEventCollections.h"
#include "logs/snapshot_history/clsHistorys.h"
#include "logs/snapshot_history/clsSnapShots.h"
#include "logs/trend/clsAlarms.h"
#include "logs/trend/clsIntervals.h"
#include "platform/MessageSeam.h"
#include "platform/widgets/GridControl.h"
#include "print/PrinterChoice.h"
#include "print/frmPrint.h"
#include "support/FullImage.h"
#include "support/PreparedDatabase.h"

#include <QFile>
#include <QProcess>
#include <QStringList>

// The pages of a printed PDF as text (pdftotext -layout), one entry a page;
// empty when the file is missing.
inline QStringList PdfPages(const QString &file)
{
    if (!QFile::exists(file))
        return {};
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    if (!p.waitForFinished(60000))
        return {};
    QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// A prepared database, the printer choice answering with a PDF file in the
// temporary folder, and the message seam recording what the job said.
class PrintRig {
public:
    static constexpr const char *Model = "KM-7160";

    PrintRig() : choice(db.file(QStringLiteral("out.pdf"))) {}

    QString pdf() const { return choice.file; }
    // Forgets the last job's output and messages.
    void Reset()
    {
        QFile::remove(choice.file);
        messages.shown.clear();
        choice.file = db.file(QStringLiteral("out.pdf"));
    }
    QStringList pages() const { return PdfPages(choice.file); }

    // Stores every log of a memory image with every region full.
    bool ImportFullImage()
    {
        if (!imagebuild::FullImage().save(db.imagePath()))
            return false;
        return Import<clsIntervals>() && Import<clsAlarms>() && Import<clsSnapShots>() && Import<clsHistorys>() &&
               Import<clsAlarmEvents>() && Import<clsTroubleEvents>() && Import<clsPowerEvents>();
    }

    // The first stored log of a kind, 0 when there is none.
    qint64 FirstLog(int types, const QString &extra = {}) const
    {
        DbSession s(modMain::DatabasePath());
        return s.scalar(QStringLiteral("SELECT MIN(SeqNo) FROM Log_head WHERE Types = ?") + extra, {types})
            .toLongLong();
    }

    // A Log_head row of the kind with fixed IDs, under key when it is not 0;
    // its key.
    qint64 AddLogHead(int types, qint64 key = 0)
    {
        DbSession s(modMain::DatabasePath());
        if (!s.exec(QStringLiteral("INSERT INTO Log_head (SeqNo, Names, Model, SerialNo, StationID, UserID, Types, Dates) "
                                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                    {key == 0 ? QVariant() : QVariant(key), QStringLiteral("LOG"), QString::fromLatin1(Model),
                     QStringLiteral("SN-4711"), QStringLiteral("ST-1"), QStringLiteral("US-1"), types, 46000.5}))
            return 0;
        return s.lastInsertId();
    }

    bool Exec(const QString &sql, const QVariantList &values)
    {
        DbSession s(modMain::DatabasePath());
        return s.exec(sql, values);
    }

    PreparedDatabase db;
    clsInstrument instrument;
    km::ScriptedMessages messages;
    km::PdfPrinterChoice choice;
    frmPrint form;

private:
    template <typename Logs>
    bool Import()
    {
        Logs logs;
        logs.setModelName(QString::fromLatin1(Model));
        if constexpr (requires { logs.setInstruments(&instrument); })
            logs.setInstruments(&instrument);
        logs.ReadBinaryLog(db.imagePath());
        for (int i = 1; i <= logs.Count(); ++i) {
            auto *log = logs.Item(i);
            log->setInstrument(&instrument);
            if constexpr (requires { log->HistoryUpdate(); })
                log->HistoryUpdate();
            else
                log->Update();
        }
        return logs.Count() > 0;
    }
};

// A grid of the given heads and rows of texts.
inline void FillGrid(GridControl &grid, const QStringList &heads, const QList<QStringList> &rows)
{
    grid.setRows(int(rows.size()) + 1);
    grid.setCols(int(heads.size()));
    for (int c = 0; c < heads.size(); ++c)
        grid.setTextMatrix(0, c, heads.at(c));
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows.at(r).size() && c < heads.size(); ++c)
            grid.setTextMatrix(r + 1, c, rows.at(r).at(c));
}
