#include "ChainContext.h"

#include "CommunicationCtrl.h"
#include "CommunicationThread.h"
#include "HeldCardReleases.h"
#include "MemberRecordReader.h"
#include "RequestDoneEvent.h"
#include "RequestKinds.h"
#include "UrlEncoding.h"
#include "WebResultCodes.h"
#include "settings/KioskLog.h"

#include <utility>

// Before a card is written for the member, the home screen asks who owns it:
// -779 when the card is free for the member (nobody's, the member's own, or
// another member's temporary card, released first), 779 when it is another
// member's. Each report carries the look-up's number in lParam, so that an
// answer for an earlier card changes nothing.
//
// The look-up and the release it may bring belong to the member stay that
// asked: its answer is dropped once that stay is over, so no card is freed
// for a write nobody goes on with, and the release goes to the server that
// named the owner, wherever the worker has gone since.
//
// Only a confirmed answer frees a card: a look-up that failed reports that
// nothing is known, so the home screen never writes another member's card on
// a guess, and tells the member instead of waiting on.

namespace {

using kiosk::ChainContext;

void ReportOwner(const kiosk::RequestDoneEvent &done, int code)
{
    ChainContext::Report(code, done.context().ticket);
}

// The card stays unwritten, rightly, yet the member cannot tell the staff why:
// the operator hears of it when it begins, once until the alternative answers
// a look-up again.
void ReportOwnerUnknown(ChainContext &c, const kiosk::RequestDoneEvent &done)
{
    if (c.workers.IsAlternative(done.server()) && !std::exchange(c.session.ownerLookUpFailureTold, true))
        kiosk::TellOperator(QStringLiteral("Card assignments: the alternative server could not be asked who owns a "
                                           "card (%1); no card is written for a member until it answers")
                                .arg(done.answered() ? QStringLiteral("HTTP %1").arg(done.httpStatus())
                                                     : QStringLiteral("no answer")));
    ReportOwner(done, kiosk::WebResult::CardOwnerUnknown);
}

// The first look-up asks the stay's server (where the worker stands between
// stays); the other server's answer is the second.
bool AskedFirst(const ChainContext &c, const kiosk::RequestDoneEvent &done)
{
    return done.context().server == c.session.StayServer();
}

bool HoldsCard(const webPerson *person, const QByteArray &card)
{
    return person != nullptr && person->FindCard(card) != nullptr;
}

bool HoldsAsTemporaryCard(const webPerson &person, const QByteArray &card)
{
    const WebCard *record = person.FindCard(card);
    return record != nullptr && record->GetCardType() == kiosk::CardRecordType::kSmartCardTemporary;
}

// Only an empty list says that nobody holds the card. A user that cannot be
// read, or more than one, is a failed look-up like any other.
bool NamesNobody(const kiosk::AnswerBody &answer)
{
    const kiosk::JsonDocument *document = answer.document();
    return document != nullptr && document->root().isArray() && document->root().size() == 0;
}

// The owner's card record is on the server that answered.
kiosk::RequestContext ReleaseContext(const kiosk::RequestDoneEvent &done)
{
    kiosk::RequestContext context = done.context();
    context.server = done.server();
    return context;
}

void OnCardOwner(ChainContext &c, const kiosk::RequestDoneEvent &done)
{
    if (!done.context().cardLookup)
        return;
    if (!done.accepted()) {
        ReportOwnerUnknown(c, done);
        return;
    }
    const QByteArray card = *done.context().cardLookup;
    const auto read = kiosk::ReadAnswer(done.answer(), [&](const kiosk::JsonNode &answer) {
        return kiosk::ParseCardUser(answer, c.session.cardOwner, card);
    });
    if (read == kiosk::AnswerRead::Raised || (read == kiosk::AnswerRead::Rejected && !NamesNobody(done.answer()))) {
        ReportOwnerUnknown(c, done);
        return;
    }
    if (c.workers.IsAlternative(done.server()))
        c.session.ownerLookUpFailureTold = false;
    if (read == kiosk::AnswerRead::Rejected) {
        // An alternative that logins gave up after a missed round may still
        // hold the card's owner: unasked, it would free another member's card.
        // The other server is asked once, pinned there.
        if (AskedFirst(c, done) && c.workers.AlternativeConfigured()) {
            kiosk::RequestContext other = done.context();
            other.server = c.workers.IsAlternative(done.server()) ? c.workers.Primary() : c.workers.Alternative();
            c.workers.QueueGet(kiosk::CardOwnerWorker, REQ_CARD_OWNER, "mach-api/users/?cardrfid=",
                               kiosk::UrlEncoded(card), std::move(other));
        } else {
            ReportOwner(done, -REQ_CARD_OWNER);
        }
        return;
    }
    // A release still held for the card's earlier member would take it from
    // the one the server names now.
    c.ctrl.HeldReleases().SettleForCardHolder(done.server().host, c.session.cardOwner->GetCardId(),
                                      c.session.cardOwner->GetId());
    if (HoldsCard(c.session.person.get(), card))
        ReportOwner(done, -REQ_CARD_OWNER);
    else if (HoldsAsTemporaryCard(*c.session.cardOwner, card))
        c.ctrl.DeleteOwnerCard(ReleaseContext(done));
    else
        ReportOwner(done, REQ_CARD_OWNER);
}

// The temporary card is free only once the server has let it go.
void OnOwnerCardDeleted(ChainContext &, const kiosk::RequestDoneEvent &done)
{
    ReportOwner(done, done.accepted() ? -REQ_CARD_OWNER : kiosk::WebResult::CardOwnerUnknown);
}

}

kiosk::AnswerBranches kiosk::CardOwnerBranches()
{
    static const AnswerBranch branches[] = {
        {WM_KIOSK_CARD_OWNER_DONE, REQ_CARD_OWNER, &OnCardOwner},
        {WM_KIOSK_CARD_OWNER_DONE, REQ_DELETE_OWNER_CARD, &OnOwnerCardDeleted},
    };
    return branches;
}
