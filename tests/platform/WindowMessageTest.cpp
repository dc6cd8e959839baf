/*
 * Sent messages reach the receiver's event handler before sendMessage returns, while posted ones
 * wait until the event loop of the receiver's thread runs. Recorder unpacks the
 * WindowMessageEvents it gets into tuples, and the tests compare these with what went out. The
 * list needs no lock, because event() fills it on the receiver's own thread.
 */
#include "platform/WindowMessage.h"

#include "common/Waits.h"

#include <QCoreApplication>
#include <QThread>
#include <QTest>

#include <gtest/gtest.h>
#include <tuple>
#include <vector>

using kiosk::WindowMessageEvent;

namespace {

constexpr unsigned WM_TEST = kiosk::WM_APP + 7;

using Message = std::tuple<unsigned, kiosk::WPARAM, kiosk::LPARAM>;

// Records the window messages it receives and the thread they arrive on.
class Recorder : public QObject
{
public:
    bool event(QEvent *event) override
    {
        // This test has to come before the static_cast below, which checks nothing itself.
        if (event->type() != WindowMessageEvent::eventType())
            return QObject::event(event);
        const auto *message = static_cast<WindowMessageEvent *>(event);
        received.emplace_back(message->msg(), message->wParam(), message->lParam());
        onThread = QThread::currentThread() == thread();
        return true;
    }

    std::vector<Message> received;
    bool onThread = false;
};

TEST(WindowMessage, SendDeliversAtOnce)
{
    Recorder recorder;
    kiosk::sendMessage(&recorder, WM_TEST, -1, INTPTR_MAX);
    EXPECT_EQ(recorder.received, std::vector<Message>{Message(WM_TEST, -1, INTPTR_MAX)});
}

TEST(WindowMessage, PostsFromAnotherThreadArriveInOrderOnTheReceiversThread)
{
    Recorder recorder;
    constexpr int count = 100;
    std::unique_ptr<QThread> worker(QThread::create([&recorder] {
        for (int i = 0; i < count; ++i)
            kiosk::postMessage(&recorder, WM_TEST, i, -i);
    }));
    worker->start();
    // wait() blocks this thread without running its event loop, so the worker's 100 messages are
    // still queued when it returns.
    ASSERT_TRUE(worker->wait(5000));
    EXPECT_TRUE(recorder.received.empty()); // nothing arrives outside the event loop

    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.received.size() == count; }, kiosktest::kEventTimeoutMs));
    for (int i = 0; i < count; ++i)
        EXPECT_EQ(recorder.received[i], Message(WM_TEST, i, -i));
    EXPECT_TRUE(recorder.onThread);
}

TEST(WindowMessage, EventTypeIsRegisteredOnce)
{
    EXPECT_GE(WindowMessageEvent::eventType(), QEvent::User);
    EXPECT_EQ(WindowMessageEvent::eventType(), WindowMessageEvent(1, 2, 3).type());
}

}
