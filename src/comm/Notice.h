#pragma once

#include <QString>

namespace kiosk {

// What the core code (server communication, card writing) tells the member, on
// the shared error form.
// The user interface sets the real form at start-up; until then, and in tests
// that set nothing, messages go nowhere.
class Notice
{
public:
    virtual ~Notice() = default;

    // Shows the text without the dimmed backdrop for 30 seconds; a later call
    // while it shows replaces the text, and the 30 seconds keep running.
    virtual void ShowMessageText(const QString &text) = 0;
    // Hides the form at once (takes down a please-wait text).
    virtual void Close() = 0;
    // The answer to one kind of request, shown as ShowMessageText. It is about
    // the screen that sent the request, which takes it down with
    // CloseRequestOutcome when the member leaves that screen; a notice shown
    // since stays.
    virtual void ShowRequestOutcome(int requestKind, const QString &text) = 0;
    virtual void CloseRequestOutcome(int requestKind) = 0;
    // Shows the text modally over the dimmed backdrop and returns when the
    // form has closed (by itself after 10 seconds).
    virtual void ShowModalMessage(const QString &text) = 0;

    static Notice &Get();
    // The notice stays owned by the caller; null returns to the silent one.
    static void Set(Notice *notice);
};

}
