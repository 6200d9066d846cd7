#include "ui/history/PrintCertificate.h"

#include "print/PrintCells.h"
#include "print/PrintTarget.h"

#include <QFontDatabase>
#include <QGuiApplication>

namespace certprint {
namespace {

const QString kCrLf = QStringLiteral("\r\n");
constexpr int kLineChars = 59;

// Takes the next line of a box: the text before the first CR LF when that
// is at most longest characters, else the first 59 characters.
QString TakeLine(QString &rest, qsizetype longest)
{
    const qsizetype crlf = rest.indexOf(kCrLf);
    QString line;
    if (crlf >= 0 && crlf <= longest) {
        line = rest.left(crlf);
        rest = rest.mid(crlf + 2);
    } else {
        line = rest.left(kLineChars);
        rest = rest.mid(kLineChars);
    }
    return line;
}
// A two-line box takes a line before a CR LF however long; the taller boxes
// only up to 60 characters.
QString TakeAnyLine(QString &rest)
{
    return TakeLine(rest, rest.size());
}
QString TakeShortLine(QString &rest)
{
    return TakeLine(rest, kLineChars + 1);
}

// The page's grid and pen, computed once per page.
class Page {
public:
    Page(PrintTarget &p, const PageContent &c) : p(p), c(c)
    {
        p.FontName(ReportFace());
        font(8, false);
        R = p.TextHeight(QStringLiteral("DUMMY")) + 150;
        W = p.ScaleWidth() - 2400;
        Y0 = 1200 + 2 * R;
        LC = X0 + 0.15 * W;
        VL = X0 + 0.3 * W + 100;
        VC = X0 + 0.65 * W;
        DX = X0 + 0.45 * W;
        G0 = X0 + 0.525 * W;
        GW = 0.11875 * W;
        EX = G0 + GW;
        p.ForeColor(0);
    }

    void draw()
    {
        frame();
        issueDate(Y0);
        textBlock(1, Y0 + R, 2, c.texts[certstore::LaboName], Place::Centred, 1);
        textBlock(2, Y0 + 3 * R, 2, c.texts[certstore::LaboAddress], Place::Top, 0.5);
        reportNumber(Y0 + 5 * R);
        detectorData(Y0 + 7 * R);
        standard(Y0 + 12 * R);
        textBlock(6, Y0 + 14 * R, 3, c.texts[certstore::Traceability], Place::Centred, 1.5);
        calibrationResult(Y0 + 17 * R);
        textBlock(8, Y0 + 23 * R, 3, c.texts[certstore::Environmental], Place::Centred, 1.5);
        textBlock(9, Y0 + 26 * R, 5, c.texts[certstore::Observations], Place::Centred, 2);
        executor(Y0 + 30.4 * R);
        font(9, false);
        p.DrawWidth(1);
    }

private:
    enum class Place { Top, Centred };

    void font(double size, bool bold)
    {
        p.FontSize(size);
        p.FontBold(bold);
    }
    // A text in the cell from left to right, its top at y: at the cell's
    // left edge or centred in it; a text too wide for the cell prints smaller.
    void cell(const QString &s, double left, double right, double y, bool centred)
    {
        printcells::PrintInCell(p, s, float(left), float(right), float(y), centred);
    }
    double centredY(const QString &s, double y) const { return y - p.TextHeight(s) / 2; }
    void line(double x1, double y1, double x2, double y2) { p.Line(float(x1), float(y1), float(x2), float(y2)); }
    void fullRule(double y) { line(X0, y, X0 + W, y); }
    void valueRule(double y) { line(X0 + 0.3 * W, y, X0 + W, y); }

    // A heading of the left column, centred on it, its top at y or its
    // middle on y.
    void heading(const QString &s, double y, Place place)
    {
        font(8, true);
        cell(s, X0, X0 + 0.3 * W, place == Place::Top ? y : centredY(s, y), true);
    }
    // A text of the value column, left at VL or centred on VC.
    void valueLine(const QString &s, double top)
    {
        cell(s, c.alignLeft ? VL : X0 + 0.3 * W, X0 + W, top, !c.alignLeft);
    }

    void frame()
    {
        p.DrawWidth(10);
        p.surface().Box(X0, Y0, X0 + W, Y0 + 33.5 * R, 0);
        line(X0 + 0.3 * W, Y0, X0 + 0.3 * W, Y0 + 33.5 * R);
        p.DrawWidth(1);
    }

    void issueDate(double T)
    {
        heading(c.headings[0], T + 50, Place::Top);
        font(9, false);
        cell(c.issueDate, X0 + 0.3 * W, X0 + W, T + 50, true);
        fullRule(T + R);
    }

    void reportNumber(double T)
    {
        heading(c.headings[3], T + 50 + R / 2, Place::Top);
        font(9, false);
        cell(c.number, X0 + 0.3 * W, X0 + W, T + 50 + R / 2, true);
        fullRule(T + 2 * R);
    }

    // A block holding one text box: its heading placed like its single line
    // (top at, or centred on, T + single·R, with 50 more for a top), the box's
    // lines, and the full rule at its bottom.
    void textBlock(int head, double T, int boxLines, const QString &value, Place place, double single)
    {
        const double at = T + single * R + (place == Place::Top ? 50 : 0);
        heading(c.headings[size_t(head)], at, place);
        box(T, boxLines, value, place, at);
        if (boxLines == 5) {
            // The observations close the blocks above the executor with a thick rule.
            p.DrawWidth(10);
            fullRule(T + 4.4 * R);
            p.DrawWidth(1);
        } else {
            fullRule(T + boxLines * R);
        }
    }

    void box(double T, int boxLines, const QString &value, Place place, double single)
    {
        font(9, false);
        const BoxText b = SplitBox(value, boxLines);
        if (b.single) {
            valueLine(value, place == Place::Top ? single : centredY(value, single));
            return;
        }
        for (int k = 0; k < b.lines.size(); ++k) {
            double top = 0;
            if (boxLines == 2)
                top = k == 0 ? T + 100 : T + R;
            else
                top = T + 150 + k * (R - 100);
            valueLine(b.lines.at(k), top);
        }
    }

    void detectorData(double T)
    {
        heading(c.headings[4], T + 2.5 * R, Place::Centred);
        line(DX, T, DX, T + 5 * R);
        for (int i = 0; i < 5; ++i) {
            const double Ti = T + i * R;
            font(8, false);
            cell(c.detectorCaptions[size_t(i)], X0 + 0.3 * W + 100, DX, Ti + 50, false);
            font(9, false);
            cell(c.detector[size_t(i)], DX + 100, X0 + W, Ti + 50, false);
            if (i < 4)
                valueRule(Ti + R);
            else
                fullRule(Ti + R);
        }
    }

    void standard(double T)
    {
        font(8, true);
        const QString first = QStringLiteral("STANDARD OR REGULATION");
        const QString second = QStringLiteral("USED");
        cell(first, X0, X0 + 0.3 * W, T + 100, true);
        cell(second, X0, X0 + 0.3 * W, T + R + 50, true);
        box(T, 2, c.texts[certstore::Standard], Place::Centred, T + R);
        fullRule(T + 2 * R);
    }

    void calibrationResult(double T)
    {
        heading(c.headings[7], T + 2.5 * R, Place::Centred);
        for (int k = 0; k < 4; ++k)
            line(G0 + k * GW, T, G0 + k * GW, T + 6 * R);
        font(8, false);
        for (int k = 0; k < 6; ++k) {
            const double Tk = T + k * R;
            const QString &s = c.resultCaptions[size_t(k)];
            if (k == 0)
                cell(s, X0 + 0.3 * W, G0, Tk + 50, true);
            else
                cell(s, X0 + 0.3 * W + 100, G0, Tk + 50, false);
            if (k < 5)
                valueRule(Tk + R);
            else
                fullRule(Tk + R);
        }
        font(9, false);
        for (int s = 0; s < 4; ++s) {
            const double Gs = G0 + s * GW;
            for (int k = 0; k < 6; ++k) {
                const QString &v = c.gases[size_t(s)][size_t(k)];
                if (k == 0)
                    cell(v, Gs, Gs + GW, T + 50, true);
                else
                    cell(v, Gs + 100, Gs + GW, T + k * R + 50, false);
            }
        }
    }

    void executor(double T)
    {
        heading(c.headings[10], T + R + 50, Place::Top);
        p.DrawWidth(10);
        line(EX, T, EX, T + 3 * R);
        p.DrawWidth(1);
        line(EX, T + 2 * R, X0 + W, T + 2 * R);
        font(9, false);
        const QString &name = c.texts[certstore::Executor];
        cell(name, c.alignLeft ? EX + 100 : EX, X0 + W, T + 2 * R + 50, !c.alignLeft);
        cell(QStringLiteral("1/1"), X0, X0 + W, T + 3 * R + 50, true);
    }

    PrintTarget &p;
    const PageContent &c;
    static constexpr double X0 = 1200;
    double R = 0, W = 0, Y0 = 0, LC = 0, VL = 0, VC = 0, DX = 0, G0 = 0, GW = 0, EX = 0;
};

} // namespace

BoxText SplitBox(const QString &text, int boxLines)
{
    BoxText b;
    if (!text.contains(kCrLf) && text.size() <= kLineChars) {
        b.single = true;
        b.lines << text;
        return b;
    }
    QString rest = text;
    if (boxLines == 2) {
        b.lines << TakeAnyLine(rest);
        b.lines << TakeAnyLine(rest);
        return b;
    }
    b.lines << TakeShortLine(rest);
    for (int k = 1; k < boxLines; ++k) {
        const bool last = k == boxLines - 1 || (!rest.contains(kCrLf) && rest.size() <= kLineChars);
        b.lines << TakeShortLine(rest);
        if (last)
            break;
    }
    return b;
}

QString ReportFace()
{
    const QString face = QFontDatabase::systemFont(QFontDatabase::TitleFont).family();
    return face.isEmpty() ? QGuiApplication::font().family() : face;
}

void PrintCertificate(PrintTarget &printer, const PageContent &page)
{
    Page(printer, page).draw();
}

} // namespace certprint
