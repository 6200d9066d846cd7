/*
 * Builds a frameless splash window and hands control on after a short timed wait. The constructor
 * creates every caption, two thin rules and a drawn product picture inside a frame. Load must run
 * next: it fills the version and company captions, sizes and centres the form, shows it and sets
 * the busy pointer. Activate then starts a 500 ms timer, and HandOver runs the handOver callback
 * once the tick count reaches five. A double click on the frame goes through eventFilter and holds
 * the hand-over while the pause box is open.
 */
#include "ui/main/frmOpen.h"

#include "foundation/ResText.h"
#include "platform/MessageSeam.h"
#include "platform/widgets/Twips.h"
#include "ui/main/SingleInstance.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QSysInfo>
#include <QTimer>

using modMain::ResText;

namespace {

// Each caption gets an object name because LayoutSplash and Load find the labels again by that
// name. The default invalid colour leaves the style sheet alone. adjustSize fits the label to its
// text, so labels created with empty text are sized again in Load.
QLabel *label(QWidget *parent, const char *name, const QString &text, double points, bool bold,
              const QColor &color = QColor())
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(points);
    f.setBold(bold);
    l->setFont(f);
    if (color.isValid())
        l->setStyleSheet(QStringLiteral("color: %1").arg(color.name()));
    l->adjustSize();
    return l;
}

// The product picture: a drawn detector outline.
QPixmap ProductPicture(const QSize &size)
{
    // Every shape is a fraction of size. For 100×200 pixels, the body is at (15, 20) and measures
    // 70×160, and the dark panel starts at (25.5, 39.2) and measures 49×40.
    QPixmap pm(size);
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(64, 64, 64), 2));
    p.setBrush(QColor(255, 200, 0));
    const QRectF body(size.width() * 0.15, size.height() * 0.1, size.width() * 0.7, size.height() * 0.8);
    p.drawRoundedRect(body, 8, 8);
    p.setBrush(QColor(40, 60, 40));
    p.drawRect(QRectF(body.left() + body.width() * 0.15, body.top() + body.height() * 0.12, body.width() * 0.7,
                      body.height() * 0.25));
    return pm;
}

// The platform the program was built for, as the splash names it.
QString PlatformName()
{
#if defined(Q_OS_LINUX)
    return QStringLiteral("Linux");
#elif defined(Q_OS_WIN)
    return QStringLiteral("Windows");
#elif defined(Q_OS_MACOS)
    return QStringLiteral("macOS");
#else
    return QSysInfo::kernelType();
#endif
}

} // namespace

// Only the picture is placed here. Every other position waits for LayoutSplash, because the form's
// size depends on captions that Load sets later.
frmOpen::frmOpen(std::function<void()> handOver, QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint), m_handOver(std::move(handOver))
{
    setObjectName(QStringLiteral("frmOpen"));
    setWindowTitle(QStringLiteral("Quorvant"));
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(9);
    setFont(f);
    auto *frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("fraOpen"));
    // The frame is a plain QFrame, so its double clicks reach this form through the event filter.
    frame->installEventFilter(this);
    label(frame, "lblTitle", QStringLiteral("KM-7160 Data Logger"), 16.5, true, QColor(192, 0, 0));
    label(frame, "lblTM", QStringLiteral("TM"), 10.5, true, QColor(192, 0, 0));
    // Rule 0 is white and rule 1 is black; LayoutSplash stacks them 15 twips apart.
    for (int k = 0; k < 2; ++k) {
        auto *rule = new QLabel(frame);
        rule->setObjectName(QStringLiteral("lblBorder%1").arg(k));
        rule->setAutoFillBackground(true);
        rule->setStyleSheet(QStringLiteral("background-color: %1").arg(k == 0 ? QStringLiteral("white")
                                                                              : QStringLiteral("black")));
    }
    label(frame, "lblPCs", QStringLiteral("for ") + PlatformName(), 13.5, true);
    label(frame, "lblVersion", QString(), 13.5, true);
    label(frame, "lblCompany", QString(), 13.5, true);
    label(frame, "lblNote", QStringLiteral("Data logger management"), 9, true);
    auto *img = new QLabel(frame);
    img->setObjectName(QStringLiteral("imgAirvane"));
    img->setScaledContents(true);
    img->setGeometry(Twips::ToPixels(240, 720, 1035, 2640));
    // The picture is drawn once, at the label's own size.
    img->setPixmap(ProductPicture(img->size()));
    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("tmrTimer"));
    connect(m_timer, &QTimer::timeout, this, &frmOpen::tmrTimer_Timer);
}

// Returns true when the lock is acquired. Otherwise it shows a critical box and returns false.
bool frmOpen::CheckSingleInstance(SingleInstance &instance)
{
    if (instance.TryAcquire())
        return true;
    km::Messages().show(ResText(99), ResText(5001), km::MsgButtons::Ok, km::MsgIcon::Critical);
    return false;
}

void frmOpen::Load()
{
    auto *version = findChild<QLabel *>(QStringLiteral("lblVersion"));
    version->setText(QStringLiteral("P.No.73918"));
    version->adjustSize();
    auto *company = findChild<QLabel *>(QStringLiteral("lblCompany"));
    company->setText(ResText(101) == QLatin1String("EN") ? QStringLiteral("Quorvant International")
                                                         : QStringLiteral("Quorvant Co., Ltd."));
    // The company line is as wide as the form's text column (it sets the form's width).
    company->adjustSize();
    company->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The company caption is at least 3975 twips wide. Its width also sets the form's width in
    // LayoutSplash.
    company->resize(qMax(company->width(), Twips::ToPixels(3975)), company->height());
    // The layout has to follow the caption changes, because it reads the labels' sizes.
    LayoutSplash();
    if (auto *screen = QGuiApplication::primaryScreen()) {
        const QRect s = screen->geometry();
        // Centres the form on the primary screen; with no screen the position is left as it is.
        // For example, a 1920×1080 screen and a 600×300 form give a position of (660, 390).
        move(s.left() + (s.width() - width()) / 2, s.top() + (s.height() - height()) / 2);
    }
    show();
    // m_cursorSet lets HandOver undo this one override exactly once.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_cursorSet = true;
}

// Works in twips: tw converts widget pixels to twips and px converts back. The form is the company
// width plus the picture width plus 360, and the frame is inset 60 twips on the left. For example,
// a company caption of 3975 and a picture of 1035 give formW 5370 and a frame 5250 wide.
void frmOpen::LayoutSplash()
{
    auto px = [](double twips) { return Twips::ToPixels(twips); };
    auto tw = [](int pixels) { return Twips::FromPixels(pixels); };
    auto *title = findChild<QLabel *>(QStringLiteral("lblTitle"));
    auto *tm = findChild<QLabel *>(QStringLiteral("lblTM"));
    auto *company = findChild<QLabel *>(QStringLiteral("lblCompany"));
    auto *img = findChild<QLabel *>(QStringLiteral("imgAirvane"));
    auto *frame = findChild<QFrame *>(QStringLiteral("fraOpen"));
    const double formW = tw(company->width()) + tw(img->width()) + 360;
    const double formH = tw(title->height()) + tw(img->height()) + 450;
    setFixedSize(px(formW), px(formH));
    frame->setGeometry(px(60), 0, px(formW - 120), px(formH - 120));
    const double FW = tw(frame->width());
    const double FH = tw(frame->height());
    title->move(px(240), px(240));
    tm->move(px(240 + tw(title->width()) + 120), px(240));
    const double ruleTop = 240 + tw(title->height()) + 60;
    for (int k = 0; k < 2; ++k) {
        auto *rule = findChild<QLabel *>(QStringLiteral("lblBorder%1").arg(k));
        rule->setGeometry(Twips::ToPixels(120, ruleTop + 15 * k, FW - 240, 15));
    }
    // Places a label so that its right edge is 120 twips inside the frame's right edge. For FW
    // 5250 and a label 2000 wide, the label's left edge is at 3130.
    auto right = [&](const char *name, double top) {
        auto *l = findChild<QLabel *>(QString::fromLatin1(name));
        l->move(px(FW - 120 - tw(l->width())), px(top));
        return l;
    };
    auto *pcs = right("lblPCs", ruleTop);
    right("lblVersion", tw(pcs->y()) + tw(pcs->height()) + 120);
    auto *note = findChild<QLabel *>(QStringLiteral("lblNote"));
    right("lblNote", FH - 120 - tw(note->height()));
    // This must follow the move of lblNote, because the company caption is placed 120 twips above
    // the note's new top.
    right("lblCompany", tw(note->y()) - 120 - tw(company->height()));
}

void frmOpen::Activate()
{
    // Five ticks at 500 ms make a wait of about 2.5 s.
    m_ticks = 0;
    m_timer->start(500);
}

void frmOpen::tmrTimer_Timer()
{
    // Ticks keep counting while the form is paused. After a pause that passed the fifth tick, the
    // hand-over happens in fraOpen_DblClick instead of here.
    ++m_ticks;
    if (m_ticks >= 5 && !m_paused)
        HandOver();
}

void frmOpen::fraOpen_DblClick()
{
    m_paused = true;
    km::Messages().show(QStringLiteral("Pause!!"), QStringLiteral("Pause"), km::MsgButtons::Ok,
                        km::MsgIcon::Information);
    m_paused = false;
    if (m_ticks >= 5)
        HandOver();
}

bool frmOpen::eventFilter(QObject *watched, QEvent *event)
{
    // The event is consumed only for double clicks on the frame; everything else goes to the base
    // filter.
    if (event->type() == QEvent::MouseButtonDblClick && watched->objectName() == QLatin1String("fraOpen")) {
        fraOpen_DblClick();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void frmOpen::HandOver()
{
    // The timer and the double click can both reach this point, so the callback must run only
    // once.
    if (m_handedOver)
        return;
    m_handedOver = true;
    m_timer->stop();
    // Out of the way before the main window loads: a message box of the load
    // (another program holds the database) must not sit under or behind it.
    hide();
    if (m_handOver)
        m_handOver();
    // The busy pointer stays up until the main window has loaded.
    if (m_cursorSet) {
        QApplication::restoreOverrideCursor();
        m_cursorSet = false;
    }
    close();
}
