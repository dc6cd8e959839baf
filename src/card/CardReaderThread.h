#pragma once

#include <QEvent>
#include <QThread>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

namespace kiosk {

// What both card controllers are made with.
struct CardReaderSetup
{
    QString readerName;
    // Whether Ctrl is held: a card presented with it held is not read.
    std::function<bool()> ctrlHeld = [] { return false; };
    // The pause before connecting again when no reader was found, so the
    // retries do not spin a core.
    std::chrono::milliseconds reconnectWait{1000};
    // Keeps each contact card read durably before the card gives its program
    // up (see OrvinConn::SetReadImageSink); none keeps nothing.
    std::function<bool(const QByteArray &image, const QString &serial, const QString &memberId)> keepRead = nullptr;
    // Told whether the card gave up the results of the read just kept.
    std::function<void(bool cleaned)> noteCleanUp = nullptr;
};

// A card reader's worker: runs its loop at the lowest priority and reports to
// its controller on the GUI thread, waiting until the report has run there.
// Every wait (a report, the pause before a reconnect) ends at once when the
// thread is stopped, so stopping never waits for the GUI thread.
class CardReaderThread : public QThread
{
public:
    explicit CardReaderThread(std::chrono::milliseconds reconnectWait);
    ~CardReaderThread() override;

    // Starts the thread on its first call.
    void Resume();

    // The type of the event that carries a report to the GUI thread.
    static QEvent::Type ReportEventType();

protected:
    // Ends the loop and joins the thread. A subclass calls it first in its
    // destructor, while what its loop uses still exists.
    void Stop();
    bool Stopping();
    // Runs the call on the GUI thread and waits for it; false when the thread
    // was stopped first and the call dropped.
    bool RunOnGuiThread(std::function<void()> call);
    // Waits the reconnect time; false when the thread was stopped meanwhile.
    bool PauseBeforeReconnect();
    // Runs the calls RunOnGuiThread posts.
    bool event(QEvent *event) override;

private:
    const std::chrono::milliseconds m_reconnectWait;
    bool m_started = false;
    std::mutex m_waitLock;
    std::condition_variable m_wake;
    bool m_stopping = false;
};

}
