#include "CommunicationCtrl.h"

#include "RequestDoneEvent.h"
#include "WebResultCodes.h"

#include <algorithm>

// After a rated visit start the adjusted settings of each activity go back to
// the server that holds the visit, one PUT at a time on the upload worker,
// whatever server the kiosk talks to meanwhile. An upload that fails is not
// retried: the next one follows all the same.

kiosk::AnswerBranches CommunicationCtrl::LoadChangeBranches()
{
    static const kiosk::AnswerBranch branches[] = {
        {WM_KIOSK_UPLOAD_DONE, REQ_UPLOAD_LOAD_CHANGE, &CommunicationCtrl::OnLoadChangeDone},
    };
    return branches;
}

// A queue still being sent keeps its entries: the new ones follow them, so an
// earlier member's adjusted settings are not lost to the next rated visit.
// The member's stay ends at once; the uploads need nothing of the member.
void CommunicationCtrl::QueueLoadChanges(const webVisit &visit, const ServerAccount &server)
{
    const bool uploading = std::any_of(m_loadChanges.begin(), m_loadChanges.end(),
                                       [](const cModifyLoad &change) { return change.sent; });
    for (const auto &activity : visit.GetActivities())
        m_loadChanges.push_back({activity->BuildSettingsJSON(visit.GetId()),
                                 QString::number(activity->GetId()) + QLatin1Char('/'), server});
    if (!uploading && !m_loadChanges.empty())
        SendNextLoadChange();
    ShowError(QStringLiteral("_NEW_VISIT_STARTED"));
    Report(kiosk::WebResult::VisitStartSent);
}

void CommunicationCtrl::SendNextLoadChange()
{
    const auto next = std::find_if(m_loadChanges.begin(), m_loadChanges.end(),
                                   [](const cModifyLoad &change) { return !change.sent; });
    if (next == m_loadChanges.end()) {
        m_loadChanges.clear();
        return;
    }
    next->sent = true;
    SendLoadChange(next->path, next->body, next->server);
}

void CommunicationCtrl::SendLoadChange(const QString &rest, const QByteArray &body, const ServerAccount &server)
{
    QueueBody(UploadWorker, REQ_UPLOAD_LOAD_CHANGE, "mach-api/visits_activities/", rest, body, "PUT",
              {0, 0, server, {}});
}

void CommunicationCtrl::OnLoadChangeDone(const kiosk::RequestDoneEvent &)
{
    SendNextLoadChange();
}
