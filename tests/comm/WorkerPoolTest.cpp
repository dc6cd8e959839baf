#include "comm/WorkerPool.h"

#include "catalogue/Catalogues.h"
#include "comm/CommunicationThread.h"
#include "common/CompletionRecorder.h"
#include "common/FixtureServer.h"
#include "common/Waits.h"
#include "settings/Globals.h"

#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>

using kiosktest::FixtureServer;

namespace {

size_t RequestsTo(const FixtureServer &server, const QString &path)
{
    const auto requests = server.requests();
    return size_t(std::count_if(requests.begin(), requests.end(), [&](const auto &r) { return r.path == path; }));
}

}

// A shutdown with every worker in an exchange and a request queued behind
// each ends with those exchanges: a worker whose exchange ends while the
// pool still waits for another starts none of the queued requests, so the
// shutdown lasts as long as the slowest of them, not their sum.
TEST(WorkerPoolTest, ShutdownStartsNoQueuedRequestAndWaitsForTheRunningExchangesTogether)
{
    FixtureServer server;
    gCAFile = FixtureServer::caFile();
    const kiosktest::ScopedExchangeTimeout exchangeTimeout;
    kiosktest::CompletionRecorder window;
    const QString running = QStringLiteral("running/");
    const QString queued = QStringLiteral("queued/");
    server.setFaults({{.path = "running/", .hold = true}});
    auto pool = std::make_unique<kiosk::WorkerPool>(
        &window, kiosk::ServerAccount{server.address(), server.options().user, server.options().password});
    for (int w = 0; w < kiosk::WorkerCount; ++w) {
        pool->QueueGet(kiosk::WorkerId(w), 1, running.toLatin1(), {}, kiosk::RequestContext::NoStay());
        pool->QueueGet(kiosk::WorkerId(w), 2, queued.toLatin1(), {}, kiosk::RequestContext::NoStay());
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return RequestsTo(server, running) == kiosk::WorkerCount; },
                                kiosktest::kEventTimeoutMs));

    // Released, the running exchanges end a second later: time enough for the
    // shutdown to begin on a loaded machine. A pool that told its workers one
    // by one would let the later ones start their queued requests meanwhile.
    server.setFaults({{.path = "running/", .delay = 1}});
    pool.reset();
    EXPECT_EQ(RequestsTo(server, queued), 0u);
    gCAFile.clear();
}

// A server is known by its address, not by how the settings spell it: a
// card user's visit from the alternative server, spelled otherwise, is read
// against the alternative's catalogue, and the card-user chain does not take
// the alternative for the primary when it picks the other server to ask.
TEST(WorkerPoolTest, TheAlternativeServerIsKnownByItsAddressHoweverItIsSpelled)
{
    kiosktest::CompletionRecorder window;
    kiosk::WorkerPool pool(&window, {QStringLiteral("gym.example"), QStringLiteral("u"), QStringLiteral("p")});
    pool.SetAlternative({QStringLiteral("localhost:8443"), QStringLiteral("u"), QStringLiteral("p")});
    constexpr int kPrimaryActivity = 1;
    constexpr int kAlternativeActivity = 2;
    gAvailableActivitiesPrimary[kPrimaryActivity] = webAvailable_Activity();
    gAvailableActivitiesAlternative[kAlternativeActivity] = webAvailable_Activity();
    gEquipmentPrimary.push_back(WebMachine());
    gEquipmentAlternative.push_back(WebMachine());
    const struct
    {
        const char *host;
        bool alternative;
        int catalogue; // the activity the card-user catalogue then holds; 0: none taken
    } cases[] = {
        {"localhost:8443", true, kAlternativeActivity},
        {"127.0.0.1:8443", true, kAlternativeActivity},
        {"LocalHost:8443", true, kAlternativeActivity},
        {"GYM.example:443", false, kPrimaryActivity},
        {"localhost:8444", false, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.host);
        const kiosk::ServerAccount server{QLatin1String(c.host), QStringLiteral("u"), QStringLiteral("p")};
        EXPECT_EQ(pool.IsAlternative(server), c.alternative);
        gAvailableActivitiesCardUser.clear();
        EXPECT_EQ(pool.TakeCardUserCatalogueOf(server), c.catalogue != 0);
        EXPECT_EQ(gAvailableActivitiesCardUser.size(), c.catalogue != 0 ? 1u : 0u);
        EXPECT_EQ(gAvailableActivitiesCardUser.contains(c.catalogue), c.catalogue != 0);
    }
    for (auto *catalogue : {&gAvailableActivitiesCardUser, &gAvailableActivitiesPrimary, &gAvailableActivitiesAlternative})
        catalogue->clear();
    for (auto *catalogue : {&gEquipmentCardUser, &gEquipmentPrimary, &gEquipmentAlternative})
        catalogue->clear();
}
