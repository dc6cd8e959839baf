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
//
// It is made only by naming whose request it is: a member stay's
// (SessionState::MemberContext), one pinned to a server, or one of no stay.
// There is no default, so that no request is queued without choosing where it
// goes: a request left to wherever its worker stands reaches another server
// once the workers move.
struct RequestContext
{
    // A request of no member stay (catalogues, version, pictures, the first
    // look-up of a card read's user): it goes to the server its worker is on
    // when the worker takes it.
    static RequestContext NoStay() { return RequestContext(); }
    // A request of no member stay that goes to `server`, wherever its worker
    // is sent meanwhile.
    static RequestContext On(const ServerAccount &server)
    {
        RequestContext context;
        context.server = server;
        return context;
    }
    // A request of a login chain (0: none) and a member stay; one with a
    // server goes there, one without goes where its worker stands (between
    // stays, when no stay has a server).
    static RequestContext OfStay(quint64 chain, quint64 member, std::optional<ServerAccount> server)
    {
        RequestContext context;
        context.chain = chain;
        context.member = member;
        context.server = std::move(server);
        return context;
    }

    quint64 chain = 0;  // 0: no login chain
    quint64 member = 0; // 0: no member stay
    std::optional<ServerAccount> server;
    // Sent by the worker right after the visit end, on the same server, as
    // one piece of work with it.
    std::optional<CardRelease> cardRelease;
    std::optional<QByteArray> cardLookup;
    // 0: none. One counter numbers every such request (a card owner look-up,
    // a card assignment, a sign-up's member and program, a class booking and
    // its cancellation, a program save, a card result, a visit-history page).
    // Its outcome is reported with this number in lParam, a failed exchange
    // too (on the main worker as its kind's negative, never as the -65 of a
    // lost connection), so that the caller never takes another request's
    // answer for its own (see AwaitedAnswer.h); a history page is known by it
    // to its history, which reports the history's end.
    int ticket = 0;
    // The record of the card release this request is (the worker forgets it
    // once the server has taken the release or refused it for good), or whose
    // card's record it looks up.
    QString releaseRecord = {};

private:
    RequestContext() = default;
};

}
