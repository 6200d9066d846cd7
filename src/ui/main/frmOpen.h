#pragma once
#include <QWidget>

#include <functional>

class QTimer;
class SingleInstance;

// The splash form: shows the product for five ticks of its 500 ms timer, then
// hands over to the main window and closes. A double click holds the start
// until the pause box is closed.
class frmOpen : public QWidget {
    Q_OBJECT
public:
    // handOver opens the main window; it runs once, after the fifth tick.
    explicit frmOpen(std::function<void()> handOver, QWidget *parent = nullptr);

    // Refuses a second running copy: text 99 in a critical box. False: end at once.
    static bool CheckSingleInstance(SingleInstance &instance);

    // Captions, layout, centred, shown with the busy pointer.
    void Load();
    // Starts the timed wait.
    void Activate();
    void tmrTimer_Timer();
    void fraOpen_DblClick();
    void LayoutSplash();
    int tickCount() const { return m_ticks; }
    bool handedOver() const { return m_handedOver; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void HandOver();

    std::function<void()> m_handOver;
    QTimer *m_timer;
    int m_ticks = 0;
    bool m_paused = false;
    bool m_handedOver = false;
    bool m_cursorSet = false;
};
