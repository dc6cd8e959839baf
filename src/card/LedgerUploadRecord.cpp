/*
 * Forwards each question or note about one card read to the installed result ledger, with the
 * read's outbox entry as the key. Calls that return an answer go through Ask, which supplies a
 * fallback when no ledger is installed; calls without an answer then do nothing. The ledger is
 * looked up afresh on each call, so no pointer to it is kept here.
 */
#include "LedgerUploadRecord.h"

#include "CardResultLedger.h"

namespace kiosk {

namespace {

// What the installed ledger answers; without one, what the fallback says.
template<class Call, class Result>
Result Ask(Call &&call, Result fallback)
{
    CardResultLedger *ledger = CardResultLedger::Get();
    // Result is deduced from the fallback alone, so callers spell out an empty std::optional of
    // the right type; std::nullopt would not do.
    return ledger != nullptr ? call(*ledger) : fallback;
}

}

bool LedgerUploadRecord::IsSentOrEarlierReads(int exercise)
{
    // False without a ledger, so the exercise does not pass for one already sent.
    return Ask([&](CardResultLedger &l) { return l.IsSentOrEarlierReads(m_entry, exercise); }, false);
}

bool LedgerUploadRecord::Confirm(int exercise)
{
    // True without a ledger: having nowhere to keep the note does not count as a failure. The
    // marking and planning calls below answer alike.
    return Ask([&](CardResultLedger &l) { return l.Confirm(m_entry, exercise); }, true);
}

bool LedgerUploadRecord::MarkDropped(const QString &reason)
{
    return Ask([&](CardResultLedger &l) { return l.MarkDropped(m_entry, reason); }, true);
}

bool LedgerUploadRecord::MarkExerciseDropped(int exercise, const QString &reason)
{
    return Ask([&](CardResultLedger &l) { return l.MarkExerciseDropped(m_entry, exercise, reason); }, true);
}

bool LedgerUploadRecord::MarkDone()
{
    return Ask([&](CardResultLedger &l) { return l.MarkDone(m_entry); }, true);
}

bool LedgerUploadRecord::PlanUploads(const std::vector<PlannedUpload> &uploads, const QString &server)
{
    return Ask([&](CardResultLedger &l) { return l.PlanUploads(m_entry, uploads, server); }, true);
}

std::optional<qint64> LedgerUploadRecord::KeepReadOnServerMs(const QString &server)
{
    return Ask([&](CardResultLedger &l) { return l.KeepReadOnServerMs(m_entry, server); }, std::optional<qint64>());
}

std::optional<ReadVisit> LedgerUploadRecord::Visit() const
{
    return Ask([&](CardResultLedger &l) { return l.Visit(m_entry); }, std::optional<ReadVisit>());
}

bool LedgerUploadRecord::NoteVisit(const ReadVisit &visit)
{
    return Ask([&](CardResultLedger &l) { return l.NoteVisit(m_entry, visit); }, true);
}

int LedgerUploadRecord::CardMember() const
{
    const std::optional<ReadCardSnapshot> read =
        Ask([&](CardResultLedger &l) { return l.Read(m_entry); }, std::optional<ReadCardSnapshot>());
    // Stays false when there is no read. Text that is no int or not above zero also gives 0:
    // "1234" gives 1234, while "", "12a", "-5" and "3000000000" (too large for int) give 0.
    bool isNumber = false;
    const int member = read ? read->memberIdText.toInt(&isNumber) : 0;
    return isNumber && member > 0 ? member : 0;
}

void LedgerUploadRecord::Tell(const QString &note)
{
    if (CardResultLedger *ledger = CardResultLedger::Get())
        ledger->Tell(m_entry, note);
}

void LedgerUploadRecord::PutOff(const QString &reason)
{
    if (CardResultLedger *ledger = CardResultLedger::Get())
        ledger->PutOff(m_entry, reason);
}

void LedgerUploadRecord::UploadFailed(int exercise, int httpStatus)
{
    if (CardResultLedger *ledger = CardResultLedger::Get())
        ledger->UploadFailed(m_entry, exercise, httpStatus);
}

}
