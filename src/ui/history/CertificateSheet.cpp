#include "ui/history/CertificateSheet.h"

#include "foundation/modDate.h"
#include "foundation/modUtilities.h"

namespace certsheet {
namespace {

const QString kNoReading = QStringLiteral("-----");

GasColumn FromColumn(const CellText &browse, int row, int col)
{
    GasColumn g;
    QString head, number;
    modMain::SplitNameAndNumber(browse(0, col), head, number);
    g.gas = head;
    // The unit: what follows the first "(", without the closing ")".
    const QString tail = head.mid(head.indexOf(QLatin1Char('(')) + 1);
    const QString unit = tail.isEmpty() ? tail : tail.chopped(1);
    g.range = QStringLiteral("0-") + number + unit;
    g.before = browse(row, col);
    g.after = browse(row + 1, col);
    // The report states the after reading as the gas concentration and
    // passes every gas it lists.
    g.concentration = g.after;
    g.result = QStringLiteral("PASS");
    return g;
}

} // namespace

Sheet FromGrids(const CellText &browse, const CellText &summary, int row)
{
    Sheet s;
    s.serial = summary(1, 1);
    s.manufacturer = QStringLiteral("TOVAN SELMO");
    s.model = QStringLiteral("KM-7160");
    s.station = summary(2, 1);
    s.user = summary(3, 1);
    if (browse(row, 7) != kNoReading && browse(row + 1, 7) != kNoReading) {
        // A record with slot 5 read is the report of that gas alone.
        s.gases[0] = FromColumn(browse, row, 7);
    } else {
        for (int k = 0; k < 4; ++k)
            if (browse(row + 1, 3 + k) != kNoReading)
                s.gases[k] = FromColumn(browse, row, 3 + k);
    }
    s.recordKey = browse(row, 8);
    return s;
}

QString IssueDate(double recordDate)
{
    return recordDate > 0 ? modDate::ShortDate(recordDate) : QString();
}

} // namespace certsheet
