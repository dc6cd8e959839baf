#include "ErrorFrmNotice.h"

#include "TErrorFrm.h"
#include "platform/TextCtrl.h"

namespace kiosk {

void ErrorFrmNotice::ShowMessageText(const QString &text)
{
    if (ErrorFrm != nullptr)
        ErrorFrm->ShowMessageText(text);
}

void ErrorFrmNotice::Close()
{
    if (ErrorFrm != nullptr)
        ErrorFrm->Close();
}

void ErrorFrmNotice::ShowModalMessage(const QString &text)
{
    if (ErrorFrm == nullptr)
        return;
    const QString section = QStringLiteral("ErrorFrm");
    ErrorFrm->ShowModalMessage(text, TextCtrl::Text(section, QStringLiteral("_ERROR")),
                               TextCtrl::Text(section, QStringLiteral("_OK")), 0, 0);
}

}
