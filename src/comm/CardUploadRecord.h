#pragma once

#include <QByteArray>
#include <QString>

namespace kiosk {

// What the server has confirmed of the uploads of one card read, kept by
// whoever holds the read durably, so that the card-user chain neither loses
// a result nor books one twice. Exercises are numbered by their place among
// the read's results, in card order.
class CardUploadRecord
{
public:
    virtual ~CardUploadRecord() = default;

    // The server answered 2xx to this exercise's upload once already.
    virtual bool IsConfirmed(int exercise) = 0;
    virtual void Confirm(int exercise) = 0;
    // The read's results can go nowhere (the card has no user on the server,
    // the user has no visit, no exercise matches).
    virtual void MarkDropped(const QString &reason) = 0;
    // Everything the read had to send is confirmed.
    virtual void MarkDone() = 0;
    // The request that will carry this exercise, noted before it is sent, so
    // that a read cut short goes on from its requests instead of a new merge.
    virtual void PlanUpload(int, const QString &, const QByteArray &) {}
    // Names the read durably; two records with one non-empty id are one read.
    virtual QString ReadId() const { return {}; }
};

}
