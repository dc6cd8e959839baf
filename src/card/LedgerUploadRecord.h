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

    bool IsConfirmed(int exercise) override;
    void Confirm(int exercise) override;
    void MarkDropped(const QString &reason) override;
    void MarkDone() override;
    void PlanUpload(int exercise, const QString &path, const QByteArray &body) override;
    QString ReadId() const override { return m_entry; }

private:
    QString m_entry;
};

}
