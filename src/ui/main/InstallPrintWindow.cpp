/*
 * Installs the GoPrinter service. Each request is copied field by field onto the form that
 * PrintForm returns, and the form's own GoPrinter result is returned.
 */
#include "ui/main/PageInstallers.h"

#include "platform/widgets/GridControl.h"
#include "print/frmPrint.h"
#include "ui/browse/BrowseDatasType.h"
#include "ui/main/frmMain.h"

namespace PageInstallers {

// Plugs the print window (GoPrinter) into the window: a request of a page
// becomes the print form's request, carried out at once.
void InstallPrintWindow(frmMain &window)
{
    window.services().GoPrinter = [](const PrintRequest &r) {
        frmPrint &f = PrintForm();
        f.PrintType = r.PrintType;
        f.DataType = r.DataType;
        f.SeqNo = r.SeqNo;
        f.ModelName = r.ModelName;
        // qobject_cast yields nullptr when frmObj is null or is not a GridControl.
        f.frmObj = qobject_cast<GridControl *>(r.frmObj);
        f.PrintCertificate = r.PrintCertificate;
        // All four data pointers are cleared first, so at most the one that matches DataType is
        // set.
        f.IntervalData = nullptr;
        f.AlarmData = nullptr;
        f.SnapData = nullptr;
        f.LeakData = nullptr;
        // Without a selection, all four data pointers stay null. The pointers point into the
        // selection, so the selection must outlive the print.
        if (BrowseDatasType *sel = r.selection) {
            switch (r.DataType) {
            // Bar-hole prints read the same interval data as interval trends.
            case PrintKind::IntervalTrend:
            case PrintKind::BarHole:
                f.IntervalData = &sel->Interval();
                break;
            case PrintKind::AlarmTrend:
                f.AlarmData = &sel->Alarm();
                break;
            case PrintKind::SnapShot:
                f.SnapData = &sel->Snap();
                break;
            case PrintKind::LeakCheck:
                f.LeakData = &sel->Leak();
                break;
            // Any other kind prints with no data pointer set.
            default:
                break;
            }
        }
        return f.GoPrinter();
    };
}

} // namespace PageInstallers
