// Printing time of the largest logs: an interval trend of 16361 samples of
// five gases and a complete alarm trend of 720 samples, each as its graph
// page and as its table pages, to PDF. Prints the time per page and in total.
//
// Printing kinds 1 and 2 reads no database (the job takes the reloaded record
// and the shown grid), so the logs are built in memory: the database size does
// not enter the figures.
#include "foundation/modDate.h"
#include "foundation/modGasCommon.h"
#include "logs/trend/clsAlarm.h"
#include "logs/trend/clsInterval.h"
#include "platform/MessageSeam.h"
#include "platform/widgets/GridControl.h"
#include "print/PrinterChoice.h"
#include "print/frmPrint.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>

namespace {

// There are five gas slots. Slot 1 gets 25.0 and "vol%" in fields 1 and 4, and the others get
// 100.0 and "ppm"; every slot gets 1 in field 3 and true in field 10.
void Gases(clsLogRecord &log)
{
    const char *names[5] = {"CH4", "O2", "CO", "H2S", "LEL"};
    for (int s = 0; s < 5; ++s) {
        log.setGasListInfo(s, 0, QString::fromLatin1(names[s]));
        log.setGasListInfo(s, 1, s == 1 ? 25.0f : 100.0f);
        log.setGasListInfo(s, 3, 1);
        log.setGasListInfo(s, 4, s == 1 ? QStringLiteral("vol%") : QStringLiteral("ppm"));
        log.setGasListInfo(s, 10, true);
    }
    log.setGasBaseInfo(0, QStringLiteral("bench"));
}

float Reading(int i, int s)
{
    // This is a sine wave over roughly 1885 samples (2π·300), offset by slot, rounded to one
    // decimal. For example, i=0, s=1 gives 20+15·sin(1)+5 ≈ 37.62, which prints as 37.6.
    return float(std::nearbyint((20 + 15 * std::sin(i / 300.0 + s) + s * 5) * 10) / 10);
}

// The record table as the Log Browse page shows it: No, date and four gases.
void Table(GridControl &grid, int rows, const std::function<double(int)> &date, const std::function<float(int, int)> &value)
{
    // Row 0 is the header, so sample r-1 goes in grid row r. Only the first four of the five gases
    // fill columns 2 to 5.
    grid.setRows(rows + 1);
    grid.setCols(6);
    for (int r = 1; r <= rows; ++r) {
        grid.setTextMatrix(r, 0, QString::number(r));
        grid.setTextMatrix(r, 1, modDate::Format(date(r - 1), QStringLiteral("yyyy/MM/dd HH:mm:ss")));
        for (int s = 0; s < 4; ++s)
            grid.setTextMatrix(r, 2 + s, modGasCommon::ValueToText(value(r - 1, s), 1));
    }
}

// The page count is read from the external pdfinfo tool, waiting at most 60 s. If there is no
// "Pages:" line, for example when the tool is missing, it returns 0; "Pages:   12" gives 12.
int Pages(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {pdf});
    p.waitForFinished(60000);
    for (const QString &line : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n')))
        if (line.startsWith(QStringLiteral("Pages:")))
            return line.mid(6).trimmed().toInt();
    return 0;
}

double Print(frmPrint &form, const QString &file, qint32 kind, qint16 type, int &pages)
{
    // The printer choice is built from the file and kept alive for the whole GoPrinter call.
    km::PdfPrinterChoice choice(file);
    form.DataType = kind;
    form.PrintType = type;
    QElapsedTimer t;
    t.start();
    // Only GoPrinter is timed, so counting the pages with pdfinfo stays out of the figure.
    const bool ok = form.GoPrinter();
    const double s = double(t.nsecsElapsed()) / 1e9;
    // A failed print reports 0 pages.
    pages = ok ? Pages(file) : 0;
    return s;
}

} // namespace

int main(int argc, char **argv)
{
    // The offscreen platform is used only when the caller has not chosen one.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Any message raised while printing is recorded here, and one or more makes the exit code 1.
    km::ScriptedMessages messages;
    QTemporaryDir dir;
    const double start = modDate::MakeDate(2026, 1, 1);

    clsInterval interval;
    Gases(interval);
    const int samples = 16361;
    // The samples are 10 s apart, so 16361 of them span 163,600 s, about 45 hours from the start
    // date.
    interval.setDataCount(samples);
    for (int i = 0; i < samples; ++i) {
        interval.setDateTimes(i, modDate::AddSeconds(start, qint64(i) * 10));
        for (int s = 0; s < 5; ++s)
            interval.setGasValue(qint16(s), i, Reading(i, s));
    }
    clsAlarm alarm;
    Gases(alarm);
    alarm.setDataCount(clsAlarm::Samples);
    for (int k = 0; k < clsAlarm::Samples; ++k) {
        alarm.setDateTimes(qint16(k), modDate::AddSeconds(start, qint64(k) * 10));
        for (int s = 0; s < 5; ++s)
            alarm.setValue(qint16(s), qint16(k), Reading(k, s));
    }
    GridControl intervalGrid;
    // The grids are filled from the records' own stored values, so the table pages match the graph
    // data.
    Table(intervalGrid, samples, [&](int i) { return interval.DateTimes(i); },
          [&](int i, int s) { return interval.GasValue(qint16(s), i).toFloat(); });
    GridControl alarmGrid;
    Table(alarmGrid, clsAlarm::Samples, [&](int k) { return alarm.DateTimes(qint16(k)); },
          [&](int k, int s) { return alarm.Value(qint16(s), qint16(k)); });

    frmPrint form;
    form.IntervalData = &interval;
    form.AlarmData = &alarm;
    // kind 1 prints the interval record and kind 2 the alarm record. type -1 prints the graph page
    // and type 0 the table pages.
    struct Job {
        const char *name;
        qint32 kind;
        qint16 type;
        GridControl *grid;
    } jobs[] = {{"interval graph", 1, -1, &intervalGrid},
                {"interval table", 1, 0, &intervalGrid},
                {"alarm graph", 2, -1, &alarmGrid},
                {"alarm table", 2, 0, &alarmGrid}};
    double total = 0;
    int totalPages = 0;
    for (const Job &j : jobs) {
        // Each job shows the grid of its own record.
        form.frmObj = j.grid;
        int pages = 0;
        const double s = Print(form, dir.filePath(QStringLiteral("bench.pdf")), j.kind, j.type, pages);
        total += s;
        totalPages += pages;
        // The per-page time is guarded so that zero pages gives 0.0 rather than a division by
        // zero.
        std::printf("%-15s %5d pages  %8.3f s  %7.1f ms/page\n", j.name, pages, s, pages ? s * 1000 / pages : 0.0);
    }
    std::printf("%-15s %5d pages  %8.3f s  %7.1f ms/page\n", "total", totalPages, total,
                totalPages ? total * 1000 / totalPages : 0.0);
    if (!messages.shown.isEmpty())
        std::printf("message: %s\n", qPrintable(messages.shown.first().text));
    return messages.shown.isEmpty() ? 0 : 1;
}
