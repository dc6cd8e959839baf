#pragma once

#include "CardUploadRecord.h"
#include "RequestContext.h"

#include <QString>
#include <functional>
#include <optional>

namespace kiosk {

// Whose a card read is: the member its results belong to and the server she
// is on, with her visit of the read when it is known on that server. Settled
// once, by the first step that says go on, and written into the read's file
// before any request for her visit goes.
struct CardReadOwner
{
    int member = 0;
    ServerAccount server;
    // Her visit the read is noted for; none while the read is placed by its
    // moment, or goes into her last visit.
    std::optional<ReadVisit> visit;
};

// What the card's record said, on the servers asked in turn: who holds the
// card, on which server; `holder` 0 when no server of the kiosk holds it.
struct CardRecordAnswer
{
    int holder = 0;
    QString server;
};

// What the card-user chain does next with a read.
struct CardReadStep
{
    enum Kind {
        AskTheRecord, // look the card's record up, on `server` first (empty: where the worker stands)
        GoOn,         // the read is `member`'s, on `server`
        Wait,         // the read waits, `note` says why
        Drop,         // the read's results can go nowhere, `note` says why
    };
    Kind kind = Wait;
    int member = 0;
    QString server;
    // Why it waits or is dropped; for GoOn, what staff are told of whose read
    // it is, empty when nothing.
    QString note;
};

// Whose a read is, from its file and the record's answer alone; no server is
// asked. `noted` is the read's file: the home screen's stay at the read
// (atRead), or its owner once settled. A settled read goes on for its owner.
// An unsettled one asks the card's record first; then a card that names a
// member is hers, one that names nobody is the record's holder's, and the
// stay's member's only when no server holds the card. An older kiosk's note
// of another member than the card names settles nothing: the read is hers
// when the record names her, else the card's member's. `isKioskServer` says
// whether a host is still one of the kiosk's servers.
CardReadStep NextCardReadStep(int cardMember, const std::optional<ReadVisit> &noted,
                              const std::optional<CardRecordAnswer> &record,
                              const std::function<bool(const QString &)> &isKioskServer);

}
