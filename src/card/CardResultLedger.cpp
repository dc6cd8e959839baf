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

}
