#include "MainFormNotify.h"

#include "CardControl.h"
#include "CardStatus.h"
#include "platform/MainForm.h"

#include <cstdint>

namespace kiosk {

void MainFormNotify::Update(CardOperationControl &)
{
    QObject *form = mainForm();
    if (!form)
        return;
    // The states are signed bytes; handlers compare the sign-extended values.
    const auto subState = static_cast<std::int8_t>(m_subject.GetSubState());
    const auto state = static_cast<std::int8_t>(m_subject.GetState());
    sendMessage(form, WM_KIOSK_CARD, WPARAM(subState), LPARAM(state));
}

}
