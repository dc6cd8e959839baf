#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <optional>

namespace kiosk {

// A server and the kiosk's credentials on it.
struct ServerAccount
{
    QString host;
    QString user;
    QString password;

    bool operator==(const ServerAccount &) const = default;
};

// The card a visit end gives back once the server has the end: its id and the
// body of the release.
struct CardRelease
{
    int cardId = 0;
    QByteArray body;
};

// What a request needs to complete correctly, whatever the kiosk does while it
// waits: the login chain and the member stay it belongs to (its completion is
// dropped once they are over), the server it must reach even if its worker is
// switched meanwhile, the card its visit end releases, the card whose owner it
// looks up, and the number its caller knows it by. A worker hands it back with
// the completion.
struct RequestContext
{
    quint64 chain = 0;  // 0: no login chain
    quint64 member = 0; // 0: no member stay
    std::optional<ServerAccount> server;
    std::optional<CardRelease> cardRelease;
    std::optional<QByteArray> cardLookup;
    // 0: none. One counter numbers every such request (a card owner look-up,
    // a card assignment, a sign-up's member and program, a class booking and
    // its cancellation, a program save). Its outcome is reported with this
    // number in lParam, a failed exchange too (on the main worker as its
    // kind's negative, after the -65 that any request's failure brings), so
    // that the caller never takes another request's answer for its own.
    int ticket = 0;
};

}
