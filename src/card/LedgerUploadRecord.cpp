#include "LedgerUploadRecord.h"

#include "CardResultLedger.h"

namespace kiosk {

bool LedgerUploadRecord::IsConfirmed(int exercise)
{
    CardResultLedger *ledger = CardResultLedger::Get();
    return ledger != nullptr && ledger->IsConfirmed(m_entry, exercise);
}

void LedgerUploadRecord::Confirm(int exercise)
{
    if (CardResultLedger *ledger = CardResultLedger::Get())
        ledger->Confirm(m_entry, exercise);
}

void LedgerUploadRecord::MarkDropped(const QString &reason)
{
    if (CardResultLedger *ledger = CardResultLedger::Get())
        ledger->MarkDropped(m_entry, reason);
}

void LedgerUploadRecord::MarkDone()
{
    if (CardResultLedger *ledger = CardResultLedger::Get())
        ledger->MarkDone(m_entry);
}

void LedgerUploadRecord::PlanUpload(int exercise, const QString &path, const QByteArray &body)
{
    if (CardResultLedger *ledger = CardResultLedger::Get())
        ledger->PlanUpload(m_entry, exercise, path, body);
}

}
