/*
 * Sends one version request to the server and hands the Date of its answer, with the times of
 * sending and receiving, to the kiosk's server clock.
 */
#include "ServerClockHeard.h"

#include "FixtureServer.h"
#include "Waits.h"

#include "comm/HttpsClient.h"
#include "comm/ServerClock.h"

namespace kiosktest {

bool HearServersClock(const QString &address)
{
    const std::optional<kiosk::ServerAddress> server = kiosk::ServerAddress::parse(address);
    if (!server)
        return false;
    kiosk::HttpsClient client;
    client.setAccount(kiosk::HttpsClient::Account{*server, QStringLiteral("x"), QStringLiteral("y"),
                                                  FixtureServer::caFile()});
    const kiosk::HttpsClient::Result answer = client.perform(
        {"GET", "mach-api/version/", std::nullopt, false}, [](const char *, size_t) { return true; },
        kExchangeTimeout);
    // Only the Date counts here: whether the request itself succeeded is not looked at.
    if (!answer.date)
        return false;
    kiosk::ServerClock::Note(client.server(), answer.date->dateMs, answer.date->sentMs, answer.date->receivedMs);
    return true;
}

}
