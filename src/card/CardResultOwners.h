#pragma once

#include "SettledCardResults.h"

#include <QString>
#include <QStringList>
#include <map>
#include <vector>

namespace kiosk {

class CardResultEntry;
struct WaitingCardRead;
struct WaitingCardReads;

// Whose each result on a card is. A result belongs to the earliest read since
// the card's last clean-up that carried it, whether that read sent it, still
// waits with it or gave it up: a later read of the card before its next
// clean-up never sends it, and a read after the clean-up carries its own
// results, even with the same bytes.
//
// What tells it: the card's waiting reads, of which those not cleaned are the
// reads since its last clean-up (a clean-up marks every waiting read of the
// card); the results earlier reads of the card settled, kept by card
// (SettledCardResults); and, of a read that waited across a clean-up, the
// exercises its entry noted as earlier reads' at the clean-up. Reads of cards
// that give no number share no results.
//
// Not thread-safe: the outbox calls it under its lock.
class CardResultOwners
{
public:
    CardResultOwners(const WaitingCardReads &waiting, QString folder, SettledCardResults::Writer writer);

    // What an earlier start left; the files that could not be read, which
    // the owner sets aside.
    QStringList Load();
    // Whether the waiting read has nothing of its own to send of the
    // exercise as far as its card tells: the card's record holds the result
    // (a confirmation of this read goes there first, or an earlier read
    // settled it), or an earlier read of the card holds it.
    bool IsSentOrEarlierReads(const QString &read, int exercise) const;
    // The server confirmed the result: kept for the card while the card may
    // hold it. False when it could not be stored.
    bool NoteConfirmed(const QString &read, int exercise);
    // The waiting read settles as `last`: the results it owns, sent or given
    // up, are kept for the card while the card may hold them. False when
    // they could not be stored.
    bool NoteSettled(const QString &read, const CardResultEntry &last);
    // Before a clean-up of the card: of each of its waiting reads not cleaned
    // yet, the exercises whose results are earlier reads', for its entry to
    // note with the clean-up.
    std::map<QString, std::vector<int>> EarlierReadsOfCard(const QString &card) const;
    // The card holds `onTheCard` now (nothing once it was cleaned): what
    // earlier reads settled goes but for those results and the ones its
    // reads since its last clean-up hold.
    void NoteCardHolds(const QString &card, const ExerciseResultDigests &onTheCard);

private:
    bool HeldByEarlierRead(const QString &card, const WaitingCardRead &read,
                           const SettledCardResults::Result &result) const;

    const WaitingCardReads &m_waiting;
    SettledCardResults m_settled;
};

}
