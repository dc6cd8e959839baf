#include "common/ui/HomeTestSupport.h"

#include "card/CardStatus.h"
#include "comm/CommunicationCtrl.h"
#include "common/NamedCase.h"
#include "common/Waits.h"
#include "common/WorkerMarker.h"
#include "platform/WindowMessageIds.h"
#include "settings/Globals.h"
#include "shell/TFormShow_Controller.h"
#include "shell/TMainClientLoginForm.h"
#include "shell/TShowMessageForm.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTimer>
#include <fstream>
#include <iostream>
#include <optional>

// A member found on the alternative server leaves while one of her reads is
// held by her server. Her stay's end moves the main group home; the kiosk
// must answer the next touch at once, not when the server lets the read go.

namespace {

using hometest::RunUntil;
using kiosktest::kEventTimeoutMs;

// An ending takes well under a millisecond of the GUI thread's own time. The
// budget, over a thousand times that, leaves room for a lock the GUI thread
// shares with a worker that a loaded machine keeps from running; a wait for
// the held read, the fault this test is for, lasts until the server lets the
// read go, which it does only after the ending.
constexpr double kEndingBudgetMs = 1000;

// How long the calling thread has waited, ready to run, for a CPU (ns): the
// second field of its schedstat; 0 where the kernel keeps none.
qint64 RunQueueWaitNs()
{
    std::ifstream stat("/proc/thread-self/schedstat");
    qint64 running = 0;
    qint64 waiting = 0;
    stat >> running >> waiting;
    return stat ? waiting : 0;
}

// Times, from its delivery to the return to the event loop, the event whose
// handling closed the home screen: a timer's tick or a call queued to the
// event loop. The GUI thread's own time: what it spent waiting for a CPU
// while other programs ran is taken off, as a loaded machine adds that to
// any handler; a wait of its own (a lock, a blocking call, a sleep) counts.
class EndingClock : public QObject
{
public:
    explicit EndingClock(TFormShow_Controller &home)
    {
        connect(&home, &TFormShow_Controller::Closed, this, [this] { closed = true; });
        qApp->installEventFilter(this);
    }
    ~EndingClock() override { qApp->removeEventFilter(this); }

    std::optional<double> elapsedMs;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const bool tick = event->type() == QEvent::Timer || event->type() == QEvent::MetaCall;
        if (!tick || timing || elapsedMs)
            return false;
        timing = true;
        closed = false;
        // Only waits for a CPU wholly inside the clock's span are taken off.
        QElapsedTimer clock;
        clock.start();
        const qint64 waitedBefore = RunQueueWaitNs();
        watched->event(event);
        const qint64 waited = RunQueueWaitNs() - waitedBefore;
        const qint64 elapsed = clock.nsecsElapsed();
        if (closed)
            elapsedMs = double(elapsed - waited) / 1e6;
        timing = false;
        return true;
    }

private:
    bool timing = false;
    bool closed = false;
};

class EndingTimeTest;

struct Ending : kiosktest::NamedCase
{
    void (*end)(EndingTimeTest &t);
};

class EndingTimeTest : public hometest::AlternativeServerLoginTest, public testing::WithParamInterface<Ending>
{
};

const Ending kEndings[] = {
    {{"card_pull"},
     [](EndingTimeTest &t) {
         t.Card(kiosk::CardState::kReadingHeader); // the last card state outlives home screens
         QTimer::singleShot(0, t.Home(), [&t] { t.Card(kiosk::CardState::kNoCard); });
     }},
    {{"logout"}, [](EndingTimeTest &t) { QTimer::singleShot(0, t.Home(), [&t] { t.Home()->imgLogoutUpClick(); }); }},
    {{"idle_logout"},
     [](EndingTimeTest &t) {
         gTimeOut = 1;
         t.Home()->TimerLogOut.setInterval(1);
         t.Home()->TimerLogOut.setEnabled(true);
     }},
};

INSTANTIATE_TEST_SUITE_P(Endings, EndingTimeTest, testing::ValuesIn(kEndings), kiosktest::CaseName{});

TEST_P(EndingTimeTest, ReturnsAtOnceWhileHerServerHoldsARead)
{
    CommunicationCtrl *ctrl = CommunicationCtrl::GetInstance();
    // Her card login, once the kiosk's start-up round has set up the reader.
    ASSERT_TRUE(RunUntil([this] { return !readers.commands.isEmpty(); }, kEventTimeoutMs));
    Card(kiosk::CardState::kCardIsRead);
    // Her screen is up, its unread notice come and gone (it opens her messages).
    ASSERT_TRUE(RunUntil([this] {
        return HomeShown() && !Screens(kiosk::HostedScreenKind::Contact).isEmpty()
               && !ShowMessageForm->isVisible();
    }, kEventTimeoutMs));
    ASSERT_TRUE(ctrl->MainGroupOnAlternative());

    alternative.setFaults({{.method = "GET", .path = "mach-api/messages/", .hold = true}});
    alternative.clearRequests();
    ctrl->RequestMessages();
    ASSERT_TRUE(RunUntil([this] { return !alternative.requests().empty(); }, kEventTimeoutMs));

    EndingClock clock(*Home());
    GetParam().end(*this);
    ASSERT_TRUE(RunUntil([&clock] { return clock.elapsedMs.has_value(); }, kEventTimeoutMs));
    std::cout << "[ ending   ] " << GetParam().name << " took " << *clock.elapsedMs << " ms of its own with a read held\n";
    EXPECT_LT(*clock.elapsedMs, kEndingBudgetMs);
    EXPECT_FALSE(HomeShown());
    EXPECT_EQ(ctrl->GetPerson(), nullptr);
    EXPECT_FALSE(ctrl->MainGroupOnAlternative());

    // Let go, the read's answer belongs to a stay that is over.
    alternative.setControl("{}");
    kiosktest::WorkerMarker::Settle(*ctrl);
}

}
