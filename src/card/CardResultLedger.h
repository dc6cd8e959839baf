#pragma once

#include <QString>

namespace kiosk {

// What the server confirmed of each card read held in the durable outbox, so
// that no card result is lost and none is booked twice. Uploads ask it before
// sending an exercise and tell it every outcome; the outbox installs it.
// Without one installed every exercise counts as unconfirmed and nothing is
// remembered.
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

    static CardResultLedger *Get();
    static void Set(CardResultLedger *ledger);
};

}
