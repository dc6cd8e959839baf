#pragma once

#include "RequestContext.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <atomic>
#include <chrono>
#include <memory>
#include <optional>

class CommunicationThread;
class QObject;

namespace kiosktest {
struct ControllerAccess;
}

namespace kiosk {

// The workers, each with its own kind of traffic. Together they form the main
// group, which moves between the servers as one; a request that names its
// server goes there wherever its worker stands.
enum WorkerId {
    MainWorker,
    HistoryWorker,
    CardUserWorker,
    PictureWorker,
    CardOwnerWorker,
    VersionWorker,
    UploadWorker,
    WorkerCount
};

// Where the alternative server stands: none is configured; logins may go
// there; or logins gave it up after it failed its catalogue round, while card
// reads still look for their users there, as it may hold them.
enum class AlternativeServer { None, Usable, GivenUp };

// The seven workers, the two server accounts and the switching between them.
// Where each worker stands is the server it was last moved to, which it takes
// before its next request; where the main group stands is where its main
// worker does. GUI thread only.
class WorkerPool
{
public:
    // Every worker starts on `server`, the primary server until the settings
    // name one, and posts its completions to `window`.
    WorkerPool(QObject *window, const ServerAccount &server);
    // Stops every worker and waits for each: reads under way are cut at
    // once, writes under way have the write grace to end before they are cut
    // too; no queued request starts once this began.
    ~WorkerPool();
    WorkerPool(const WorkerPool &) = delete;
    WorkerPool &operator=(const WorkerPool &) = delete;

    // Every request names its context: a stay's, one pinned to a server, or
    // RequestContext::NoStay(); pictures belong to no stay.
    void QueueGet(WorkerId which, int kind, const QByteArray &prefix, const QByteArray &rest,
                  RequestContext context);
    // A download of prefix + rest into the picture folder.
    void QueueDownload(WorkerId which, int kind, const QByteArray &prefix, const QByteArray &rest);
    void QueueBody(WorkerId which, int kind, const QByteArray &prefix, const QString &rest, const QByteArray &body,
                   const QByteArray &method, RequestContext context);

    // The account of the server a worker was last moved to: the one its next
    // request of no server goes to.
    const ServerAccount &AccountOf(WorkerId which) const;
    // The main group stands on the alternative server.
    bool MainGroupOnAlternative() const { return m_onAlternative[MainWorker]; }
    // The configured account of a server address, compared as addresses, not
    // as text; nothing when neither server is there (the settings changed since).
    std::optional<ServerAccount> AccountOfHost(const QString &host) const;
    // Whether an account is the alternative server's.
    bool IsAlternative(const ServerAccount &account) const;
    const ServerAccount &Primary() const { return m_primary; }
    const ServerAccount &Alternative() const { return m_alternative; }

    AlternativeServer AlternativeStanding() const { return m_standing; }
    void SetAlternativeStanding(AlternativeServer standing) { m_standing = standing; }
    // An alternative server is configured, whether or not logins gave it up.
    bool AlternativeConfigured() const { return m_standing != AlternativeServer::None; }

    void SetPrimary(const ServerAccount &account) { m_primary = account; }
    void SetAlternative(const ServerAccount &account) { m_alternative = account; }
    // Takes both accounts and moves every worker to the new account of the
    // server it is on, so the next request goes there. An alternative account
    // with a host is offered to logins again; one without means none.
    void UseServerAccounts(const ServerAccount &primary, const ServerAccount &alternative);

    // A move returns at once: the worker takes its new server before its
    // next request, after the exchange it may be in. A worker whose move
    // failed (a bad address) fails its requests, and counts as standing
    // where it stood.
    bool Reconnect(WorkerId which, const ServerAccount &account);
    // Reconnects the main worker, then, only when that worked, the rest of the
    // main group; false when the main worker's reconnect failed.
    bool ReconnectMainGroup(const ServerAccount &account);

    // The main group to a server, its catalogues becoming the ones the screens
    // look in; false, changing no catalogue, when the main worker could not move.
    bool SwitchToAlternativeServer();
    bool SwitchToPrimaryServer();
    // The card-user worker's catalogue becomes the one of the server a card
    // user's visit came from, so the visit's exercises are known as that
    // server names them, wherever the worker went since; false, changing
    // nothing, when the kiosk holds no catalogue of that server (not loaded
    // yet, or the server is no longer one of the kiosk's).
    bool TakeCardUserCatalogueOf(const ServerAccount &server);
    // Every worker back on the primary server.
    void RestoreServers();

    // How long writes under way may go on when the pool goes (3 s; tests change it).
    static void SetWriteGrace(std::chrono::milliseconds grace);

private:
    friend struct kiosktest::ControllerAccess;

    CommunicationThread &Worker(WorkerId which) { return *m_workers[which]; }
    // The catalogues of the server the main group has just moved to, in use.
    void UseCataloguesOf(bool alternative);

    std::array<std::unique_ptr<CommunicationThread>, WorkerCount> m_workers;
    std::array<bool, WorkerCount> m_onAlternative{};
    ServerAccount m_primary;
    ServerAccount m_alternative;
    AlternativeServer m_standing = AlternativeServer::None;

    static std::atomic<long long> s_writeGraceMs;
};

}
