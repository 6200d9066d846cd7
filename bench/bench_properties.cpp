// Time to show the property grid of one log, for the largest stored log of
// each kind (the alarm trend with its trend-file read): the median of repeated
// calls, each a whole ShowLogProperties (database opened, read, grid filled,
// closed).
//
// The database comes from the project's own import of a memory image with
// every region full; its Log_head table is then grown with copies of those
// rows to about the given number of logs (argument 1, default 100000), so the
// key and model look-ups run against a table of that size.
#include "foundation/DatabasePreparation.h"
#include "foundation/DbSession.h"
#include "foundation/ResText.h"
#include "platform/widgets/GridControl.h"
#include "support/PreparedDatabase.h"
#include "ui/browse/BrowseDatasType.h"
#include "ui/browse/FullImageDb.h"
#include "ui/properties/PropertyGrid.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QSqlRecord>
#include <QThread>

#include <algorithm>
#include <cstdio>

namespace {

// Grows Log_head to about `target` rows by copying the stored rows under new
// keys (the copies have no detail rows of their own).
bool Grow(qint64 target)
{
    DbSession db(modMain::DatabasePath());
    const QSqlRecord r = db.database().record(QStringLiteral("Log_head"));
    QStringList rest;
    for (int i = 0; i < r.count(); ++i)
        if (r.fieldName(i).compare(QStringLiteral("SeqNo"), Qt::CaseInsensitive) != 0)
            rest << r.fieldName(i);
    const QString cols = rest.join(QStringLiteral(", "));
    for (;;) {
        const qint64 n = db.scalar(QStringLiteral("SELECT COUNT(*) FROM Log_head")).toLongLong();
        if (n >= target)
            return true;
        const qint64 max = db.scalar(QStringLiteral("SELECT MAX(SeqNo) FROM Log_head")).toLongLong();
        DbTransaction tx(db);
        if (!db.exec(QStringLiteral("INSERT INTO Log_head (SeqNo, %1) SELECT SeqNo + ?, %1 FROM Log_head WHERE SeqNo <= ?")
                         .arg(cols),
                     {max, qMin(max, target - n)}) ||
            !tx.commit())
            return false;
    }
}

// The key of the stored log of a kind with the most rows in its detail table
// (or the longest trend for trend logs).
QString LargestKey(int types, const char *code, const QString &table)
{
    DbSession db(modMain::DatabasePath());
    const QString sql =
        table.isEmpty()
            ? QStringLiteral("SELECT SeqNo FROM Log_head WHERE Types = ? ORDER BY Dcount DESC, SeqNo LIMIT 1")
            : QStringLiteral("SELECT h.SeqNo FROM Log_head h JOIN %1 d ON d.RelNo = h.SeqNo WHERE h.Types = ? "
                             "GROUP BY h.SeqNo ORDER BY COUNT(*) DESC, h.SeqNo LIMIT 1")
                  .arg(table);
    const QVariant seq = db.scalar(sql, {types});
    return seq.isValid() ? seq.toString() + QLatin1Char(' ') + QLatin1String(code) : QString();
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    modMain::SetLanguage(modMain::Language::English);
    const qint64 target = argc > 1 ? QByteArray(argv[1]).toLongLong() : 100000;

    PreparedDatabase prepared;
    if (!prepared.isReady() || !fullimage::Fill(prepared.imagePath()) ||
        !fullimage::StoreCalibration(prepared.file(QStringLiteral("cal.DAT"))) || !Grow(target)) {
        std::fprintf(stderr, "could not build the database\n");
        return 1;
    }
    const qint64 logs = DbSession(modMain::DatabasePath()).scalar(QStringLiteral("SELECT COUNT(*) FROM Log_head")).toLongLong();

    GridControl vfgLog;
    QPushButton cmdDetail, cmdLogInst;
    BrowseDatasType browse;
    vfgLog.resize(800, 400);
    PropertyGrid page({&vfgLog, &cmdDetail, &cmdLogInst}, browse, [] { return modMain::DatabasePath(); }, [] {});

    struct Kind {
        const char *name;
        int types;
        const char *code;
        QString table;
    };
    const Kind kinds[] = {{"interval trend", 1, "G", {}},
                          {"alarm trend (with trend file)", 2, "K", {}},
                          {"calibration history", 3, "H", QStringLiteral("cHistory")},
                          {"bump test", 10, "b", QStringLiteral("Bump")},
                          {"snapshot", 11, "c", QStringLiteral("SnapShot")},
                          {"alarm events", 5, "V", QStringLiteral("Alarm_Event")},
                          {"trouble events", 6, "W", QStringLiteral("Trouble_Event")},
                          {"power events", 7, "P", QStringLiteral("Power_Event")}};
    std::printf("property grid of one log, %lld logs in Log_head, %d cores; median and worst of 25 calls\n", logs,
                QThread::idealThreadCount());
    for (const Kind &k : kinds) {
        const QString key = LargestKey(k.types, k.code, k.table);
        if (key.isEmpty()) {
            std::printf("  %-32s no log stored\n", k.name);
            continue;
        }
        QList<double> ms;
        for (int i = 0; i < 25; ++i) {
            QElapsedTimer t;
            t.start();
            page.ShowLogProperties(key, fullimage::kModel);
            ms << t.nsecsElapsed() / 1e6;
        }
        std::sort(ms.begin(), ms.end());
        std::printf("  %-32s key %-10s median %7.2f ms  worst %7.2f ms  (%d rows)\n", k.name, qPrintable(key),
                    ms.at(ms.size() / 2), ms.last(), vfgLog.Rows());
    }
    return 0;
}
