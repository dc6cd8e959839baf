#include "TFormShow_Controller.h"

#include "TErrorFrm.h"
#include "card/CardReaders.h"
#include "card/CardResults.h"
#include "card/CardStatus.h"
#include "card/CardUserUpload.h"
#include "card/forms/TSCAccessForm.h"
#include "comm/CommunicationCtrl.h"
#include "comm/WebResultCodes.h"
#include "model/webPerson.h"
#include "platform/TextCtrl.h"
#include "settings/Globals.h"
#include "ui_TFormShow_Controller.h"

#include <QPointer>
#include <climits>

// The home screen owns the contact reader while a member is logged in: it
// writes the member's program to the card, starts the visit once the card
// holds it, sends the results a card brings back, and checks that a card it
// is asked to write is not another member's.

namespace {

using namespace kiosk::CardState;

constexpr int kPrivateCardKind = 0;
constexpr int kPublicCardKind = 1;
constexpr int kBlankCardKind = 3;

// The state of the last contact-card message handled, kept across home
// screens: a card pulled right after a failed write on one screen must not
// close the next.
int lastCardState = INT_MIN;

QString ErrorText(const char *key)
{
    return TextCtrl::Text(QStringLiteral("ErrorFrm"), QString::fromLatin1(key));
}

void ShowWriteFailure()
{
    if (ErrorFrm != nullptr)
        ErrorFrm->ShowMessageWithOk(ErrorText("_FAILED_TO_WRITE"), true);
}

void ShowPrivateCardError()
{
    if (ErrorFrm != nullptr)
        ErrorFrm->ShowModalMessage(ErrorText("_CARD_PRIVATE_ERROR"), ErrorText("_ERROR"), ErrorText("_OK"), 0, 0);
}

// The card in the reader: the card read last when it is that card; else only
// its number is known, and it counts as blank.
kiosk::ReadCardSnapshot CardInReader()
{
    kiosk::CardReaders *readers = kiosk::CardReaders::Get();
    if (readers == nullptr)
        return {};
    kiosk::ReadCardSnapshot card = readers->LastReadCard();
    const QString serial = readers->SmartCardNumber();
    if (card.serial != serial) {
        card = {};
        card.serial = serial;
        card.kind = kBlankCardKind;
    }
    return card;
}

std::span<const std::uint8_t> Bytes(const QByteArray &image)
{
    return {reinterpret_cast<const std::uint8_t *>(image.constData()), size_t(image.size())};
}

}

void TFormShow_Controller::EnableCardButton()
{
    ui->imgWriteToCardUp->show();
    ui->imgWriteToCardUp->raise();
}

void TFormShow_Controller::DisableCardButton()
{
    ui->imgWriteToCardDissabled->show();
    ui->imgWriteToCardDissabled->raise();
}

void TFormShow_Controller::AskForCardOwner(const QString &serial)
{
    ownerLookupCard = serial;
    ownerLookup.Expect(CommunicationCtrl::GetInstance()->RequestCardOwner(serial.toLatin1()), memberStay);
    cardOwnerRequested = true;
}

// ---------------------------------------------------------------- writing

void TFormShow_Controller::imgWriteToCardUpClick()
{
    const webPerson *member = GetMember();
    if (member == nullptr)
        return;
    if (gReaderType == kRfidReader) {
        OpenCardAccessForm();
        return;
    }
    DisableCardButton();
    ui->imgWriteToCardDissabled->repaint();
    const kiosk::ReadCardSnapshot card = CardInReader();
    if (card.serial.isEmpty()) {
        EnableCardButton();
        return;
    }
    const bool own = member->FindCard(card.serial.toLatin1()) != nullptr;
    if (own) {
        WriteCurrentProgram(kiosk::CardRecordType::kSmartCard);
        return;
    }
    // Another member's card is never written on a guess: only once the
    // server has said that nobody else holds it.
    if (freeCard != card.serial) {
        if (card.kind == kPrivateCardKind)
            ShowPrivateCardError();
        else if (ownerLookupCard != card.serial)
            AskForCardOwner(card.serial);
        return;
    }
    if (member->GetCurrentProgram() == nullptr)
        return;
    cardAwaitingAssignment = card.serial;
    const QByteArray assignment =
        WebCard::BuildAssignmentJSON(member->GetId(), card.serial, kiosk::CardRecordType::kSmartCardTemporary);
    cardAssignment.Expect(
        CommunicationCtrl::GetInstance()->AssignCard(QString::number(member->GetId()), assignment, "POST"),
        memberStay);
}

// Nothing is written without a current program; the button stays disabled.
void TFormShow_Controller::WriteCurrentProgram(int cardType)
{
    kiosk::CardReaders *readers = kiosk::CardReaders::Get();
    webPerson *member = GetMember();
    const webTrProg *program = member != nullptr ? member->GetCurrentProgram() : nullptr;
    if (readers != nullptr && program != nullptr)
        readers->WriteProgramToCard(*member, *program, cardType);
}

// A temporary card is written only once it is the member's on the server,
// and only while it is still the card in the reader. An assignment refused or
// without an answer is told, and the next tap asks for it again.
void TFormShow_Controller::HandleCardAssigned(bool assigned, int assignment)
{
    if (!cardAssignment.Take(assignment))
        return;
    const QString card = std::exchange(cardAwaitingAssignment, QString());
    if (card.isEmpty())
        return;
    if (assigned && CardInReader().serial == card) {
        WriteCurrentProgram(kiosk::CardRecordType::kSmartCardTemporary);
        return;
    }
    EnableCardButton();
    if (!assigned)
        ShowWriteFailure();
}

void TFormShow_Controller::OpenCardAccessForm()
{
    // Not on the stack: the screen may be deleted, and the dialog with it,
    // while the dialog's modal show runs.
    webPerson *member = GetMember();
    const QPointer<TSCAccessForm> form = new TSCAccessForm(this, member->GetId(), 1, member, loggedInByCard);
    cardAccessForm = form;
    form->ShowModal();
    if (form != nullptr)
        form->deleteLater();
}

// ---------------------------------------------------------------- reader messages

void TFormShow_Controller::HandleCardMessage(const kiosk::WindowMessageEvent &message)
{
    const int state = int(message.lParam());
    const webPerson *member = GetMember();
    if (member == nullptr || message.wParam() != kiosk::CardSubState::kNone) {
        lastCardState = state;
        return;
    }
    switch (state) {
    case kWritten:
        if (lastCardState != kWritten)
            CommunicationCtrl::GetInstance()->SendVisitStart(QString(), member->BuildVisitStartJSON(), "POST");
        EnableCardButton();
        break;
    case kWriteFailed:
        ShowWriteFailure();
        EnableCardButton();
        break;
    case kCardIsRead:
        EvaluateReadCard(CardInReader());
        break;
    case kCardInReader:
        CheckCardInReader();
        break;
    case kNoCard:
        // A card pulled is the member leaving, as by the logout button: her
        // stay ends here, and what waited for its end goes.
        if (lastCardState != kWriting && lastCardState != kWriteFailed) {
            lastCardState = state;
            imgLogoutUpClick();
            return;
        }
        break;
    default:
        break;
    }
    lastCardState = state;
}

// A card reported in the reader but not read (it came in unseen, or with
// Ctrl held) has no number yet: it is read first, and its read decides.
void TFormShow_Controller::CheckCardInReader()
{
    const QString serial = CardInReader().serial;
    if (serial.isEmpty()) {
        if (kiosk::CardReaders *readers = kiosk::CardReaders::Get())
            readers->ReadSmartCardAgain();
    } else if (const webPerson *member = GetMember();
               !cardOwnerRequested && member != nullptr && member->FindCard(serial.toLatin1()) == nullptr) {
        AskForCardOwner(serial);
    }
}

// The member's own card without results is ready to be written at once; any
// other card's owner is asked for.
void TFormShow_Controller::EvaluateReadCard(const kiosk::ReadCardSnapshot &card)
{
    if (card.serial.isEmpty())
        return;
    if (card.kind == kPrivateCardKind || card.kind == kPublicCardKind) {
        if (!kiosk::ReadCardResults(Bytes(card.image)).empty()) {
            UploadCardResults(card);
        } else if (const webPerson *member = GetMember();
                   member != nullptr && member->FindCard(card.serial.toLatin1()) != nullptr) {
            lastCardState = kCardIsRead;
            EnableCardButton();
        } else if (!cardOwnerRequested) {
            AskForCardOwner(card.serial);
        }
    } else if (card.kind == kBlankCardKind) {
        AskForCardOwner(card.serial);
    }
}

void TFormShow_Controller::HandleRfidMessage(const kiosk::WindowMessageEvent &)
{
    if (cardAccessForm != nullptr && cardAccessForm->isVisible())
        cardAccessForm->UpdateRfidNumber();
}

void TFormShow_Controller::HandleCardOwnerAnswer(const kiosk::WindowMessageEvent &message)
{
    if (!ownerLookup.Take(message.lParam()))
        return;
    if (message.wParam() == kiosk::WebResult::CardOwnerUnknown) {
        // The card stays unwritten; the next tap on it asks anew.
        ownerLookupCard.clear();
        EnableCardButton();
        ShowWriteFailure();
        return;
    }
    if (message.wParam() == REQ_CARD_OWNER) {
        freeCard.clear();
        DisableCardButton();
        // Last: the screen may be gone when the notice's modal show returns.
        ShowPrivateCardError();
        return;
    }
    freeCard = ownerLookupCard;
    kiosk::CardReaders *readers = kiosk::CardReaders::Get();
    if (readers != nullptr && readers->SmartCardNumber() == freeCard)
        readers->MarkSmartCardPublic();
    EnableCardButton();
}

// ---------------------------------------------------------------- results

void TFormShow_Controller::UploadCardResults(const kiosk::ReadCardSnapshot &card)
{
    kiosk::SendToCardUser(card);
}
