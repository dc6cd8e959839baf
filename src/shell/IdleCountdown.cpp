#include "IdleCountdown.h"

#include "platform/widgets/KioskForm.h"

#include <QMetaObject>
#include <algorithm>
#include <climits>

namespace kiosk {

// No window message shows that somebody stands at the kiosk: only a touch or
// a key does.
IdleCountdown::IdleCountdown(qint64 timeoutMs, std::function<void()> runOut)
    : runOut(std::move(runOut)),
      timer(nullptr, KioskForm::Countdown(int(std::min<qint64>(timeoutMs, INT_MAX))), false),
      presence([](const WindowMessageEvent &) { return false; })
{
    // Called from the event loop, not from inside the timer's own event.
    timer.setOnTimer([this] {
        timer.setEnabled(false);
        QMetaObject::invokeMethod(&timer, this->runOut, Qt::QueuedConnection);
    });
    presence.OnIdle = [this] { timer.setEnabled(true); };
    presence.OnMessage = [this] { timer.setEnabled(false); };
    presence.OnActivate = [this] { timer.setEnabled(false); };
}

}
