#pragma once

#include "platform/VclTimer.h"
#include "platform/widgets/KioskForm.h"

#include <memory>

namespace Ui {
class SCAnimationForm;
}
namespace kiosk {
class Backdrop;
}

// The progress of a card read or write, above a dimmed screen. CardAnimation
// shows it, sets the bar and closes it; Timer1 closes it, Timer2 moves the bar
// on while the card works. Hidden between operations, never destroyed by a close.
class TSCAnimationForm : public kiosk::KioskForm
{
    Q_OBJECT
public:
    explicit TSCAnimationForm(QWidget *owner = nullptr);
    ~TSCAnimationForm() override;

    // The form's controls under their design names.
    const std::unique_ptr<Ui::SCAnimationForm> ui;
    kiosk::VclTimer Timer1;
    kiosk::VclTimer Timer2;

    // The dimmed screen behind the form; null before the first show.
    kiosk::Backdrop *backdrop() const { return m_backdrop; }

protected:
    void FormShow() override;
    void FormClose() override;

private:
    void ShowPictures();
    void Timer1Timer();
    void Timer2Timer();

    kiosk::Backdrop *m_backdrop = nullptr;
};
