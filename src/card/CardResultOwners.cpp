#include "CardResultOwners.h"

#include "CardResultEntry.h"
#include "WaitingCardRead.h"

#include <algorithm>

namespace kiosk {

CardResultOwners::CardResultOwners(const WaitingCardReads &waiting, QString folder, SettledCardResults::Writer writer)
    : m_waiting(waiting), m_settled(std::move(folder), std::move(writer))
{
}

QStringList CardResultOwners::Load()
{
    return m_settled.Load();
}

// A read that waited across a clean-up was told at the clean-up: the card's
// record forgot what earlier reads settled then, and they count no more.
bool CardResultOwners::IsSentOrEarlierReads(const QString &read, int exercise) const
{
    const auto waiting = m_waiting.find(read);
    const QString card = CardResultEntry::CardOf(read);
    if (waiting == m_waiting.end() || card.isEmpty())
        return false;
    const auto result = waiting->second.results.find(exercise);
    if (result == waiting->second.results.end())
        return false;
    if (waiting->second.entry.IsCleaned())
        return waiting->second.entry.IsEarlierReads(exercise);
    return m_settled.Holds(card, *result) || HeldByEarlierRead(card, waiting->second, *result);
}

// A waiting read of the card kept before this one and since the card's last
// clean-up, with the same results at the same place.
bool CardResultOwners::HeldByEarlierRead(const QString &card, const WaitingCardRead &read,
                                         const SettledCardResults::Result &result) const
{
    const WaitingCardReads::Run reads = m_waiting.ReadsOf(card);
    return std::any_of(reads.begin(), reads.end(), [&](const auto &other) {
        const WaitingCardRead &earlier = other.second;
        const auto held = earlier.results.find(result.first);
        return &earlier != &read && !earlier.entry.IsCleaned() && held != earlier.results.end()
            && held->second == result.second && earlier.KeptBefore(read);
    });
}

// A read cleaned meanwhile sent nothing the card still holds.
bool CardResultOwners::NoteConfirmed(const QString &read, int exercise)
{
    const auto waiting = m_waiting.find(read);
    const QString card = CardResultEntry::CardOf(read);
    if (waiting == m_waiting.end() || card.isEmpty() || waiting->second.entry.IsCleaned())
        return true;
    const auto result = waiting->second.results.find(exercise);
    return result == waiting->second.results.end() || m_settled.Add(card, {*result});
}

// The results of an earlier read that still waits stay out: that read would
// take them for sent.
bool CardResultOwners::NoteSettled(const QString &read, const CardResultEntry &last)
{
    const auto waiting = m_waiting.find(read);
    const QString card = CardResultEntry::CardOf(read);
    if (waiting == m_waiting.end() || card.isEmpty() || last.IsCleaned())
        return true;
    SettledCardResults::Results owned;
    for (const SettledCardResults::Result result : waiting->second.results) {
        if (!HeldByEarlierRead(card, waiting->second, result))
            owned.insert(result);
    }
    return m_settled.Add(card, owned);
}

// The read's own confirmations are no earlier read's.
std::map<QString, std::vector<int>> CardResultOwners::EarlierReadsOfCard(const QString &card) const
{
    std::map<QString, std::vector<int>> earlier;
    if (card.isEmpty())
        return earlier;
    for (const auto &[id, read] : m_waiting.ReadsOf(card)) {
        if (read.entry.IsCleaned())
            continue;
        std::vector<int> &exercises = earlier[id];
        for (const auto &[exercise, digest] : read.results) {
            if (!read.entry.IsConfirmed(exercise) && IsSentOrEarlierReads(id, exercise))
                exercises.push_back(exercise);
        }
    }
    return earlier;
}

// A read cleaned since tells what is its own by its entry, and needs the
// card's record no more; but one whose file does not hold the clean-up yet
// would be found uncleaned by a restart, and keeps what it needs of the
// record until the next look at the card after its file holds it.
void CardResultOwners::NoteCardHolds(const QString &card, const ExerciseResultDigests &onTheCard)
{
    if (card.isEmpty())
        return;
    SettledCardResults::Results kept(onTheCard.begin(), onTheCard.end());
    for (const auto &[id, read] : m_waiting.ReadsOf(card)) {
        if (!read.entry.IsCleaned() || read.cleanUpUnwritten)
            kept.insert(read.results.begin(), read.results.end());
    }
    m_settled.KeepOnly(card, kept);
}

}
