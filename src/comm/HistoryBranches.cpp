#include "CommunicationCtrl.h"

#include "RequestDoneEvent.h"
#include "readers/VisitListReaders.h"

// The visit history, page by page on the history worker. Pages of an earlier
// history never get here (the frame drops them). A class picture's download
// (picture worker) needs no branch: the classes screen loads the file itself.

namespace {

// Anything shorter is no page: an empty body, or "[]" after an error.
constexpr int kShortestPage = 10;

}

kiosk::AnswerBranches CommunicationCtrl::HistoryBranches()
{
    static const kiosk::AnswerBranch branches[] = {
        {WM_KIOSK_HISTORY_DONE, REQ_VISIT_HISTORY, &CommunicationCtrl::OnHistoryPage},
    };
    return branches;
}

// Every way the paging can end is reported, 7 or -7, so the home screen never
// waits for a history that will not come; a history no longer wanted (the
// member left) ends without a word.
void CommunicationCtrl::OnHistoryPage(const kiosk::RequestDoneEvent &done)
{
    if (m_historyStopped)
        return;
    if (!done.succeeded()) {
        Report(-REQ_VISIT_HISTORY);
        return;
    }
    if (!kiosk::GoodStatus(done.status())) {
        ShowAnswer(done.response());
        Report(-REQ_VISIT_HISTORY);
        return;
    }
    QString next;
    const bool read = done.response().size() >= kShortestPage
                      && kiosk::ReadAnswer(done.answer(), [&](const kiosk::JsonNode &answer) {
                             return kiosk::ParseVisitHistoryPage(answer, m_historyPaging.MemberId(), m_visits, next);
                         }) == kiosk::AnswerRead::Read;
    if (!read) {
        ShowError(QStringLiteral("_ERROR_GETTING_ALLVISIT"));
        Report(-REQ_VISIT_HISTORY);
        return;
    }
    if (next.isEmpty() || next == QLatin1String("null") || !QueueHistoryPage(next))
        Report(REQ_VISIT_HISTORY);
}
