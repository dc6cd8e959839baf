#pragma once

#include "platform/VclTimer.h"
#include "platform/widgets/KioskForm.h"

#include <memory>

namespace Ui {
class SCAccessForm;
}
namespace kiosk {
class Backdrop;
class ClickableLabel;
}
class webPerson;

// The star (1 to 5) chosen last in any card assignment form; 0 before the first.
extern int gLastFeeling;

// The dialog in which a member presents an RFID card, sees its number and
// assigns it, which starts the visit; with the feeling question on, five stars
// come first and set the visit's rating, and a member logged in with an own
// RFID card starts the visit from the stars alone. Shown modally.
class TSCAccessForm : public kiosk::KioskForm
{
    Q_OBJECT
public:
    // cardType is the type the card is registered with; member (not owned)
    // is the one whose visit starts. The flag is kept for the callers' sake.
    TSCAccessForm(QWidget *owner, int memberId, int cardType, webPerson *member, unsigned char flag = 0);
    ~TSCAccessForm() override;

    // Closed through Assign or through a star that started the visit.
    bool IsCompleted() const { return completed; }
    // Shows the number of the card read last; Assign is usable only with one.
    void UpdateRfidNumber();
    void SetTexts();

    const std::unique_ptr<Ui::SCAccessForm> ui;
    kiosk::VclTimer Timer1;
    kiosk::VclTimer Timer2;

    kiosk::Backdrop *backdrop() const { return m_backdrop; }
    int rating() const { return m_rating; }

protected:
    void FormShow() override;
    void FormClose() override;

private:
    void ShowPictures();
    void imgAssignClick();
    void imgExitClick();
    void imgFeels1Click(kiosk::ClickableLabel *star);
    void Timer1Timer();
    void Timer2Timer();
    void CloseAs(bool completed);

    kiosk::Backdrop *m_backdrop = nullptr;
    int m_memberId;
    bool completed = false;
    int m_cardType;
    int m_rating = 100;
    webPerson *m_member;
    unsigned char m_flag;
};
