#include "LoginCompletion.h"
#include "CardLoginUpload.h"

#include "TDataAnimFrm.h"
#include "TErrorFrm.h"
#include "TFormShow_Controller.h"
#include "TMainClientLoginForm.h"
#include "TShowMessageForm.h"
#include "card/CardUserUpload.h"
#include "comm/CommunicationCtrl.h"
#include "model/webPerson.h"
#include "settings/Globals.h"
#include "platform/TextCtrl.h"
#include "platform/widgets/MessageBox.h"
#include "platform/widgets/WindowBuffer.h"
#include "ui_TMainClientLoginForm.h"

#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <optional>
#include <utility>

namespace kiosk {

namespace {

// A member without a login card holds a card of none of the types tested.
constexpr int kNoCard = -1;

// Performance states of the last visit.
constexpr int kPartlyPerformed = 1;
constexpr int kNothingPerformed = 0;

CardResultUpload *&installedUpload()
{
    static CardResultUpload *upload = nullptr;
    return upload;
}

QString ErrorText(const char *key)
{
    return TextCtrl::Text(QStringLiteral("ErrorFrm"), QLatin1String(key));
}

int LoginCardType(const webPerson &member)
{
    const WebCard *card = member.GetLoginCard();
    return card != nullptr ? card->GetCardType() : kNoCard;
}

// The membership rules in the order they are checked, with the notice of each.
struct MembershipRule
{
    bool (*refuses)(const webPerson &member, DateTime today, DateTime timeOfDay, bool cardLogin);
    const char *notice;
};

const MembershipRule kMembershipRules[] = {
    {[](const webPerson &m, DateTime, DateTime, bool) { return !m.IsActive(); }, "_NOT_ACTIVE"},
    {[](const webPerson &m, DateTime today, DateTime, bool) {
         return m.GetEndDate() > DateTime() && today > m.GetEndDate();
     },
     "_MEMBERSHIP_EXPIRED"},
    {[](const webPerson &m, DateTime, DateTime, bool) { return m.IsOnHold(); }, "_MEMBERSHIP_ONHOLD"},
    {[](const webPerson &m, DateTime, DateTime time, bool) { return m.HasStartTime() && time < m.GetStartTime(); },
     "_FAILED_CARD_VALID_HOURS"},
    {[](const webPerson &m, DateTime, DateTime time, bool) { return m.HasEndTime() && time > m.GetEndTime(); },
     "_FAILED_CARD_VALID_HOURS"},
    {[](const webPerson &m, DateTime, DateTime, bool) { return m.GetVisitsLeft() != -1 && m.GetVisitsLeft() < 1; },
     "_VISIT_LIMIT"},
    // A temporary RFID card carries no expiry of its own.
    {[](const webPerson &m, DateTime today, DateTime, bool cardLogin) {
         const WebCard *card = m.GetLoginCard();
         return cardLogin && card != nullptr && card->GetCardType() != CardRecordType::kRfidTemporary
                && card->GetExpiryDate() > DateTime() && today > card->GetExpiryDate();
     },
     "_FAILED_CARD_EXPIRED"},
};

}

CardResultUpload *CardResultUpload::Get()
{
    return installedUpload();
}

void CardResultUpload::Set(CardResultUpload *upload)
{
    installedUpload() = upload;
}

LoginCompletion::LoginCompletion(TMainClientLoginForm &form) : form(form) {}

void LoginCompletion::Run()
{
    CommunicationCtrl *controller = CommunicationCtrl::GetInstance();
    // A completion runs its notices modally; a login that ends under one (the
    // login screen still takes cards and names meanwhile) is completed once
    // that one has returned, never underneath it and never dropped.
    if (running) {
        waitingLogin = held = controller->CurrentStay();
        return;
    }
    running = true;
    const struct Done
    {
        bool &flag;
        ~Done() { flag = false; }
    } done{running};
    RunForCurrentMember();
    while (waitingLogin) {
        const StayMark stay = *std::exchange(waitingLogin, std::nullopt);
        if (stay.Current())
            RunForCurrentMember();
        else if (!controller->LoginChainRunning())
            form.cardResults->CardLoginEnded(); // that member left meanwhile
        // else the login under way now completes at its own end
    }
}

// Whatever ended the stay, its member is no longer at the kiosk: nobody is
// left to answer the question about her last visit or to read its notice.
void LoginCompletion::StayEnded(const EndedStay &ended)
{
    if (!held.Is(ended.stay))
        return;
    held = {};
    if (heldModal != nullptr)
        heldModal->Close();
}

int LoginCompletion::ShowHeldModal(KioskForm &modal)
{
    heldModal = &modal;
    const int answer = modal.ShowModal();
    heldModal = nullptr;
    return answer;
}

void LoginCompletion::RunForCurrentMember()
{
    webPerson *member = CommunicationCtrl::GetInstance()->GetPerson();
    held = member != nullptr ? CommunicationCtrl::GetInstance()->CurrentStay() : StayMark();
    const bool takesCardResults = member != nullptr && gReaderType == kSmartCardReader && form.loggedInByCard;
    // A card's read is held for its own card login only: any other end lets
    // it go to the resends.
    if (!takesCardResults)
        form.cardResults->CardLoginEnded();
    if (member == nullptr)
        return;
    bool visitInProgress = false;
    bool resultsLeftOnCard = false;
    if (takesCardResults) {
        CardResultUpload *upload = CardResultUpload::Get();
        if (upload != nullptr && upload->TakeCardResults(visitInProgress))
            return; // goes on with 714
        resultsLeftOnCard = upload != nullptr && upload->LeftResultsOnCard();
        // Results that could not be sent do not keep the member out.
        CloseOverlay();
        // Results left on the card belong to the visit under way: it stays
        // open for their next read to merge into, or they would find it
        // closed and go nowhere.
        if (!resultsLeftOnCard)
            SmartCardClosingRule(*member, visitInProgress);
    } else if (!CommunicationCtrl::GetInstance()->GetCardText().isEmpty()) {
        if (!StandardClosingRule(*member, visitInProgress))
            return;
    }
    if (!MembershipAdmits(*member))
        return;
    OpenHomeScreen(*member, visitInProgress);
    // After the home screen is up: opening it takes down the message form.
    if (resultsLeftOnCard && form.homeScreen != nullptr)
        TellResultsStayOnCard();
}

void LoginCompletion::SmartCardClosingRule(webPerson &member, bool &visitInProgress)
{
    CommunicationCtrl *controller = CommunicationCtrl::GetInstance();
    const webVisit *last = member.GetLastVisit();
    const bool temporaryCard = LoginCardType(member) == CardRecordType::kSmartCardTemporary;
    if (last == nullptr || !last->IsOpen()) {
        if (!controller->GetCardText().isEmpty() && temporaryCard)
            controller->DeleteCard();
        return;
    }
    visitInProgress = true;
    EndLastVisit(member, temporaryCard);
    if (temporaryCard) {
        member.RemoveCard(member.GetLoginCard()->GetRfidNumber());
        controller->ClearCardText();
    }
}

bool LoginCompletion::StandardClosingRule(webPerson &member, bool &visitInProgress)
{
    CloseOverlay();
    const StayMark stay = CommunicationCtrl::GetInstance()->CurrentStay();
    const webVisit *last = member.GetLastVisit();
    const bool temporaryCard = LoginCardType(member) == CardRecordType::kRfidTemporary;
    if (last == nullptr || !last->IsOpen()) {
        if (temporaryCard)
            CommunicationCtrl::GetInstance()->DeleteCard();
        return true;
    }
    visitInProgress = true;
    switch (member.GetLastVisitSkipState()) {
    case kPartlyPerformed: {
        TErrorFrm question;
        question.PrepareQuestion(ErrorText("_DO_YOU_WANT_TO_END_VISIT"));
        const int answer = ShowHeldModal(question);
        if (!stay.Current())
            return false;
        if (answer == kiosk::KioskForm::ModalOk)
            EndLastVisit(member, temporaryCard);
        return true;
    }
    case kNothingPerformed:
        EndLastVisit(member, temporaryCard);
        if (ShowMessageForm != nullptr) {
            ShowMessageForm->SetMessageText(ErrorText("_NOT_PERFORMED_VISIT_CLOSE"));
            ShowHeldModal(*ShowMessageForm);
        }
        return stay.Current();
    default:
        EndLastVisit(member, temporaryCard);
        return true;
    }
}

bool LoginCompletion::MembershipAdmits(webPerson &member)
{
    const StayMark stay = CommunicationCtrl::GetInstance()->CurrentStay();
    const DateTime now = DateTime::Now();
    const bool cardLogin = !CommunicationCtrl::GetInstance()->GetCardText().isEmpty();
    for (const MembershipRule &rule : kMembershipRules) {
        if (!rule.refuses(member, now.DatePart(), now.TimePart(), cardLogin))
            continue;
        // Refused: the next member may log in while this one reads why.
        held = {};
        CloseOverlay();
        if (ShowMessageForm != nullptr) {
            ShowMessageForm->SetMessageText(ErrorText(rule.notice));
            ShowMessageForm->ShowModal();
        }
        CommunicationCtrl::GetInstance()->EndStay(stay);
        return false;
    }
    return true;
}

void LoginCompletion::OpenHomeScreen(webPerson &member, bool visitInProgress)
{
    held = {};
    DisposeHomeScreen();
    CloseOverlay();
    TFormShow_Controller *home = preparedHome != nullptr ? preparedHome.data() : new TFormShow_Controller(&form);
    preparedHome = nullptr;
    try {
        home->SetUpForMember(&member, form.loggedInByCard, visitInProgress);
    } catch (const std::exception &e) {
        // Not yet shown, so nothing runs inside it: it goes at once, and the
        // member with it, or every failed login would keep one of each.
        delete home;
        CommunicationCtrl::GetInstance()->EndCurrentStay();
        kiosk::MessageBox::ShowError(QString::fromStdString(e.what()));
        return;
    }
    // The next member's screen is built once this one has closed, while
    // nobody waits, and this one gives back its window; back at the login
    // screen, card results the server has not confirmed go again.
    QObject::connect(home, &TFormShow_Controller::Closed, &form, [this, closed = QPointer<QWidget>(home)] {
        QTimer::singleShot(0, &form, [this, closed] {
            if (closed != nullptr)
                kiosk::ReleaseWindowBuffer(*closed);
            PrepareHomeScreen();
            form.cardResults->ResendUnconfirmed();
        });
    });
    form.homeScreen = home;
    if (ErrorFrm != nullptr)
        ErrorFrm->Close();
    home->show();
    if (form.homeScreen == home) {
        home->raise();
        home->activateWindow();
    }
    form.ui->LoginEdit->clear();
    form.ui->PasswordEdit->clear();
}

void LoginCompletion::DisposeHomeScreen()
{
    QWidget *home = form.homeScreen;
    form.homeScreen = nullptr;
    if (home == nullptr)
        return;
    home->hide();
    home->deleteLater();
}

void LoginCompletion::PrepareHomeScreen()
{
    if (preparedHome != nullptr)
        return;
    // A screen that cannot be built now (a picture missing) is built, and the
    // failure shown, at the login, as without this head start.
    try {
        preparedHome = new TFormShow_Controller(&form);
        kiosk::PrepareWindowBuffer(*preparedHome);
    } catch (const std::exception &) {
    }
}

void LoginCompletion::EndLastVisit(webPerson &member, bool deleteCard)
{
    webVisit &last = *member.GetLastVisit();
    CommunicationCtrl::GetInstance()->SendVisitEnd(QString::number(last.GetId()) + QLatin1Char('/'),
                                                   last.BuildVisitEndJSON(), "PUT", deleteCard);
}

void LoginCompletion::CloseOverlay()
{
    if (form.dataAnimFrm != nullptr)
        form.dataAnimFrm->Close();
}

}
