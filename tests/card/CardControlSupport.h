#pragma once

#include "card/CardControl.h"
#include "card/CardOperationObserver.h"
#include "card/CardReaderThread.h"
#include "common/Waits.h"
#include "platform/WindowMessage.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QList>
#include <QThread>
#include <functional>
#include <utility>

namespace kiosktest {

using StatePair = std::pair<int, int>;

// Records the (state, substate) pairs the controller notifies, as the main
// form would receive them.
class StateRecorder : public kiosk::CardOperationObserver
{
public:
    StateRecorder(kiosk::CardControl &subject, QList<StatePair> &pairs)
        : m_subject(subject)
        , m_pairs(pairs)
    {
        subject.Attach(this);
    }
    void Update(kiosk::CardOperationControl &) override
    {
        m_pairs.append({m_subject.GetState(), m_subject.GetSubState()});
    }

private:
    kiosk::CardControl &m_subject;
    QList<StatePair> &m_pairs;
};

// Counts the reports card threads hand the GUI thread, each watch of the
// reader ending in one. A swallowing watch keeps them from running, so the
// thread waits for a report that never runs.
class ReportWatch : public QObject
{
public:
    enum Mode { kCount, kSwallow };

    explicit ReportWatch(Mode mode = kCount)
        : m_mode(mode)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~ReportWatch() override { QCoreApplication::instance()->removeEventFilter(this); }

    int arrived = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != kiosk::CardReaderThread::ReportEventType())
            return false;
        ++arrived;
        return m_mode == kSwallow;
    }

private:
    Mode m_mode;
};

// A main form that records the card messages it receives, as (message id,
// (state, substate)); onMessage runs inside each, as a screen's handler would.
class MessageRecorder : public QObject
{
public:
    using Message = std::pair<unsigned, StatePair>;

    bool event(QEvent *event) override
    {
        if (event->type() != kiosk::WindowMessageEvent::eventType())
            return QObject::event(event);
        const auto *message = static_cast<kiosk::WindowMessageEvent *>(event);
        received.append({message->msg(), {int(message->lParam()), int(message->wParam())}});
        if (onMessage)
            onMessage();
        return true;
    }

    QList<StatePair> pairs() const
    {
        QList<StatePair> result;
        for (const Message &message : received)
            result.append(message.second);
        return result;
    }

    QList<Message> received;
    std::function<void()> onMessage;
};

// Runs the GUI thread's events, where the reader thread's reports run, until
// the condition holds or the time is up; whether it holds.
template<typename Condition>
bool ProcessEventsUntil(Condition condition, int timeoutMs = kiosktest::kEventTimeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!condition() && !deadline.hasExpired()) {
        QCoreApplication::processEvents();
        QThread::msleep(2);
    }
    return condition();
}

}
