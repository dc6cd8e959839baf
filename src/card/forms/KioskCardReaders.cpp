/*
 * Joins the card readers to the rest of the kiosk. The constructor builds the outbox, hands both
 * controllers one setup of callbacks into it and registers this object; the destructor undoes
 * that. Queries go through Existing() and give a default when there is no controller, while
 * StartRfidReader and AttachCardObservers use GetInstance().
 */
#include "KioskCardReaders.h"

#include "CardAnimation.h"
#include "card/Card.h"
#include "card/CardControl.h"
#include "card/CardLog.h"
#include "card/CardReadKeeping.h"
#include "card/CardStatus.h"
#include "card/MainFormNotify.h"
#include "card/RFIDCardControl.h"
#include "card/publicCardOperations.h"
#include "settings/Globals.h"

#include <QGuiApplication>
#include <mutex>

namespace kiosk {

namespace {
constexpr std::uint8_t kPublicCard = 1;
}

KioskCardReaders::KioskCardReaders()
{
    CardReaderSetup setup;
    // Asked of the window system, not of the last key event: the kiosk may
    // not have had a key event since the Ctrl key went down.
    setup.ctrlHeld = [] { return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier); };
    m_outbox = std::make_unique<CardResultOutbox>(gSettingsFolder + QStringLiteral("/CardResults"));
    // The callbacks hold a plain pointer, so the outbox must outlive both controllers; the
    // destructor destroys them before the member goes.
    setup.keepRead = [outbox = m_outbox.get()](const QByteArray &image, const QString &serial,
                                                const QString &memberId) {
        return KeepCardRead(*outbox, image, serial, memberId);
    };
    setup.noteCleanUp = [outbox = m_outbox.get()](bool cleaned) {
        if (!gCard.outboxEntry.isEmpty())
            outbox->NoteCleanUp(gCard.outboxEntry, cleaned);
    };
    CardResultLedger::Set(m_outbox.get());
    CardControl::Configure(setup);
    RFIDCardControl::Configure(setup);
    CardReaders::Set(this);
}

KioskCardReaders::~KioskCardReaders()
{
    // Unregistered first, so no caller is handed this object while the controllers go. The ledger
    // is cleared last, just before m_outbox is freed.
    CardReaders::Set(nullptr);
    CardControl::DestroyInstance();
    RFIDCardControl::DestroyInstance();
    CardResultLedger::Set(nullptr);
}

QString KioskCardReaders::SmartCardNumber()
{
    // The copy to return is made before the lock is released.
    std::lock_guard lock(gMutex);
    return gCard.cardSerial;
}

QString KioskCardReaders::RfidUid()
{
    const RFIDCardControl *control = RFIDCardControl::Existing();
    return control ? control->GetUid() : QString();
}

int KioskCardReaders::SmartCardState()
{
    const CardControl *control = CardControl::Existing();
    return control ? control->GetState() : CardState::kNotKnown;
}

int KioskCardReaders::SmartCardSubState()
{
    const CardControl *control = CardControl::Existing();
    return control ? control->GetSubState() : CardSubState::kNone;
}

void KioskCardReaders::ReadSmartCardAgain()
{
    // Without a controller the request is dropped, not kept for later.
    if (CardControl *control = CardControl::Existing())
        control->SetCommand(CardCommand::kRead);
}

void KioskCardReaders::MarkSmartCardPublic()
{
    std::lock_guard lock(gMutex);
    gCard.cardType = kPublicCard;
}

ReadCardSnapshot KioskCardReaders::LastReadCard()
{
    const CardControl *control = CardControl::Existing();
    return control ? control->LastRead() : ReadCardSnapshot();
}

void KioskCardReaders::StartRfidReader()
{
    // Called only to have the controller created; the reference is not needed.
    RFIDCardControl::GetInstance();
}

void KioskCardReaders::AttachCardObservers()
{
    // The observers belong to the controller, which is why no pointer is kept. A second call would
    // attach a second set, with another progress form.
    new CardAnimation(CardControl::GetInstance());
    new MainFormNotify(CardControl::GetInstance());
    new CardLog(CardControl::GetInstance());
}

void KioskCardReaders::ResumeSmartCardReader()
{
    if (CardControl *control = CardControl::Existing())
        control->Resume();
}

void KioskCardReaders::WriteProgramToCard(webPerson &member, const webTrProg &program, int cardType)
{
    publicCardOperations::GetInstance().WriteProgramToCard(member, program, cardType);
}

}
