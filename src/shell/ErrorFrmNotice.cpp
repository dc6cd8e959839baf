/*
 * Puts notices on the shared message form and remembers the last request outcome shown, so that a
 * later close can tell whether that notice is still up.
 */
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

void ErrorFrmNotice::ShowRequestOutcome(int requestKind, const QString &text)
{
    ShowMessageText(text);
    outcomeKind = requestKind;
    outcomeText = text;
}

void ErrorFrmNotice::CloseRequestOutcome(int requestKind)
{
    // Kind and text must both match: once an outcome of kind 2 has replaced one of kind 1, closing
    // kind 1 does nothing.
    if (ErrorFrm != nullptr && requestKind == outcomeKind && ErrorFrm->IsShowing(outcomeText))
        ErrorFrm->Close();
}

void ErrorFrmNotice::ShowModalMessage(const QString &text)
{
    // The form shows neither a title nor a button text, so none is looked up.
    if (ErrorFrm != nullptr)
        ErrorFrm->ShowModalMessage(text, QString(), QString(), 0, 0);
}

}
