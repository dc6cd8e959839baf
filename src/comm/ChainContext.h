#pragma once

#include "AnswerBranch.h"
#include "RequestContext.h"
#include "SessionState.h"
#include "WorkerPool.h"

#include <QByteArray>
#include <QString>

class CommunicationCtrl;

namespace kiosk {

// What a chain's branches work with: the controller's request operations, the
// session state they read answers into, the workers they queue the next
// request on, and the ways to tell the member and the main form.
struct ChainContext
{
    CommunicationCtrl &ctrl;
    SessionState &session;
    WorkerPool &workers;

    // Posts WM_KIOSK_WEB_RESULT with the code to the main form, if there is one.
    static void Report(int code, int lParam = 0);
    // The same for a result that ends the stay it names (StayReportEvent.h).
    static void ReportOfStay(int code, const StayMark &stay, int lParam = 0);
    // Posts the -65 of a request that got no answer, with the worker's status
    // and the stay of the login chain it belonged to (a mark of no stay for
    // none); never for a request its caller knows by number.
    static void ReportTransportFailure(int status, const StayMark &deadLogin);
    // Posts the outcome of a request its caller knows by number, with the
    // server's HTTP status (0 when it did not answer).
    static void ReportNumberedAnswer(int kind, int ticket, int httpStatus);
    // The main answer as the server sent it, on the shared error form.
    void ShowMainAnswer() const { ShowAnswer(session.mainAnswer.text()); }
    static void ShowAnswer(const QString &text);
    // A translated text of section "CommunicationCtrl" on the shared error form.
    static void ShowError(const QString &key);
    static void ShowText(const QString &section, const QString &key);
    // Takes down the please-wait text.
    static void CloseMessageForm();

    // Queues the settings of each of the visit's activities for the server
    // that holds the visit and starts the uploads (LoadChangeQueue.cpp).
    void QueueLoadChanges(const webVisit &visit, const ServerAccount &server);
    // Starts the card-user chain on the read, or lets it wait while another
    // read is under way (CardUserChain.cpp).
    void QueueCardUserJob(CardUserJob job);
};

}
