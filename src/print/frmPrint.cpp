#include "print/frmPrint.h"

#include "foundation/ProgramSettings.h"
#include "foundation/ResText.h"
#include "foundation/modDate.h"
#include "foundation/modSaveFile.h"
#include "graph/uclTvqGraph.h"
#include "logs/trend/TrendStore.h"
#include "logs/trend/clsAlarm.h"
#include "logs/trend/clsInterval.h"
#include "platform/MessageSeam.h"
#include "print/PreviewGraph.h"
#include "print/PrintCells.h"
#include "print/PrintError.h"
#include "print/PrintTarget.h"
#include "print/PrinterChoice.h"
#include "ui/common/WidgetFonts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryFile>

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <optional>

Q_LOGGING_CATEGORY(lcPrint, "km.print")

using modMain::ResText;

PrintError PrintError::Failed(const QString &reason)
{
    return PrintError(ResText(5390, reason));
}

PrintError PrintError::LogNotFound()
{
    return PrintError(ResText(5392));
}

namespace {

void Report(const QString &message)
{
    qCWarning(lcPrint) << message;
    km::Messages().show(message, ResText(5391), km::MsgButtons::Ok, km::MsgIcon::Critical);
}

bool IsGraphKind(qint32 kind)
{
    return kind == PrintKind::IntervalTrend || kind == PrintKind::AlarmTrend;
}

// The mode an ordinary new file gets: read and write for all, less the
// user's file-creation mask.
mode_t NewFileMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// Hands the document's bytes on to its file and remembers the first write
// that did not go through whole: the PDF writer does not look at what its
// writes return, so a full disk would otherwise pass unseen.
class CheckedWrites : public QIODevice {
public:
    explicit CheckedWrites(QFileDevice &file) : m_file(file) { open(QIODevice::WriteOnly | QIODevice::Unbuffered); }
    // Why a write failed; empty while every write went through.
    QString error() const { return m_error; }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 len) override
    {
        if (!m_error.isEmpty())
            return -1;
        errno = 0;
        const qint64 written = m_file.write(data, len);
        if (written != len)
            m_error = modSaveFile::Failure(m_file, errno);
        return written;
    }

private:
    QFileDevice &m_file;
    QString m_error;
};

// PDF output is written to a file of its own beside the chosen one, which
// takes the chosen file's place only once the whole document is on disk:
// every write, the last flush and the close went through.
class PdfOutput {
public:
    explicit PdfOutput(QPrinter &printer)
    {
        if (printer.outputFormat() != QPrinter::PdfFormat || printer.outputFileName().isEmpty())
            return;
        m_target = QFileInfo(printer.outputFileName()).absoluteFilePath();
        // The working file lies in the chosen folder, so that it takes the
        // chosen file's place in one step, under a short name of its own: a
        // name made from the chosen one would pass the system's limit for
        // a chosen name that is close to it.
        m_file.setFileTemplate(QFileInfo(m_target).absolutePath() + QStringLiteral("/km7160-XXXXXX.part"));
        m_file.setAutoRemove(false);
        if (!m_file.open()) {
            cannotWrite(m_file.errorString());
            return;
        }
        m_temp = m_file.fileName();
        if (m_temp.isEmpty()) {
            cannotWrite(QStringLiteral("no working file was made"));
            return;
        }
        m_writes.emplace(m_file);
        // The document as the printer would have made it, written through
        // the checked device.
        m_writer.emplace(&*m_writes);
        m_writer->setResolution(printer.resolution());
        m_writer->setPageLayout(printer.pageLayout());
        m_writer->setCreator(printer.creator());
        m_writer->setTitle(printer.docName());
    }
    ~PdfOutput() { Discard(); }
    PdfOutput(const PdfOutput &) = delete;
    PdfOutput &operator=(const PdfOutput &) = delete;

    QString error() const { return m_error; }
    // The device the job paints a PDF document on; nullptr for a printer.
    QPagedPaintDevice *device() { return m_writer ? &*m_writer : nullptr; }
    // Removes the unfinished document; a failed job does so before it tells
    // the user, so nothing is left behind while the message is up.
    void Discard()
    {
        closeFile();
        if (!m_temp.isEmpty())
            QFile::remove(m_temp);
        m_temp.clear();
    }
    // Puts the finished document in place (the painter has ended); false (and
    // error()) when it cannot, the chosen file then being left as it was.
    bool Commit()
    {
        if (m_target.isEmpty())
            return true; // a printer, not a file
        if (m_temp.isEmpty())
            return cannotWrite(QStringLiteral("no working file was made"));
        const QString written = m_writes ? m_writes->error() : QString();
        if (!written.isEmpty())
            return cannotWrite(written);
        errno = 0;
        if (!m_file.flush())
            return cannotWrite(modSaveFile::Failure(m_file, errno));
        // The size of the open file: its name may be gone with its folder.
        if (m_file.size() <= 0)
            return cannotWrite(QStringLiteral("the document is empty"));
        errno = 0;
        closeFile();
        if (m_file.error() != QFileDevice::NoError)
            return cannotWrite(modSaveFile::Failure(m_file, errno));
        // The working file is private to the job; the document takes the mode
        // a file the user makes gets: the one it replaces keeps its own, a new
        // one gets the user's default (the file-creation mask).
        const QByteArray target = QFile::encodeName(m_target);
        const QByteArray temp = QFile::encodeName(m_temp);
        struct stat old {};
        const mode_t mode = ::stat(target.constData(), &old) == 0 ? (old.st_mode & 0777) : NewFileMode();
        if (::chmod(temp.constData(), mode) != 0)
            return cannotWrite(QString::fromLocal8Bit(std::strerror(errno)));
        // rename() replaces the chosen file in one step.
        if (std::rename(temp.constData(), target.constData()) != 0)
            return cannotWrite(QString::fromLocal8Bit(std::strerror(errno)));
        m_temp.clear();
        return true;
    }

private:
    bool cannotWrite(const QString &why)
    {
        m_error = QStringLiteral("%1 cannot be written: %2").arg(QDir::toNativeSeparators(m_target), why);
        return false;
    }
    // The writer lets go of the device before the file closes.
    void closeFile()
    {
        m_writer.reset();
        m_writes.reset();
        if (m_file.isOpen())
            m_file.close();
    }

    QString m_target;
    QString m_temp;
    QString m_error;
    QTemporaryFile m_file;
    std::optional<CheckedWrites> m_writes;
    std::optional<QPdfWriter> m_writer;
};

} // namespace

frmPrint::frmPrint(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmPrint"));
    setWindowTitle(QStringLiteral("Print Preview"));
    setAttribute(Qt::WA_DontShowOnScreen);
    m_tvqPrint = new uclTvqGraph(this);
    m_tvqPrint->setObjectName(QStringLiteral("tvqPrint"));
    m_cmdPrint = new QPushButton(QStringLiteral("Print"), this);
    m_cmdPrint->setObjectName(QStringLiteral("cmdPrint"));
    connect(m_cmdPrint, &QPushButton::clicked, this, [this] { RunJob(); });
}

frmPrint::~frmPrint() = default;

frmPrint &PrintForm()
{
    static frmPrint *form = new frmPrint; // lives for the run, like the form it stands for
    return *form;
}

bool frmPrint::GoPrinter()
{
    if (PrintType != 0 && IsGraphKind(DataType)) {
        try {
            LoadPreviewGraph();
        } catch (const PrintError &e) {
            Report(e.message());
            return false;
        } catch (const std::exception &e) {
            Report(PrintError::Failed(QString::fromLocal8Bit(e.what())).message());
            return false;
        }
    }
    return RunJob();
}

bool frmPrint::RunJob()
{
    std::unique_ptr<QPrinter> printer = km::Printers().ChoosePrinter();
    if (!printer)
        return false;
    const bool landscape = DataType == PrintKind::CalibrationDueList || DataType == PrintKind::BumpDueList;
    if (!km::Printers().SetOrientation(*printer, landscape))
        qCInfo(lcPrint) << "the printer keeps its orientation";

    PdfOutput pdf(*printer);
    if (!pdf.error().isEmpty()) {
        Report(PrintError::Failed(pdf.error()).message());
        return false;
    }
    QPagedPaintDevice &device = pdf.device() ? *pdf.device() : static_cast<QPagedPaintDevice &>(*printer);
    QPainter painter;
    if (!painter.begin(&device)) {
        pdf.Discard();
        Report(PrintError::Failed(printer->printerName().isEmpty() ? QStringLiteral("the printer cannot be opened")
                                                                   : printer->printerName())
                   .message());
        return false;
    }
    // The print form's own font: the application's default.
    painter.setFont(QGuiApplication::font());
    QString failure;
    try {
        PrintTarget target(painter, device);
        PrintDocument(target);
    } catch (const PrintError &e) {
        failure = e.message();
    } catch (const std::exception &e) {
        failure = PrintError::Failed(QString::fromLocal8Bit(e.what())).message();
    }
    if (failure.isEmpty()) {
        if (!painter.end() || printer->printerState() == QPrinter::Error)
            failure = PrintError::Failed(QStringLiteral("the printer reported an error")).message();
        else if (!pdf.Commit())
            failure = PrintError::Failed(pdf.error()).message();
    }
    if (!failure.isEmpty()) {
        printer->abort();
        if (painter.isActive())
            painter.end();
        pdf.Discard();
        Report(failure);
        return false;
    }
    return true;
}

void frmPrint::PrintDocument(PrintTarget &target)
{
    PrintPageHeader(target);
    if (PrintType != 0 && IsGraphKind(DataType)) {
        PrintLogHeader(target);
        PrintGraph(target);
        return;
    }
    switch (DataType) {
    case PrintKind::IntervalTrend:
    case PrintKind::AlarmTrend:
    case PrintKind::SnapShot:
    case PrintKind::LeakCheck:
        PrintLogHeader(target);
        PrintDataTable(target);
        break;
    case PrintKind::BarHole:
        PrintLogHeader(target);
        break;
    case PrintKind::CalibrationHistory:
    case PrintKind::BumpHistory:
        PrintCalibrationLog(target);
        break;
    case PrintKind::CalibrationDueList:
        PrintCalHistoryGrid(target);
        break;
    case PrintKind::BumpDueList:
        PrintBumpHistoryGrid(target);
        break;
    case PrintKind::CalibrationReport:
        if (!PrintCertificate)
            throw PrintError::Failed(QStringLiteral("no report was handed over"));
        PrintCertificate(target);
        break;
    default:
        PrintEventLog(target);
        break;
    }
}

void frmPrint::LoadPreviewGraph()
{
    m_tvqPrint->CursorVisible(false);
    QFont bold = ToQFont(Settings().TableFont);
    bold.setBold(true);
    m_tvqPrint->Font(bold);
    const bool interval = DataType == PrintKind::IntervalTrend;
    const clsLogRecord *log = interval ? static_cast<const clsLogRecord *>(IntervalData)
                                       : static_cast<const clsLogRecord *>(AlarmData);
    if (!log)
        throw PrintError::Failed(QStringLiteral("no log was handed over"));
    try {
        if (interval)
            previewgraph::LoadIntervalGraph(*m_tvqPrint, *IntervalData);
        else
            previewgraph::LoadAlarmGraph(*m_tvqPrint, *AlarmData);
    } catch (const GraphDateError &) {
        // A sample time the axis cannot place: the trend file is damaged.
        m_tvqPrint->Clear();
        m_tvqPrint->SampleCount(0);
        throw PrintError::Failed(ResText(20018, trendstore::TrendPath(log->header(), nullptr)));
    }
    m_tvqPrint->Zoom(1);
    m_tvqPrint->Refresh();
}

void frmPrint::PrintGraph(PrintTarget &target)
{
    const float sw = target.ScaleWidth();
    const float sh = target.ScaleHeight();
    m_tvqPrint->SetDrawLeft(0.02f * sw);
    m_tvqPrint->SetDrawTop(0.4f * sh);
    m_tvqPrint->SetDrawWidth(0.95f * sw);
    m_tvqPrint->SetDrawHeight(0.45f * sh);
    m_tvqPrint->PrintGraph(target.painter());
}

// ---- page head, rows, rules and page breaks

QString frmPrint::KindText() const
{
    switch (DataType) {
    case PrintKind::IntervalTrend:
        return QStringLiteral("  (Interval Trend)");
    case PrintKind::AlarmTrend:
        if (AlarmData && AlarmData->GasBaseInfo(11).toInt() == 2)
            return QStringLiteral("  (Interval Trend)");
        return QStringLiteral("  (Alarm Trend)");
    case PrintKind::CalibrationHistory:
        return QStringLiteral("  (Calibration History)");
    case PrintKind::CalibrationDueList:
        return QStringLiteral("  (Last Calibration)");
    case PrintKind::AlarmEvents:
        return QStringLiteral("  (Alarm Event)");
    case PrintKind::TroubleEvents:
        return QStringLiteral("  (Trouble Event)");
    case PrintKind::PowerEvents:
        return QStringLiteral("  (Power Event)");
    case PrintKind::SensorHistory:
        return QStringLiteral("  (Sensor History)");
    case PrintKind::BarHole:
        return QStringLiteral("  (Bar Hole)");
    case PrintKind::BumpHistory:
        return QStringLiteral("  (Bump Test)");
    case PrintKind::SnapShot:
        return QStringLiteral("  (") + ResText(5679) + QStringLiteral(")");
    case PrintKind::BumpDueList:
        return QStringLiteral("  (Last Bump Test)");
    case PrintKind::LeakCheck:
        return QStringLiteral("  (") + ResText(5720) + QStringLiteral(")");
    default:
        return {};
    }
}

void frmPrint::PrintPageHeader(PrintTarget &target)
{
    target.ForeColor(0);
    target.FontName(QGuiApplication::font().family());
    target.FontSize(12);
    target.FontBold(true);
    const float sw = target.ScaleWidth();
    if (DataType == PrintKind::CalibrationReport) {
        const QString title = QStringLiteral("CALIBRATION REPORT");
        target.CurrentX((sw - target.TextWidth(title)) / 2);
        target.CurrentY(1200);
        target.Print(title, false);
        target.FontBold(false);
        return;
    }
    target.CurrentX(0.02f * sw + 10);
    target.CurrentY(0.02f * target.ScaleHeight() + 10);
    target.Print(QStringLiteral("KM-7160 Data Logger"), false);
    target.Print(KindText(), false);
    target.FontSize(9);
    const QString date = modDate::GeneralDate(modDate::Now());
    target.CurrentX(sw - target.TextWidth(date) - 300);
    target.Print(date, true);
    target.FontBold(false);
}

void frmPrint::SetColumnStops(PrintTarget &target, std::initializer_list<float> fractions)
{
    ColumnStops.fill(target.ScaleWidth());
    size_t i = 0;
    for (float f : fractions) {
        if (i >= ColumnStops.size())
            break;
        ColumnStops[i++] = f >= 1.0f ? target.ScaleWidth() : f * target.ScaleWidth();
    }
}

float frmPrint::RowHeight(PrintTarget &target)
{
    return 1.1f * target.TextHeight(QStringLiteral("W"));
}

void frmPrint::PrintRow(PrintTarget &target, const QStringList &cells)
{
    const float y = target.CurrentY();
    const qsizetype n = std::min<qsizetype>(cells.size(), 10);
    for (qsizetype c = 0; c < n; ++c) {
        const QString &text = cells.at(c);
        if (text.isEmpty())
            continue;
        // A centred text keeps to its column; a text at the left stop may run
        // on over empty cells, up to the next text of the row or the page's edge.
        const bool centred = ColumnAlign[size_t(c)] == AlignCenter;
        qsizetype next = c + 1;
        while (!centred && next < n && cells.at(next).isEmpty())
            ++next;
        const float right = centred || next < n ? ColumnStops[size_t(next)] : target.ScaleWidth();
        printcells::PrintInCell(target, text, ColumnStops[size_t(c)], right, y, centred);
    }
    target.CurrentY(y + RowHeight(target));
}

void frmPrint::ThinRule(PrintTarget &target)
{
    target.DrawWidth(1);
    target.CurrentX(0);
    const float y = target.CurrentY() + 30;
    target.Line(0, y, target.ScaleWidth(), y);
}

void frmPrint::ThickRule(PrintTarget &target)
{
    target.DrawWidth(4);
    target.CurrentX(0);
    const float y = target.CurrentY() + 30;
    target.Line(0, y, target.ScaleWidth(), y);
    target.DrawWidth(1);
}

bool frmPrint::CheckPageBreak(PrintTarget &target, bool moreItems)
{
    if (!moreItems || !(target.CurrentY() > 0.95f * target.ScaleHeight()))
        return false;
    if (!target.NewPage())
        throw PrintError::Failed(QStringLiteral("a new page could not be started"));
    PrintPageHeader(target);
    target.CurrentY(0.1f * target.ScaleWidth());
    return true;
}
