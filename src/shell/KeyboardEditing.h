#pragma once

#include <QString>

class QLineEdit;

namespace kiosk {

// The on-screen keyboard's edits of a text field, at the field's caret (the
// selection start; a selection is never replaced): "KE_Back" removes the
// character before the caret, "KE_Space" inserts a blank and any other text
// that is not a key name is inserted as it is; the caret follows. The text is
// replaced as a whole, so a field's maxLength would cut it: limits meant for a
// physical keyboard belong in LimitTypedLength.
// Returns false, changing nothing, for "KE_Enter", "KE_Tab" and "KE_Caps",
// which the keyboard's owner acts on.
bool TypeOnScreenKey(QLineEdit &edit, const QString &key);

// Limits what a physical keyboard (or a paste) can type into the field to
// maxLength characters; the on-screen keys are not limited.
void LimitTypedLength(QLineEdit &edit, int maxLength);

}
