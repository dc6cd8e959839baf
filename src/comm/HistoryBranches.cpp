#include "CommunicationCtrl.h"

#include "ChainContext.h"
#include "CommunicationThread.h"
#include "HistoryRuns.h"
#include "RequestDoneEvent.h"
#include "readers/VisitListReaders.h"
#include "settings/Globals.h"

#include <QElapsedTimer>
#include <QTimer>
#include <memory>

// The visit history, page by page on the history worker. Each page is known by
// its request's number: only the page the current history awaits is read. A
// class picture's download (picture worker) needs no branch: the classes
// screen loads the file itself.

namespace {

using kiosk::ChainContext;

// Anything shorter is no page: an empty body, or "[]" after an error.
constexpr int kShortestPage = 10;

// A visit with long machine samples takes a millisecond or more: a few make
// sure a run gets on without going past a frame.
constexpr int kVisitsPerRunAtLeast = 4;
std::chrono::nanoseconds gRunLength = kiosk::kHistoryRunLength;

struct PageRead
{
    std::shared_ptr<const kiosk::JsonDocument> document; // kept while its runs wait, without the page's text
    QString next;
    int nextVisit = 0;
    int history = 0; // the paging generation the page belongs to
};

// Asks for a page of the visit history (the first, or a "next" path); false,
// asking nothing, when this history asked for it before or has too many pages.
// The history is the member's: it is read from her stay's server.
bool QueueHistoryPage(ChainContext &c, const QString &path)
{
    kiosk::SessionState &s = c.session;
    if (!s.historyPaging.Ask(path))
        return false;
    kiosk::RequestContext context = s.MemberContext();
    s.historyPaging.Awaits(s.NumberRequest(context));
    c.workers.QueueGet(kiosk::HistoryWorker, REQ_VISIT_HISTORY, path.toUtf8(), QByteArray(), std::move(context));
    return true;
}

void ReadPageRun(ChainContext c, const std::shared_ptr<PageRead> &page);

void ReportUnreadablePage()
{
    ChainContext::ShowError(QStringLiteral("_ERROR_GETTING_ALLVISIT"));
    ChainContext::Report(-REQ_VISIT_HISTORY);
}

// Every way the paging can end is reported, 7 or -7, so the home screen never
// waits for a history that will not come; a history no longer wanted (the
// member left) ends without a word. A page the history does not await (one
// of an earlier history, one asked before it stopped) is dropped unread.
void OnHistoryPage(ChainContext &c, const kiosk::RequestDoneEvent &done)
{
    kiosk::SessionState &s = c.session;
    if (!s.historyPaging.Arrived(done.context().ticket))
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
    auto page = std::make_shared<PageRead>(
        PageRead{done.answer().sharedDocument(), QString(), 0, s.historyPaging.Generation()});
    const bool linkRead = !done.answer().textShorterThan(kShortestPage)
                          && kiosk::ReadAnswer(done.answer(), [&](const kiosk::JsonNode &answer) {
                                 return kiosk::ReadHistoryPageLink(answer, page->next);
                             }) == kiosk::AnswerRead::Read;
    if (!linkRead) {
        ReportUnreadablePage();
        return;
    }
    ReadPageRun(c, page);
}

// A timer, not a queued call: queued calls run one after another before any
// due timer (a repaint, a countdown) gets its turn, so runs posted back to back
// would hold the screen as long as a whole page did.
void ReadNextRunSoon(const ChainContext &c, const std::shared_ptr<PageRead> &page)
{
    auto *next = new QTimer(c.ctrl.GetWindow());
    next->setSingleShot(true);
    QObject::connect(next, &QTimer::timeout, next, [c, page, next] {
        next->deleteLater();
        ReadPageRun(c, page);
    });
    next->start(0);
}

// Reads the page's next run of visits; the last run asks for the next page.
void ReadPageRun(ChainContext c, const std::shared_ptr<PageRead> &page)
{
    kiosk::SessionState &s = c.session;
    if (s.historyPaging.Generation() != page->history)
        return;
    QElapsedTimer run;
    run.start();
    int visitsRead = 0;
    const auto read = kiosk::ReadHistoryPageVisits(page->document->root(), s.historyPaging.MemberId(),
                                                   page->nextVisit, s.visits, [&] {
                                                       return ++visitsRead >= kVisitsPerRunAtLeast
                                                              && run.nsecsElapsed() >= gRunLength.count();
                                                   });
    switch (read) {
    case kiosk::HistoryVisitsRead::Failed:
        ReportUnreadablePage();
        return;
    case kiosk::HistoryVisitsRead::More:
        ReadNextRunSoon(c, page);
        return;
    case kiosk::HistoryVisitsRead::Done:
        if (page->next.isEmpty() || page->next == QLatin1String("null") || !QueueHistoryPage(c, page->next))
            ChainContext::Report(REQ_VISIT_HISTORY);
        return;
    }
}

}

void kiosk::SetHistoryRunLength(std::chrono::nanoseconds length)
{
    gRunLength = length;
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
    m_session->visits.clear();
    m_session->historyPaging.Restart(userId);
    kiosk::ChainContext chains = Chains();
    QueueHistoryPage(chains, QStringLiteral("mach-api/v1/visits/?o=login&page_size=%1&user__id=%2").arg(gPageSize).arg(userId));
}
