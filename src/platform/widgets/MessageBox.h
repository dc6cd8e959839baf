#pragma once

#include <QString>
#include <functional>

namespace kiosk::MessageBox {

enum class Kind { Information, Error, Question };

// Answers a message box: returns true for OK / Yes. Tests replace it so that no
// platform dialog waits for a click.
using Handler = std::function<bool(Kind kind, const QString &caption, const QString &text)>;

// The platform message box with one OK button.
void Show(const QString &text);
// The application's error display for an error that escaped an event handler.
void ShowError(const QString &text);
// Yes / No with a question icon, No as default; true for Yes.
bool AskYesNo(const QString &caption, const QString &text);

// Installs a handler in place of the platform dialogs; an empty one restores them.
void SetHandler(Handler handler);

}
