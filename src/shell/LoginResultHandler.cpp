#include "LoginResultHandler.h"

#include "CardLoginUpload.h"
#include "TDataAnimFrm.h"
#include "TErrorFrm.h"
#include "TFormShow_Controller.h"
#include "TMainClientLoginForm.h"
#include "card/CardReaders.h"
#include "catalogue/Catalogues.h"
#include "comm/CommunicationCtrl.h"
#include "comm/NumberedAnswerEvent.h"
#include "comm/StayReportEvent.h"
#include "comm/WebResultCodes.h"
#include "model/webPerson.h"
#include "platform/WindowMessage.h"
#include "settings/Globals.h"
#include "platform/TextCtrl.h"

#include <algorithm>
#include <utility>

namespace kiosk {

namespace {

bool IsOneOf(long code, std::initializer_list<long> codes)
{
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

bool AlternativeCataloguesMissing()
{
    return gAvailableActivitiesAlternative.empty() || gEquipmentAlternative.empty();
}

// A card user found on the alternative server is read against its
// catalogues. Logins that gave the server up do not need them; card reads
// still looking for their users may.
bool AlternativeCataloguesWanted(const CommunicationCtrl &controller, const CardLoginUpload &cardResults)
{
    switch (controller.AlternativeServerStanding()) {
    case AlternativeServer::Usable:
        return true;
    case AlternativeServer::GivenUp:
        return cardResults.ReadsAwaitTheirUser();
    case AlternativeServer::None:
        break;
    }
    return false;
}

bool Visible(const QWidget *form)
{
    return form != nullptr && form->isVisible();
}

void ShowOnErrorForm(const QString &text)
{
    if (ErrorFrm != nullptr)
        ErrorFrm->ShowMessageText(text);
}

}

LoginResultHandler::LoginResultHandler(TMainClientLoginForm &form) : form(form), completion(form) {}

LoginResultHandler::~LoginResultHandler() = default;

void LoginResultHandler::LoginStarted()
{
    loginStay = CommunicationCtrl::GetInstance()->CurrentStay();
}

bool LoginResultHandler::LoginUnderWay() const
{
    return LoginPending() || completion.Holding();
}

// A login under way is the current stay's, in its chain or after it (its
// card's results going up): nobody is left at the kiosk for its home screen.
void LoginResultHandler::LoginCardTakenOut()
{
    if (form.loggedInByCard && LoginUnderWay())
        CommunicationCtrl::GetInstance()->EndCurrentStay();
}

// Whatever ended the stay a login started in (its card taken out, a request
// of its chain that got no answer) ended that login: it holds nothing up,
// its chain, dropped with the stay, never ends, and its card's read goes to
// the resends.
void LoginResultHandler::StayEnded(const EndedStay &ended)
{
    completion.StayEnded(ended);
    if (loginStay.Is(ended.stay)) {
        loginStay = {};
        form.cardResults->CardLoginEnded();
        CloseOverlay();
    }
    UndoLeftSaveWalk(ended);
}

void LoginResultHandler::HandleWebResponse(const WindowMessageEvent &message)
{
    const long code = long(message.wParam());
    // The order of these tests is part of the behaviour: the first rows hold
    // while the sign-up form is open too.
    if (code == -REQ_VERSION) {
        ShowOnErrorForm(TextCtrl::Text(QStringLiteral("FrmPreferneces"), QStringLiteral("ConnectionFailed")));
    } else if (code == REQ_VERSION) {
        ShowOnErrorForm(TextCtrl::Text(QStringLiteral("FrmPreferneces"), QStringLiteral("ConnectionOk")));
        form.TimerReconnectToServer.setEnabled(false);
    } else if (IsOneOf(code, {WebResult::TransportFailure, -REQ_EQUIPMENTS_AS_LOGGED, WebResult::CatalogueFailed})) {
        // The reconnect timer runs the catalogue chain again as after a
        // server that did not answer.
        ShowConnectionFailure(message);
    } else if (code == REQ_RESERVED_715) {
        // Nothing follows from it.
    } else if (IsOneOf(code, {REQ_BOOK_CLASS, -REQ_BOOK_CLASS, REQ_CANCEL_BOOKING, -REQ_CANCEL_BOOKING, REQ_CARD_OWNER,
                              -REQ_CARD_OWNER, WebResult::CardOwnerUnknown, REQ_BOOKINGS, -REQ_BOOKINGS})) {
        ForwardToHomeScreen(message);
    } else if (code == REQ_SEND_VISIT_ACTIVITY) {
        const NumberedAnswerEvent *answer = NumberedAnswerEvent::Of(message);
        if (CardResultUpload *upload = CardResultUpload::Get(); upload != nullptr && answer != nullptr)
            upload->ContinueUpload(answer->ticket(), answer->httpStatus());
    } else if (code == REQ_CLASS_SCHEDULE || code == -REQ_CLASS_SCHEDULE) {
        ForwardToHomeScreen(message);
    } else if (IsEndOfLogin(message)) {
        // The login's own end, whichever screen shows: a sign-up opened over
        // the login would drop it and leave the login under way for good.
        LoginChainEnded(code);
    } else if (Visible(form.registerForm)) {
        sendMessage(form.registerForm, message.msg(), message.wParam(), message.lParam());
    } else if (code == REQ_ASSIGN_CARD || code == -REQ_ASSIGN_CARD) {
        ForwardToHomeScreen(message);
    } else if (code == REQ_VISIT_HISTORY || code == -REQ_VISIT_HISTORY) {
        ForwardToHomeScreen(message);
    } else if (IsOneOf(code, {REQ_CONFIG, -REQ_CONFIG, WebResult::TemplatesFailed, -WebResult::TemplatesFailed})) {
        CatalogueChainEnd();
    } else if (code == WebResult::AlternativeRoundEnded || code == WebResult::AlternativeRoundFailed) {
        // Its failure was told to the operator; the primary's reconnect
        // timer is none of its business.
        CataloguesSettled();
    } else if (code == REQ_SAVE_TRAINING_PROGRAM && message.lParam() == 0) {
        // The program screen asks for the walk.
        StartProgramSave();
    } else if (code == REQ_SAVE_TRAINING_PROGRAM || code == -REQ_SAVE_TRAINING_PROGRAM) {
        ProgramSaveAnswered(code > 0, int(message.lParam()));
    } else if (code == WebResult::VisitStartSent) {
        LogoutAfterVisitStart(StayReportEvent::StayOf(message));
    }
}

// Another chain's end (a failed rated visit start ends with 0 too) or the end
// of a login whose stay is over completes nothing, never the member already
// here, nor the next login's.
bool LoginResultHandler::IsEndOfLogin(const WindowMessageEvent &message) const
{
    return IsOneOf(long(message.wParam()),
                   {WebResult::LoginChainEnded, WebResult::LoginRefused, WebResult::ProgramsNotRead})
           && LoginPending() && loginStay.Is(StayReportEvent::StayOf(message));
}

void LoginResultHandler::LoginChainEnded(long code)
{
    const StayMark login = std::exchange(loginStay, {});
    if (code == WebResult::LoginRefused)
        RefuseLogin("_ERROR_GETTING_PERSON", true, login);
    else if (code == WebResult::ProgramsNotRead)
        RefuseLogin("_ERROR_GETTING_TRPROG", false, login);
    else
        completion.Run();
}

// Only the login's own request ends it: another request's failure (the
// reconnect timer's catalogue round, say) leaves the login running, its
// card's read held for it. The screens that wait hear of their own
// requests' failures by their numbers, never of this one.
void LoginResultHandler::ShowConnectionFailure(const WindowMessageEvent &message)
{
    // What the dead login loaded goes with its stay: no member stays without
    // a screen. The stay's end lets the login go.
    if (loginStay.Is(StayReportEvent::StayOf(message)))
        CommunicationCtrl::GetInstance()->EndStay(loginStay);
    ShowOnErrorForm(TextCtrl::Text(QStringLiteral("CommunicationCtrl"), QStringLiteral("_SOMETHING_WENT_WRONG"))
                    + QString::number(message.lParam()));
    form.TimerReconnectToServer.setEnabled(true);
}

bool LoginResultHandler::ForwardToHomeScreen(const WindowMessageEvent &message)
{
    if (!Visible(form.homeScreen))
        return false;
    sendMessage(form.homeScreen, message.msg(), message.wParam(), message.lParam());
    return true;
}

void LoginResultHandler::CatalogueChainEnd()
{
    form.TimerReconnectToServer.setEnabled(false);
    CommunicationCtrl *controller = CommunicationCtrl::GetInstance();
    // Once per round of the chain on the primary server, for as long as the
    // alternative server's catalogues are missing: a card user found there is
    // matched against them, and waits until they are in. Without the
    // alternative server the kiosk still opens its readers.
    if (!controller->MainGroupOnAlternative() && AlternativeCataloguesWanted(*controller, *form.cardResults)
        && AlternativeCataloguesMissing() && controller->ReloadAlternativeCatalogues())
        return;
    CataloguesSettled();
}

void LoginResultHandler::CataloguesSettled()
{
    CommunicationCtrl::GetInstance()->RestoreServers();
    SetUpCardReader();
    // Reads cut short before their merge need the catalogue that is in now.
    form.cardResults->ResendUnconfirmed();
    if (gWeightUnit.isEmpty())
        gWeightUnit = QStringLiteral("hg");
    // The kiosk is ready for members; a login under way is not held up.
    if (!LoginPending())
        completion.PrepareHomeScreen();
}

// The chain ends again at every reconnect; the readers are set up each time,
// but the card observers are attached to the contact reader only once.
void LoginResultHandler::SetUpCardReader()
{
    CardReaders *readers = CardReaders::Get();
    if (readers == nullptr)
        return;
    if (gReaderType == kRfidReader) {
        readers->StartRfidReader();
        return;
    }
    if (!cardObserversAttached) {
        readers->AttachCardObservers();
        cardObserversAttached = true;
    }
    if (readers->SmartCardSubState() == 0)
        readers->ResumeSmartCardReader();
}

// Every program of the member is saved after a change of the current
// program, one request after the other; one walk at a time, since its answers
// are known by the number of the save it waits for. A walk is under way for
// as long as its notice shows.
void LoginResultHandler::StartProgramSave()
{
    if (savingForm != nullptr)
        return;
    restores.DropAll();
    SaveNextProgram();
}

// Only the walk's own saves move it on: an answer of a walk the member left
// is none of them.
void LoginResultHandler::ProgramSaveAnswered(bool saved, int ticket)
{
    if (save.Take(ticket)) {
        if (saved)
            SaveNextProgram();
        else
            ProgramSaveFailed();
        return;
    }
    // A put back that fails too leaves the server as it is: the screen says
    // the save failed, and the next login reads what the server holds.
    if (restores.Take(ticket) && !restores.Waiting())
        ProgramSaveEnded();
}

void LoginResultHandler::SaveNextProgram()
{
    auto *home = qobject_cast<TFormShow_Controller *>(form.homeScreen.data());
    if (!Visible(home) || home->GetMember() == nullptr) {
        savingForm.reset();
        return;
    }
    webPerson &member = *home->GetMember();
    if (savingForm == nullptr) {
        savingForm = std::make_unique<TErrorFrm>(&form);
        savingForm->ShowLockedMessageKeepImage1(
            TextCtrl::Text(QStringLiteral("DataAnimFrm"), QStringLiteral("_PLEASE_WAIT")), false, false);
    }
    const int id = member.NextProgramId();
    if (id > 0) {
        CommunicationCtrl *controller = CommunicationCtrl::GetInstance();
        save.Expect(controller->SendTrainingProgram(QString::number(id) + QLatin1Char('/'),
                                                    QString::fromUtf8(member.BuildProgramJSON(id)), "PUT"),
                    controller->CurrentStay());
        return;
    }
    if (ErrorFrm != nullptr)
        ErrorFrm->Close();
    savingForm.reset();
}

// A failed save (refused, unreadable, or without an answer) ends the walk
// where it is. What the walk already changed on the server is put back (the
// old current program had been saved as not current), so that the server
// keeps the current program the screen shows, and the card has one to take at
// the next login; the member stays on the home screen, which offers the change
// again.
void LoginResultHandler::ProgramSaveFailed()
{
    auto *home = qobject_cast<TFormShow_Controller *>(form.homeScreen.data());
    if (home == nullptr || home->GetMember() == nullptr) {
        ProgramSaveEnded();
        return;
    }
    webPerson &member = *home->GetMember();
    CommunicationCtrl *controller = CommunicationCtrl::GetInstance();
    // Queued together, the saves go out even when the member leaves meanwhile.
    for (const int id : member.AbandonProgramSave())
        restores.Expect(controller->SendTrainingProgram(QString::number(id) + QLatin1Char('/'),
                                                        QString::fromUtf8(member.BuildStoredProgramJSON(id)), "PUT"),
                        controller->CurrentStay());
    if (!restores.Waiting())
        ProgramSaveEnded();
}

void LoginResultHandler::ProgramSaveEnded()
{
    savingForm.reset();
    ShowOnErrorForm(TextCtrl::Text(QStringLiteral("ErrorFrm"), QStringLiteral("_SAVE_PROGRAM_FAILED")));
    auto *home = qobject_cast<TFormShow_Controller *>(form.homeScreen.data());
    if (home == nullptr)
        return;
    if (HostedScreen *programs = home->GetScreen(HostedScreenKind::TrainingInfo))
        programs->ProgramSaveFailed();
}

// A member who leaves while a save of the walk is on its way (a logout, the
// idle logout, her card pulled) would leave the server half the walk: the program
// made current saved, the old one still current too. What the walk sent is
// put back on her stay's server, behind the save in flight, so that the
// server keeps the current program she had before. The notice must not stay
// locked over the login screen; the walk's waits ended with her stay.
void LoginResultHandler::UndoLeftSaveWalk(const EndedStay &ended)
{
    const bool saveInFlight = save.EndedWith(ended.stay);
    savingForm.reset();
    if (!saveInFlight || ended.member == nullptr)
        return;
    for (const int id : ended.member->AbandonProgramSave())
        CommunicationCtrl::GetInstance()->SendTrainingProgramOf(
            ended, QString::number(id) + QLatin1Char('/'),
            QString::fromUtf8(ended.member->BuildStoredProgramJSON(id)), "PUT");
}

// A report of a stay that has ended (the member left, the next one may be
// here already) takes down no screen of hers.
void LoginResultHandler::LogoutAfterVisitStart(const StayMark &stay)
{
    if (!stay.Current())
        return;
    savingForm.reset();
    completion.DisposeHomeScreen();
    CommunicationCtrl::GetInstance()->EndStay(stay);
}

void LoginResultHandler::RefuseLogin(const char *textKey, bool markCardPublic, const StayMark &login)
{
    form.cardResults->CardLoginEnded();
    CommunicationCtrl::GetInstance()->EndStay(login);
    const QString text = TextCtrl::Text(QStringLiteral("CommunicationCtrl"), QLatin1String(textKey));
    if (gReaderType != kSmartCardReader) {
        CloseOverlay();
        ShowOnErrorForm(text);
        return;
    }
    if (markCardPublic)
        if (CardReaders *readers = CardReaders::Get())
            readers->MarkSmartCardPublic();
    CloseOverlay();
    if (ErrorFrm != nullptr)
        ErrorFrm->ShowMessageWithOk(text, true);
}

void LoginResultHandler::CloseOverlay()
{
    if (form.dataAnimFrm != nullptr)
        form.dataAnimFrm->Close();
}

}
