#pragma once
#include "foundation/DbSession.h"
#include "foundation/ProgramSettings.h"
#include "logs/trend/clsAlarm.h"
#include "support/ImageBuilder.h"
#include "support/PreparedDatabase.h"
#include "ui/common/PageServices.h"

#include <QDebug>
#include <QPainter>

#include <functional>

// Alarm-trend logs for the detail window, decoded from detector memory
// bytes by the log's own reader and stored by its own store.
namespace detailfix {

using namespace imagebuild;

inline const QString kModel = QStringLiteral("KM-7160");

// The sample words of sample k (0-based; the alarm moment is k = 360).
using Words = std::function<std::array<quint16, 5>(int k)>;

// Slot 0 CH4 0-100 %LEL with a ratio, 1 O2 0-25.0 vol%, 2 CO 0-500 ppm,
// slot 3 not fitted, 4 CH4 0-100.00 vol%.
inline Header StandardHeader(quint16 ratio = 625, const QByteArray &date = DateBytes(2024, 3, 5, 14, 7, 9))
{
    Header h;
    h.logNo = 0;
    h.interval = 1;
    h.date = date;
    h.gases << GasEntry{0x02, "CH4", 100, 0, 0x10, 10, 20, 0xDDDD, 0xDDDD, ratio}
            << GasEntry{0x03, "O2", 250, 0, 0x01, 195, 180, 0xDDDD, 0xDDDD, 0xDDDD}
            << GasEntry{0x04, "CO", 500, 0, 0x20, 25, 50, 200, 25, 0xDDDD}
            << GasEntry{0x06, "CH4", 10000, 0, 0x02, 0xDDDD, 0xDDDD, 0xDDDD, 0xDDDD, 0xDDDD};
    return h;
}

// Slot 0 at 50 %LEL before the alarm moment, at its full scale at it and
// above it after, while slot 4 reads 4.50 vol%; O2 20.9, CO k % 10.
inline std::array<quint16, 5> StandardWords(int k)
{
    const quint16 slot0 = k < 360 ? 50 : k == 360 ? 100 : 120;
    return {slot0, 209, quint16(k % 10), 0, 450};
}

// Stores the first `count` samples of the log; its SeqNo (0 on failure).
// sampling, when not negative, is stored as the log's Sampling.
inline qint64 StoreAlarm(Header h, int count, const Words &words = StandardWords, int sampling = -1)
{
    // A serial number of its own: an equal head would count as stored already.
    static int stored = 0;
    h.serial = "SN" + QByteArray::number(++stored).rightJustified(4, '0');
    QByteArray page(0x3000, char(0xFF));
    const QByteArray head = HeaderBytes(h);
    page.replace(0, head.size(), head);
    for (int k = 0; k < 720; ++k)
        page.replace(384 + k * 16, 16, AlarmSample(0x1F, words(k)));
    clsAlarm a;
    a.ClearDatas();
    a.setModelName(kModel);
    qint32 st = 0;
    if (!a.SetHeader(page, st))
        return 0;
    if (sampling >= 0)
        a.header().Sampling = qint16(sampling);
    a.setCustdata(clsAlarm::CustdataTest(page));
    qint32 cursor = 384;
    for (int k = 0; k < count; ++k)
        a.SetData(page, cursor, qint16(k - 360));
    if (!a.Update()) {
        qWarning() << a.ErrorText();
        return 0;
    }
    DbSession db(modMain::DatabasePath());
    return db.scalar(QStringLiteral("SELECT MAX(SeqNo) FROM Log_head")).toLongLong();
}

// A picture of one colour, to tell the page's icons apart.
inline QPixmap Picture(const QColor &c)
{
    QPixmap p(16, 16);
    p.fill(c);
    return p;
}

// The Log Browse page's view as the opener hands it over.
inline BrowseViewState View(bool graph, bool summary = false, bool events = true, bool cursor = true)
{
    BrowseViewState v;
    v.table = !graph;
    v.graph = graph;
    for (int k = 0; k < 4; ++k)
        v.chkBrowse[k] = true;
    v.chkBrowse[5] = events;
    v.chkBrowse[6] = cursor;
    v.summaryVisible = summary;
    v.windowWidth = 12315;
    v.windowHeight = 9000;
    v.AlarmG = Picture(Qt::red);
    v.Alarm0 = Picture(Qt::green);
    v.IntervalG = Picture(Qt::blue);
    v.Interval0 = Picture(Qt::yellow);
    return v;
}

} // namespace detailfix
