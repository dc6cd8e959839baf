#pragma once

#include <QString>

// The loaded translation: one language file held as text, answering lookups by
// section (a form's name or a fixed section) and key (a control's name or a
// message key such as "_PLEASE_WAIT").
class TextCtrl
{
public:
    TextCtrl() = delete;

    // The process-wide translation text (empty before the first load).
    static QString &GetTranslationText();

    // Replaces text with the file's content. Throws kiosk::KioskError
    // "Not a proper VEK xml file!" when the file cannot be read or lacks the
    // marker; the text then keeps what it held before.
    static bool LoadTranslationFile(QString &text, const QString &path);

    // The text between "<key>" and "</key>" inside the section; empty when the
    // key is missing. Throws kiosk::KioskError when the section is missing.
    static void GetControlText(QString &result, const QString &text, const QString &section,
                               const QString &key);

    // Shorthand for GetControlText over the loaded translation.
    static QString Text(const QString &section, const QString &key);
};
