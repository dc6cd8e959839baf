#include "ChainContext.h"

#include "Notice.h"
#include "NumberedAnswerEvent.h"
#include "TransportFailureEvent.h"
#include "WebResultCodes.h"
#include "platform/MainForm.h"
#include "platform/TextCtrl.h"

namespace kiosk {

void ChainContext::Report(int code, int lParam)
{
    if (QObject *form = mainForm())
        postMessage(form, WM_KIOSK_WEB_RESULT, code, lParam);
}

void ChainContext::ReportTransportFailure(int status, quint64 chain)
{
    if (QObject *form = mainForm())
        postEvent(form, new TransportFailureEvent(status, chain));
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
    Notice::Get().Close();
}

}
