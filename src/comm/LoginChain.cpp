// The login chain on the main worker: member record, all programs, today's
// programs, last visit, first visit of the current program, messages; one
// request at a time, each step queueing the next. The main form hears only
// the end: 0 when the chain has ended, -1 when the login failed, -2 when the
// programs were not read.

#include "CommunicationCtrl.h"

#include "MemberRecordReader.h"
#include "MessageReader.h"
#include "RequestDoneEvent.h"
#include "UrlEncoding.h"
#include "WebResultCodes.h"
#include "readers/TrainingProgramReader.h"
#include "readers/VisitListReaders.h"
#include "readers/VisitReader.h"
#include "settings/Globals.h"

#include <algorithm>

// One step of the chain. A bad status shows the server's answer and reports
// `statusFailure`; an answer the reader rejects shows the translated
// `errorKey` and reports `failure` (the member look-up, without one, has a rule
// of its own). An answer that is no JSON counts as rejected. A server that
// refuses the programs refuses the login: the member is not let in with no
// program, and a smart card is marked public.
struct CommunicationCtrl::LoginStep
{
    int kind;
    int statusFailure;
    int failure;
    const char *errorKey;
    bool (*read)(CommunicationCtrl &ctrl, const kiosk::JsonNode &answer);
    void (*next)(CommunicationCtrl &ctrl);
};

using Ctrl = CommunicationCtrl;
using Node = kiosk::JsonNode;

const CommunicationCtrl::LoginStep CommunicationCtrl::kLoginSteps[] = {
    {REQ_USER_BY_CARD, kiosk::WebResult::LoginRefused, kiosk::WebResult::LoginRefused, nullptr,
     [](Ctrl &c, const Node &a) { return kiosk::ParseUser(a, c.m_person, c.m_loginCard); },
     [](Ctrl &c) { c.QueueForMember(REQ_TRAINING_PROGRAMS, "mach-api/trainings/?userid=", ""); }},
    {REQ_USER_BY_NAME, kiosk::WebResult::LoginRefused, kiosk::WebResult::LoginRefused, nullptr,
     [](Ctrl &c, const Node &a) { return kiosk::ParseUser(a, c.m_person, c.m_loginCard); },
     [](Ctrl &c) { c.QueueForMember(REQ_TRAINING_PROGRAMS, "mach-api/trainings/?userid=", ""); }},
    {REQ_TRAINING_PROGRAMS, kiosk::WebResult::LoginRefused, kiosk::WebResult::ProgramsNotRead, "_ERROR_GETTING_TRPROG",
     [](Ctrl &c, const Node &a) { return c.m_person && kiosk::ParseAllTrainingPrograms(a, *c.m_person); },
     [](Ctrl &c) { c.QueueForMember(REQ_TODAYS_PROGRAMS, "mach-api/trainings/?userid=", "&fortoday=1"); }},
    {REQ_TODAYS_PROGRAMS, kiosk::WebResult::LoginRefused, kiosk::WebResult::ProgramsNotRead, "_ERROR_GETTING_TRPROG",
     [](Ctrl &c, const Node &a) { return c.m_person && ParseTrainingPrograms(a, *c.m_person, true); },
     [](Ctrl &c) { c.QueueForMember(REQ_LAST_VISIT, "mach-api/visits/?userid=", "&last=1"); }},
    {REQ_LAST_VISIT, kiosk::WebResult::LoginChainEnded, kiosk::WebResult::LoginChainEnded, "_ERROR_GETTING_LASTVISIT",
     [](Ctrl &c, const Node &a) { return c.m_person && kiosk::ParseLastVisit(a, *c.m_person); },
     [](Ctrl &c) { c.RequestFirstVisit(); }},
    {REQ_PROGRAM_VISITS, kiosk::WebResult::LoginChainEnded, kiosk::WebResult::LoginChainEnded, "_ERROR_GETTING_LASTVISIT",
     [](Ctrl &c, const Node &a) { return kiosk::ParseProgramVisits(a, c.m_person.get()); },
     [](Ctrl &c) { c.RequestMessages(); }},
    {REQ_MESSAGES, kiosk::WebResult::LoginChainEnded, kiosk::WebResult::LoginChainEnded, "_ERROR_GETTING_ALLMAIL",
     [](Ctrl &c, const Node &a) { return c.m_person && kiosk::ParseMessages(a, *c.m_person); },
     [](Ctrl &c) { c.EndLoginChain(kiosk::WebResult::LoginChainEnded); }},
};

kiosk::AnswerBranches CommunicationCtrl::LoginChainBranches()
{
    static const std::vector<kiosk::AnswerBranch> branches = [] {
        std::vector<kiosk::AnswerBranch> rows;
        for (const LoginStep &step : kLoginSteps)
            rows.push_back({WM_KIOSK_REQUEST_DONE, step.kind, &CommunicationCtrl::OnLoginStep});
        return rows;
    }();
    return branches;
}

void CommunicationCtrl::OnLoginStep(const kiosk::RequestDoneEvent &done)
{
    const LoginStep &step = *std::find_if(std::begin(kLoginSteps), std::end(kLoginSteps),
                                          [&](const LoginStep &s) { return s.kind == done.kind(); });
    if (step.kind == REQ_MESSAGES)
        CloseMessageForm(); // the please-wait text of the login
    if (!kiosk::GoodStatus(done.status())) {
        ShowMainAnswer();
        EndLoginChain(step.statusFailure);
        return;
    }
    const kiosk::AnswerRead read =
        kiosk::ReadAnswer(m_mainAnswer, [&](const kiosk::JsonNode &answer) { return step.read(*this, answer); });
    if (read == kiosk::AnswerRead::Read) {
        step.next(*this);
    } else if (step.errorKey == nullptr) {
        LookUpMemberElsewhere(step.kind);
    } else if (step.kind == REQ_PROGRAM_VISITS && read == kiosk::AnswerRead::Raised) {
        RequestMessages(); // an unreadable first visit does not keep the messages away
    } else {
        ShowError(QString::fromLatin1(step.errorKey));
        EndLoginChain(step.failure);
    }
}

void CommunicationCtrl::QueueForMember(int kind, const QByteArray &prefix, const QByteArray &suffix)
{
    if (m_person)
        QueueGet(MainWorker, kind, prefix, QByteArray::number(m_person->GetId()) + suffix, MemberContext());
}

// A visit of no program marks the program's start itself.
void CommunicationCtrl::RequestFirstVisit()
{
    webVisit *last = m_person->GetLastVisit();
    if (last == nullptr || last->GetTrainingProgram() == 0) {
        if (last != nullptr)
            m_person->SetFirstVisitToLastVisit();
        RequestMessages();
    } else {
        RequestProgramVisits();
    }
}

// A member the primary server does not know is looked for once on the
// alternative one; when that fails too, the kiosk returns to the primary.
void CommunicationCtrl::LookUpMemberElsewhere(int kind)
{
    if (gMainGroupOnAlternative || !gAlternativeServerUsable) {
        SwitchToPrimaryServer();
        EndLoginChain(kiosk::WebResult::LoginRefused);
        return;
    }
    SwitchToAlternativeServer();
    QueueUserLookUp(kind);
}

void CommunicationCtrl::QueueUserLookUp(int kind)
{
    if (kind == REQ_USER_BY_CARD)
        QueueGet(MainWorker, REQ_USER_BY_CARD, "mach-api/users/?cardrfid=", kiosk::UrlEncoded(m_loginCard),
                 MemberContext());
    else
        QueueGet(MainWorker, REQ_USER_BY_NAME, "mach-api/users/?username=",
                 kiosk::UrlEncoded(m_loginUser) + "&password=" + kiosk::UrlEncoded(m_loginPassword), MemberContext());
}
