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

// A temporary card given back to the server: its id, the body of the release
// and the file that keeps it until the server has it (empty when there is no
// settings folder), and, once a worker sent it after a visit end, what the
// server answered: its HTTP status, 0 for no whole answer.
struct CardRelease
{
    int cardId = 0;
    QByteArray body;
    QString record;
    int answerStatus = 0;

    QByteArray Path() const { return "mach-api/cards/" + QByteArray::number(cardId) + '/'; }
};

// What a request needs to complete correctly, whatever the kiosk does while it
// waits: the login chain and the member stay it belongs to (its completion is
// dropped once they are over), the server it must reach even if its worker is
// switched meanwhile, the card its visit end releases, the kept card release
// it is, the card whose owner it looks up, and the number its caller knows it
// by. A worker hands it back with the completion.
struct RequestContext
{
    quint64 chain = 0;  // 0: no login chain
    quint64 member = 0; // 0: no member stay
    std::optional<ServerAccount> server;
    // Sent by the worker right after the visit end, on the same server, as
    // one piece of work with it.
    std::optional<CardRelease> cardRelease;
    std::optional<QByteArray> cardLookup;
    // 0: none. One counter numbers every such request (a card owner look-up,
    // a card assignment, a sign-up's member and program, a class booking and
    // its cancellation, a program save, a card result). Its outcome is
    // reported with this number in lParam, a failed exchange too (on the main
    // worker as its kind's negative, after the -65 that any request's failure
    // brings), so that the caller never takes another request's answer for
    // its own.
    int ticket = 0;
    // The record of the card release this request is: the worker forgets it
    // once the server has taken the release or refused it for good.
    QString releaseRecord = {};
};

}
