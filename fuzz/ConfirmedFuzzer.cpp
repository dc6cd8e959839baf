// libFuzzer target over the card-result folder's files and what a card's
// settled results are read from: the first byte chooses. 3 of every 4, the
// rest is a card-result entry's file as an earlier kiosk (or a write a kill
// stopped, or a hand) left it: every question it answers and every change it
// takes, and one that reads reads back the same once written again; its
// plan, rid of uploads that name no exercise of its card, names none, and
// stays a plan if it was one; its number in the outbox's count of kept
// reads, if any, is 0 or more and reads back the same; the visit (or owner
// with no visit) it notes, noted again, changes nothing; no server's clock
// shows it read before itself; a note that an
// exercise's results are an earlier read's is never a result given up. Of the others, even: the rest is a card's record of settled results
// as an earlier kiosk (or a write a kill stopped, or a hand) left it; a record
// that reads reads back the same once written again. Odd, the rest is a card
// image (as a machine may leave it) whose exercises' results are digested,
// once as given and once laid over a 16 KB image: each digest names an entry
// of the card's table and is 32 hex digits.
//
// A sanitizer report, a leak or a broken promise above is a finding.

#include "card/CardImage.h"
#include "card/CardResultEntry.h"
#include "card/SettledCardResults.h"

#include <QByteArray>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>

namespace {

void ReadRecord(std::span<const std::uint8_t> bytes)
{
    using kiosk::SettledCardResults;
    const auto read =
        SettledCardResults::ParseRecord(QByteArray(reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size())));
    if (read && SettledCardResults::ParseRecord(SettledCardResults::RecordBytes(*read)) != read)
        std::abort();
}

void ReadEntry(std::span<const std::uint8_t> bytes)
{
    using kiosk::CardResultEntry;
    const QByteArray stored(reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size()));
    const std::optional<CardResultEntry> read = CardResultEntry::FromStored(stored);
    if (!read)
        return;
    const QString server = QStringLiteral("gym.example");
    if (CardResultEntry::FromStored(read->Stored())->Stored() != read->Stored())
        std::abort();
    (void)read->Snapshot(QStringLiteral("id"));
    (void)read->ResultDigests();
    (void)read->UnconfirmedUploads();
    (void)read->IsPlanned();
    (void)read->MayBeOnItsCard();
    (void)read->ServerWaitedFor();
    (void)read->ReadOnServerMs(server);
    (void)read->IsCleaned();
    (void)read->IsEarlierReads(1);
    const std::optional<qint64> number = read->KeptNumber();
    if ((number && *number < 0) || CardResultEntry::FromStored(read->Stored())->KeptNumber() != number)
        std::abort();
    if (const std::optional<kiosk::ReadVisit> visit = read->Visit()) {
        CardResultEntry again = *read;
        if (again.NoteVisit(*visit) || visit->keptByOlderKiosk == number.has_value())
            std::abort();
    }
    CardResultEntry changed = *read;
    changed.Confirm(1);
    changed.Refuse(2, 404);
    changed.DropExercise(3, QStringLiteral("not performed"));
    changed.NoteEarlierReads(4);
    changed.NoteVisit({7, 8, server, false});
    changed.NoteVisitEnded();
    changed.KeepReadOnServerMs(server, 1);
    changed.Plan({{{1, QStringLiteral("1/"), "{}"}}, server});
    changed.NoteCleanUp(true);
    changed.MarkDone();
    const QString earlierReads = QStringLiteral("exercise 4: results of an earlier read of its card");
    if (!changed.IsEarlierReads(4) || changed.ResultsGivenUpSince(*read).contains(earlierReads))
        std::abort();
    if (read->ReadBeforeOnAServersClock(*read) || changed.ReadBeforeOnAServersClock(changed))
        std::abort();
    (void)read->ReadBeforeOnAServersClock(changed);
    (void)changed.ReadBeforeOnAServersClock(*read);
    CardResultEntry mended = *read;
    const int strays = mended.LeaveOutStrayUploads();
    const std::optional<kiosk::ReadCardSnapshot> card = mended.Snapshot(QStringLiteral("id"));
    for (const kiosk::PlannedUpload &upload : mended.UnconfirmedUploads()) {
        if (upload.exerciseIndex < 0 || (card && upload.exerciseIndex >= card->exerciseCount))
            std::abort();
    }
    if (strays < 0 || mended.LeaveOutStrayUploads() != 0 || mended.IsPlanned() != read->IsPlanned()
        || (strays == 0 && mended.Stored() != read->Stored()))
        std::abort();
    if (!changed.IsConfirmed(1) || changed.Visit()->id != 7 || !changed.ReadOnServerMs(server)
        || !changed.IsPlanned() || !CardResultEntry::FromStored(changed.Stored())
        || !CardResultEntry::FromStored(read->UncleanedRecord().Stored()))
        std::abort();
}

void Digest(std::span<const std::uint8_t> image)
{
    const int exercises = int(kiosk::LoadLe(image, kiosk::CardHeader::kExerciseCount, 1));
    for (const auto &[exercise, digest] : kiosk::DigestExerciseResults(image)) {
        const bool hex = std::all_of(digest.begin(), digest.end(), [](QChar c) {
            return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f');
        });
        if (exercise < 0 || exercise >= exercises || digest.size() != 32 || !hex)
            std::abort();
    }
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::span<const std::uint8_t> rest(data + 1, size - 1);
    if (data[0] % 4 == 3) {
        ReadEntry(rest);
        return 0;
    }
    if (data[0] % 2 == 0) {
        ReadRecord(rest);
        return 0;
    }
    Digest(rest);
    static kiosk::CardImage image;
    image.bytes.fill(0);
    std::copy_n(rest.begin(), std::min(rest.size(), image.bytes.size()), image.bytes.begin());
    Digest(image.bytes);
    return 0;
}
