/*
 * Builds the calibration report dialog: a fixed-size window whose page, laid out in twips and
 * converted to pixels, scrolls vertically inside a scroll area. Fill copies a certsheet::Sheet and
 * the stored report texts into the labels and boxes, and Texts and Content read them back, with
 * line breaks as CR LF, for storing and for certprint. Print and Close end the dialog with
 * Accepted or Rejected and set CertificatePrintRequested, which any other close clears. Typing in
 * the six text boxes and the executor line is capped, while texts the program sets stay whole.
 */
#include "ui/history/frmCertificate.h"

#include "platform/widgets/Twips.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QValidator>

#include <algorithm>

namespace {

// The face of every text box and of the executor line.
const QString kBoxFace = QStringLiteral("\uFF2D\uFF33 \uFF30\u30B4\u30B7\u30C3\u30AF");
// The window's inside in twips; fitToWorkArea may lower the height once the window is shown.
constexpr double kInsideWidth = 10050;
constexpr double kInsideHeight = 10680;
// The heading column's width equals the value column's left edge, so each value cell starts where
// its heading ends.
constexpr double kHeadWidth = 2415;
constexpr double kValueLeft = 2415;
constexpr double kValueWidth = 7260;

// Existing CR LF first collapses to LF so it cannot become CR CR LF: "a\r\nb\nc" gives
// "a\r\nb\r\nc".
QString ToCrLf(const QString &s)
{
    QString t = s;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return t;
}

// The text a box held after its last accepted change.
const char *const kAccepted = "AcceptedText";

// Refuses typing beyond max characters (a line break counts two, as stored);
// a longer text put in by the program (SetBoxText) is shown and kept whole.
void LimitTyping(QTextEdit *box, int max)
{
    // Lengths are compared as stored, with CR LF. With max 116 and a text of 116, pressing Enter
    // gives 118, which is over max and longer than before, so the change is undone; a deletion
    // that leaves a program-set text still over max but shorter is accepted.
    QObject::connect(box, &QTextEdit::textChanged, box, [box, max] {
        const QString previous = box->property(kAccepted).toString();
        const QString now = box->toPlainText();
        const qsizetype length = ToCrLf(now).size();
        if (length > max && length > ToCrLf(previous).size()) {
            // Blocks textChanged so that restoring the previous text does not run this handler
            // again.
            const QSignalBlocker block(box);
            // Moves the cursor back by the inserted length, clamped to the restored text, so it
            // stays near where the typing happened.
            const int position = qMax(0, box->textCursor().position() - int(now.size() - previous.size()));
            box->setPlainText(previous);
            QTextCursor c = box->textCursor();
            c.setPosition(qMin(position, int(previous.size())));
            box->setTextCursor(c);
            return;
        }
        box->setProperty(kAccepted, now);
    });
}

void SetBoxText(QTextEdit *box, const QString &crlfText)
{
    // Signals are blocked so LimitTyping never judges this text; recording it as accepted makes
    // later edits compare against it.
    const QSignalBlocker block(box);
    box->setPlainText(QString(crlfText).replace(QLatin1String("\r\n"), QLatin1String("\n")));
    box->setProperty(kAccepted, box->toPlainText());
}

// Refuses typing that would make the line longer than max characters; a
// longer name put in by the program (Shown) is shown and kept whole.
class TypingLimit : public QValidator {
public:
    TypingLimit(QObject *parent, int max) : QValidator(parent), m_max(max) {}
    State validate(QString &input, int &) const override
    {
        // The same rule as LimitTyping: input over max is refused only when it grows beyond the
        // last accepted length; m_last is mutable because validate is const.
        if (input.size() > m_max && input.size() > m_last)
            return Invalid;
        m_last = input.size();
        return Acceptable;
    }
    // Needed after setText, which does not pass through the validator.
    void Shown(const QString &text) const { m_last = text.size(); }

private:
    int m_max;
    mutable qsizetype m_last = 0;
};

// The captions of a column start at their cells' left border, without the
// half letter a framed label keeps there by default: the longest caption,
// "Reading before calibration", needs the whole inside of its cell in the
// window's own font. Where a caption is still wider than its cell, frame
// counted, the captions of its column take a smaller font, all alike, rather
// than one losing its end.
template <size_t N>
void FitCaptions(const std::array<QLabel *, N> &captions)
{
    // Indent 0 drops the default indent of a framed label.
    for (QLabel *l : captions)
        l->setIndent(0);
    auto fits = [&captions] {
        return std::all_of(captions.cbegin(), captions.cend(),
                           [](const QLabel *l) { return l->sizeHint().width() <= l->width(); });
    };
    QFont f = captions.front()->font();
    // Shrinks by 0.25 pt until every caption's size hint fits its width, or the size reaches 6 pt,
    // where it stops even if some still do not fit; the widths come from geometry already set.
    while (!fits() && f.pointSizeF() > 6) {
        f.setPointSizeF(f.pointSizeF() - 0.25);
        for (QLabel *l : captions)
            l->setFont(f);
    }
}

} // namespace

frmCertificate::frmCertificate(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmCertificate"));
    setWindowTitle(QStringLiteral("Calibration Report"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // The window's size is fixed in pixels converted from twips; only fitToWorkArea changes it,
    // and only the height.
    setFixedSize(Twips::ToPixels(kInsideWidth), Twips::ToPixels(kInsideHeight));

    pic1 = new QScrollArea(this);
    pic1->setObjectName(QStringLiteral("pic1"));
    pic1->setFrameShape(QFrame::NoFrame);
    // The vertical bar is always shown and the horizontal never, so the page scrolls only up and
    // down.
    pic1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    pic1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    pic1->verticalScrollBar()->setObjectName(QStringLiteral("VScroll1"));
    pic1->setGeometry(0, 0, width(), height());
    pic2 = new QWidget;
    pic2->setObjectName(QStringLiteral("pic2"));
    pic2->setFixedSize(Twips::ToPixels(PageWidth), Twips::ToPixels(PageHeight));
    pic1->setWidget(pic2);

    auto *align = new QGroupBox(QStringLiteral("Align"), pic2);
    align->setObjectName(QStringLiteral("Frame1"));
    align->setGeometry(Twips::ToPixels(5040, 0, 2295, 495));
    optLeft = new QRadioButton(QStringLiteral("Left"), align);
    optLeft->setObjectName(QStringLiteral("optLeft"));
    optLeft->setGeometry(Twips::ToPixels(120, 200, 1000, 255));
    optCenter = new QRadioButton(QStringLiteral("Center"), align);
    optCenter->setObjectName(QStringLiteral("optCenter"));
    optCenter->setGeometry(Twips::ToPixels(1140, 200, 1100, 255));
    // Checked before the toggled handlers are connected, so no setAlignment runs during
    // construction.
    optLeft->setChecked(true);
    // The text follows the chosen alignment however the choice is made.
    connect(optLeft, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            setAlignment(Qt::AlignLeft);
    });
    connect(optCenter, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            setAlignment(Qt::AlignHCenter);
    });

    cmdPrint = new QPushButton(QStringLiteral("Print"), pic2);
    cmdPrint->setObjectName(QStringLiteral("cmdPrint"));
    cmdPrint->setGeometry(Twips::ToPixels(7440, 110, 1215, 375));
    cmdClose = new QPushButton(QStringLiteral("Close"), pic2);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    cmdClose->setGeometry(Twips::ToPixels(8760, 110, 855, 375));
    // Only a click on Print stores and prints: Return, typed after a name,
    // must reach no button, so neither is a default button.
    for (QPushButton *b : {cmdPrint, cmdClose}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    connect(cmdPrint, &QPushButton::clicked, this, [this] {
        CertificatePrintRequested = true;
        // done(Accepted) hides the dialog without destroying it, so the caller can still read
        // Content for printing.
        done(QDialog::Accepted); // hidden, not closed: the print reads the form
    });
    connect(cmdClose, &QPushButton::clicked, this, [this] {
        CertificatePrintRequested = false;
        done(QDialog::Rejected);
    });
    // done(Rejected) and a rejection by the Escape key both emit rejected, so the request is
    // cleared either way.
    connect(this, &QDialog::rejected, this, [this] { CertificatePrintRequested = false; });

    const Qt::Alignment centred = Qt::AlignCenter;
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    const char *headings[11] = {"ISSUE DATE",
                                "LABORATORY NAME",
                                "LABORATORY ADDRESS",
                                "REPORT NUMBER",
                                "GAS DETECTOR DATA",
                                "STANDARD OR REGULATION USED",
                                "TRACEABILITY",
                                "CALIBRATION RESULT",
                                "ENVIRONMENTAL CONDITIONS",
                                "OBSERVATIONS",
                                "EXECUTOR"};
    // Tops and heights in twips of the eleven heading cells; the value cells beside them share
    // their tops.
    const double tops[11] = {480, 855, 1470, 2085, 2460, 4335, 4950, 5805, 8040, 8895, 10230};
    const double heights[11] = {375, 615, 615, 375, 1875, 615, 855, 2235, 855, 1335, 375};
    for (int i = 0; i < 11; ++i) {
        QLabel *l = Label2[size_t(i)] =
            cell(QStringLiteral("Label2_%1").arg(i), 0, tops[i], kHeadWidth, heights[i], centred);
        l->setText(QString::fromLatin1(headings[i]));
        l->setWordWrap(true);
        QFont f = l->font();
        f.setBold(true);
        // Heading 8, ENVIRONMENTAL CONDITIONS, alone takes 8.25 pt.
        if (i == 8)
            f.setPointSizeF(8.25);
        l->setFont(f);
    }

    lblDate_val = cell(QStringLiteral("lblDate_val"), kValueLeft, 480, kValueWidth, 375, centred);
    // The last argument is the typing limit in characters, a line break counting as two.
    txtLABO_NAME = textBox(QStringLiteral("txtLABO_NAME"), kValueLeft, 855, kValueWidth, 615, 116);
    txtLABO_ADR = textBox(QStringLiteral("txtLABO_ADR"), kValueLeft, 1470, kValueWidth, 645, 116);
    lblNumber_val = cell(QStringLiteral("lblNumber_val"), kValueLeft, 2085, kValueWidth, 375, centred);

    const char *detector[5] = {"Serial", "Manufacturer", "Model", "Station ID", "User ID"};
    QLabel **values[5] = {&lblSerial_val, &lblManu_val, &lblModel_val, &lblStation_val, &lblUser_val};
    const char *valueNames[5] = {"lblSerial_val", "lblManu_val", "lblModel_val", "lblStation_val", "lblUser_val"};
    for (int i = 0; i < 5; ++i) {
        // Detector rows lie 375 twips apart from 2460, so User ID, the fifth row, sits at 2460 + 4
        // × 375 = 3960.
        const double top = 2460 + i * 375;
        Label3[size_t(i)] = cell(QStringLiteral("Label3_%1").arg(i), 2415, top, 1455, 375, left);
        Label3[size_t(i)]->setText(QString::fromLatin1(detector[i]));
        *values[i] = cell(QString::fromLatin1(valueNames[i]), 3870, top, 5800, 375, left);
    }

    txtSTD = textBox(QStringLiteral("txtSTD"), kValueLeft, 4335, kValueWidth, 615, 116);
    txtTRACE = textBox(QStringLiteral("txtTRACE"), kValueLeft, 4950, kValueWidth, 855, 174);

    const char *results[6] = {"GAS", "Range", "Gas concentration", "Reading before calibration",
                              "Reading after calibration", "Result"};
    std::array<QLabel *, 4> *gasRows[6] = {&lblGas, &lblGasRange, &lblGasCons, &lblGasBefore, &lblGasAfter, &lblResult};
    const char *gasNames[6] = {"lblGas", "lblGasRange", "lblGasCons", "lblGasBefore", "lblGasAfter", "lblResult"};
    for (int k = 0; k < 6; ++k) {
        // Six result rows with four gas columns, each 1215 wide, from 4830; column 3 spans 8475 to
        // 9690.
        const double top = 5805 + k * 375;
        Label4[size_t(k)] = cell(QStringLiteral("Label4_%1").arg(k), 2415, top, 2415, 375, left);
        Label4[size_t(k)]->setText(QString::fromLatin1(results[k]));
        for (int s = 0; s < 4; ++s)
            (*gasRows[k])[size_t(s)] = cell(QStringLiteral("%1%2").arg(QString::fromLatin1(gasNames[k])).arg(s),
                                            4830 + s * 1215, top, 1215, 375, centred);
    }

    // Runs after every caption is placed, since fitting compares each caption with its cell's
    // width.
    FitCaptions(Label3);
    FitCaptions(Label4);

    txtENV = textBox(QStringLiteral("txtENV"), kValueLeft, 8040, kValueWidth, 855, 174);
    txtOBSERV = textBox(QStringLiteral("txtOBSERV"), kValueLeft, 8895, kValueWidth, 1335, 291);
    // A blank framed cell fills the value column from its left edge up to the executor line at
    // 6420.
    cell(QStringLiteral("lblExecBlank"), kValueLeft, 10230, 6420 - kValueLeft, 375, left);
    txtEXEC = new QLineEdit(pic2);
    txtEXEC->setObjectName(QStringLiteral("txtEXEC"));
    txtEXEC->setGeometry(Twips::ToPixels(6420, 10230, 3255, 375));
    QFont boxFont(kBoxFace);
    boxFont.setPointSizeF(11.25);
    txtEXEC->setFont(boxFont);
    // The validator is parented to the line edit, which frees it with itself.
    txtEXEC->setValidator(new TypingLimit(txtEXEC, 26));
}

// A framed label on the page, placed by twips geometry.
QLabel *frmCertificate::cell(const QString &name, double left, double top, double width, double height,
                             Qt::Alignment align)
{
    auto *l = new QLabel(pic2);
    l->setObjectName(name);
    l->setFrameShape(QFrame::Box);
    l->setAlignment(align);
    l->setGeometry(Twips::ToPixels(left, top, width, height));
    return l;
}

QTextEdit *frmCertificate::textBox(const QString &name, double left, double top, double width, double height,
                                   int maxLength)
{
    auto *t = new QTextEdit(pic2);
    t->setObjectName(name);
    t->setAcceptRichText(false);
    QFont f(kBoxFace);
    f.setPointSizeF(11.25);
    t->setFont(f);
    t->setGeometry(Twips::ToPixels(left, top, width, height));
    // Records the limit on the box alongside the handler that enforces it.
    t->setProperty("MaxLength", maxLength);
    LimitTyping(t, maxLength);
    return t;
}

// Fill and Texts pair box i with stored text i, so this order fixes which stored text each box
// holds.
std::array<QTextEdit *, 6> frmCertificate::boxes() const
{
    return {txtLABO_NAME, txtLABO_ADR, txtSTD, txtTRACE, txtENV, txtOBSERV};
}

void frmCertificate::setAlignment(Qt::Alignment a)
{
    for (QTextEdit *t : boxes()) {
        QTextCursor c(t->document());
        c.select(QTextCursor::Document);
        QTextBlockFormat f;
        f.setAlignment(a);
        // Merging applies the alignment to every block already in the box, not just the cursor's.
        c.mergeBlockFormat(f);
    }
    // The executor line keeps vertical centring whichever alignment is chosen.
    txtEXEC->setAlignment(a == Qt::AlignLeft ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
}

void frmCertificate::Fill(const certsheet::Sheet &sheet, const certstore::Report &report)
{
    lblDate_val->setText(sheet.issueDate);
    lblSerial_val->setText(sheet.serial);
    lblManu_val->setText(sheet.manufacturer);
    lblModel_val->setText(sheet.model);
    lblStation_val->setText(sheet.station);
    lblUser_val->setText(sheet.user);
    for (size_t s = 0; s < 4; ++s) {
        const certsheet::GasColumn &g = sheet.gases[s];
        lblGas[s]->setText(g.gas);
        lblGasRange[s]->setText(g.range);
        lblGasCons[s]->setText(g.concentration);
        lblGasBefore[s]->setText(g.before);
        lblGasAfter[s]->setText(g.after);
        lblResult[s]->setText(g.result);
    }
    const std::array<QTextEdit *, 6> b = boxes();
    for (size_t i = 0; i < b.size(); ++i)
        SetBoxText(b[i], report.texts[i]);
    txtEXEC->setText(report.texts[certstore::Executor]);
    // setText bypasses the validator, so it is told the shown length; a stored name longer than 26
    // then stays whole.
    static_cast<const TypingLimit *>(txtEXEC->validator())->Shown(txtEXEC->text());
    SetNumberText(report.NumberText());
}

void frmCertificate::SetNumberText(const QString &text)
{
    lblNumber_val->setText(text);
}

certstore::Texts frmCertificate::Texts() const
{
    certstore::Texts t;
    const std::array<QTextEdit *, 6> b = boxes();
    for (size_t i = 0; i < b.size(); ++i)
        t[i] = ToCrLf(b[i]->toPlainText());
    t[certstore::Executor] = txtEXEC->text();
    return t;
}

certprint::PageContent frmCertificate::Content() const
{
    certprint::PageContent c;
    for (size_t i = 0; i < 11; ++i)
        c.headings[i] = Label2[i]->text();
    for (size_t i = 0; i < 5; ++i)
        c.detectorCaptions[i] = Label3[i]->text();
    for (size_t i = 0; i < 6; ++i)
        c.resultCaptions[i] = Label4[i]->text();
    c.issueDate = lblDate_val->text();
    c.number = lblNumber_val->text();
    c.detector = {lblSerial_val->text(), lblManu_val->text(), lblModel_val->text(), lblStation_val->text(),
                  lblUser_val->text()};
    for (size_t s = 0; s < 4; ++s)
        c.gases[s] = {lblGas[s]->text(),       lblGasRange[s]->text(), lblGasCons[s]->text(),
                      lblGasBefore[s]->text(), lblGasAfter[s]->text(), lblResult[s]->text()};
    c.texts = Texts();
    // Choosing Center makes this false, which centres the printed texts.
    c.alignLeft = optLeft->isChecked();
    return c;
}

void frmCertificate::fitToWorkArea()
{
    // A screen lower than the window shortens it to the work area; the page
    // then scrolls by 300 and 3000 twips.
    QScreen *screen = this->screen();
    // Title bar and border height, clamped to 0 when the frame is not yet known.
    const int frame = frameGeometry().height() - geometry().height();
    const int outer = height() + qMax(0, frame);
    if (screen && screen->availableGeometry().height() < outer)
        setFixedHeight(qMax(1, screen->availableGeometry().height() - qMax(0, frame)));
    pic1->setGeometry(0, 0, width(), height());
    QScrollBar *bar = pic1->verticalScrollBar();
    bar->setSingleStep(Twips::ToPixels(SmallStep));
    bar->setPageStep(Twips::ToPixels(LargeStep));
    // The bar is disabled when the whole page fits.
    bar->setEnabled(bar->maximum() > 0);
}

void frmCertificate::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Runs on every show, so the window fits the screen it opens on.
    fitToWorkArea();
}

void frmCertificate::closeEvent(QCloseEvent *event)
{
    // Closing by the title bar clears any print request.
    CertificatePrintRequested = false;
    QDialog::closeEvent(event);
}
