#pragma once

#include "platform/VclTimer.h"
#include "platform/widgets/KioskForm.h"

#include <memory>

namespace Ui {
class ShowMessageForm;
}

// The notice with an information icon and an OK button (the unread-messages
// notice): callers set the text and show it modally; it closes itself after 10 s.
class TShowMessageForm : public kiosk::KioskForm
{
    Q_OBJECT
public:
    explicit TShowMessageForm(QWidget *owner = nullptr);
    ~TShowMessageForm() override;

    // A text too long for the bubble at the notice's size takes a smaller one.
    void SetMessageText(const QString &text);

    // The form's controls under their design names.
    const std::unique_ptr<Ui::ShowMessageForm> ui;
    kiosk::VclTimer Timer1;

protected:
    void FormShow() override;
    void FormClose() override;

private:
    void Timer1Timer();
};

// The shared instance, created at start-up.
extern TShowMessageForm *ShowMessageForm;
