#include "CommunicationCtrl.h"

#include "ChainContext.h"
#include "CommunicationThread.h"
#include "RequestDoneEvent.h"
#include "readers/VisitListReaders.h"
#include "settings/Globals.h"

// The visit history, page by page on the history worker. Pages of an earlier
// history never get here (the frame drops them). A class picture's download
// (picture worker) needs no branch: the classes screen loads the file itself.

namespace {

using kiosk::ChainContext;

// Anything shorter is no page: an empty body, or "[]" after an error.
constexpr int kShortestPage = 10;

// Asks for a page of the visit history (the first, or a "next" path); false,
// asking nothing, when this history asked for it before or has too many pages.
bool QueueHistoryPage(ChainContext &c, const QString &path)
{
    if (!c.session.historyPaging.Ask(path))
        return false;
    c.workers.QueueGet(kiosk::HistoryWorker, REQ_VISIT_HISTORY, path.toUtf8(), QByteArray());
    return true;
}

// Every way the paging can end is reported, 7 or -7, so the home screen never
// waits for a history that will not come; a history no longer wanted (the
// member left) ends without a word.
void OnHistoryPage(ChainContext &c, const kiosk::RequestDoneEvent &done)
{
    kiosk::SessionState &s = c.session;
    if (s.historyStopped)
        return;
    if (!done.succeeded()) {
        ChainContext::Report(-REQ_VISIT_HISTORY);
        return;
    }
    if (!kiosk::GoodStatus(done.status())) {
        ChainContext::ShowAnswer(done.response());
        ChainContext::Report(-REQ_VISIT_HISTORY);
        return;
    }
    QString next;
    const bool read = done.response().size() >= kShortestPage
                      && kiosk::ReadAnswer(done.answer(), [&](const kiosk::JsonNode &answer) {
                             return kiosk::ParseVisitHistoryPage(answer, s.historyPaging.MemberId(), s.visits, next);
                         }) == kiosk::AnswerRead::Read;
    if (!read) {
        ChainContext::ShowError(QStringLiteral("_ERROR_GETTING_ALLVISIT"));
        ChainContext::Report(-REQ_VISIT_HISTORY);
        return;
    }
    if (next.isEmpty() || next == QLatin1String("null") || !QueueHistoryPage(c, next))
        ChainContext::Report(REQ_VISIT_HISTORY);
}

}

kiosk::AnswerBranches kiosk::HistoryBranches()
{
    static const AnswerBranch branches[] = {
        {WM_KIOSK_HISTORY_DONE, REQ_VISIT_HISTORY, &OnHistoryPage},
    };
    return branches;
}

void CommunicationCtrl::RequestVisitHistory(int userId)
{
    m_session->historyStopped = false;
    m_session->visits.clear();
    m_session->historyPaging.Restart(userId);
    kiosk::ChainContext chains = Chains();
    QueueHistoryPage(chains, QStringLiteral("mach-api/v1/visits/?o=login&page_size=%1&user__id=%2").arg(gPageSize).arg(userId));
}
