#pragma once

#include "LoginCompletion.h"
#include "comm/AwaitedAnswer.h"

#include <memory>

class TErrorFrm;
class TMainClientLoginForm;
namespace kiosk {
class WindowMessageEvent;
struct EndedStay;
}

namespace kiosk {

// The switchboard of the server's results on the login screen: connection
// and login failures are shown, answers go on to the home screen or the
// sign-up form, the catalogue chain ends with the server switching and the
// reader set-up, programs are saved in turn, the member leaves after the visit
// start, and the end of the login chain runs the login completion.
class LoginResultHandler
{
public:
    explicit LoginResultHandler(TMainClientLoginForm &form);
    ~LoginResultHandler();

    // A WM_KIOSK_WEB_RESULT of the request controller (wParam the code).
    void HandleWebResponse(const WindowMessageEvent &message);
    // The login form has asked the server for a member; the chain's end (0,
    // -1, -2) naming that login's stay is that login's, whichever screen
    // shows, until its outcome is known.
    void LoginStarted();
    // From a login's start until it has ended in a home screen or a refusal,
    // or its member stay has ended; no other login may start meanwhile.
    bool LoginUnderWay() const;
    // The smart card was taken out at the login screen: a card login under
    // way ends as a refused one does, before its home screen opens.
    void LoginCardTakenOut();
    // A member stay has ended: its pending login and its save walk go with it.
    void StayEnded(const EndedStay &ended);

    LoginCompletion &Completion() { return completion; }

private:
    bool LoginPending() const { return loginStay.Current(); }
    bool ForwardToHomeScreen(const WindowMessageEvent &message);
    void CatalogueChainEnd();
    // The catalogues are in as far as they come: the readers open, the
    // kiosk is ready for members.
    void CataloguesSettled();
    void SetUpCardReader();
    void StartProgramSave();
    void ProgramSaveAnswered(bool saved, int ticket);
    void SaveNextProgram();
    void ProgramSaveFailed();
    void ProgramSaveEnded();
    // A walk whose member left puts back on her stay's server what it sent.
    void UndoLeftSaveWalk(const EndedStay &ended);
    // The visit start's report ends the stay it names, while it lasts.
    void LogoutAfterVisitStart(const StayMark &stay);
    // Whether the message is the end of the login under way, as its chain
    // reports it naming the login's stay.
    bool IsEndOfLogin(const WindowMessageEvent &message) const;
    // The login chain's end: 0 completes the login, -1 and -2 refuse it.
    void LoginChainEnded(long code);
    void RefuseLogin(const char *textKey, bool markCardPublic, const StayMark &login);
    // A request got no answer; the login whose chain it was dies with it.
    void ShowConnectionFailure(const WindowMessageEvent &message);
    void CloseOverlay();

    TMainClientLoginForm &form;
    LoginCompletion completion;
    bool cardObserversAttached = false;
    // The stay of the login under way, from its start until its chain ends;
    // once that stay has ended, no login is pending.
    StayMark loginStay;
    // The locked please-wait text while the member's programs are saved.
    std::unique_ptr<TErrorFrm> savingForm;
    // The walk's save waiting for its answer.
    kiosk::AwaitedAnswer save;
    // A failed save's put backs still waiting for their answers.
    kiosk::AwaitedAnswers<> restores;
};

}
