#include "ChainContext.h"

#include "CommunicationThread.h"
#include "RequestDoneEvent.h"
#include "RequestKinds.h"

#include <algorithm>

// After a rated visit start the adjusted settings of each activity go back to
// the server that holds the visit, one PUT at a time on the upload worker,
// whatever server the kiosk talks to meanwhile. An upload that fails is not
// retried: the next one follows all the same.

namespace {

using kiosk::ChainContext;

// Sends the first entry not yet sent; empties the queue once all are sent.
void SendNextLoadChange(ChainContext &c)
{
    std::vector<cModifyLoad> &changes = c.session.loadChanges;
    const auto next = std::find_if(changes.begin(), changes.end(), [](const cModifyLoad &change) { return !change.sent; });
    if (next == changes.end()) {
        changes.clear();
        return;
    }
    next->sent = true;
    c.workers.QueueBody(kiosk::UploadWorker, REQ_UPLOAD_LOAD_CHANGE, "mach-api/visits_activities/", next->path,
                        next->body, "PUT", kiosk::RequestContext::On(next->server));
}

void OnLoadChangeDone(ChainContext &c, const kiosk::RequestDoneEvent &)
{
    SendNextLoadChange(c);
}

}

kiosk::AnswerBranches kiosk::LoadChangeBranches()
{
    static const AnswerBranch branches[] = {
        {WM_KIOSK_UPLOAD_DONE, REQ_UPLOAD_LOAD_CHANGE, &OnLoadChangeDone},
    };
    return branches;
}

// A queue still being sent keeps its entries: the new ones follow them, so an
// earlier member's adjusted settings are not lost to the next rated visit.
// The uploads need nothing of the member, who may leave at once.
void kiosk::ChainContext::QueueLoadChanges(const webVisit &visit, const ServerAccount &server)
{
    std::vector<cModifyLoad> &changes = session.loadChanges;
    const bool uploading = std::any_of(changes.begin(), changes.end(), [](const cModifyLoad &change) { return change.sent; });
    for (const auto &activity : visit.GetActivities())
        changes.push_back({activity->BuildSettingsJSON(visit.GetId()),
                           QString::number(activity->GetId()) + QLatin1Char('/'), server});
    if (!uploading && !changes.empty())
        SendNextLoadChange(*this);
}
