#include "IdleCountdown.h"

#include "ApplicationEvents.h"
#include "card/CardStatus.h"
#include "platform/WindowMessage.h"
#include "platform/widgets/KioskForm.h"
#include "settings/Globals.h"

#include <QMetaObject>
#include <algorithm>
#include <climits>

namespace kiosk {

namespace {

// A reader that is missing or has no card reports its state every second, and
// answers of the server come by themselves: neither shows anybody at the
// kiosk. A reader's own message or a card read at the RFID reader does.
bool CountsAsPresence(const WindowMessageEvent &message)
{
    // The RFID reader's number read shows as "Exercises Read from Card Successfully".
    if (message.msg() == WM_KIOSK_RFID)
        return message.lParam() == CardState::kNumberRead && message.wParam() == 0;
    return message.msg() == WM_KIOSK_READER_INFO;
}

}

IdleCountdown::IdleCountdown(std::function<void()> runOut) : runOut(std::move(runOut)), timer(nullptr, 0, false)
{
    timer.setOnTimer([this] {
        timer.setEnabled(false);
        ranOut = true;
        // Not from inside the timer's own event: runOut may destroy the timer.
        QMetaObject::invokeMethod(&timer, [this] { RunOut(); }, Qt::QueuedConnection);
    });
}

IdleCountdown::~IdleCountdown() = default;

void IdleCountdown::Start()
{
    StopCounting();
    if (gTimeOut > 0)
        timer.setInterval(KioskForm::Countdown(int(std::min<qint64>(qint64(gTimeOut) * 1000, INT_MAX))));
    presence = std::make_unique<ApplicationEvents>(CountsAsPresence);
    // TimeOut is looked at anew each time, so that a change of the setting
    // reaches a wait already watched.
    presence->OnIdle = [this] {
        if (gTimeOut > 0)
            timer.setEnabled(true);
    };
    presence->OnMessage = [this] { StopCounting(); };
    presence->OnActivate = [this] { StopCounting(); };
}

void IdleCountdown::Stop()
{
    presence.reset();
    StopCounting();
}

// The member is taken to have left: the wait is over, and nothing counts
// again before the next start.
void IdleCountdown::RunOut()
{
    if (!ranOut)
        return;
    Stop();
    // A copy, because the call may destroy this countdown.
    if (const auto call = runOut)
        call();
}

void IdleCountdown::StopCounting()
{
    timer.setEnabled(false);
    ranOut = false;
}

}
