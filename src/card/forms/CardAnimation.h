#pragma once

#include "card/CardControlObserver.h"

#include <memory>

class TSCAnimationForm;

namespace kiosk {

// Shows the progress form while the card is read or written.
class CardAnimation : public CardControlObserver
{
public:
    // The form is created hidden, without an owner.
    explicit CardAnimation(CardControl &subject);
    ~CardAnimation() override;
    void Update(CardOperationControl &subject) override;

    TSCAnimationForm &form() { return *m_form; }

private:
    void ShowProgress(int percent);
    void Finish(bool fullBar);

    std::unique_ptr<TSCAnimationForm> m_form;
};

}
