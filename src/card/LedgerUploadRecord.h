#pragma once

#include "comm/CardUploadRecord.h"

#include <QString>

namespace kiosk {

// The uploads of one card read as the installed result ledger keeps them:
// without a ledger nothing is remembered and nothing counts as confirmed.
class LedgerUploadRecord : public CardUploadRecord
{
public:
    explicit LedgerUploadRecord(QString outboxEntry) : m_entry(std::move(outboxEntry)) {}

    bool IsSentOrEarlierReads(int exercise) override;
    bool Confirm(int exercise) override;
    bool MarkDropped(const QString &reason) override;
    bool MarkExerciseDropped(int exercise, const QString &reason) override;
    bool MarkDone() override;
    bool PlanUploads(const std::vector<PlannedUpload> &uploads, const QString &server) override;
    void UploadFailed(int exercise, int httpStatus) override;
    QString ReadId() const override { return m_entry; }
    std::optional<qint64> KeepReadOnServerMs(const QString &server) override;
    std::optional<ReadVisit> Visit() const override;
    bool NoteVisit(const ReadVisit &visit) override;
    int CardMember() const override;
    void Tell(const QString &note) override;
    void PutOff(const QString &reason) override;

private:
    QString m_entry;
};

}
