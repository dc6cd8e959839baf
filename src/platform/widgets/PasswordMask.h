#pragma once

class QWidget;

namespace kiosk {

// Every password field of the form shows "#" for each character typed.
// QLineEdit has no setting for the character, and the style sheet property
// for it is lost as soon as the application has a style sheet of its own (the
// hint window sets one), so each field gets a style that answers the question.
void MaskPasswordFields(QWidget &form);

}
