#pragma once

#include "comm/StayMark.h"
#include "platform/widgets/KioskForm.h"

#include <QPointer>
#include <optional>

class TFormShow_Controller;
class TMainClientLoginForm;
class webPerson;

namespace kiosk {
struct EndedStay;

// The results a smart-card login brings on the card, sent to the server before
// the home screen opens. The card login installs it; without one a card
// carries no results.
class CardResultUpload
{
public:
    virtual ~CardResultUpload() = default;

    // Takes the results on the card into the member's last visit and sends
    // the first: true when one was sent and the login goes on with the answer
    // 714. Sets visitInProgress when the card carried performed exercises.
    virtual bool TakeCardResults(bool &visitInProgress) = 0;
    // The card TakeCardResults took last brought results that could not be
    // stored: the visit is left open for them and its member is told once
    // the home screen is up.
    virtual bool LeftResultsOnCard() const { return false; }
    // The answer 714 to the sent result of that number, with the server's
    // HTTP status (0 when it did not answer): sends the next one, or closes
    // the visit and opens the home screen when none is left.
    virtual void ContinueUpload(int ticket, int httpStatus) = 0;

    static CardResultUpload *Get();
    static void Set(CardResultUpload *upload);
};

// The end of a login, once the request controller holds the member, the
// programs, the last visit and the messages: a visit left open is closed (on
// request), the membership is checked, and the member home screen opens; or
// the member is sent back with a notice.
class LoginCompletion
{
public:
    explicit LoginCompletion(TMainClientLoginForm &form);

    // Runs the completion for the controller's member; nothing without one.
    // Called while a completion is under way (its notices are modal), it runs
    // once that one has returned.
    void Run();

    // The closing rules of the member's last visit. The standard rule may ask
    // the member; it returns false when the member left meanwhile.
    void SmartCardClosingRule(webPerson &member, bool &visitInProgress);
    bool StandardClosingRule(webPerson &member, bool &visitInProgress);
    void OpenHomeScreen(webPerson &member, bool visitInProgress);

    // Builds the next member's home screen as far as it goes without a
    // member, unless one is waiting; called while the kiosk waits for a
    // member. A login that finds none builds its screen whole.
    void PrepareHomeScreen();

    // Takes the home screen off the display at once and deletes it once any
    // notice it runs has returned: it may be inside that notice's event loop.
    void DisposeHomeScreen();

    // A login whose chain has ended is still under way until its home screen
    // opens or it is refused: while its results go up from the card, while
    // its member is asked about the last visit, while it waits for another
    // member's notice to return. A login whose stay has ended holds nothing.
    bool Holding() const { return held.Current(); }
    // A member stay ended (the login form's listener of stay ends passes it
    // on): the login held for it is over, and a question or notice put to
    // its member goes with her.
    void StayEnded(const EndedStay &ended);

private:
    void RunForCurrentMember();
    // True when the membership lets the member in; else the member has been
    // told why and dropped.
    bool MembershipAdmits(webPerson &member);
    void EndLastVisit(webPerson &member, bool deleteCard);
    // Shows the question or notice of the held login modally; the end of the
    // stay closes it.
    int ShowHeldModal(KioskForm &modal);
    void CloseOverlay();

    TMainClientLoginForm &form;
    QPointer<TFormShow_Controller> preparedHome;
    bool running = false;
    // The member stay of a login that ended while a completion was under way:
    // it is completed next, if that stay still lasts.
    std::optional<StayMark> waitingLogin;
    // The member stay of the login being completed; none once it has its
    // home screen or its refusal.
    StayMark held;
    // The question or notice of the held login while it is up.
    QPointer<KioskForm> heldModal;
};

}
