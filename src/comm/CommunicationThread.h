#pragma once

#include "HttpsClient.h"
#include "RequestContext.h"
#include "platform/WindowMessageIds.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QThread>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <stop_token>

// Status values of a completion besides the HTTP status.
constexpr int kStatusHostNotResolved = 12007;

// A worker thread that performs the HTTPS exchanges of one kind of traffic, one
// after the other in the order they were queued, and posts each completion to
// its window as a kiosk::RequestDoneEvent. Called on the GUI thread.
class CommunicationThread : public QThread
{
public:
    CommunicationThread(QObject *window, const QString &host, const QString &user, const QString &password,
                        unsigned completionMessage);
    // Stops the thread (cutting a running exchange) and waits for it.
    ~CommunicationThread() override;

    // A GET of prefix + rest, or a download of it into the picture folder,
    // stored under the last segment of rest. The worker knows no stays: the
    // pool's callers choose the context (WorkerPool.h).
    void QueueGet(int kind, const QByteArray &prefix, const QString &rest, bool download,
                  kiosk::RequestContext context = kiosk::RequestContext::NoStay());
    // An exchange with the method; the body is sent with "PUT", "POST" and
    // "DELETE" only. A context with a server goes there, not to the worker's.
    void QueueRequest(int kind, const QByteArray &prefix, const QByteArray &rest, const QByteArray &body,
                      const QByteArray &method,
                      kiosk::RequestContext context = kiosk::RequestContext::NoStay());

    // Points the worker at the new server from the next request it takes:
    // requests still waiting go there, an exchange under way ends where it
    // began. Returns at once, so the GUI thread never waits for a server.
    // False for an empty or malformed address: the worker then fails its
    // requests until a later reconnect succeeds.
    bool Reconnect(const QString &host, const QString &user, const QString &password);

    // Ends the thread: at once when idle or in a read, which is cut short
    // (within about a second). A write under way (a visit end, a result, a
    // program save) may still finish until Cut, and so may the card a visit
    // end gives back right after it. Requests still waiting are dropped and
    // no completion is posted.
    void Stop();
    // Cuts whatever the thread still sends short (within about a second).
    void Cut();

    // Connect and idle time-out of every exchange (30 s; tests change it).
    static void SetTimeout(std::chrono::milliseconds timeout);
    static std::chrono::milliseconds Timeout();

protected:
    void run() override;

private:
    struct Request
    {
        int kind = 0;
        QByteArray method;
        QByteArray path;
        QByteArray body;
        bool download = false;
        QString fileName;
        kiosk::RequestContext context = kiosk::RequestContext::NoStay();
        QString caFile; // of the settings when queued; for a request with its own server
    };

    // A server the worker is to take before its next request.
    struct Move
    {
        kiosk::ServerAccount account;
        std::optional<kiosk::HttpsClient::Account> client;
    };

    struct PinnedServer
    {
        kiosk::ServerAccount account;
        QString caFile;

        bool operator==(const PinnedServer &) const = default;
    };

    void Queue(Request request);
    // Takes the server the last reconnect named, if one came since the last request.
    void TakeMove(std::optional<Move> move);
    // The client of the request's own server, or the worker's; sets `used` to its account.
    kiosk::HttpsClient &ClientFor(const Request &request, kiosk::ServerAccount &used);
    // The exchange, the worker's status taken from it.
    bool DoRequest(kiosk::HttpsClient &client, const Request &request, QByteArray &response);
    // The exchange alone; a kept card release it is, settled by its answer.
    kiosk::HttpsClient::Result Perform(kiosk::HttpsClient &client, const Request &request, QByteArray &response);
    // The picture was stored; `answered` tells whether the server answered at all.
    bool DoDownload(const Request &request, bool &answered);
    void TakeStatus(const kiosk::HttpsClient::Result &result);
    bool StopRequested();
    void ReleaseCard(kiosk::HttpsClient &client, kiosk::CardRelease &release);

    QObject *const m_window;
    const unsigned m_completionMessage;
    // activity_images in the settings folder; empty when that is unknown, and
    // downloads then fail.
    const QString m_imageFolder;

    std::mutex m_queueLock;
    std::condition_variable m_wake;
    std::deque<Request> m_queue;
    bool m_stopRequested = false;
    std::optional<Move> m_move;
    // Whether the exchange taken last writes (PUT, POST, DELETE): a stop lets it finish.
    bool m_writing = false;
    // Cuts the running exchange: the program waits for no server at its end.
    std::stop_source m_cut;

    // The worker thread's alone once it runs: a reconnect hands its server
    // over through m_move.
    kiosk::HttpsClient m_client;
    kiosk::ServerAccount m_account;
    // For requests that name their own server, so the worker's connection stays.
    kiosk::HttpsClient m_pinnedClient;
    std::optional<PinnedServer> m_pinned;

    int m_status = 200; // the worker thread's status value, lParam of every completion
    int m_answerStatus = 0; // the HTTP status of the exchange under way; 0 before an answer

    static std::atomic<long long> s_timeoutMs;
};
