#pragma once
#include <QApplication>
#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>

// Runs `answer` on the modal window of type W as soon as it is the active
// modal window. A busy machine may turn the event loop before the window is
// up, so this looks on every turn (a bounded number of them) instead of once.
template <typename W>
void WhenModalShown(std::function<void(W *)> answer)
{
    auto *poll = new QTimer;
    poll->setInterval(0);
    auto turns = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, [poll, turns, answer] {
        auto *w = qobject_cast<W *>(QApplication::activeModalWidget());
        if (!w && ++*turns < 100000)
            return;
        poll->stop();
        poll->deleteLater();
        if (w)
            answer(w);
    });
    poll->start();
}
