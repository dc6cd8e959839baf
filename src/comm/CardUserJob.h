#pragma once

#include "CardReadOwner.h"
#include "CardResultsMerge.h"
#include "CardUploadRecord.h"
#include "RequestContext.h"

#include "platform/DateTime.h"
#include "model/webPerson.h"
#include "model/webVisit.h"

#include <QByteArray>
#include <QSet>
#include <QString>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

namespace kiosk {

// A card read on its way through the card-user chain, or waiting for its turn.
struct CardUserJob
{
    QByteArray card;
    // The visit built from the card's results.
    std::unique_ptr<webVisit> visit;
    // The number of each of the visit's exercises among the read's results.
    std::vector<int> exerciseNumbers;
    // May be null: then nothing is remembered of the uploads.
    std::shared_ptr<CardUploadRecord> record;
    // Decided after the merge: what becomes of each card exercise, and what
    // the walk over the owner's visit sends.
    ReadFates fates;
    // The card exercise whose upload is on its way; -1 none.
    int sending = -1;
    // An upload of this read went wrong: it is not done.
    bool failed = false;
    // Whose read it is; none while its card's record is looked up. Every
    // request of the read after the look-up goes to her server.
    std::optional<CardReadOwner> owner;
    // The owner as her server gave her: her last visit, or the visit of the
    // read found among her visits.
    std::unique_ptr<webPerson> member;
    // While the card's record is looked up: the server asked now (none: the
    // one the worker stands on), whether the other server was asked after it,
    // and whether the server asked first answered that nobody holds the card.
    std::optional<ServerAccount> lookUpServer;
    bool askedOther = false;
    bool unknownToFirst = false;
    // Taken up again from the outbox (after a restart, a failed look-up), not
    // read just now on the home screen: with no visit of it known, it goes
    // into the visit begun by its moment rather than the last one.
    bool takenUpAgain = false;
    // The pages of the owner's visits asked for while her visit of the
    // read is looked for.
    QSet<QString> visitPagesAsked;
    // While the read's visit is looked for by its begin: her newest visit,
    // as her last-visit look-up named it, which a first page newest first
    // begins with; the begin of the oldest of her visits on the pages read;
    // whether the pages came out of order, and then the best visit for the
    // read over all of them.
    int newestVisit = 0;
    int visitPagesRead = 0;
    std::optional<DateTime> oldestBeganRead;
    bool pagesOutOfOrder = false;
    std::unique_ptr<webVisit> bestOverPages;
};

// The card reads for the card-user chain in their turn: the first is the one
// under way. It knows the reads it holds by their names, so asking whether a
// read waits here costs the same however many wait.
class CardUserQueue
{
public:
    bool empty() const { return m_jobs.empty(); }
    std::size_t size() const { return m_jobs.size(); }
    CardUserJob &front() { return m_jobs.front(); }
    void push_back(CardUserJob job);
    void pop_front();
    // Whether a read of this name waits here or is under way; no unnamed read is.
    bool Holds(const QString &readId) const { return !readId.isEmpty() && m_readIds.contains(readId); }

private:
    static QString NameOf(const CardUserJob &job) { return job.record ? job.record->ReadId() : QString(); }

    std::deque<CardUserJob> m_jobs;
    QSet<QString> m_readIds;
};

}
