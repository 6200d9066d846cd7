#include "ui/browse/BrowseCells.h"

#include "foundation/modDate.h"
#include "foundation/modNumber.h"
#include "platform/widgets/GridControl.h"

#include <QLocale>

namespace browse::cells {

namespace {
constexpr int kBackRole = Qt::UserRole + 8;

Qt::Alignment ToQt(int alignment)
{
    return alignment == kCentre ? Qt::Alignment(Qt::AlignCenter) : (Qt::AlignLeft | Qt::AlignVCenter);
}
} // namespace

quint32 Rgb(int r, int g, int b) { return quint32(r) | (quint32(g) << 8) | (quint32(b) << 16); }

void SetRow(GridControl &g, int row, int start, bool fillRest, const QVariantList &values)
{
    const int cols = g.Cols();
    if (row < 0 || row >= g.Rows() || start < 0 || start >= cols)
        return;
    const int last = qMin(start + int(values.size()) - 1, cols - 1);
    QString lastText;
    for (int c = start; c <= last; ++c) {
        const QVariant &v = values[c - start];
        lastText = v.isNull() ? QString() : v.toString();
        g.setTextMatrix(row, c, lastText);
    }
    if (fillRest)
        for (int c = qMax(last + 1, start); c < cols; ++c)
            g.setTextMatrix(row, c, lastText);
}

void SetBack(GridControl &g, int row, int col, quint32 rgb)
{
    if (row < 0 || col < 0 || row >= g.Rows() || col >= g.Cols())
        return;
    if (!g.item(row, col))
        g.setTextMatrix(row, col, QString());
    QTableWidgetItem *it = g.item(row, col);
    if (!it)
        return;
    it->setData(kBackRole, rgb);
    if (rgb == 0)
        it->setData(Qt::BackgroundRole, QVariant());
    else
        it->setBackground(QColor(int(rgb & 0xFF), int((rgb >> 8) & 0xFF), int((rgb >> 16) & 0xFF)));
}

quint32 Back(const GridControl &g, int row, int col)
{
    const QTableWidgetItem *it = g.item(row, col);
    return it ? it->data(kBackRole).toUInt() : 0;
}

void Align(GridControl &g, int row1, int col1, int row2, int col2, int alignment)
{
    for (int r = qMax(row1, 0); r <= row2 && r < g.Rows(); ++r)
        for (int c = qMax(col1, 0); c <= col2 && c < g.Cols(); ++c)
            g.setCellAlignment(r, c, ToQt(alignment));
}

void MergeRows(GridControl &g, int row1, int row2)
{
    for (int r = qMax(row1, 0); r <= row2 && r < g.Rows(); ++r) {
        int c = 0;
        while (c < g.Cols()) {
            int e = c + 1;
            while (e < g.Cols() && g.TextMatrix(r, e) == g.TextMatrix(r, c))
                ++e;
            if (e - c > 1)
                g.MergeCells(r, c, 1, e - c);
            c = e;
        }
    }
}

void Reset(GridControl &g, int cols, int rows)
{
    g.ClearCells();
    for (int c = 0; c < g.Cols(); ++c)
        g.setColumnHidden(c, false);
    g.setCols(cols);
    g.setRows(rows);
}

bool IsNumber(const QString &text)
{
    bool ok = false;
    modNumber::ParseNumber(text.trimmed(), &ok);
    return ok;
}

QString GeneralDate(double serial)
{
    const QDateTime dt = modDate::ToDateTime(serial);
    const QLocale loc;
    QString t = loc.toString(dt.date(), QLocale::ShortFormat);
    if (dt.time() != QTime(0, 0))
        t += QLatin1Char(' ') + loc.toString(dt.time(), QLocale::LongFormat);
    return t;
}

quint32 EventCodeColor(qint32 code, qint32 shade)
{
    if (code == 0 || code == -101)
        return shade != 0 ? Rgb(192, 192, 192) : 0;
    switch (code) {
    case -102: return Rgb(64, 192, 128);
    case -103: return Rgb(255, 128, 0);
    case -104: return Rgb(255, 0, 0);
    case -105: return Rgb(255, 192, 192);
    case -106: return Rgb(192, 128, 192);
    case -107: return Rgb(255, 64, 64);
    default: break;
    }
    if ((code <= -130 && code >= -136) || (code <= -150 && code >= -157))
        return Rgb(128, 128, 128);
    if (code <= -193 && code >= -197)
        return Rgb(160, 160, 0);
    return 0;
}

} // namespace browse::cells
