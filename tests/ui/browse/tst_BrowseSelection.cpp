/*
 * Checks how BrowseDatasType hands out its per-kind log records. A model name set on the selection
 * appears in the Alarm record but not in the Snap record. An untouched Interval record returns a
 * dash string. resetPower clears only the Power record's sequence number.
 */
#include "ui/browse/BrowseDatasType.h"
#include "support/TestRegistry.h"

#include <QTest>

namespace {
const QString kModel = QStringLiteral("KM-7160");
}

class TestBrowseSelection : public QObject {
    Q_OBJECT
private slots:
    void browseSelectionMakesRecordsOnFirstUse()
    {
        BrowseDatasType selection;
        selection.setModelName(kModel);
        QCOMPARE(selection.Alarm().ModelName(), kModel);
        QVERIFY(selection.Snap().ModelName().isEmpty());
        QCOMPARE(selection.Interval().GasBaseInfo(8).toString(), QString(20, QLatin1Char('-')));
        selection.Power().setSeqNo(5);
        selection.Trouble().setSeqNo(6);
        selection.resetPower();
        QCOMPARE(selection.Power().SeqNo(), 0);
        QCOMPARE(selection.Trouble().SeqNo(), 6);
    }
};

KM_TEST_MAIN_CLASS(TestBrowseSelection)
#include "tst_BrowseSelection.moc"
