#pragma once

#include "comm/CommunicationCtrl.h"
#include "comm/CommunicationThread.h"
#include "comm/SessionState.h"

#include <memory>

// The controller's member objects, which only the answer readers fill, and the
// steps of its chains that the tests take one at a time.
struct kiosktest::ControllerAccess
{
    static void SetPerson(CommunicationCtrl &c, std::unique_ptr<webPerson> p) { c.m_session->person = std::move(p); }
    static void SetCardOwner(CommunicationCtrl &c, std::unique_ptr<webPerson> p) { c.m_session->cardOwner = std::move(p); }
    static void AddHistoryVisit(CommunicationCtrl &c) { c.m_session->visits.push_back(std::make_unique<webVisit>()); }
    // A history of the member whose first page is on its way, as the request
    // numbered by the returned number: what a test delivers with that number
    // is the page the history awaits.
    static int AwaitHistoryPage(CommunicationCtrl &c, int member)
    {
        kiosk::SessionState &s = *c.m_session;
        s.historyPaging.Restart(member);
        kiosk::RequestContext context = kiosk::RequestContext::NoStay();
        s.historyPaging.Awaits(s.NumberRequest(context));
        return context.ticket;
    }
    // What the dispatcher does at the end of a login chain, which these tests hold back.
    static void EndLoginChain(CommunicationCtrl &c) { c.m_session->EndLoginChain(); }
    static void Probe(CommunicationCtrl &c, CommunicationCtrl::Worker w, const QByteArray &path)
    {
        c.QueueGet(w, 4242, path, QByteArray(), kiosk::RequestContext::NoStay());
    }
    // A worker's thread, whose end shows that the workers were told to stop.
    static QThread &WorkerThread(CommunicationCtrl &c, CommunicationCtrl::Worker w) { return c.m_workers->Worker(w); }
};
