#pragma once

#include "platform/VclTimer.h"
#include "platform/widgets/KioskForm.h"

#include <functional>
#include <memory>

namespace Ui {
class DataAnimFrm;
}
namespace kiosk {
class Backdrop;
}

// The please-wait overlay with an hourglass, one per owning screen. Its owner
// closes it when the awaited answer arrives; after 30 s it closes itself and
// calls the owner's time-out callback. "X" and Enter close it without the call.
class TDataAnimFrm : public kiosk::KioskForm
{
    Q_OBJECT
public:
    explicit TDataAnimFrm(QWidget *owner = nullptr);
    ~TDataAnimFrm() override;

    // Shows the overlay unless visible (a visible one keeps its countdown)
    // and sets its text.
    void ShowWithText(const QString &text, bool useBackdrop);
    bool SetOnTimeout(std::function<void()> callback);

    // The form's controls under their design names.
    const std::unique_ptr<Ui::DataAnimFrm> ui;
    kiosk::VclTimer Timer1;

protected:
    void FormShow() override;
    void FormClose() override;
    void FormKeyDown(int key) override;

private:
    void Timer1Timer();

    std::function<void()> onTimeout;
    kiosk::Backdrop *backdrop = nullptr;
    bool useBackdrop = false;
};
