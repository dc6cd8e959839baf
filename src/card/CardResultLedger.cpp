#include "CardResultLedger.h"

namespace kiosk {

namespace {
CardResultLedger *installed = nullptr;
}

CardResultLedger *CardResultLedger::Get()
{
    return installed;
}

void CardResultLedger::Set(CardResultLedger *ledger)
{
    installed = ledger;
}

}
