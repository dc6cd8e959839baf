/*
 * Applies on-screen keys to a line edit by rewriting its whole text, and bounds physical typing
 * with a validator.
 */
#include "KeyboardEditing.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

namespace kiosk {

namespace {

int caretOf(const QLineEdit &edit)
{
    // The cursor may stand at either end of a selection, so the start is asked for.
    return edit.hasSelectedText() ? edit.selectionStart() : edit.cursorPosition();
}

void replaceText(QLineEdit &edit, const QString &text, int caret)
{
    edit.setText(text);
    // Comes after setText, which moves the cursor to the end of the text.
    edit.setCursorPosition(caret);
}

}

bool TypeOnScreenKey(QLineEdit &edit, const QString &key)
{
    if (key == QLatin1String("KE_Enter") || key == QLatin1String("KE_Tab") || key == QLatin1String("KE_Caps"))
        return false;
    QString text = edit.text();
    const int caret = caretOf(edit);
    if (key == QLatin1String("KE_Back")) {
        // At the start there is nothing before the caret to delete.
        if (caret > 0)
            replaceText(edit, text.remove(caret - 1, 1), caret - 1);
        return true;
    }
    const QString typed = key == QLatin1String("KE_Space") ? QStringLiteral(" ") : key;
    // Key "x" in "abcd" at caret 2 gives "abxcd" with the caret at 3.
    replaceText(edit, text.insert(caret, typed), caret + int(typed.size()));
    return true;
}

void LimitTypedLength(QLineEdit &edit, int maxLength)
{
    // A validator judges typed and pasted text only; setText is not validated.
    const QRegularExpression upToMax(QStringLiteral(".{0,%1}").arg(maxLength),
                                     QRegularExpression::DotMatchesEverythingOption);
    // The field is the validator's parent, so it deletes it with itself.
    edit.setValidator(new QRegularExpressionValidator(upToMax, &edit));
}

}
