#include "ErrorFrmNotice.h"

#include "TErrorFrm.h"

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

}
