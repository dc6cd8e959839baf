/*
 * Holds one unowned, unlocked pointer; call Set(nullptr) before destroying the installed readers.
 */
#include "CardReaders.h"

namespace kiosk {

namespace {
CardReaders *installed = nullptr;
}

CardReaders *CardReaders::Get()
{
    return installed;
}

void CardReaders::Set(CardReaders *readers)
{
    installed = readers;
}

}
