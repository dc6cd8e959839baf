#pragma once

#include "CardReaders.h"
#include "CardResultLedger.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace kiosk {

// The durable outbox of card reads: each read that carries results is kept as
// a file of its own in a private folder (0700, files 0600, each change
// written whole through a temporary file and a rename) from before the card
// gives its program up until the server has confirmed every upload. It
// remembers what the server confirmed, what could go nowhere and the request
// each upload is, so a restart resends exactly what is still missing.
//
// Keep runs on the card reader thread, everything else on the GUI thread;
// they never touch the same entry at the same time, since an entry exists
// for the others only once Keep has returned it.
class CardResultOutbox : public CardResultLedger
{
public:
    // The entries live in folder (created when missing).
    explicit CardResultOutbox(QString folder);

    // Keeps a read: its entry id; an empty id when the card carries no
    // results (nothing to keep); nothing when it could not be stored.
    std::optional<QString> Keep(const QByteArray &image, const QString &serial, const QString &memberId);

    bool IsConfirmed(const QString &outboxEntry, int exerciseIndex) override;
    void Confirm(const QString &outboxEntry, int exerciseIndex) override;
    void MarkDropped(const QString &outboxEntry, const QString &reason) override;
    void MarkExerciseDropped(const QString &outboxEntry, int exerciseIndex, const QString &reason) override;
    void MarkDone(const QString &outboxEntry) override;
    void PlanUpload(const QString &outboxEntry, int exerciseIndex, const QString &path,
                    const QByteArray &body) override;

    // Entries neither done nor dropped, oldest first.
    QStringList PendingEntries() override;
    std::vector<PlannedUpload> UnconfirmedUploads(const QString &outboxEntry) override;
    // The read an entry holds, as the reader's snapshot gave it.
    bool IsPlanned(const QString &outboxEntry) override;
    std::optional<ReadCardSnapshot> Read(const QString &outboxEntry) const override;
    // What became of an entry: "pending", "done" or "dropped"; empty when
    // there is no such entry.
    QString State(const QString &outboxEntry) const;
    // The reasons noted for what could go nowhere.
    QStringList DropNotes(const QString &outboxEntry) const;

private:
    QString PathOf(const QString &outboxEntry) const;

    QString m_folder;
};

}
