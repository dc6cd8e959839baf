/*
 * Holds the pointer to the installed ledger, which it does not own, and cuts an entry id to its
 * digest part.
 */
#include "CardResultLedger.h"

namespace kiosk {

namespace {
CardResultLedger *installedLedger = nullptr;
}

CardResultLedger *CardResultLedger::Get()
{
    return installedLedger;
}

void CardResultLedger::Set(CardResultLedger *ledger)
{
    installedLedger = ledger;
}

QString DigestPartOf(const QString &entryId)
{
    return entryId.contains(QLatin1Char('-')) ? entryId.section(QLatin1Char('-'), -1) : QString();
}

}
