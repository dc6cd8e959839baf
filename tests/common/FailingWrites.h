#pragma once

#include "card/CardResultOutbox.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace kiosktest {

// The card-result outbox's writes on a disk that fails them as the test says:
// a failed write leaves the file as it was, as a write through a rename does,
// and the others are written as the kiosk writes them. Each way may be set or
// cleared at any moment; a write fails when any of them says so.
struct FailingWrites
{
    // Every write fails, as on a full disk.
    bool full = false;
    // A write whose bytes hold these fails (a plan, one exercise's result).
    QByteArray failHolding;
    // A write whose path holds this fails (an outbox folder of its own).
    QString failUnder;
    // While set, writes go until it has counted down to 0, then fail.
    std::optional<int> leftBeforeFull;

    bool Write(const QString &path, const QByteArray &bytes);
    // The outbox's writer, writing through this object, which outlives the outbox.
    kiosk::CardResultOutbox::Writer Writer()
    {
        return [this](const QString &path, const QByteArray &bytes) { return Write(path, bytes); };
    }
};

}
