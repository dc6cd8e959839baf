#pragma once

#include "platform/WindowMessageIds.h"

#include <QString>

namespace kiosk {

// The states and substates the card readers report (the codes of the tables below).
namespace CardState {
constexpr int kCardInReader = 0;
constexpr int kNoCard = 1;
constexpr int kNotResponding = 2;
constexpr int kNotKnown = 3;
constexpr int kWriting = 4;
constexpr int kReadingHeader = 5;
constexpr int kWritten = 7;
constexpr int kWriteFailed = 8;
constexpr int kNumberRead = 9;
constexpr int kReadFailed = 10;
constexpr int kHeaderRead = 11;
constexpr int kCleaningUp = 12;
constexpr int kCleanUpFailed = 13;
constexpr int kInitializing = 16;
constexpr int kCardIsRead = 17;
}
namespace CardSubState {
constexpr int kNone = 0;
constexpr int kNoDevice = 6;
constexpr int kNoDriver = 7;
}

// The fixed English texts of the card readers' states and substates. Screens
// compare them literally, so they are part of the interface and never
// translated.
enum class CardReaderKind {
    SmartCard, // contact reader: states 0 to 17
    Rfid,      // RFID reader: states 0 to 16
};

// The text of a reader state; empty outside the reader's table.
QString CardStateText(int state, CardReaderKind reader);
// The text of a substate (0 to 7); empty outside the table.
QString CardSubStateText(int subState);
// The status text of a reader message: the substate's text when the substate
// is not 0, else the state's text.
QString CardStatusText(int state, int subState, CardReaderKind reader);

}
