#include "CardStatus.h"

#include <array>

namespace kiosk {

namespace {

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
constexpr int kRfidStateCount = 17;

template<std::size_t N>
QString textAt(const std::array<const char *, N> &table, int index, int count)
{
    if (index < 0 || index >= count)
        return {};
    return QString::fromLatin1(table[static_cast<std::size_t>(index)]);
}

}

QString CardStateText(int state, CardReaderKind reader)
{
    const int count = reader == CardReaderKind::Rfid ? kRfidStateCount : int(kStateTexts.size());
    return textAt(kStateTexts, state, count);
}

QString CardSubStateText(int subState)
{
    return textAt(kSubStateTexts, subState, int(kSubStateTexts.size()));
}

QString CardStatusText(int state, int subState, CardReaderKind reader)
{
    return subState != 0 ? CardSubStateText(subState) : CardStateText(state, reader);
}

}
