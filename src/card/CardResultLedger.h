#pragma once

#include "CardReaders.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace kiosk {

// What the server confirmed of each card read held in the durable outbox, so
// that no card result is lost and none is booked twice. Uploads ask it before
// sending an exercise and tell it every outcome; the outbox installs it.
// Without one installed every exercise counts as unconfirmed and nothing is
// remembered.
// One exercise's upload as it goes to the server.
struct PlannedUpload
{
    int exerciseIndex = 0;
    QString path;    // below "mach-api/visits_activities/"
    QByteArray body; // JSON
};

class CardResultLedger
{
public:
    virtual ~CardResultLedger() = default;

    // True when the server answered 2xx to this exercise of this read.
    virtual bool IsConfirmed(const QString &outboxEntry, int exerciseIndex) = 0;
    // The server answered 2xx to this exercise.
    virtual void Confirm(const QString &outboxEntry, int exerciseIndex) = 0;
    // The read's results cannot go anywhere (no card user, a closed last
    // visit, no matching exercise, ...); they stay in the outbox, marked so.
    virtual void MarkDropped(const QString &outboxEntry, const QString &reason) = 0;
    // Every sendable exercise of the read is confirmed (the visit ended).
    virtual void MarkDone(const QString &outboxEntry) = 0;
    // One exercise's results cannot go anywhere (no matching exercise, one
    // not performed, one the upload marks sent without a request); the rest
    // of the read goes on.
    virtual void MarkExerciseDropped(const QString &, int, const QString &) {}
    // The request that will carry this exercise, noted before it is sent, so
    // that it can be sent again after a failure or a restart.
    virtual void PlanUpload(const QString &, int, const QString &, const QByteArray &) {}

    // Reads still waiting for the server, oldest first.
    virtual QStringList PendingEntries() { return {}; }
    // The planned uploads of a read the server has not confirmed.
    virtual std::vector<PlannedUpload> UnconfirmedUploads(const QString &) { return {}; }
    // Whether the read's uploads were planned; a read cut short before that
    // has to be merged again.
    virtual bool IsPlanned(const QString &) { return false; }
    // The read an entry holds, as the reader's snapshot gave it.
    virtual std::optional<ReadCardSnapshot> Read(const QString &) const { return std::nullopt; }

    static CardResultLedger *Get();
    static void Set(CardResultLedger *ledger);
};

}
