#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

class webTrProgActivity;

namespace kiosk {

// One exercise's upload as it goes to the server.
struct PlannedUpload
{
    int exerciseIndex = 0;
    QString path;    // below "mach-api/visits_activities/"
    QByteArray body; // JSON
};

// The visit a read's results belong to, as the server named it when the
// kiosk learnt it: a read taken up again goes there, whatever visit is its
// owner's last by then. With id 0 it names only the owner and her server.
// Noted at the read for the home screen's stay, it says what was known then
// and settles nothing: whose read it is is settled by the card's record.
struct ReadVisit
{
    int id = 0;
    int member = 0;     // whose visit it is
    QString server;     // the host it is on; empty when not known
    bool ended = false; // the kiosk sent its end, or the stay had ended it at the read
    // The home screen's stay at the read; false once the note names the
    // read's owner, and in every note of an older kiosk.
    bool atRead = false;
    // The read was kept by an older kiosk, which numbered no reads: there a
    // note without atRead may be the home screen's stay at the read as well
    // as the member of its card login. Read from the file, never written.
    bool keptByOlderKiosk = false;

    // An older kiosk's note of another member than the card names
    // (`cardMember`, 0: nobody): the home screen's stay at the read, or the
    // member who logged in by the card, given on to her. Only the card's
    // record tells which.
    bool IsOlderNoteOfAnother(int cardMember) const
    {
        return keptByOlderKiosk && !atRead && cardMember > 0 && cardMember != member;
    }
    // Whether the note settles whose read it is, and on which server, for a
    // read of a card that names `cardMember`.
    bool SettlesOwner(int cardMember) const
    {
        return !atRead && !IsOlderNoteOfAnother(cardMember) && member > 0 && !server.isEmpty();
    }
};

// How a read reaches the card-user chain: read just now on the home screen,
// or taken up again from the outbox (after a restart, a failed look-up).
enum class CardReadRoad { JustRead, TakenUpAgain };

// The upload of a visit exercise's card results, numbered as the read's
// exercise `exercise`.
PlannedUpload PlannedUploadOf(const webTrProgActivity &activity, int exercise, int visitId);

// What the server has confirmed of the uploads of one card read, kept by
// whoever holds the read durably, so that the card-user chain neither loses
// a result nor books one twice. Exercises are numbered by their place among
// the read's results, in card order. Every change reports whether it was
// stored.
class CardUploadRecord
{
public:
    virtual ~CardUploadRecord() = default;

    // The read has nothing to send of this exercise: the server answered 2xx
    // to its upload once already, or its results belong to an earlier read of
    // the card, which sent them, waits with them or gave them up.
    virtual bool IsSentOrEarlierReads(int exercise) = 0;
    [[nodiscard]] virtual bool Confirm(int exercise) = 0;
    // The read's results can go nowhere (the card has no user on the server,
    // the user has no visit, no exercise matches).
    [[nodiscard]] virtual bool MarkDropped(const QString &reason) = 0;
    // One exercise's results go nowhere, for `reason`, noted in the read's
    // file ("exercise N: reason") and told once; the rest of the read goes on.
    [[nodiscard]] virtual bool MarkExerciseDropped(int exercise, const QString &reason) = 0;
    // Everything the read had to send is confirmed.
    [[nodiscard]] virtual bool MarkDone() = 0;
    // Every request that will carry the read's results and the server (host)
    // they go to, noted in one step before the first is sent, so that a read
    // cut short goes on from its requests instead of a new merge. False when
    // they could not be noted: then none of them may be sent; the keeper
    // holds them until it can note them, and puts the read off meanwhile.
    [[nodiscard]] virtual bool PlanUploads(const std::vector<PlannedUpload> &, const QString &) { return true; }
    // An upload (exercise -1: a look-up of the read) failed with this HTTP
    // status, 0 when the server did not answer.
    virtual void UploadFailed(int, int) {}
    // Names the read durably; two records with one non-empty id are one read.
    virtual QString ReadId() const { return {}; }
    // When the card was read on the clock of `server` (ms since the epoch,
    // UTC), as that server's Dates and the kiosk's steady clock measured it;
    // nothing while no Date of that server tells it. A moment measured is
    // written by the keeper at once: the steady clock's moment of the read
    // is gone with this run.
    virtual std::optional<qint64> KeepReadOnServerMs(const QString & /*server*/) { return std::nullopt; }
    // The visit noted for the read: the home screen stay's at the read, or
    // its owner's once a try settled whose read it is (with id 0 until her
    // visit of the read is known). Whose read it is follows from this and
    // CardMember, so every kind of record says both.
    virtual std::optional<ReadVisit> Visit() const = 0;
    // Names the read's visit, with whether the kiosk sends its end now; the
    // same visit named again keeps what was noted of its end. False when it
    // could not be written: a later try trusts what is noted, so nothing may
    // go on from a note that is not there.
    [[nodiscard]] virtual bool NoteVisit(const ReadVisit &) = 0;
    // The member id the card carried at the read; 0 when it named none.
    virtual int CardMember() const = 0;
    // Something staff should know of the read, told once.
    virtual void Tell(const QString & /*note*/) {}
    // The server answered, but the read cannot go on now (an answer that
    // cannot be read, its visit not found within the pages the kiosk asks
    // for): it is tried again after a wait, and `reason` is told once.
    virtual void PutOff(const QString & /*reason*/) {}
};

}
