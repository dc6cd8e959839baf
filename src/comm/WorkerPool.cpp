#include "WorkerPool.h"

#include "CommunicationThread.h"
#include "ServerAddress.h"
#include "catalogue/Catalogues.h"

#include <QDeadlineTimer>

namespace kiosk {

namespace {

// Completion message of each worker, in the order of WorkerId.
constexpr unsigned kCompletionMessages[WorkerCount] = {
    WM_KIOSK_REQUEST_DONE,    WM_KIOSK_HISTORY_DONE, WM_KIOSK_CARD_USER_DONE, WM_KIOSK_PICTURE_DONE,
    WM_KIOSK_CARD_OWNER_DONE, WM_KIOSK_REQUEST_DONE, WM_KIOSK_UPLOAD_DONE,
};

// The main group after its main worker.
constexpr WorkerId kRestOfMainGroup[] = {
    HistoryWorker, CardUserWorker, PictureWorker, CardOwnerWorker, VersionWorker, UploadWorker,
};

}

WorkerPool::WorkerPool(QObject *window, const ServerAccount &server) : m_primary(server)
{
    for (int i = 0; i < WorkerCount; ++i) {
        m_workers[i] = std::make_unique<CommunicationThread>(window, server.host, server.user, server.password,
                                                             kCompletionMessages[i]);
        m_workers[i]->start(QThread::LowestPriority);
    }
}

std::atomic<long long> WorkerPool::s_writeGraceMs{3000};

// Every worker is told first: one told only after the pool waited for the
// others would start its queued requests meanwhile, and their cuts, each up to
// a second, would follow one another. A write cut short may leave the
// member's visit open on the server, or a program save half done, so writes
// under way have a short time to end; a server that holds them holds the end
// of the program up no longer than that.
WorkerPool::~WorkerPool()
{
    for (auto &w : m_workers)
        w->Stop();
    const QDeadlineTimer grace{std::chrono::milliseconds(s_writeGraceMs.load())};
    for (auto &w : m_workers)
        w->wait(grace);
    for (auto &w : m_workers)
        w->Cut();
    for (auto &w : m_workers)
        w.reset();
}

void WorkerPool::SetWriteGrace(std::chrono::milliseconds grace)
{
    s_writeGraceMs = grace.count();
}

void WorkerPool::QueueGet(WorkerId which, int kind, const QByteArray &prefix, const QByteArray &rest,
                          RequestContext context)
{
    Worker(which).QueueGet(kind, prefix, QString::fromLatin1(rest), false, std::move(context));
}

void WorkerPool::QueueDownload(WorkerId which, int kind, const QByteArray &prefix, const QByteArray &rest)
{
    Worker(which).QueueGet(kind, prefix, QString::fromLatin1(rest), true, RequestContext::NoStay());
}

void WorkerPool::QueueBody(WorkerId which, int kind, const QByteArray &prefix, const QString &rest,
                           const QByteArray &body, const QByteArray &method, RequestContext context)
{
    Worker(which).QueueRequest(kind, prefix, rest.toUtf8(), body, method, std::move(context));
}

void WorkerPool::UseServerAccounts(const ServerAccount &primary, const ServerAccount &alternative)
{
    const bool onAlternative = MainGroupOnAlternative();
    m_primary = primary;
    m_alternative = alternative;
    m_standing = alternative.host.isEmpty() ? AlternativeServer::None : AlternativeServer::Usable;
    ReconnectMainGroup(onAlternative ? m_alternative : m_primary);
}

bool WorkerPool::Reconnect(WorkerId which, const ServerAccount &account)
{
    if (!Worker(which).Reconnect(account.host, account.user, account.password))
        return false;
    m_onAlternative[which] = IsAlternative(account);
    return true;
}

bool WorkerPool::ReconnectMainGroup(const ServerAccount &account)
{
    if (!Reconnect(MainWorker, account))
        return false;
    for (WorkerId w : kRestOfMainGroup)
        Reconnect(w, account);
    return true;
}

bool WorkerPool::SwitchToAlternativeServer()
{
    if (!ReconnectMainGroup(m_alternative))
        return false;
    UseCataloguesOf(true);
    return true;
}

bool WorkerPool::SwitchToPrimaryServer()
{
    if (!ReconnectMainGroup(m_primary))
        return false;
    UseCataloguesOf(false);
    return true;
}

// The card-user worker moves with the group, and a card user's look-up goes
// where it stands: until a visit names its own server, that server's
// catalogue is the one card results are matched against.
void WorkerPool::UseCataloguesOf(bool alternative)
{
    gAvailableActivities = alternative ? gAvailableActivitiesAlternative : gAvailableActivitiesPrimary;
    gEquipment = alternative ? gEquipmentAlternative : gEquipmentPrimary;
    gAvailableActivitiesCardUser = gAvailableActivities;
    gEquipmentCardUser = gEquipment;
}

bool WorkerPool::TakeCardUserCatalogueOf(const ServerAccount &server)
{
    const bool alternative = IsAlternative(server);
    if (!alternative && !ServerAddress::sameServer(server.host, m_primary.host))
        return false;
    const AvailableActivities &activities = alternative ? gAvailableActivitiesAlternative : gAvailableActivitiesPrimary;
    const Equipment &equipment = alternative ? gEquipmentAlternative : gEquipmentPrimary;
    if (activities.empty() || equipment.empty())
        return false;
    gAvailableActivitiesCardUser = activities;
    gEquipmentCardUser = equipment;
    return true;
}

bool WorkerPool::IsAlternative(const ServerAccount &account) const
{
    // Two empty hosts compare equal, yet no server is the alternative then.
    return !m_alternative.host.isEmpty() && ServerAddress::sameServer(account.host, m_alternative.host);
}

const ServerAccount &WorkerPool::AccountOf(WorkerId which) const
{
    return m_onAlternative[which] ? m_alternative : m_primary;
}

std::optional<ServerAccount> WorkerPool::AccountOfHost(const QString &host) const
{
    for (const ServerAccount *account : {&m_primary, &m_alternative}) {
        if (!host.isEmpty() && ServerAddress::sameServer(account->host, host))
            return *account;
    }
    return std::nullopt;
}

void WorkerPool::RestoreServers()
{
    if (MainGroupOnAlternative())
        SwitchToPrimaryServer();
}

}
