#pragma once

#include "platform/VclTimer.h"
#include "platform/widgets/KioskForm.h"

#include <memory>

namespace Ui {
class ErrorFrm;
}
namespace kiosk {
class Backdrop;
}

// The message form: a text in a speech bubble that closes itself after a
// countdown. Its show operations differ in countdown, modality, the dimmed
// backdrop behind it, the lock against taps and Enter, and which of its
// pictures show (OK tick, yes tick, no cross); it also asks yes/no questions.
class TErrorFrm : public kiosk::KioskForm
{
    Q_OBJECT
public:
    explicit TErrorFrm(QWidget *owner = nullptr);
    ~TErrorFrm() override;

    // Shows the text modally over the backdrop and returns when the form
    // closes (10 s). The title, button text and numbers are not shown.
    void ShowModalMessage(const QString &text, const QString &title, const QString &buttonText,
                          int, int);
    // Non-modal notices without backdrop; while visible they replace the text
    // and keep the countdown running unless its length changes.
    void ShowMessageText(const QString &text);                // 30 s, clears the lock
    void ShowMessageWithOk(const QString &text, bool showOk); // 30 s, clears the lock
    void ShowInfoText(const QString &text);                   // 4 s
    void ShowLongText(const QString &text);                   // 10 s, taller text, no OK picture
    // Readies a yes/no question (20 s); the caller then calls ShowModal:
    // ModalOk for yes, anything else is no.
    void PrepareQuestion(const QString &text);
    // A message that taps and Enter cannot dismiss, over the backdrop (30 s);
    // on a visible form only the lock, pictures and countdown change.
    void ShowLockedMessageKeepImage1(const QString &text, bool flag, bool modal);
    void ShowLockedMessage(const QString &text, bool flag, bool modal);
    // Whether the form is up with this text.
    bool IsShowing(const QString &text) const;

    // The form's controls under their design names.
    const std::unique_ptr<Ui::ErrorFrm> ui;
    kiosk::VclTimer Timer1;

    // What one show operation sets (the table of operations is in the source).
    struct Variant;

protected:
    void FormShow() override;
    void FormClose() override;
    void FormKeyDown(int key) override;

private:
    void Prepare(const Variant &variant);
    void PlaceText(const Variant &variant, const QString &text);
    int TextRoomHeight() const;
    void ShowNonModal(const Variant &variant, const QString &text);
    void ShowText(const QString &text);

    void Timer1Timer();
    void CloseUnlessLocked();
    void imgOkClick();

    bool showModal = false;
    kiosk::Backdrop *backdrop = nullptr;
    bool useBackdrop = false;
    bool locked = false;
};

// The shared instance, created at start-up.
extern TErrorFrm *ErrorFrm;
