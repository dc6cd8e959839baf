/*
 * Turns the card controller's states into what the progress form shows. Update picks the step: a
 * read or write that begins shows the form at a fixed starting percentage, and states that end the
 * operation close it. ShowProgress turns Timer2 on and Finish turns it off.
 */
#include "CardAnimation.h"

#include "TSCAnimationForm.h"
#include "card/CardControl.h"
#include "card/CardStatus.h"
#include "ui_TSCAnimationForm.h"

namespace kiosk {

namespace {
constexpr int kWriteStart = 20;
constexpr int kReadStart = 10;
constexpr int kFull = 100;
}

CardAnimation::CardAnimation(CardControl &subject)
    : CardControlObserver(subject)
    , m_form(std::make_unique<TSCAnimationForm>())
{
}

CardAnimation::~CardAnimation() = default;

void CardAnimation::Update(CardOperationControl &)
{
    // While a sub-state is set the main state is not acted on, and the form stays as it is.
    if (m_subject.GetSubState() != CardSubState::kNone)
        return;
    switch (m_subject.GetState()) {
    case CardState::kNoCard:
        Finish(true);
        break;
    case CardState::kWriting:
        m_form->Timer1.setEnabled(false);
        ShowProgress(kWriteStart);
        break;
    case CardState::kReadingHeader:
        ShowProgress(kReadStart);
        break;
    case CardState::kWritten:
        Finish(true);
        break;
    case CardState::kWriteFailed:
        // Closing turns Timer1 off again, so the form just closes.
        m_form->Timer1.setEnabled(true);
        Finish(false);
        break;
    case CardState::kReadFailed:
    case CardState::kCleanUpFailed:
    case CardState::kCardIsRead:
        Finish(false);
        break;
    default:
        break;
    }
}

void CardAnimation::ShowProgress(int percent)
{
    m_form->show();
    m_form->ui->ProgressBar->setValue(percent);
    m_form->Timer2.setEnabled(true);
    m_form->repaint();
}

// A full bar is repainted at once, as the form closes right after. Without fullBar, as after a
// failed write, the bar keeps the value it had.
void CardAnimation::Finish(bool fullBar)
{
    if (fullBar) {
        m_form->ui->ProgressBar->setValue(kFull);
        m_form->repaint();
    }
    m_form->Timer2.setEnabled(false);
    m_form->Close();
}

}
