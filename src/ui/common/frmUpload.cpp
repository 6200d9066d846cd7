/*
 * Builds the non-modal progress dialog shown during a detector transfer. TextsFor picks caption,
 * label and button texts from the settings' DownloadState once, in the constructor; after that
 * only setLabel changes the label. A half-second timer steps the progress bar round and round. The
 * Cancel button, or Esc, sets the link's cancel flag, logs it and marks m_canceled, then disables
 * itself so a second press does nothing. LayoutDialog fixes the dialog's size from the label font
 * and whether Cancel shows, and places the bar, label and button inside it.
 */
#include "ui/common/frmUpload.h"

#include "foundation/ProgramSettings.h"
#include "foundation/ResText.h"
#include "platform/widgets/Twips.h"
#include "ui/common/MainLink.h"
#include "ui/common/WidgetFonts.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QPushButton>
#include <QScreen>

using modMain::ResText;

frmUpload::Texts frmUpload::TextsFor(int downloadState)
{
    Texts t;
    t.caption = QStringLiteral("Now Upload");
    t.label = QStringLiteral("Now Uploading.");
    t.button = QStringLiteral("Now Download");
    int id = 0;
    switch (downloadState) {
    // States 0, 2, 3, 4 and 8 show no Cancel button; 1 and 5 to 7 keep it with the ResText(6005)
    // caption.
    case 0: id = 6004; t.cancelShown = false; break;
    case 1: id = 6001; break;
    case 2: id = 6001; t.cancelShown = false; break;
    case 3: id = 6002; t.cancelShown = false; break;
    case 4: id = 6003; t.cancelShown = false; break;
    case 5:
    case 6:
    case 7: id = 6004; break;
    case 8: id = 6058; t.cancelShown = false; break;
    // A state outside 0 to 8 returns the English design texts with Cancel shown.
    default: return t;
    }
    // The window caption and the label share one text.
    t.caption = t.label = ResText(id);
    if (t.cancelShown)
        t.button = ResText(6005);
    return t;
}

frmUpload::frmUpload(MainLink *link, QWidget *parent) : QDialog(parent), m_link(link)
{
    setObjectName(QStringLiteral("frmUpload"));
    // In front of the main window without being modal, so the link's events still reach it.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);
    setModal(false);

    m_anim = new QProgressBar(this);
    m_anim->setObjectName(QStringLiteral("amnUpload"));
    // A moving indicator stepped on the dialog's half-second tick: a busy bar
    // animated by the style repaints many times a second and slows the
    // transfer it is showing.
    m_anim->setRange(0, 8);
    m_anim->setValue(0);
    m_anim->setTextVisible(false);
    auto *tick = new QTimer(this);
    tick->setObjectName(QStringLiteral("tmrInter"));
    tick->setInterval(500);
    // The value runs 0 to 8 and back to 0, one step each 500 ms, so a full sweep takes 4.5
    // seconds.
    connect(tick, &QTimer::timeout, this, [this] { m_anim->setValue((m_anim->value() + 1) % 9); });
    tick->start();
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("lblUpload"));
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setWordWrap(true);
    m_cancel = new QPushButton(this);
    m_cancel->setObjectName(QStringLiteral("cmdUpload"));
    m_cancel->setAutoDefault(false);
    connect(m_cancel, &QPushButton::clicked, this, &frmUpload::cmdUpload_Click);

    setFont(ToQFont(Settings().TableFont));
    const Texts t = TextsFor(Settings().DownloadState);
    setWindowTitle(t.caption);
    m_label->setText(t.label);
    m_cancel->setText(t.button);
    m_cancel->setVisible(t.cancelShown);
    m_canceled = false;
    // The layout needs the label's font and the button's visibility set first, since both go into
    // the dialog's size.
    LayoutDialog();
    if (auto *screen = QGuiApplication::primaryScreen()) {
        const QRect s = screen->availableGeometry();
        move(s.left() + (s.width() - width()) / 2, s.top() + (s.height() - height()) / 2);
    }
}

void frmUpload::setLabel(const QString &text)
{
    m_label->setText(text);
    // repaint draws the new text at once instead of waiting for the event loop, which the transfer
    // may keep busy.
    m_label->repaint();
}

QString frmUpload::label() const
{
    return m_label->text();
}

bool frmUpload::cancelShown() const
{
    return !m_cancel->isHidden();
}

void frmUpload::cmdUpload_Click()
{
    // After the first press the button is disabled, and a hidden Cancel cannot be pressed by Esc
    // either.
    if (!m_cancel->isEnabled() || m_cancel->isHidden())
        return;
    m_label->setText(ResText(6006));
    if (m_link) {
        // Without a link only the dialog's own flag is set.
        m_link->setCancel(true);
        m_link->AddLog(QStringLiteral("= User Cancel ="));
    }
    m_canceled = true;
    m_cancel->setEnabled(false);
}

void frmUpload::keyPressEvent(QKeyEvent *event)
{
    // Esc presses the Cancel button; it never closes the dialog itself.
    if (event->key() == Qt::Key_Escape) {
        cmdUpload_Click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmUpload::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    LayoutDialog();
}

void frmUpload::LayoutDialog()
{
    // The label is two lines of the current font high.
    const int labelH = 2 * m_label->fontMetrics().lineSpacing();
    const bool withButton = !m_cancel->isHidden();
    // Width: 288 pixels plus 240 twips; at 15 twips per pixel that is 304 pixels.
    const int w = 288 + Twips::ToPixels(240);
    // Height: 64 pixels for the bar row plus 2.6 label heights with the button or 2.0 without;
    // with 16-pixel line spacing labelH is 32 and the height 147 or 128.
    const int h = 64 + static_cast<int>(labelH * (withButton ? 2.6 : 2.0));
    // setFixedSize raises a resizeEvent that comes back here; the check makes that pass only place
    // the children.
    if (width() != w || height() != h)
        setFixedSize(w, h);
    const int m60 = Twips::ToPixels(60);
    const int inner = w - 2 * m60;
    // The bar fills the 64-pixel top row less a 60-twip margin above and below.
    m_anim->setGeometry(m60, m60, inner, 64 - 2 * m60);
    const int labelTop = m_anim->geometry().bottom() + 1 + m60;
    m_label->setGeometry(m60, labelTop, inner, labelH);
    if (withButton)
        m_cancel->setGeometry(m60, labelTop + labelH + m60, inner, qMax(1, h - labelTop - labelH - 2 * m60));
}
