/*
 * Carries the outcome of a chain out on two routes: result codes are posted to the main form, and
 * texts go straight to the one shared notice. With no main form a report is dropped silently, and
 * the caller isn't told.
 */
#include "ChainContext.h"

#include "Notice.h"
#include "NumberedAnswerEvent.h"
#include "StayReportEvent.h"
#include "WebResultCodes.h"
#include "platform/MainForm.h"
#include "platform/TextCtrl.h"

namespace kiosk {

void ChainContext::Report(int code, int lParam)
{
    if (QObject *form = mainForm())
        postMessage(form, WM_KIOSK_WEB_RESULT, code, lParam);
}

void ChainContext::ReportOfStay(int code, const StayMark &stay, int lParam)
{
    // The event is created only once a form is found, so nothing is left over without one.
    if (QObject *form = mainForm())
        postEvent(form, new StayReportEvent(code, lParam, stay));
}

// The -65 ends the login that died with its request, and that login alone.
void ChainContext::ReportTransportFailure(int status, const StayMark &deadLogin)
{
    // The status travels as lParam, beside the fixed code.
    ReportOfStay(WebResult::TransportFailure, deadLogin, status);
}

void ChainContext::ReportNumberedAnswer(int kind, int ticket, int httpStatus)
{
    if (QObject *form = mainForm())
        postEvent(form, new NumberedAnswerEvent(kind, ticket, httpStatus));
}

void ChainContext::ShowAnswer(const QString &text)
{
    Notice::Get().ShowMessageText(text);
}

void ChainContext::ShowError(const QString &key)
{
    ShowText(QStringLiteral("CommunicationCtrl"), key);
}

void ChainContext::ShowText(const QString &section, const QString &key)
{
    Notice::Get().ShowMessageText(TextCtrl::Text(section, key));
}

void ChainContext::CloseMessageForm()
{
    // Takes no account of which call put the text up.
    Notice::Get().Close();
}

}
