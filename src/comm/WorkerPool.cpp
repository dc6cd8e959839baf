#include "WorkerPool.h"

#include "CommunicationThread.h"
#include "catalogue/Catalogues.h"
#include "settings/Globals.h"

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

WorkerPool::WorkerPool(QObject *window, const ServerAccount &server)
{
    for (int i = 0; i < WorkerCount; ++i) {
        m_workers[i] = std::make_unique<CommunicationThread>(window, server.host, server.user, server.password,
                                                             kCompletionMessages[i]);
        m_workers[i]->start(QThread::LowestPriority);
    }
}

WorkerPool::~WorkerPool()
{
    for (auto &w : m_workers)
        w.reset();
}

void WorkerPool::QueueGet(WorkerId which, int kind, const QByteArray &prefix, const QByteArray &rest,
                          RequestContext context)
{
    Worker(which).QueueGet(kind, prefix, QString::fromLatin1(rest), false, std::move(context));
}

void WorkerPool::QueueDownload(WorkerId which, int kind, const QByteArray &prefix, const QByteArray &rest)
{
    Worker(which).QueueGet(kind, prefix, QString::fromLatin1(rest), true);
}

void WorkerPool::QueueBody(WorkerId which, int kind, const QByteArray &prefix, const QString &rest,
                           const QByteArray &body, const QByteArray &method, RequestContext context)
{
    Worker(which).QueueRequest(kind, prefix, rest.toUtf8(), body, method, std::move(context));
}

void WorkerPool::UseServerAccounts(const ServerAccount &primary, const ServerAccount &alternative)
{
    m_primary = primary;
    m_alternative = alternative;
    ReconnectMainGroup(gMainGroupOnAlternative ? m_alternative : m_primary);
    Reconnect(CardUserWorker, gCardUserWorkerOnAlternative ? m_alternative : m_primary);
    Reconnect(CardOwnerWorker, gCardOwnerWorkerOnAlternative ? m_alternative : m_primary);
}

bool WorkerPool::Reconnect(WorkerId which, const ServerAccount &account)
{
    return Worker(which).Reconnect(account.host, account.user, account.password);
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
    if (!MoveMainGroupToAlternative())
        return false;
    gAvailableActivities = gAvailableActivitiesAlternative;
    gEquipment = gEquipmentAlternative;
    return true;
}

bool WorkerPool::SwitchToPrimaryServer()
{
    if (!ReconnectMainGroup(m_primary))
        return false;
    gMainGroupOnAlternative = false;
    gAvailableActivities = gAvailableActivitiesPrimary;
    gEquipment = gEquipmentPrimary;
    SwitchCardUserWorkerToPrimary();
    return true;
}

bool WorkerPool::MoveMainGroupToAlternative()
{
    if (!ReconnectMainGroup(m_alternative))
        return false;
    gMainGroupOnAlternative = true;
    return true;
}

void WorkerPool::SwitchCardUserWorkerToAlternative()
{
    gCardUserWorkerOnAlternative = true;
    Reconnect(CardUserWorker, m_alternative);
    gAvailableActivitiesCardUser = gAvailableActivitiesAlternative;
    gEquipmentCardUser = gEquipmentAlternative;
}

void WorkerPool::SwitchCardUserWorkerToPrimary()
{
    gCardUserWorkerOnAlternative = false;
    Reconnect(CardUserWorker, m_primary);
    gAvailableActivitiesCardUser = gAvailableActivitiesPrimary;
    gEquipmentCardUser = gEquipmentPrimary;
}

bool WorkerPool::SwitchCardOwnerWorkerToAlternative()
{
    gCardOwnerWorkerOnAlternative = true;
    return Reconnect(CardOwnerWorker, m_alternative);
}

bool WorkerPool::SwitchCardOwnerWorkerToPrimary()
{
    gCardOwnerWorkerOnAlternative = false;
    return Reconnect(CardOwnerWorker, m_primary);
}

void WorkerPool::RestoreServers()
{
    if (gMainGroupOnAlternative)
        SwitchToPrimaryServer();
    else if (gCardUserWorkerOnAlternative)
        SwitchCardUserWorkerToPrimary();
    if (gCardOwnerWorkerOnAlternative)
        SwitchCardOwnerWorkerToPrimary();
}

}
