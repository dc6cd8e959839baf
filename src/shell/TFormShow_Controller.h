#pragma once

#include "HostedScreen.h"
#include "IdleCountdown.h"
#include "comm/AwaitedAnswer.h"
#include "platform/WindowMessageIds.h"
#include "platform/widgets/KioskForm.h"

#include <QPointer>
#include <array>
#include <memory>

class webPerson;
class QLabel;
class QTimer;
class TSCAccessForm;
namespace Ui {
class FormShow_Controller;
}
namespace kiosk {
class HelpOverlay;
struct ReadCardSnapshot;
}

// The member home screen: greets the logged-in member, hosts one member screen
// at a time in its content area (training programs, last workout, progress,
// classes, messages), opens the help overlay, badges unread messages, and logs
// the member out by the log-out button or after TimeOut seconds without input.
// Closing only hides it; the login form destroys it.
class TFormShow_Controller : public kiosk::KioskForm
{
    Q_OBJECT
public:
    // The screen before it has a member: its controls with their pictures,
    // style and connections, which neither the member nor any setting
    // changes. The login form builds one ahead, while it waits for a member,
    // so that a login does not wait for it; `SetUpForMember` completes it.
    explicit TFormShow_Controller(QWidget *owner);
    // The member belongs to the request controller and must outlive the screen
    // or its closing, whichever comes first.
    TFormShow_Controller(QWidget *owner, webPerson *member, bool loggedInByCard, bool visitInProgress);
    ~TFormShow_Controller() override;

    // The rest of the construction, for the member; once per screen, before
    // it shows.
    void SetUpForMember(webPerson *member, bool loggedInByCard, bool visitInProgress);

    // The current member while this screen's stay lasts; null once the
    // screen has closed or its member has left. Asked at every step, never
    // kept: the object of a member who left is gone.
    webPerson *GetMember() const;
    // 0 training programs, 1 last workout, 4 classes, 7 progress.
    int GetCurrentPage() const { return currentPage; }
    // The hosted screen of that kind; null until it was opened.
    kiosk::HostedScreen *GetScreen(kiosk::HostedScreenKind kind) const;

    void HandleWebResponse(const kiosk::WindowMessageEvent &message);
    void CMInfoFromReader(const kiosk::WindowMessageEvent &message);
    // The contact reader's states while the member is here (HomeScreenCard.cpp).
    void HandleCardMessage(const kiosk::WindowMessageEvent &message);
    // An RFID card shown while the card assignment dialog is open.
    void HandleRfidMessage(const kiosk::WindowMessageEvent &message);
    // The results the machines left on the card go to its user's last visit
    // on the server, in the background.
    void UploadCardResults(const kiosk::ReadCardSnapshot &card);

    // Menu and buttons.
    void imgTrProgUpClick();
    void imgLastWorkUpClick();
    void imgProgressUpClick();
    void imgClassesUpClick();
    void imgContactUpClick();
    void imgCloseContactClick();
    void imgHelpUpClick();
    void imgCloseHelpUpClick();
    void imgLogoutUpClick();
    void Button1Click();
    void HelpClosed(int code);
    // Writes the member's current program to the smart card; on an RFID
    // kiosk opens the card assignment dialog.
    void imgWriteToCardUpClick();

signals:
    // The screen has closed (logout, time-out, card pulled out).
    void Closed();

public:

    // The form's controls under their design names.
    const std::unique_ptr<Ui::FormShow_Controller> ui;
    // Logs the member out once nobody has been at the kiosk for TimeOut
    // seconds; it watches while the screen has a member.
    kiosk::IdleCountdown TimerLogOut;

protected:
    bool event(QEvent *event) override;
    void FormShow() override;
    void FormClose() override;

private:
    // One menu tab: its normal, selected and (where it has one) disabled picture.
    struct Tab
    {
        QLabel *normal;
        QLabel *selected;
        QLabel *disabled;
    };

    void ConnectControls();
    void ApplyTranslations();
    void ApplyFeatureSwitches();
    void ApplyMenuVisibility();
    void LoadCardButtonPictures();
    void PrepareHostedScreens(webPerson &member);
    void ShowCardButton(const webPerson &member);
    void ShowMemberName(const webPerson &member);
    void ChooseFirstPage(const webPerson &member);
    void ShowUnreadBadge(const webPerson &member);
    // The unread-messages notice, then the messages page.
    void ShowUnreadNotice();
    void RestoreContactButton();

    // Opens the page, made for the current member when it is not yet; nothing
    // once that member has left.
    void ShowTab(std::unique_ptr<kiosk::HostedScreen> &screen, kiosk::HostedScreenKind kind, QWidget *owner,
                 bool option, int page);
    void PlaceInContentArea(kiosk::HostedScreen &screen);
    void imgTrProgUpMouseDown(const Tab &pressed, QLabel *image);
    // The help topics page for what is in front; -1 when there is none.
    int HelpPage() const;
    void ShowHelpButton();

    // The card button and the card owner check (HomeScreenCard.cpp).
    void EnableCardButton();
    void DisableCardButton();
    void AskForCardOwner(const QString &serial);
    void CheckCardInReader();
    void EvaluateReadCard(const kiosk::ReadCardSnapshot &card);
    void HandleCardOwnerAnswer(const kiosk::WindowMessageEvent &message);
    void HandleCardAssigned(bool assigned, int assignment);
    void WriteCurrentProgram(int cardType);
    void OpenCardAccessForm();

    // Opens the unread-messages notice once the screen's first paint is out.
    QTimer *unreadNoticeTimer = nullptr;
    std::array<Tab, 4> tabs{};
    // The stay of the member shown (none once closed): a member is known by
    // it, not by the object.
    kiosk::StayMark memberStay;
    std::unique_ptr<kiosk::HostedScreen> trainingInfoForm;
    std::unique_ptr<kiosk::HostedScreen> lastWorkOutForm;
    std::unique_ptr<kiosk::HostedScreen> contactForm;
    std::unique_ptr<kiosk::HostedScreen> progressForm;
    std::unique_ptr<kiosk::HostedScreen> classesForm;
    std::unique_ptr<kiosk::HelpOverlay> helpForm;
    int currentPage = 0;
    bool trInfoBtn = false;
    bool lastWorkBtn = false;
    bool reportBtn = false;
    bool msgBtn = false;
    bool trProgChangeBtn = false;
    bool visitInProgress = false;
    bool loggedInByCard = false;
    // The RFID card assignment dialog while it is open.
    QPointer<TSCAccessForm> cardAccessForm;
    bool cardOwnerRequested = false;
    // The latest card owner look-up: its number and card; earlier answers
    // change nothing.
    kiosk::AwaitedAnswer ownerLookup;
    QString ownerLookupCard;
    // The card the server confirmed nobody else holds; only such a card (or
    // one of the member's own) is written.
    QString freeCard;
    // The card that is written as a temporary card once the server has
    // assigned it to the member; empty when no write waits.
    QString cardAwaitingAssignment;
    // The number the controller gave that assignment: only its own answer
    // writes the card or tells its failure.
    kiosk::AwaitedAnswer cardAssignment;
};
