#include "CommunicationThread.h"

#include "CardReleaseRecords.h"
#include "RequestDoneEvent.h"
#include "RequestKinds.h"
#include "ServerClock.h"
#include "platform/SafeFileName.h"
#include "platform/ThreadHandOver.h"
#include "settings/Globals.h"

#include <QSaveFile>

namespace {

std::optional<kiosk::HttpsClient::Account> MakeAccount(const kiosk::ServerAccount &account, const QString &caFile)
{
    const auto address = kiosk::ServerAddress::parse(account.host);
    if (!address)
        return std::nullopt;
    return kiosk::HttpsClient::Account{*address, account.user, account.password, caFile};
}

// The local name of a downloaded file: the last segment of the server's name
// as the server spells it, refused when it could point anywhere but into the
// picture folder.
QString DownloadFileName(const QString &rest)
{
    const QString encoded = rest.section(QLatin1Char('/'), -1);
    return kiosk::SafeFileName(QString::fromUtf8(QByteArray::fromPercentEncoding(encoded.toUtf8())));
}

bool SendsBody(const QByteArray &method)
{
    return method == "PUT" || method == "POST" || method == "DELETE";
}

// Tells the race checker that the worker's thread is over. Qt runs the slots
// of finished() on that thread after run() returns, then the thread's deferred
// deletions, this among them, and only then lets QThread::wait() return; a
// mark at the end of run() would leave those slots unordered before what the
// waiting thread frees next.
class ThreadEnd : public QObject
{
public:
    explicit ThreadEnd(const QThread *thread) : m_thread(thread) {}
    ~ThreadEnd() override { kiosk::MarkHandedOver(m_thread); }

private:
    const QThread *const m_thread;
};

}

std::atomic<long long> CommunicationThread::s_timeoutMs{30000};

CommunicationThread::CommunicationThread(QObject *window, const QString &host, const QString &user,
                                         const QString &password, unsigned completionMessage)
    : m_window(window),
      m_completionMessage(completionMessage),
      m_imageFolder(gSettingsFolder.isEmpty() ? QString() : gSettingsFolder + QStringLiteral("/activity_images/")),
      m_account{host, user, password}
{
    m_client.setAccount(MakeAccount(m_account, gCAFile));
}

CommunicationThread::~CommunicationThread()
{
    Stop();
    Cut();
    wait();
    kiosk::MarkTakenOver(this);
}

void CommunicationThread::SetTimeout(std::chrono::milliseconds timeout)
{
    s_timeoutMs = timeout.count();
}

std::chrono::milliseconds CommunicationThread::Timeout()
{
    return std::chrono::milliseconds(s_timeoutMs.load());
}

void CommunicationThread::QueueGet(int kind, const QByteArray &prefix, const QString &rest, bool download,
                                   kiosk::RequestContext context)
{
    Request request;
    request.kind = kind;
    request.method = "GET";
    request.path = prefix + rest.toUtf8();
    request.download = download;
    if (download)
        request.fileName = DownloadFileName(rest);
    request.context = std::move(context);
    Queue(std::move(request));
}

void CommunicationThread::QueueRequest(int kind, const QByteArray &prefix, const QByteArray &rest,
                                       const QByteArray &body, const QByteArray &method,
                                       kiosk::RequestContext context)
{
    Queue(Request{kind, method, prefix + rest, body, false, QString(), std::move(context), QString()});
}

void CommunicationThread::Queue(Request request)
{
    // The settings belong to the GUI thread, which may rewrite them while the
    // request waits: it goes with its own copy.
    if (request.context.server)
        request.caFile = gCAFile;
    {
        std::lock_guard lock(m_queueLock);
        m_queue.push_back(std::move(request));
    }
    m_wake.notify_one();
}

bool CommunicationThread::Reconnect(const QString &host, const QString &user, const QString &password)
{
    Move move{{host, user, password}, MakeAccount({host, user, password}, gCAFile)};
    const bool ok = move.client.has_value();
    std::lock_guard lock(m_queueLock);
    m_move = std::move(move);
    return ok;
}

void CommunicationThread::TakeMove(std::optional<Move> move)
{
    if (!move)
        return;
    m_client.setAccount(std::move(move->client));
    m_account = std::move(move->account);
}

void CommunicationThread::Stop()
{
    bool reading;
    {
        std::lock_guard lock(m_queueLock);
        m_stopRequested = true;
        reading = !m_writing;
    }
    if (reading)
        Cut();
    m_wake.notify_one();
}

void CommunicationThread::Cut()
{
    m_cut.request_stop();
}

bool CommunicationThread::StopRequested()
{
    std::lock_guard lock(m_queueLock);
    return m_stopRequested;
}

void CommunicationThread::run()
{
    (new ThreadEnd(this))->deleteLater();
    for (;;) {
        Request request;
        std::optional<Move> move;
        {
            std::unique_lock lock(m_queueLock);
            m_wake.wait(lock, [this] { return m_stopRequested || !m_queue.empty(); });
            if (m_stopRequested)
                return;
            request = std::move(m_queue.front());
            m_queue.pop_front();
            m_writing = SendsBody(request.method);
            move = std::exchange(m_move, std::nullopt);
        }
        TakeMove(std::move(move));
        QByteArray response;
        bool answered = false;
        kiosk::ServerAccount used;
        m_answerStatus = 0;
        kiosk::HttpsClient &client = ClientFor(request, used);
        const bool ok = request.download ? DoDownload(request, answered) : DoRequest(client, request, response);
        if (request.context.cardRelease)
            ReleaseCard(client, *request.context.cardRelease);
        // Nobody is left to tell, whether the exchange finished or was cut.
        if (StopRequested())
            return;
        if (m_window) {
            // Parsed here, off the GUI thread, which then only walks the document.
            kiosk::AnswerBody answer = ok ? kiosk::AnswerBody(std::move(response)) : kiosk::AnswerBody();
            kiosk::postEvent(
                m_window, new kiosk::RequestDoneEvent(m_completionMessage, ok ? 0 : -1, m_status, request.kind,
                                                      std::move(answer), answered, std::move(request.context),
                                                      std::move(used), m_answerStatus));
        }
    }
}

// The card goes right after its visit end, whatever became of the end (it was
// given for that visit alone), to the same server, before anything else the
// worker holds; at an exit too, within the write grace. Once the worker is
// cut, its record keeps it for the next start. It is no request of its own:
// nothing is posted, and the visit end's completion keeps its own status and
// brings what the server answered the release in its context.
void CommunicationThread::ReleaseCard(kiosk::HttpsClient &client, kiosk::CardRelease &release)
{
    if (m_cut.stop_requested())
        return;
    // It goes on the visit end's own connection, whatever its context says.
    kiosk::RequestContext context = kiosk::RequestContext::NoStay();
    context.releaseRecord = release.record;
    QByteArray ignored;
    const auto result = Perform(
        client, Request{REQ_DELETE_CARD, "DELETE", release.Path(), release.body, false, QString(), context, QString()},
        ignored);
    release.answerStatus = result.completed ? int(result.status) : 0;
}

void CommunicationThread::TakeStatus(const kiosk::HttpsClient::Result &result)
{
    m_answerStatus = int(result.status);
    if (result.status == 0)
        return;
    m_status = result.status >= 400 ? 400 : static_cast<int>(result.status);
}

kiosk::HttpsClient &CommunicationThread::ClientFor(const Request &request, kiosk::ServerAccount &used)
{
    if (!request.context.server) {
        used = m_account;
        return m_client;
    }
    used = *request.context.server;
    PinnedServer pinned{used, request.caFile};
    if (m_pinned != pinned) {
        m_pinnedClient.setAccount(MakeAccount(used, request.caFile));
        m_pinned = std::move(pinned);
    }
    return m_pinnedClient;
}

bool CommunicationThread::DoRequest(kiosk::HttpsClient &client, const Request &request, QByteArray &response)
{
    const auto result = Perform(client, request, response);
    if (result.hostNotResolved)
        m_status = kStatusHostNotResolved;
    TakeStatus(result);
    return result.completed;
}

kiosk::HttpsClient::Result CommunicationThread::Perform(kiosk::HttpsClient &client, const Request &request,
                                                        QByteArray &response)
{
    kiosk::HttpsClient::Exchange exchange{request.method, request.path, std::nullopt, false};
    if (SendsBody(request.method))
        exchange.body = request.body;
    const auto result = client.perform(
        exchange,
        [&response](const char *data, size_t size) {
            response.append(data, static_cast<qsizetype>(size));
            return true;
        },
        std::chrono::milliseconds(s_timeoutMs.load()), m_cut.get_token());
    if (request.kind == REQ_DELETE_CARD)
        kiosk::CardReleaseRecords::Settle(request.context.releaseRecord, result.completed ? int(result.status) : 0);
    if (result.date)
        kiosk::ServerClock::Note(client.server(), result.date->dateMs, result.date->sentMs, result.date->receivedMs);
    return result;
}

// The picture is written beside its target and renamed over it only when the
// whole body of a 2xx answer arrived, so an error page never replaces a picture.
bool CommunicationThread::DoDownload(const Request &request, bool &answered)
{
    if (request.fileName.isEmpty() || m_imageFolder.isEmpty())
        return false;
    QSaveFile file(m_imageFolder + request.fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const auto result = m_client.perform(
        kiosk::HttpsClient::Exchange{"GET", request.path, std::nullopt, true},
        [&file](const char *data, size_t size) {
            return file.write(data, static_cast<qint64>(size)) == static_cast<qint64>(size);
        },
        std::chrono::milliseconds(s_timeoutMs.load()), m_cut.get_token());
    TakeStatus(result);
    answered = result.completed && result.status != 0;
    const bool success = result.status >= 200 && result.status <= 299;
    return answered && success && file.commit();
}
