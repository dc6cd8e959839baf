/*
 * Maps the numeric state and sub-state of a card reader to fixed English texts by their position
 * in a table. A number outside its table gives an empty string.
 */
#include "CardStatus.h"

#include <array>
#include <span>

namespace kiosk {

namespace {

// The position is the state number, so a text inserted or moved here renumbers the ones after it.
constexpr std::array<const char *, 18> kStateTexts = {
    "Card In Reader",
    "No Card in Reader",
    "Card not Responding",
    "Not Known",
    "Writing to Card...",
    "Reading Header Data from Card...",
    "Reading Exercises from Card...",
    "Data Written to Card Successfully",
    "Writing to Card Failed",
    "Exercises Read from Card Successfully",
    "Reading from Card Failed",
    "Header Data Read Successfully",
    "Cleaning up Card...",
    "Cleaning up Card Failed",
    "Cleaning up Public Card Finished Successfully",
    "Cleaning up Private Card Finished Successfully",
    "Initializing Connection...",
    "Card Is Read",
};

constexpr std::array<const char *, 8> kSubStateTexts = {
    "NONE",
    "CheckSum Failed",
    "Connection Not Initialized",
    "Bad Respond",
    "Sending To ComPort Failed",
    "Reading Com Port Failed",
    "No Device Present",
    "No PS/SC driver installed",
};

// The RFID reader never reads a card's content, so its table ends before "Card Is Read".
constexpr std::size_t kRfidStateCount = 17;

QString textAt(std::span<const char *const> table, int index)
{
    if (index < 0 || index >= int(table.size()))
        return {};
    return QString::fromLatin1(table[std::size_t(index)]);
}

}

QString CardStateText(int state, CardReaderKind reader)
{
    const std::span<const char *const> table(kStateTexts);
    // For the RFID reader the table is cut to its first 17 texts, so state 17 gives an empty text
    // there.
    return textAt(reader == CardReaderKind::Rfid ? table.first(kRfidStateCount) : table, state);
}

QString CardSubStateText(int subState)
{
    return textAt(kSubStateTexts, subState);
}

// A sub-state other than 0 hides the state, so "NONE" is never shown from here. Sub-state 8, just
// past the table, gives an empty text and does not fall back to the state's.
QString CardStatusText(int state, int subState, CardReaderKind reader)
{
    return subState != 0 ? CardSubStateText(subState) : CardStateText(state, reader);
}

}
