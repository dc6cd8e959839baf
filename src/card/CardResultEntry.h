#pragma once

#include "CardReaders.h"
#include "SettledCardResults.h"
#include "comm/CardUploadRecord.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

namespace kiosk {

// Every request that will carry a read's results, and the server they go to.
struct CardResultPlan
{
    std::vector<PlannedUpload> uploads;
    QString server;
};

// One card read as the outbox keeps it in its file: the card's image, its
// serial and member, its number in the outbox's count of the reads it kept,
// what became of it ("pending", "done", "dropped"), what the server confirmed
// or refused, what went nowhere, the plan of its uploads, the visit it
// belongs to, its moment on each server's clock and whether its card was
// cleaned since. The list "dropped" says why of each result given up; one
// note of it is no drop: "exercise N: results of an earlier read of its
// card", written at a clean-up of the card while the read waits, says the
// exercise's results on this read are an earlier read's (sent, waiting or
// given up there), so this read has nothing of its own to send of it and
// nothing to tell staff.
// A value: it reads and changes the stored shape and nothing else; the
// outbox decides when it is written. The shape is the file format, so
// entries written by any earlier kiosk still read: one it cannot use answers
// every question as an entry that holds nothing. A key it does not know is
// left alone and kept through every change, so a kiosk reads the entries of
// a later one as it reads its own.
class CardResultEntry
{
public:
    // An entry that holds nothing (an entry id with no file).
    CardResultEntry() = default;
    // A new read, waiting; keptNumber: its number in the outbox's count of
    // the reads it kept; readOnServers: its moment on each server's clock
    // known at the read (ms since the epoch), by server address.
    static CardResultEntry OfRead(const QByteArray &image, const QString &serial, const QString &memberId,
                                  qint64 keptNumber, const QString &readUtc,
                                  const std::map<QString, qint64> &readOnServers);
    // The entry stored bytes hold; nothing when they hold no JSON object.
    static std::optional<CardResultEntry> FromStored(const QByteArray &stored);
    // The entry a file holds; nothing when there is no such file or it holds
    // no JSON object.
    static std::optional<CardResultEntry> FromFile(const QString &path);
    QByteArray Stored() const;

    // The same results read again give the same id: the card's number and a
    // digest of everything after the header, which the clean-up alone changes.
    static QString IdOf(const QByteArray &image, const QString &serial);
    // Entry ids become file names, so only letters, digits and "-" pass.
    static bool IsId(const QString &id);
    // The card's number in an entry id; empty when its card gave none (such
    // ids share one card part).
    static QString CardOf(const QString &id);

    // A known state and a read to give back: an entry the outbox can work with.
    bool IsSound() const;
    QString State() const;
    bool IsPending() const;
    bool IsDone() const;
    bool IsDropped() const;
    QString Serial() const;
    // The kiosk's wall-clock moment of the read (UTC text), oldest first when sorted.
    QString ReadMoment() const;
    // The read's number in the outbox's count of the reads it kept (a whole
    // number, 0 or more); nothing in an entry an older kiosk wrote, which
    // counted none.
    std::optional<qint64> KeptNumber() const;
    ExerciseResultDigests ResultDigests() const;
    static ExerciseResultDigests ResultDigestsOf(const QByteArray &image);
    std::optional<ReadCardSnapshot> Snapshot(const QString &id) const;

    bool IsConfirmed(int exerciseIndex) const;
    void Confirm(int exerciseIndex);
    void Refuse(int exerciseIndex, int httpStatus);
    bool WasRefused() const;
    void DropExercise(int exerciseIndex, const QString &reason);
    void Drop(const QString &reason);
    // Done, or dropped when the server refused part of it: it did not reach
    // the server whole.
    void MarkDone();
    QStringList DropNotes() const;
    // The notes added since `before` that give results up: of the whole read,
    // or of an exercise the card holds results of (not one merely not
    // performed, nor one an earlier read of the card holds).
    QStringList ResultsGivenUpSince(const CardResultEntry &before) const;

    void Plan(const CardResultPlan &plan);
    bool IsPlanned() const;
    QString Server() const;
    // The server the read waits for: the one its uploads go to, else the one
    // its visit is on; empty while neither is known.
    QString ServerWaitedFor() const;
    // Planned uploads the server has neither confirmed nor refused.
    std::vector<PlannedUpload> UnconfirmedUploads() const;
    // Leaves out of the plan every upload that names no exercise of the
    // read's card (only a damaged file holds one): its answer would confirm
    // nothing. How many it left out.
    int LeaveOutStrayUploads();

    // The visit noted for the read, said to be an older kiosk's when the
    // entry has no kept number.
    std::optional<ReadVisit> Visit() const;
    // False when it would change nothing: a visit already noted costs no write.
    bool NoteVisit(const ReadVisit &visit);
    bool NoteVisitEnded();

    // The read's moment on the clock of `server`, as kept.
    std::optional<qint64> ReadOnServerMs(const QString &server) const;
    // Whether the clock of a server both entries hold the read's moment on
    // shows this read before `other`'s; false when they know no server alike.
    bool ReadBeforeOnAServersClock(const CardResultEntry &other) const;
    void KeepReadOnServerMs(const QString &server, qint64 readOnServerMs);

    // Whether the card gave its results up after the read was kept (its own
    // clean-up, or one of a later read of the card).
    void NoteCleanUp(bool cleaned);
    bool IsCleaned() const;
    // The results of the exercise belong to an earlier read of the card: noted
    // when the card is cleaned while the read waits, as nothing on the card
    // tells it then. A note of the dropped list: not a result this read gave up.
    void NoteEarlierReads(int exerciseIndex);
    bool IsEarlierReads(int exerciseIndex) const;
    // A done read whose card may still hold its results: the clean-up failed,
    // or never came (the kiosk stopped first), or the card's type keeps them.
    bool MayBeOnItsCard() const;
    // What names the read on its card and nothing more (no results).
    CardResultEntry UncleanedRecord() const;

private:
    using Json = nlohmann::ordered_json;
    explicit CardResultEntry(Json stored) : m_stored(std::move(stored)) {}
    QString Text(const char *key) const;
    QByteArray Image() const;
    static int ExerciseCountOf(const QByteArray &image);

    Json m_stored = Json::object();
};

}
