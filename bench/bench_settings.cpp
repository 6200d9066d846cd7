// Fill times of the Instruments and Option pages on the real main window,
// its instrument object read from the detector emulator's full replies (128
// station and 128 user entries), with the log database of the full memory
// image grown to about 100,000 logs (argument 1). Neither page reads the
// database; the figure shows that its size does not reach them. Also the
// detail settings dialog's first activation and a 128-line CSV import.
#include "BenchTiming.h"
#include "foundation/DatabasePreparation.h"
#include "foundation/DbSession.h"
#include "foundation/ProgramSettings.h"
#include "foundation/ResText.h"
#include "instrument/clsInstrument.h"
#include "link/uclKmif.h"
#include "platform/MessageSeam.h"
#include "support/DetectorEmulator.h"
#include "support/PreparedDatabase.h"
#include "ui/browse/FullImageDb.h"
#include "ui/main/frmMain.h"
#include "ui/settings/frmFsDialog.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlRecord>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

// Copies of the stored Log_head rows under new keys until about `target` rows.
bool Grow(qint64 target)
{
    DbSession db(modMain::DatabasePath());
    const QSqlRecord r = db.database().record(QStringLiteral("Log_head"));
    QStringList rest;
    for (int i = 0; i < r.count(); ++i)
        if (r.fieldName(i).compare(QStringLiteral("SeqNo"), Qt::CaseInsensitive) != 0)
            rest << r.fieldName(i);
    const QString sql = QStringLiteral("INSERT INTO Log_head (SeqNo, %1) SELECT SeqNo + ?, %1 FROM Log_head WHERE SeqNo <= ?")
                            .arg(rest.join(QStringLiteral(", ")));
    for (;;) {
        const qint64 n = db.scalar(QStringLiteral("SELECT COUNT(*) FROM Log_head")).toLongLong();
        if (n >= target)
            return true;
        const qint64 max = db.scalar(QStringLiteral("SELECT MAX(SeqNo) FROM Log_head")).toLongLong();
        DbTransaction tx(db);
        if (!db.exec(sql, {max, qMin(max, target - n)}) || !tx.commit())
            return false;
    }
}

double Median(const std::function<void()> &f) { return benchtiming::Measure(25, f).median; }

bool SpinUntil(const std::function<bool()> &done)
{
    for (int i = 0; i < 400000 && !done(); ++i)
        QCoreApplication::processEvents();
    return done();
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    modMain::SetLanguage(modMain::Language::English);
    const qint64 target = argc > 1 ? QByteArray(argv[1]).toLongLong() : 100000;
    km::ScriptedMessages messages;
    DetectorEmulator emu;
    for (int i = 0; i < clsInstrument::ListEntries; ++i) {
        emu.setStation(i, QByteArray("STATION-") + QByteArray::number(i));
        emu.setUser(i, QByteArray("USER-") + QByteArray::number(i));
    }
    qputenv("KM7160_PORT", emu.devicePath().toLocal8Bit());

    PreparedDatabase prepared;
    if (!prepared.isReady() || !fullimage::Fill(prepared.imagePath()) || !Grow(target)) {
        std::fprintf(stderr, "could not build the database\n");
        return 1;
    }
    const qint64 logs =
        DbSession(modMain::DatabasePath()).scalar(QStringLiteral("SELECT COUNT(*) FROM Log_head")).toLongLong();

    // The window takes the working folder as its start folder: keep the
    // serial log it writes in the temporary folder.
    QDir::setCurrent(prepared.path());
    frmMain w;
    if (!w.Load()) {
        std::fprintf(stderr, "the window did not load\n");
        return 1;
    }
    uclKmif &link = w.uclKM7150();
    link.setTimerEnabled(false);
    emu.setSilenceHandler([&link] { link.TimerTick(); });
    link.TimerTick();
    if (!SpinUntil([&] { return link.Connected() && link.Status() == uclKmif::StatusDone; }) ||
        !link.GetInstrument(std::shared_ptr<clsInstrument>(&w.Instrument(), [](clsInstrument *) {}))) {
        std::fprintf(stderr, "the detector was not read\n");
        return 1;
    }
    w.Instrument().setCommFlags(true);
    w.resize(1200, 800);
    w.show();

    std::printf("settings pages, %lld logs in Log_head, %d cores; median of 25 calls\n", logs,
                QThread::idealThreadCount());
    std::printf("  ShowOptionSettings %.2f ms\n", Median([&] { w.services().ShowOptionSettings(); }));
    std::printf("  ShowInstrument     %.2f ms\n", Median([&] { w.services().ShowInstrument(); }));

    const double activation = Median([&] {
        frmFsDialog d(&w);
        d.setInstrument(&w.Instrument());
        d.Activate();
    });
    std::printf("  frmFsDialog first activation %.2f ms\n", activation);

    const QString csv = prepared.file(QStringLiteral("Station.csv"));
    QFile f(csv);
    if (f.open(QIODevice::WriteOnly)) {
        for (int i = 1; i <= clsInstrument::ListEntries; ++i)
            f.write(QByteArray::number(i) + ",ST-" + QByteArray::number(i) + "\r\n");
        f.close();
    }
    frmFsDialog d(&w);
    d.setInstrument(&w.Instrument());
    d.Activate();
    std::printf("  128-line CSV import %.2f ms\n", Median([&] { d.ImportFile(frmFsDialog::Station, csv); }));
    qunsetenv("KM7160_PORT");
    return 0;
}
