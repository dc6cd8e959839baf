#include "common/ui/HomeTestSupport.h"
#include "common/ui/FormsTestSupport.h"

#include "card/CardImages.h"
#include "common/FailingWrites.h"
#include "common/KeptEntry.h"
#include "common/NamedCase.h"
#include "common/NoticeRecorder.h"
#include "common/OpenVisitRoute.h"
#include "common/ScaledCount.h"
#include "common/ScopedTimeZone.h"
#include "common/TestPaths.h"
#include "common/Waits.h"
#include "common/WorkerMarker.h"

#include "card/CardResultEntry.h"
#include "card/CardResultOutbox.h"
#include "card/CardResults.h"
#include "card/CardStatus.h"
#include "catalogue/Catalogues.h"
#include "comm/CommunicationCtrl.h"
#include "comm/NumberedAnswerEvent.h"
#include "comm/RequestKinds.h"
#include "comm/ServerAddress.h"
#include "model/webPerson.h"
#include "platform/IniFile.h"
#include "platform/TextCtrl.h"
#include "settings/Globals.h"
#include "settings/KioskLog.h"
#include "shell/CardLoginUpload.h"
#include "shell/LoginResultHandler.h"
#include "shell/MemberScreens.h"
#include "shell/TDataAnimFrm.h"
#include "shell/TFormShow_Controller.h"
#include "shell/TMainClientLoginForm.h"
#include "ui_TMainClientLoginForm.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

using namespace kiosk;
using namespace kiosktest;
using hometest::RunUntil;

namespace {

constexpr int kVisitId = 700;
constexpr qint64 kLongestDelayMs = 30 * 60 * 1000;
const QString kSerial = QStringLiteral("0A1B2C3D4E5F6071");

using Plan = std::vector<std::pair<int, int>>; // load (kg on the card, g planned) and reps

// An exercise on the card as a Vek machine leaves it.
struct CardEntry
{
    const char *name;
    int machine;
    int status;
    Plan performed;
};

// `read` numbers workouts with the same sets: it goes into the bytes of the
// last results area that no set reaches, as a machine's clock would differ.
CardImage StrengthCard(const std::vector<CardEntry> &entries, int read = 0)
{
    CardImage image;
    const int count = int(entries.size());
    const int tableEnd = CardLayout::kHeaderSize + CardLayout::kEntrySize * count;
    SetHeader(image, 0, tableEnd + 32 * count, count);
    for (int i = 0; i < count; ++i) {
        const CardEntry &e = entries[std::size_t(i)];
        const int entry = SetEntry(image, i, {.name = e.name, .manufacture = kVekMaker, .machine = e.machine, .sets = 3,
                                              .performed = int(e.performed.size()), .status = e.status});
        const int area = tableEnd + 32 * i;
        SetArea(image, entry, CardArea::Results, area, 32);
        for (std::size_t k = 0; k < e.performed.size(); ++k) {
            image.Set(area + 8 * int(k), 2, std::uint32_t(e.performed[k].first));
            image.Set(area + 8 * int(k) + 2, 1, std::uint32_t(e.performed[k].second));
        }
    }
    image.Set(tableEnd + 32 * count - 2, 2, std::uint32_t(read));
    return image;
}

// An activity of the member's last visit.
struct ActivitySpec
{
    int id;
    int type;
    const char *name;
    int machine;
    const char *status;
};

const Plan kPlan = {{40, 10}, {45, 10}, {50, 8}};

// A leg press with results that the card-user chain puts into the fixture's
// visit of the card's user: it matches the server's exercise by the card's
// exercise type too, which a Vek strength machine writes as 1.
CardImage LegPressCard(int read = 0)
{
    CardImage image = StrengthCard({{"Leg press", 4, 1, kPlan}}, read);
    image.Set(CardLayout::kHeaderSize + ExerciseEntry::kExerciseTypeID, 1, 1);
    return image;
}

// Five strength exercises, two of them not performed (one by the card, one
// by the server's letter), and two of types the login never sends.
const std::vector<ActivitySpec> kVisit = {
    {7001, 1, "Chest press", 3, ""}, {7002, 1, "Leg press", 4, ""},   {7003, 1, "Seated row", 5, ""},
    {7004, 1, "Shoulder press", 7, ""}, {7005, 1, "Rotary torso", 19, "N"}, {7006, 47, "Balance", 60, "F"},
    {7007, 2, "Stretch", 61, "F"},
};
const std::vector<CardEntry> kCard = {
    {"Chest press", 3, 1, kPlan},
    {"Leg press", 4, 1, kPlan},
    {"Seated row", 5, 1, {}},
    {"Shoulder press", 7, 1, {{40, 10}, {45, 12}, {50, 8}}},
};
const QStringList kSentPaths = {QStringLiteral("mach-api/visits_activities/7001/"),
                                QStringLiteral("mach-api/visits_activities/7002/"),
                                QStringLiteral("mach-api/visits_activities/7004/")};

class CardLoginUploadTest : public hometest::LoginFormTest
{
protected:
    // The home screen puts the last workout in front only for a visit
    // under way.
    CardLoginUploadTest() : LoginFormTest("ShowTrInfoWhenLogged=1\n", kSmartCardReader)
    {
        gWeightUnit = QStringLiteral("kg");
        CardResultLedger::Set(&outbox);
    }
    ~CardLoginUploadTest() override
    {
        CardResultLedger::Set(nullptr);
        gTimeOut = 0;
    }

    // Another visit's activities are numbered as kVisit's, from its own id.
    void GiveVisit(bool open = true, int visitId = kVisitId)
    {
        auto visit = std::make_unique<webVisit>();
        visit->SetId(visitId);
        if (!open)
            visit->SetLogout(QStringLiteral("2024-05-14T10:00:00Z"));
        for (const ActivitySpec &spec : kVisit) {
            auto activity = std::make_unique<webTrProgActivity>();
            activity->SetId(spec.id + (visitId - kVisitId) * 10);
            activity->SetExerciseType(spec.type);
            activity->SetActivityName(QLatin1String(spec.name));
            activity->SetMachine(spec.machine, 1, 0);
            activity->SetManufacturerId(kVekMaker);
            activity->SetStatus(QLatin1String(spec.status));
            auto settings = std::make_unique<webTrprogSettings>();
            for (const auto &[load, reps] : kPlan) {
                auto set = std::make_unique<webTrprogSet>();
                set->SetLoad(load * 1000);
                set->SetReps(reps);
                settings->GetSets().push_back(std::move(set));
            }
            activity->SetSettings(std::move(settings));
            visit->GetActivities().push_back(std::move(activity));
        }
        Member().SetLastVisit(std::move(visit));
    }

    // The card was read at the login screen (kept in the outbox first, then
    // cleaned up unless told otherwise) and its login asked for; the chain
    // has found the member.
    void PresentCard(const CardImage &image = StrengthCard(kCard), bool cleanedUp = true)
    {
        ReadCard(image, cleanedUp);
        SetCardLogin(kSerial.toLatin1());
        form->loggedInByCard = true;
        form->cardResults->CardLoginStarted(kSerial);
    }

    // The reader thread read the card, kept its results in the outbox and,
    // unless told otherwise, cleaned it up.
    void ReadCard(const CardImage &image, bool cleanedUp = true)
    {
        const QByteArray used = Bytes(image).left(image.UsedLength());
        ReadCardSnapshot card;
        card.serial = kSerial;
        card.kind = image.CardType();
        card.exerciseCount = image.ExerciseCount();
        card.performedCount = int(ReadCardResults(image.UsedBytes()).size());
        card.image = used;
        card.usedLength = int(used.size());
        const std::optional<CardResultOutbox::KeptRead> kept = outbox.KeepRead(used, kSerial, cardMember);
        card.readBefore = kept && kept->heldWaiting;
        card.outboxEntry = kept ? kept->entry : QString();
        card.resultsUnstored = !kept;
        entry = card.outboxEntry;
        if (!entry.isEmpty())
            outbox.NoteCleanUp(entry, cleanedUp);
        readers.smartCard = kSerial;
        readers.lastRead = card;
    }

    void CompleteLogin()
    {
        form->loginResults->LoginStarted();
        ResultOfStay(0);
    }

    bool HomeShown() const { return Home() != nullptr && Home()->isVisible(); }
    // The home screen opens while the visit end is still on its way to the
    // server; the walk is over once both happened.
    bool WalkEnded() const { return HomeShown() && Logged(QStringLiteral("mach-api/visits/700/")); }

    // Her card login while the server answers 500 to every result: the walk
    // ends with each of them waiting in the outbox.
    void LogInWhileEveryResultFails()
    {
        GiveVisit();
        server->setFaults({{.method = "PUT", .path = "mach-api/visits_activities/*", .status = 500}});
        PresentCard();
        CompleteLogin();
        ASSERT_TRUE(RunUntil([this] { return WalkEnded(); }, kEventTimeoutMs));
    }

    QStringList Puts() const
    {
        QStringList paths;
        for (const auto &request : server->requests()) {
            if (request.method == QLatin1String("PUT"))
                paths << request.path;
        }
        return paths;
    }

    QByteArray BodyOf(const QString &path) const
    {
        QByteArray body;
        for (const auto &request : server->requests()) {
            if (request.method == QLatin1String("PUT") && request.path == path)
                body = request.body;
        }
        return body;
    }

    bool Logged(const QString &path) const { return Puts().contains(path); }

    // The results sent, in the order the server got them.
    QStringList ResultPuts() const { return Puts().filter(QStringLiteral("mach-api/visits_activities/")); }

    void PullCard()
    {
        readers.smartCard.clear();
        hometest::Send(form.get(), WM_KIOSK_CARD, 0, CardState::kNoCard);
    }

    // Goes through the outbox once a second on its clock, the server failing
    // every result for the first minute, until done: one result probes the
    // server at 30 s and again at 90 s (its wait doubled), and the others go
    // once the server has taken the second probe. Under the sanitizers and the
    // race checker, where each pass costs ten times as much, once every five
    // seconds: still many passes within each wait, and on both probes.
    void ResendEverySecondWhileTheServerFailsAMinute(const std::function<bool()> &done)
    {
        const int step = kiosktest::ScaledCount(1, 5);
        std::vector<std::pair<int, qsizetype>> tries; // seconds, results sent
        for (int second = step; second <= 180 && !done(); second += step) {
            now = second * 1000;
            if (second == 60)
                server->setControl("{}");
            const qsizetype before = Puts().size();
            form->cardResults->ResendUnconfirmed();
            // The results go on the card-user worker; their answers are in once it is idle.
            WorkerMarker::Settle(*CommunicationCtrl::GetInstance(), CommunicationCtrl::CardUserWorker);
            if (Puts().size() > before)
                tries.emplace_back(second, Puts().size() - before);
        }
        ASSERT_GE(tries.size(), 2u);
        EXPECT_EQ(tries[0], (std::pair<int, qsizetype>{30, 1})) << "one result probes the server";
        EXPECT_EQ(tries[1].first, 90);
        EXPECT_LE(tries.back().first, 90 + step) << "the others wait for the probe's answer, then go";
    }

    // Anna, logged in by name, has her card read on her home screen.
    void ReadOnTheHomeScreen(const CardImage &card, bool cleanedUp = true)
    {
        LogInByName(QStringLiteral("anna"), QStringLiteral("anna-pw"));
        ReadCard(card, cleanedUp);
        hometest::Send(form.get(), WM_KIOSK_CARD, 0, CardState::kCardIsRead);
    }

    bool ChainEnded() const { return !CommunicationCtrl::GetInstance()->HoldsCardRead(entry); }

    // Her card is read on her home screen, its clean-up failing, into her
    // open visit 500, and the read settles: its entry.
    QString SettleAReadOnTheHomeScreen(const CardImage &card)
    {
        server->setControl(R"({"routes": [)" + AnnasOpenVisitRoute() + "]}");
        ReadOnTheHomeScreen(card, false);
        const QString read = entry;
        EXPECT_TRUE(RunUntil([&] { return outbox.State(read) == QLatin1String("done"); }, kEventTimeoutMs))
            << outbox.State(read).toStdString() << " " << outbox.DropNotes(read).join(u'|').toStdString();
        WorkerMarker::Settle(*CommunicationCtrl::GetInstance(), CommunicationCtrl::CardUserWorker);
        return read;
    }

    // Her card is read on her home screen while the look-up of its user is
    // answered 503: the read waits in the outbox.
    void ReadOnTheHomeScreenWhileTheLookUpFails(const CardImage &card, bool cleanedUp = true)
    {
        server->setControl(QByteArray(R"({"faults": [{"path": "mach-api/users/", "query": {"cardrfid": ")")
                           + kSerial.toLatin1() + R"("}, "status": 503}]})");
        ReadOnTheHomeScreen(card, cleanedUp);
        ASSERT_TRUE(RunUntil([this] { return RequestsTo(QStringLiteral("mach-api/users/")) >= 2 && ChainEnded(); },
                             kEventTimeoutMs));
        ASSERT_EQ(outbox.State(entry), QStringLiteral("pending"));
    }

    // She has left, and her next visit (700) is under way on the server; the
    // visit of the read (500) ended before it began.
    void BeginHerNextVisit()
    {
        form->loginResults->Completion().DisposeHomeScreen();
        const QDateTime today = QDateTime::currentDateTimeUtc();
        const QJsonObject visitOfTheRead = AnnasVisit(500, today.addSecs(-7200), today.addSecs(-3600));
        const QJsonObject nextVisit = AnnasVisit(kVisitId, today.addSecs(-600));
        server->setControl(AnnasVisitRoutes(nextVisit, {QJsonArray{nextVisit, visitOfTheRead}}));
        server->clearRequests();
    }

    // The read's visit as the outbox holds it on the disk, for a kiosk
    // stopped now.
    std::optional<ReadVisit> VisitAfterARestart() const
    {
        CardResultOutbox restarted(outboxFolder.path(), {}, [this] { return now; });
        restarted.WaitLoaded();
        return restarted.Visit(entry);
    }

    // The server holds anna's open visit 500, bert's (43) open visit 600, and
    // the card's record as given; the faults answer first.
    void ServeTwoOpenVisitsAndTheCardsRecord(const QJsonArray &cardsRecord, const std::vector<Fault> &faults = {})
    {
        const QDateTime today = QDateTime::currentDateTimeUtc();
        QJsonObject bertsVisit = AnnasVisit(600, today.addSecs(-600));
        bertsVisit[QStringLiteral("user")] = 43;
        const QJsonObject annasVisit = AnnasVisit(500, today.addSecs(-3600));
        QJsonObject control = QJsonDocument::fromJson(AnnasVisitRoutes(annasVisit, {QJsonArray{annasVisit}})).object();
        QJsonArray routes = control[QStringLiteral("routes")].toArray();
        const auto route = [](const char *path, const QJsonObject &query, const QJsonArray &body) {
            return QJsonObject{{QStringLiteral("method"), QStringLiteral("GET")},
                               {QStringLiteral("path"), QLatin1String(path)},
                               {QStringLiteral("query"), query},
                               {QStringLiteral("body"), body}};
        };
        routes.prepend(route("mach-api/users/", {{QStringLiteral("cardrfid"), kSerial}}, cardsRecord));
        routes.prepend(route("mach-api/visits/", {{QStringLiteral("userid"), QStringLiteral("43")},
                                                  {QStringLiteral("last"), QStringLiteral("1")}},
                             {bertsVisit}));
        control[QStringLiteral("routes")] = routes;
        control[QStringLiteral("faults")] =
            QJsonDocument::fromJson(FaultsControl(faults)).object()[QStringLiteral("faults")];
        server->setControl(QJsonDocument(control).toJson(QJsonDocument::Compact));
        server->clearRequests();
    }

    // The read settles done, its result sent once into the member's visit,
    // which the read names; bert's visit is ended only when it is the read's.
    void ExpectSentIntoAlone(const QString &resultSent, int visitId, int member)
    {
        ASSERT_TRUE(RunUntil([this] { return outbox.State(entry) == QLatin1String("done"); }, kEventTimeoutMs))
            << outbox.DropNotes(entry).join(u'|').toStdString();
        WorkerMarker::Settle(*CommunicationCtrl::GetInstance(), CommunicationCtrl::CardUserWorker);
        EXPECT_EQ(ResultPuts(), QStringList{resultSent});
        EXPECT_EQ(Logged(QStringLiteral("mach-api/visits/600/")), visitId == 600) << Puts().join(u' ').toStdString();
        const std::optional<ReadVisit> visit = outbox.Visit(entry);
        ASSERT_TRUE(visit.has_value());
        EXPECT_EQ(visit->id, visitId);
        EXPECT_EQ(visit->member, member);
    }

    // The results sent once the read, which waits, is taken up again after
    // its wait, sorted.
    QStringList SentOnceTakenUpAgain(const QString &read)
    {
        now += kLongestDelayMs;
        form->cardResults->ResendUnconfirmed();
        EXPECT_TRUE(RunUntil([&] { return outbox.State(read) == QLatin1String("done"); }, kEventTimeoutMs))
            << outbox.DropNotes(read).join(u'|').toStdString();
        WorkerMarker::Settle(*CommunicationCtrl::GetInstance(), CommunicationCtrl::CardUserWorker);
        QStringList sent = ResultPuts();
        sent.sort();
        return sent;
    }

    // The result of anna's leg press in her last visit.
    const QString kLegPress = QStringLiteral("mach-api/visits_activities/5002/");
    QTemporaryDir outboxFolder;
    // The clock of the outbox's retry delays, moved by hand.
    qint64 now = 0;
    // The outbox's writes as the disk takes them.
    FailingWrites writes;
    // What a plan, the largest write, holds.
    static inline const QByteArray kPlanWrite = R"("planned":true)";
    CardResultOutbox outbox{outboxFolder.path(), writes.Writer(), [this] { return now; }};
    QString entry;
    // The member id the card carries.
    QString cardMember = QStringLiteral("42");
};

// A fixture record of the users' look-up.
QJsonArray RecordOf(const char *member)
{
    QFile file(fixturePath(QStringLiteral("server/login/%1.json").arg(QLatin1String(member))));
    return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).array() : QJsonArray();
}

// A row of a table of whose read it is: the card's record the server answers,
// and where the read's result goes (its upload, the visit and the member noted).
struct RecordCase
{
    const char *name;
    QJsonArray cardsRecord;
    QString resultSent;
    int visit;
    int member;
};

// The upload of a result to the path, answered as `answer` says.
Fault UploadFault(const QString &path, const Fault &answer)
{
    return Fault{.method = "PUT", .path = path}.With(answer);
}

}

TEST_F(CardLoginUploadTest, ResultsGoUpOneByOneThenTheVisitEndsAndTheHomeScreenOpens)
{
    GiveVisit();
    PresentCard();
    CompleteLogin();
    ASSERT_TRUE(RunUntil([this] { return WalkEnded(); }, kEventTimeoutMs));
    EXPECT_EQ(Puts(), kSentPaths + QStringList{QStringLiteral("mach-api/visits/700/")});
    EXPECT_EQ(Home()->GetCurrentPage(), 1);
    EXPECT_FALSE(form->loginResults->LoginUnderWay());

    // The card's sets are in the bodies, in grams; the over-performed one is "O".
    EXPECT_TRUE(BodyOf(kSentPaths[0]).contains("40000")) << BodyOf(kSentPaths[0]).toStdString();
    EXPECT_TRUE(BodyOf(kSentPaths[2]).contains("\"O\"")) << BodyOf(kSentPaths[2]).toStdString();
    const webVisit &last = *Member().GetLastVisit();
    for (const auto &activity : last.GetActivities())
        EXPECT_TRUE(activity->IsUploaded()) << activity->GetId();
    EXPECT_EQ(last.GetActivities()[2]->GetStatus(), QStringLiteral("N"));

    EXPECT_EQ(outbox.State(entry), QStringLiteral("done"));
    EXPECT_TRUE(outbox.DropNotes(entry).contains(QStringLiteral("exercise 2: not performed")));
}

// The card holds an exercise the visit lacks besides: the read is told once,
// as a whole, not that exercise first.
TEST_F(CardLoginUploadTest, AClosedLastVisitGetsNothingAndTheOutboxKeepsTheResults)
{
    kiosk::SetLogFolder(gSettingsFolder);
    GiveVisit(/*open=*/false);
    std::vector<CardEntry> card = kCard;
    card.push_back({"Lat pulldown", 9, 1, kPlan});
    PresentCard(StrengthCard(card));
    CompleteLogin();
    ASSERT_TRUE(RunUntil([this] { return HomeShown(); }, kEventTimeoutMs));
    EXPECT_TRUE(Puts().isEmpty()) << Puts().join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(outbox.State(entry), QStringLiteral("dropped"));
    EXPECT_EQ(outbox.DropNotes(entry), QStringList{QStringLiteral("closed last visit")});
    EXPECT_TRUE(outbox.Read(entry).has_value());
    const QByteArray log = folders.readFile(gSettingsFolder + QStringLiteral("/Kiosk.log"));
    EXPECT_EQ(log.count("not sent"), 1) << log.constData();
}

TEST_F(CardLoginUploadTest, ASecondCardDuringTheUploadStartsNoLogin)
{
    GiveVisit();
    server->setFaults({UploadFault(kSentPaths[0], {.hold = true})});
    PresentCard();
    CompleteLogin();
    ASSERT_TRUE(RunUntil([this] { return Logged(kSentPaths[0]); }, kEventTimeoutMs));
    readers.smartCard = QStringLiteral("1111111111111111");
    hometest::Send(form.get(), WM_KIOSK_CARD, 0, CardState::kCardIsRead);
    server->setControl("{}");
    ASSERT_TRUE(RunUntil([this] { return WalkEnded(); }, kEventTimeoutMs));
    EXPECT_EQ(RequestsTo(QStringLiteral("mach-api/users/")), 0);
    EXPECT_EQ(Puts(), kSentPaths + QStringList{QStringLiteral("mach-api/visits/700/")});
}

TEST_F(CardLoginUploadTest, AnAnswerWithoutAWalkIsIgnored)
{
    GiveVisit();
    Result(REQ_SEND_VISIT_ACTIVITY, 200);
    EXPECT_EQ(Home(), nullptr);
    // A card with nothing performed sends nothing either.
    PresentCard(StrengthCard({{"Chest press", 3, 0, {}}}));
    EXPECT_TRUE(entry.isEmpty());
    CompleteLogin();
    ASSERT_TRUE(RunUntil([this] { return WalkEnded(); }, kEventTimeoutMs));
    EXPECT_EQ(Puts(), QStringList{QStringLiteral("mach-api/visits/700/")});
}

// With the disk full, nothing goes that the outbox could not note: results
// it could not keep stay on the card, and uploads it could not plan wait
// until it can. The member still gets in, and reads over the home screen
// once that the results stay on the card; a read that was kept is not the
// member's trouble.
TEST_F(CardLoginUploadTest, WhatCannotBeStoredIsNotSent)
{
    const QString stayOnCard = TextCtrl::Text(QStringLiteral("ErrorFrm"), QStringLiteral("_RESULTS_STAY_ON_CARD"));
    ASSERT_FALSE(stayOnCard.isEmpty());
    struct : NoticeRecorder
    {
        void ShowMessageText(const QString &text) override
        {
            NoticeRecorder::ShowMessageText(text);
            overHome.append(homeShown() ? text : QString());
        }
        std::function<bool()> homeShown;
        QStringList overHome;
    } notices;
    notices.homeShown = [this] { return HomeShown(); };
    for (const bool keptBeforeTheDiskFilled : {false, true}) {
        SCOPED_TRACE(keptBeforeTheDiskFilled ? "the plan failed" : "the read was not kept");
        notices.overHome.clear();
        form->loginResults->Completion().DisposeHomeScreen();
        LogInJane();
        GiveVisit();
        server->clearRequests();
        writes.full = !keptBeforeTheDiskFilled;
        PresentCard(StrengthCard(kCard, 40 + int(keptBeforeTheDiskFilled)));
        writes.full = true;
        CompleteLogin();
        ASSERT_TRUE(RunUntil([this] { return HomeShown(); }, kEventTimeoutMs));
        for (const QString &path : kSentPaths)
            EXPECT_FALSE(Logged(path)) << path.toStdString();
        writes.full = false;
        if (keptBeforeTheDiskFilled) {
            EXPECT_EQ(outbox.State(entry), QStringLiteral("pending"));
            EXPECT_TRUE(outbox.UnconfirmedUploads(entry).empty());
            EXPECT_TRUE(notices.overHome.isEmpty()) << notices.overHome.join(u'|').toStdString();
        } else {
            EXPECT_TRUE(entry.isEmpty());
            EXPECT_TRUE(outbox.PendingEntries().isEmpty());
            EXPECT_EQ(notices.overHome, QStringList{stayOnCard});
        }
    }
}

// A failed upload does not hold the member up; the next resend carries that
// exercise alone, and what the server confirmed is never sent again.
TEST_F(CardLoginUploadTest, AFailedStepIsResentAloneLater)
{
    int reads = 0;
    const struct
    {
        const char *name;
        Fault answer;
    } faults[] = {{"refused", {.status = 500}}, {"no answer", {.drop = true}}};
    for (const auto &[name, answer] : faults) {
        for (int step = 0; step < 3; ++step) {
            SCOPED_TRACE(std::string(name) + " at step " + std::to_string(step));
            form->loginResults->Completion().DisposeHomeScreen();
            LogInJane();
            GiveVisit();
            server->clearRequests();
            server->setFaults({UploadFault(kSentPaths[step], answer)});
            PresentCard(StrengthCard(kCard, ++reads));
            CompleteLogin();
            ASSERT_TRUE(RunUntil([this] { return WalkEnded(); }, kEventTimeoutMs));
            EXPECT_TRUE(Logged(QStringLiteral("mach-api/visits/700/")));
            const QByteArray failedBody = BodyOf(kSentPaths[step]);
            EXPECT_EQ(outbox.State(entry), QStringLiteral("pending")) << outbox.DropNotes(entry).join(QLatin1Char('|')).toStdString();

            server->setControl("{}");
            server->clearRequests();
            // Not before its delay is over.
            form->cardResults->ResendUnconfirmed();
            EXPECT_TRUE(Puts().isEmpty());
            now += kLongestDelayMs;
            form->cardResults->ResendUnconfirmed();
            ASSERT_TRUE(RunUntil([this] { return outbox.State(entry) == QLatin1String("done"); }, kEventTimeoutMs));
            EXPECT_EQ(Puts(), QStringList{kSentPaths[step]});
            EXPECT_EQ(BodyOf(kSentPaths[step]), failedBody);
        }
    }
}

// A card login that does not complete lets go of its card's read: the next
// resend takes it to its card's user instead of keeping it for a login that
// is over.
TEST_F(CardLoginUploadTest, ACardLoginThatDoesNotCompleteLeavesItsReadToTheResends)
{
    const struct
    {
        const char *name;
        std::function<void()> end;
    } cases[] = {
        {"refused", [this] { ResultOfStay(kiosk::WebResult::LoginRefused); }},
        // The member was let go (the idle logout) before the chain's end came.
        {"ended without its member",
         [this] {
             CommunicationCtrl::GetInstance()->EndCurrentStay();
             ResultOfStay(0);
         }},
    };
    form->show();
    ASSERT_TRUE(RunUntil([this] { return !readers.commands.isEmpty(); }, kEventTimeoutMs));
    int reads = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        LogInJane();
        PresentCard(StrengthCard(kCard, ++reads));
        form->loginResults->LoginStarted();
        c.end();
        server->clearRequests();
        form->cardResults->ResendUnconfirmed();
        const auto lookedUp = [this] {
            for (const auto &request : server->requests()) {
                if (request.query.value(QStringLiteral("cardrfid")) == kSerial)
                    return true;
            }
            return false;
        };
        EXPECT_TRUE(RunUntil(lookedUp, kEventTimeoutMs));
        EXPECT_EQ(Home(), nullptr);
        // The next case's look-up must not be this one's.
        ASSERT_TRUE(RunUntil([this] { return !CommunicationCtrl::GetInstance()->HoldsCardRead(entry); },
                             kEventTimeoutMs));
    }
}

// The next member's object may be built where the last one's was: the
// answers of the last one's walk do not go on with the next member. What the
// walk left goes as its read's resends, at once, each once, into the visit it
// was merged into.
TEST_F(CardLoginUploadTest, AWalkWhoseMemberLeftDoesNotGoOnWithTheNextMemberBuiltInItsPlace)
{
    // Not after the wait of a read held elsewhere: the walk let it go.
    form->cardResults->SetHeldReadWait(kLongestDelayMs);
    GiveVisit();
    server->setFaults({UploadFault(kSentPaths[0], {.hold = true})});
    PresentCard();
    CompleteLogin();
    ASSERT_TRUE(RunUntil([this] { return Logged(kSentPaths[0]); }, kEventTimeoutMs));
    LogInWhereTheMemberWas();
    GiveVisit(); // the next member's own open visit, the same activities
    server->setControl("{}");
    ASSERT_TRUE(RunUntil([this] { return outbox.State(entry) == QLatin1String("done"); }, kEventTimeoutMs));
    EXPECT_EQ(Puts(), kSentPaths);
    for (const auto &activity : Member().GetLastVisit()->GetActivities())
        EXPECT_FALSE(activity->IsUploaded()) << activity->GetId();
    EXPECT_FALSE(HomeShown());
    EXPECT_FALSE(form->loginResults->LoginUnderWay());
}

// The sign-up is one more way in: "Join" tapped while a card login's results
// go up (the please-wait closed) opens nothing. And a member the sign-up
// registers is a member stay of its own, however its screen came up: the
// walk's next answer neither goes on with the new member nor reads the one
// it started with, which went with its stay.
TEST_F(CardLoginUploadTest, ASignUpDuringTheWalkNeitherOpensNorFeedsIt)
{
    const struct SignUpMaker
    {
        SignUpMaker() { MemberScreens::SetSignUpMaker([](QWidget *owner) { return new QWidget(owner, Qt::Window); }); }
        ~SignUpMaker() { MemberScreens::SetSignUpMaker({}); }
    } plainWindowSignUp;
    form->show();
    ASSERT_TRUE(RunUntil([this] { return !readers.commands.isEmpty(); }, kEventTimeoutMs));
    GiveVisit();
    server->setFaults({UploadFault(kSentPaths[0], {.hold = true})});
    PresentCard();
    CompleteLogin();
    ASSERT_TRUE(RunUntil([this] { return Logged(kSentPaths[0]); }, kEventTimeoutMs));
    form->dataAnimFrm->Close();
    QTest::mouseClick(form->ui->lblJoin, Qt::LeftButton);
    EXPECT_TRUE(form->registerForm == nullptr || !form->registerForm->isVisible());
    if (form->registerForm == nullptr)
        form->registerForm = MemberScreens::MakeSignUp(form.get());
    form->registerForm->show();
    CommunicationCtrl::GetInstance()->RegisterUser(QString(), R"({"username": "liisa"})", "POST");
    ASSERT_TRUE(RunUntil([] { return CommunicationCtrl::GetInstance()->GetPerson() != nullptr
                                     && CommunicationCtrl::GetInstance()->GetPerson()->GetId() == 77; },
                         kEventTimeoutMs));
    server->setControl("{}");
    // What the walk left goes as its read's resends, each once; the visit
    // is not ended and no home screen opens.
    ASSERT_TRUE(RunUntil([this] { return outbox.State(entry) == QLatin1String("done"); }, kEventTimeoutMs));
    EXPECT_EQ(Puts(), kSentPaths);
    EXPECT_FALSE(form->loginResults->LoginUnderWay());
    EXPECT_FALSE(HomeShown());
    EXPECT_EQ(CommunicationCtrl::GetInstance()->GetPerson()->GetId(), 77);
}

// What the outbox held when the kiosk stopped between two uploads: after the
// restart only the exercises the server had not confirmed go again.
TEST_F(CardLoginUploadTest, AfterARestartOnlyWhatWasNotConfirmedIsSent)
{
    for (int step = 0; step < 3; ++step) {
        SCOPED_TRACE("stopped while step " + std::to_string(step) + " was under way");
        form->loginResults->Completion().DisposeHomeScreen();
        LogInJane();
        GiveVisit();
        server->clearRequests();
        server->setFaults({UploadFault(kSentPaths[step], {.hold = true})});
        PresentCard(StrengthCard(kCard, step));
        CompleteLogin();
        ASSERT_TRUE(RunUntil([&] { return Logged(kSentPaths[step]); }, kEventTimeoutMs));
        QTemporaryDir disk;
        for (const QString &file : QDir(outboxFolder.path()).entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(outboxFolder.path() + QLatin1Char('/') + file, disk.path() + QLatin1Char('/') + file));
        server->setControl("{}");
        ASSERT_TRUE(RunUntil([this] { return WalkEnded(); }, kEventTimeoutMs));

        CardResultOutbox restarted(disk.path());
        CardResultLedger::Set(&restarted);
        restarted.WaitLoaded();
        server->clearRequests();
        CardLoginUpload afterRestart(*form, form->loginResults->Completion());
        afterRestart.ResendUnconfirmed();
        ASSERT_TRUE(RunUntil([&] { return restarted.State(entry) == QLatin1String("done"); }, kEventTimeoutMs));
        EXPECT_EQ(Puts(), kSentPaths.mid(step));
        CardResultLedger::Set(&outbox);
        CardResultUpload::Set(form->cardResults.get());
    }
}

// A file damaged so that its plan names an exercise its card does not hold
// (here one before the card's table): the answer to that upload would
// confirm nothing, and the read would go again at every answer. After the
// restart the rest of the plan goes, each result once, and nothing waits.
TEST_F(CardLoginUploadTest, AnUploadNamingNoExerciseOfTheCardIsNeverSent)
{
    const CardImage card = StrengthCard(kCard);
    QTemporaryDir disk;
    {
        CardResultOutbox before(disk.path());
        entry = KeptEntry(before, Bytes(card).left(card.UsedLength()), kSerial, QStringLiteral("42")).value_or(QString());
        ASSERT_FALSE(entry.isEmpty());
        ASSERT_TRUE(before.PlanUploads(
            entry, {{-1, QStringLiteral("7001/"), R"({"a":-1})"}, {1, QStringLiteral("7002/"), R"({"a":1})"}}, {}));
    }
    CardResultOutbox restarted(disk.path(), {}, [this] { return now; });
    CardResultLedger::Set(&restarted);
    restarted.WaitLoaded();
    server->clearRequests();
    form->cardResults->ResendUnconfirmed();
    EXPECT_TRUE(RunUntil([&] { return restarted.State(entry) == QLatin1String("done"); }, kEventTimeoutMs));
    WorkerMarker::Settle(*CommunicationCtrl::GetInstance(), CommunicationCtrl::CardUserWorker);
    const QStringList puts = Puts();
    EXPECT_EQ(puts.count(QStringLiteral("mach-api/visits_activities/7001/")), 0);
    EXPECT_EQ(puts.count(QStringLiteral("mach-api/visits_activities/7002/")), 1);
    EXPECT_EQ(puts.size(), 1);
    EXPECT_FALSE(form->cardResults->ResendTimer().isActive());
    CardResultLedger::Set(&outbox);
}

// A card that kept its results (pulled before its clean-up, or of a type
// the kiosk does not clean) and was trained on again brings back what the
// server has already beside the new results: only the new ones go.
TEST_F(CardLoginUploadTest, ResultsTheServerTookFromAnEarlierReadOfTheCardAreNotSentAgain)
{
    GiveVisit();
    PresentCard(StrengthCard(kCard), /*cleanedUp=*/false);
    CompleteLogin();
    ASSERT_TRUE(RunUntil([this] { return WalkEnded(); }, kEventTimeoutMs));
    ASSERT_EQ(outbox.State(entry), QStringLiteral("done"));

    std::vector<CardEntry> trainedOnAgain = kCard;
    trainedOnAgain[2].performed = kPlan;
    form->loginResults->Completion().DisposeHomeScreen();
    LogInJane();
    GiveVisit();
    server->clearRequests();
    PresentCard(StrengthCard(trainedOnAgain));
    CompleteLogin();
    ASSERT_TRUE(RunUntil([this] { return WalkEnded(); }, kEventTimeoutMs));
    EXPECT_EQ(Puts(), (QStringList{QStringLiteral("mach-api/visits_activities/7003/"), QStringLiteral("mach-api/visits/700/")}));
    EXPECT_EQ(outbox.State(entry), QStringLiteral("done"));
}

// A card read on the home screen whose chain was cut short before it planned
// its uploads (the kiosk stopped, or a look-up failed): after the restart it
// goes through the card-user chain, each exercise once, however often the
// outbox is gone through meanwhile; one cut short after planning resends
// only what the server did not confirm.
TEST_F(CardLoginUploadTest, AReadCutShortOnTheHomeScreenGoesToItsCardUserOnceAfterARestart)
{
    const QString annasCard = QStringLiteral("04A1B2C3");
    const auto cardOfWorkout = [](int read) {
        const CardImage image = LegPressCard(read);
        return Bytes(image).left(image.UsedLength());
    };
    const QByteArray card = cardOfWorkout(0);
    const auto requests = [this] {
        std::vector<std::string> lines;
        for (const auto &r : server->requests())
            lines.push_back((r.method + QLatin1Char(' ') + r.rawPath
                             + (r.rawQuery.isEmpty() ? QString() : QLatin1Char('?') + r.rawQuery))
                                .toStdString());
        return lines;
    };
    // Anna's chest press has results from the server and goes up with them.
    // Her visit 500 is closed on the server: it is not ended again.
    const std::vector<std::string> chain = {
        "GET mach-api/users/?cardrfid=04A1B2C3", "GET mach-api/visits/?userid=42&last=1",
        "PUT mach-api/visits_activities/5001/", "PUT mach-api/visits_activities/5002/"};
    const QString legPress = QStringLiteral("mach-api/visits_activities/5002/");

    // The kiosk starts: the card-user worker gets the catalogue it matches
    // card results against.
    form->show();
    ASSERT_TRUE(RunUntil([this] { return !readers.commands.isEmpty(); }, kEventTimeoutMs));
    ASSERT_FALSE(gEquipmentCardUser.empty());
    entry = KeptEntry(outbox, card, annasCard, QStringLiteral("42")).value_or(QString());
    ASSERT_FALSE(entry.isEmpty());
    server->clearRequests();
    {
        CardLoginUpload afterRestart(*form, form->loginResults->Completion());
        // The login screen shows before the catalogues are in: nothing goes.
        const kiosk::Equipment catalogue = std::exchange(gEquipmentCardUser, {});
        afterRestart.ResendUnconfirmed();
        EXPECT_EQ(outbox.State(entry), QStringLiteral("pending"));
        gEquipmentCardUser = catalogue;
        afterRestart.ResendUnconfirmed();
        afterRestart.ResendUnconfirmed(); // a card at the login screen while the chain runs
        ASSERT_TRUE(RunUntil([this] { return outbox.State(entry) == QLatin1String("done"); }, kEventTimeoutMs))
            << outbox.DropNotes(entry).join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(requests(), chain);
        server->clearRequests();
        afterRestart.ResendUnconfirmed();
        EXPECT_TRUE(requests().empty());
    }

    entry = KeptEntry(outbox, cardOfWorkout(1), annasCard, QStringLiteral("42")).value_or(QString());
    server->setFaults({UploadFault(legPress, {.status = 500})});
    server->clearRequests();
    {
        CardLoginUpload beforeRestart(*form, form->loginResults->Completion());
        beforeRestart.ResendUnconfirmed();
        ASSERT_TRUE(RunUntil([&] {
            return requests().size() == chain.size() && !CommunicationCtrl::GetInstance()->HoldsCardRead(entry);
        }, kEventTimeoutMs));
    }
    server->setControl("{}");
    EXPECT_EQ(outbox.State(entry), QStringLiteral("pending"));
    const QByteArray refusedBody = BodyOf(legPress);
    server->clearRequests();
    now += kLongestDelayMs;
    {
        CardLoginUpload afterRestart(*form, form->loginResults->Completion());
        afterRestart.ResendUnconfirmed();
        ASSERT_TRUE(RunUntil([this] { return outbox.State(entry) == QLatin1String("done"); }, kEventTimeoutMs));
    }
    EXPECT_EQ(requests(), std::vector<std::string>{"PUT " + legPress.toStdString()});
    EXPECT_EQ(BodyOf(legPress), refusedBody);
    CardResultUpload::Set(form->cardResults.get());
}

// The server answers 500 to every result for a minute. However often the
// kiosk goes through its outbox meanwhile, one result probes the server once
// per wait (at 30 s, then 60 s later); once the server takes it, the others
// go, and each result arrives once.
TEST_F(CardLoginUploadTest, AMinuteOfFailuresGetsOneTryPerWaitThenEachResultOnce)
{
    ASSERT_NO_FATAL_FAILURE(LogInWhileEveryResultFails());
    ResendEverySecondWhileTheServerFailsAMinute([this] { return outbox.State(entry) != QLatin1String("pending"); });
    EXPECT_EQ(outbox.State(entry), QStringLiteral("done"));
    // Each result went at the walk; the probe at both tries, the others once
    // the server had taken the probe.
    EXPECT_EQ(Puts().count(kSentPaths[0]), 3);
    EXPECT_EQ(Puts().count(kSentPaths[1]), 2);
    EXPECT_EQ(Puts().count(kSentPaths[2]), 2);
}

// The results of many workouts wait for a server that is down: each went
// once and failed. However often the resends run, one result at a time
// probes the server, on the server's growing wait (30 s, then 60 s later);
// once it has taken one, the others go, each once. The outage is told in one
// line.
TEST_F(CardLoginUploadTest, ManyReadsForADownServerProbeItWithOneResultAtATime)
{
    kiosk::SetLogFolder(gSettingsFolder);
    constexpr int kReads = 12;
    QStringList reads;
    for (int read = 1; read <= kReads; ++read) {
        // Each workout's chest press with a load of its own.
        const CardImage image = StrengthCard({{"Chest press", 3, 1, {{40 + read, 10}}}}, read);
        const std::optional<QString> id = KeptEntry(outbox, Bytes(image).left(image.UsedLength()), kSerial, QStringLiteral("42"));
        ASSERT_TRUE(id.has_value());
        ASSERT_TRUE(outbox.PlanUploads(*id, {{0, QStringLiteral("%1/").arg(9000 + read), "{}"}}, server->address()));
        reads << *id;
    }
    server->setFaults({{.method = "PUT", .path = "mach-api/visits_activities/*", .status = 503}});
    form->cardResults->ResendUnconfirmed();
    WorkerMarker::Settle(*CommunicationCtrl::GetInstance(), CommunicationCtrl::CardUserWorker);
    ASSERT_EQ(Puts().size(), kReads);

    const auto done = [&] {
        return std::all_of(reads.begin(), reads.end(), [&](const QString &read) { return outbox.State(read) == "done"; });
    };
    ResendEverySecondWhileTheServerFailsAMinute(done);
    EXPECT_TRUE(done());
    EXPECT_EQ(Puts().size(), kReads + 1 + kReads) << "each went once more, the first probe twice";
    const QStringList puts = Puts();
    EXPECT_EQ(QSet<QString>(puts.begin(), puts.end()).size(), kReads);
    const QByteArray log = folders.readFile(gSettingsFolder + QStringLiteral("/Kiosk.log"));
    EXPECT_EQ(log.count("waits for a server that does not answer"), 1) << log.constData();
}

// A resend refused for the kiosk's own access (a wrong API password, missing
// rights, a proxy's credentials) is no answer about the result: it waits,
// and once the access is mended the result reaches the server once.
TEST_F(CardLoginUploadTest, AnAccessRefusalWaitsAndTheResultGoesOnceMended)
{
    int reads = 50;
    for (const int refusal : {401, 403, 407}) {
        SCOPED_TRACE(refusal);
        form->loginResults->Completion().DisposeHomeScreen();
        LogInJane();
        GiveVisit();
        server->clearRequests();
        server->setFaults({UploadFault(kSentPaths[1], {.status = 500})});
        PresentCard(StrengthCard(kCard, ++reads));
        CompleteLogin();
        ASSERT_TRUE(RunUntil([this] { return WalkEnded(); }, kEventTimeoutMs));

        server->setFaults({UploadFault(kSentPaths[1], {.status = refusal})});
        now += kLongestDelayMs;
        form->cardResults->ResendUnconfirmed();
        WorkerMarker::Settle(*CommunicationCtrl::GetInstance(), CommunicationCtrl::CardUserWorker);
        EXPECT_EQ(Puts().count(kSentPaths[1]), 2);
        EXPECT_EQ(outbox.State(entry), QStringLiteral("pending"));

        server->setControl("{}");
        now += kLongestDelayMs;
        form->cardResults->ResendUnconfirmed();
        ASSERT_TRUE(RunUntil([this] { return outbox.State(entry) == QLatin1String("done"); }, kEventTimeoutMs))
            << outbox.DropNotes(entry).join(QLatin1Char('|')).toStdString();
        // The walk's 500, the refusal, the one the server took.
        EXPECT_EQ(Puts().count(kSentPaths[1]), 3);
        EXPECT_EQ(outbox.DropNotes(entry), QStringList{QStringLiteral("exercise 2: not performed")});
    }
}

// After an outage nothing else happens at the kiosk: no card, no login, no
// show. The resend timer waits for the first read to fall due and sends
// every result then; with nothing left waiting it stops.
TEST_F(CardLoginUploadTest, AnIdleKioskSendsWhatAnOutageHeldBackWhenItFallsDue)
{
    QTimer &timer = form->cardResults->ResendTimer();
    ASSERT_NO_FATAL_FAILURE(LogInWhileEveryResultFails());
    ASSERT_EQ(outbox.State(entry), QStringLiteral("pending"));
    ASSERT_TRUE(timer.isActive());
    EXPECT_TRUE(timer.isSingleShot());
    // Set to when the first read falls due: 30 s after the failure.
    EXPECT_EQ(timer.interval(), 30'000);

    server->setControl("{}");
    server->clearRequests();
    // The outbox's clock reaches the due time; the timer, which counts real
    // time, is let go at once instead of after its 30 s.
    now += 30'000;
    timer.start(0);
    ASSERT_TRUE(RunUntil([this] { return outbox.State(entry) == QLatin1String("done"); }, kEventTimeoutMs));
    EXPECT_EQ(Puts(), kSentPaths);
    EXPECT_FALSE(timer.isActive());
}

// A read the card-user chain already works (handed to it from the outbox
// while the card lay on the reader) is left to it when the same card logs
// its member in: a walk besides would merge the same results into a visit a
// second time.
TEST_F(CardLoginUploadTest, AReadTheCardUserChainWorksIsNotWalkedToo)
{
    form->show();
    ASSERT_TRUE(RunUntil([this] { return !readers.commands.isEmpty(); }, kEventTimeoutMs));
    const CardImage image = LegPressCard();
    GiveVisit();
    server->setFaults({{.method = "GET", .path = "mach-api/users/", .hold = true}});
    server->clearRequests();
    entry = KeptEntry(outbox, Bytes(image).left(image.UsedLength()), kSerial, QStringLiteral("42")).value_or(QString());
    form->cardResults->ResendUnconfirmed();
    ASSERT_TRUE(CommunicationCtrl::GetInstance()->HoldsCardRead(entry));

    PresentCard(image);
    CompleteLogin();
    ASSERT_TRUE(RunUntil([this] { return HomeShown(); }, kEventTimeoutMs));
    server->setControl("{}");
    ASSERT_TRUE(RunUntil([this] { return outbox.State(entry) == QLatin1String("done"); }, kEventTimeoutMs))
        << outbox.DropNotes(entry).join(QLatin1Char('|')).toStdString();
    QStringList results;
    for (const QString &path : Puts()) {
        if (path.startsWith(QLatin1String("mach-api/visits_activities/")))
            results << path;
    }
    // The chest press of the card user's visit goes with the results the
    // server gave it; the leg press carries the card's, once.
    EXPECT_EQ(results, (QStringList{QStringLiteral("mach-api/visits_activities/5001/"),
                                    QStringLiteral("mach-api/visits_activities/5002/")}));
}

// Results the outbox could not store stay on the card, and so does the visit
// they belong to: with room again, the same card's next login brings them
// into that visit, each once, and only then does it end.
TEST_F(CardLoginUploadTest, AVisitWhoseResultsStayOnTheCardStaysOpenUntilTheyAreIn)
{
    const QString visitEnd = QStringLiteral("mach-api/visits/700/");
    GiveVisit();
    writes.full = true;
    PresentCard();
    CompleteLogin();
    ASSERT_TRUE(RunUntil([this] { return HomeShown(); }, kEventTimeoutMs));
    MainWorkerRequests();
    EXPECT_TRUE(Puts().isEmpty()) << Puts().join(u' ').toStdString();

    writes.full = false;
    form->loginResults->Completion().DisposeHomeScreen();
    LogInJane();
    // The server gives the visit as the kiosk left it.
    GiveVisit(/*open=*/!Logged(visitEnd));
    PresentCard();
    CompleteLogin();
    ASSERT_TRUE(RunUntil([this] { return WalkEnded(); }, kEventTimeoutMs));
    EXPECT_EQ(Puts(), kSentPaths + QStringList{visitEnd});
    EXPECT_EQ(outbox.State(entry), QStringLiteral("done"));
}

// At an idle kiosk nothing comes after a read is left to the resends: the
// timer alone takes it up when it falls due, also once the card-user chain
// has put it off.
TEST_F(CardLoginUploadTest, AReadLeftToTheResendsGoesByTheTimerAlone)
{
    const struct
    {
        const char *name;
        std::function<void(const CardImage &)> leave;
    } cases[] = {
        {"let go by a refused card login",
         [this](const CardImage &card) {
             LogInJane();
             PresentCard(card);
             form->loginResults->LoginStarted();
             ResultOfStay(kiosk::WebResult::LoginRefused);
         }},
        {"kept by the reader at the home screen",
         [this](const CardImage &card) {
             LogInByName(QStringLiteral("anna"), QStringLiteral("anna-pw"));
             ReadCard(card);
             hometest::Send(form.get(), WM_KIOSK_CARD, 0, CardState::kCardIsRead);
         }},
    };
    QTimer &timer = form->cardResults->ResendTimer();
    // A read the card-user chain holds is looked at again at once.
    form->cardResults->SetHeldReadWait(1);
    form->show();
    ASSERT_TRUE(RunUntil([this] { return !readers.commands.isEmpty(); }, kEventTimeoutMs));
    int reads = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        server->setFaults(
            {{.method = "GET", .path = "mach-api/users/", .query = {{"cardrfid", "0A1B2C3D4E5F6071"}}, .status = 500}});
        c.leave(LegPressCard(++reads));
        // The look-up failed: the timer is set to the end of the read's wait.
        ASSERT_TRUE(RunUntil([&] { return timer.isActive() && timer.interval() == 30'000; }, kEventTimeoutMs));
        EXPECT_EQ(outbox.State(entry), QStringLiteral("pending"));
        server->setControl("{}");
        // The outbox's clock reaches the due time; the timer is let go at
        // once instead of after its real 30 s.
        now += 30'000;
        timer.start(0);
        ASSERT_TRUE(RunUntil([this] { return outbox.State(entry) == QLatin1String("done"); }, kEventTimeoutMs))
            << outbox.DropNotes(entry).join(u'|').toStdString();
        form->loginResults->Completion().DisposeHomeScreen();
    }
}

// What the resends' pass leaves due is held elsewhere (here by the card-user
// chain): it is looked at again 5 s later, not in a loop. A read planned for
// a server the kiosk no longer has is not due at all, or it would keep the
// timer firing every 5 s for as long as the kiosk runs; it goes once the
// settings name its server again.
TEST_F(CardLoginUploadTest, TheResendTimerWaitsForWhatItCanSend)
{
    QTimer &timer = form->cardResults->ResendTimer();
    form->show();
    ASSERT_TRUE(RunUntil([this] { return !readers.commands.isEmpty(); }, kEventTimeoutMs));
    server->setFaults({{.method = "GET", .path = "mach-api/users/", .hold = true}});
    ReadCard(LegPressCard(1));
    form->cardResults->ResendUnconfirmed();
    ASSERT_TRUE(CommunicationCtrl::GetInstance()->HoldsCardRead(entry));
    EXPECT_TRUE(timer.isActive());
    EXPECT_EQ(timer.interval(), 5000);
    server->setControl("{}");
    ASSERT_TRUE(RunUntil([this] { return outbox.State(entry) == QLatin1String("done"); }, kEventTimeoutMs));

    ReadCard(LegPressCard(2));
    ASSERT_TRUE(outbox.PlanUploads(entry, {{0, QStringLiteral("5002/"), "{}"}}, server->address()));
    CommunicationCtrl::GetInstance()->UseServerAccounts(
        {QStringLiteral("moved.example:443"), server->options().user, server->options().password}, {});
    server->clearRequests();
    form->cardResults->ResendUnconfirmed();
    EXPECT_FALSE(timer.isActive()) << timer.interval();
    // Nor when a moment outside the pass sets the timer.
    form->cardResults->TimeTheNextResend();
    EXPECT_FALSE(timer.isActive()) << timer.interval();

    // The staff close their dialog; the settings name the fixture server.
    formstest::runSoon([] { QApplication::activeModalWidget()->close(); });
    form->ShowSettingsDialog();
    ASSERT_TRUE(RunUntil([this] { return outbox.State(entry) == QLatin1String("done"); }, kEventTimeoutMs));
    EXPECT_EQ(Puts(), QStringList{QStringLiteral("mach-api/visits_activities/5002/")});
}

// A card login whose uploads could not be noted (the disk filled after its
// read was kept) holds them for the visit it merged them into. By the time
// the disk has room again the member's next visit is under way on the
// server: the results still go into the visit they were read for, once, and
// the visit under way is neither given them nor ended.
TEST_F(CardLoginUploadTest, ResultsWhosePlanWasNotNotedGoToTheVisitTheyWereReadFor)
{
    // The card-user worker has its catalogue: a read merged again would go.
    form->show();
    ASSERT_TRUE(RunUntil([this] { return !readers.commands.isEmpty(); }, kEventTimeoutMs));
    server->setControl(R"({"routes": [)" + AnnasOpenVisitRoute() + "]}");
    GiveVisit();
    // Its leg press takes the card's exercise type, as the server's does.
    Member().GetLastVisit()->GetActivities()[1]->SetExerciseTypeId(1);
    server->clearRequests();
    PresentCard(LegPressCard());
    writes.full = true;
    CompleteLogin();
    ASSERT_TRUE(RunUntil([this] { return WalkEnded(); }, kEventTimeoutMs));
    EXPECT_EQ(outbox.State(entry), QStringLiteral("pending"));

    // Its first wait passes with the disk still full: nothing goes.
    now += 30'000;
    form->cardResults->ResendUnconfirmed();
    WorkerMarker::Settle(*CommunicationCtrl::GetInstance(), CommunicationCtrl::CardUserWorker);
    writes.full = false;
    now += kLongestDelayMs;
    form->cardResults->ResendUnconfirmed();
    ASSERT_TRUE(RunUntil([this] { return outbox.State(entry) == QLatin1String("done"); }, kEventTimeoutMs))
        << outbox.DropNotes(entry).join(u'|').toStdString();
    WorkerMarker::Settle(*CommunicationCtrl::GetInstance(), CommunicationCtrl::CardUserWorker);
    EXPECT_EQ(Puts(), (QStringList{QStringLiteral("mach-api/visits/700/"),
                                   QStringLiteral("mach-api/visits_activities/7002/")}));
    EXPECT_EQ(RequestsTo(QStringLiteral("mach-api/users/")), 0);
}

// A card login notes the visit its results go into before anything else of
// the walk, and the visit's end once the walk has ended it: a kiosk stopped
// after that takes the read up again into that visit, and does not end it
// twice.
TEST_F(CardLoginUploadTest, ACardLoginNotesItsVisitAndItsEndForAReadTakenUpAgain)
{
    const struct
    {
        const char *name;
        bool planWritesFail;
        QByteArray faults;
        bool ended;
    } cases[] = {
        {"its plan not noted", true, "{}", false},
        {"a result failed", false, FaultsControl({UploadFault(kSentPaths[1], {.status = 500})}), true},
    };
    int workout = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        form->loginResults->Completion().DisposeHomeScreen();
        LogInJane();
        GiveVisit();
        server->setControl(c.faults);
        writes.failHolding = c.planWritesFail ? kPlanWrite : QByteArray();
        PresentCard(StrengthCard(kCard, ++workout));
        CompleteLogin();
        ASSERT_TRUE(RunUntil([this] { return HomeShown(); }, kEventTimeoutMs));
        writes.failHolding.clear();
        EXPECT_EQ(outbox.State(entry), QStringLiteral("pending"));
        const std::optional<ReadVisit> visit = VisitAfterARestart();
        ASSERT_TRUE(visit.has_value());
        EXPECT_EQ(visit->id, kVisitId);
        EXPECT_EQ(visit->member, Member().GetId());
        EXPECT_TRUE(ServerAddress::sameServer(visit->server, server->address())) << visit->server.toStdString();
        EXPECT_EQ(visit->ended, c.ended);
    }
}

// A card read on the home screen names the visit of the stay there as soon
// as it is kept, before its card's user is found: a kiosk stopped while the
// look-up is under way takes the read up again into that visit.
TEST_F(CardLoginUploadTest, AReadOnTheHomeScreenNamesTheStaysVisitAtOnce)
{
    server->setFaults({{.path = "mach-api/users/", .query = {{"cardrfid", kSerial}}, .hold = true}});
    ReadOnTheHomeScreen(LegPressCard());
    ASSERT_TRUE(RunUntil([this] { return RequestsTo(QStringLiteral("mach-api/users/")) == 2; }, kEventTimeoutMs));
    const std::optional<ReadVisit> visit = VisitAfterARestart();
    ASSERT_TRUE(visit.has_value());
    EXPECT_EQ(visit->id, 500);
    EXPECT_EQ(visit->member, 42);
    EXPECT_TRUE(ServerAddress::sameServer(visit->server, server->address())) << visit->server.toStdString();
    EXPECT_TRUE(visit->ended) << "her visit 500 is closed on the server: the read does not end it again";

    server->setControl("{}");
    ASSERT_TRUE(RunUntil([this] { return ChainEnded() && Logged(kLegPress); }, kEventTimeoutMs));
}

// Anna's card is read on her home screen, but the look-up of its user is
// answered 503, and the card keeps its results. She comes back for her next
// visit before the read is tried again, and the same card is read there:
// its results go into the visit they were first read in, and the visit under
// way is neither noted for them nor ended.
TEST_F(CardLoginUploadTest, ResultsReadAgainInALaterVisitGoIntoTheVisitOfTheirFirstRead)
{
    ASSERT_NO_FATAL_FAILURE(ReadOnTheHomeScreenWhileTheLookUpFails(LegPressCard()));
    const QString firstRead = entry;

    BeginHerNextVisit();
    ReadOnTheHomeScreen(LegPressCard());
    ASSERT_EQ(entry, firstRead);
    ASSERT_TRUE(RunUntil([this] { return outbox.State(entry) == QLatin1String("done"); }, kEventTimeoutMs))
        << outbox.DropNotes(entry).join(u'|').toStdString();
    WorkerMarker::Settle(*CommunicationCtrl::GetInstance(), CommunicationCtrl::CardUserWorker);
    EXPECT_EQ(ResultPuts(), QStringList{kLegPress});
    EXPECT_FALSE(Logged(QStringLiteral("mach-api/visits/700/"))) << Puts().join(u' ').toStdString();
    const std::optional<ReadVisit> visit = outbox.Visit(entry);
    ASSERT_TRUE(visit.has_value());
    EXPECT_EQ(visit->id, 500);
    EXPECT_TRUE(visit->ended) << "her visit 500 is closed on the server: the read does not end it again";
}

// Anna's card is read on her home screen, but the look-up of its user is
// answered 503. Before the read is tried again, the desk gives the card's
// record to bert, whose visit is open, or takes it from anyone: the results
// still go into anna's visit they were read in, once, and bert's visit is
// neither given results nor ended. Only a card that names bert itself, read
// on anna's home screen, goes to the holder of its record, told once.
TEST_F(CardLoginUploadTest, AReadTriedAgainGoesToTheMemberItWasReadForWhoeverHoldsTheCardNow)
{
    kiosk::SetLogFolder(gSettingsFolder);
    const QJsonArray bertsRecord = RecordOf("bert");
    ASSERT_FALSE(bertsRecord.isEmpty());
    const QString bertsLegPress = QStringLiteral("mach-api/visits_activities/6002/");
    const struct
    {
        const char *name;
        const char *cardMember;
        QJsonArray cardsRecord;
        QString resultSent;
        int visit;
        int member;
    } cases[] = {
        {"the card given to bert", "42", bertsRecord, kLegPress, 500, 42},
        {"the card given to nobody", "42", {}, kLegPress, 500, 42},
        {"a card naming bert, given to him", "43", bertsRecord, bertsLegPress, 600, 43},
    };
    int workout = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        form->loginResults->Completion().DisposeHomeScreen();
        cardMember = QLatin1String(c.cardMember);
        ASSERT_NO_FATAL_FAILURE(ReadOnTheHomeScreenWhileTheLookUpFails(LegPressCard(++workout)));

        ServeTwoOpenVisitsAndTheCardsRecord(c.cardsRecord);
        now += kLongestDelayMs;
        form->cardResults->ResendUnconfirmed();
        ASSERT_NO_FATAL_FAILURE(ExpectSentIntoAlone(c.resultSent, c.visit, c.member));
    }
    const QByteArray log = folders.readFile(gSettingsFolder + QStringLiteral("/Kiosk.log"));
    EXPECT_EQ(log.count("it was read on the home screen of member 42, but its card names member 43"), 1)
        << log.constData();
}

// A card that names no member is read on anna's home screen, nothing failing:
// at its first try its record on the server says whose read it is. Bert's
// card goes into his open visit, told once, and anna's visit gets nothing; a
// card whose record names anna, or nobody, goes into hers.
TEST_F(CardLoginUploadTest, ACardNamingNobodyGoesAtItsFirstTryToTheMemberItsRecordNames)
{
    kiosk::SetLogFolder(gSettingsFolder);
    const QString bertsLegPress = QStringLiteral("mach-api/visits_activities/6002/");
    const RecordCase cases[] = {
        {"bert's card", RecordOf("bert"), bertsLegPress, 600, 43},
        {"anna's card", RecordOf("anna"), kLegPress, 500, 42},
        {"nobody's card", {}, kLegPress, 500, 42},
    };
    cardMember.clear();
    int workout = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        form->loginResults->Completion().DisposeHomeScreen();
        ServeTwoOpenVisitsAndTheCardsRecord(c.cardsRecord);
        ReadOnTheHomeScreen(LegPressCard(++workout));
        ASSERT_NO_FATAL_FAILURE(ExpectSentIntoAlone(c.resultSent, c.visit, c.member));
        EXPECT_EQ(Logged(QStringLiteral("mach-api/visits/500/")), c.visit == 500) << Puts().join(u' ').toStdString();
    }
    const QByteArray log = folders.readFile(gSettingsFolder + QStringLiteral("/Kiosk.log"));
    EXPECT_EQ(log.count("it was read on the home screen of member 42, but its card's record on"), 1) << log.constData();
    EXPECT_EQ(log.count("names member 43: its results go to member 43"), 1) << log.constData();
}

// Bert's card, which names no member, is read on anna's home screen, and its
// first try ends before it settles anything: its look-up is answered 503, or
// his name as the read's member cannot be written (a full disk) and then the
// look-up of his last visit fails too. The retry asks the card's record
// again: his results go into his open visit 600, anna's visit 500 is neither
// given them nor ended, and staff are told once whose they are.
TEST_F(CardLoginUploadTest, ACardNamingNobodyWhoseFirstTrySettledNothingGoesToItsRecordsMember)
{
    kiosk::SetLogFolder(gSettingsFolder);
    const Fault lookUpFails{.path = "mach-api/users/", .query = {{"cardrfid", kSerial}}, .status = 503};
    const Fault hisLastVisitFails{.path = "mach-api/visits/", .query = {{"userid", "43"}}, .status = 503};
    const struct
    {
        const char *name;
        std::vector<Fault> faults;
        QByteArray failedWrites;
    } cases[] = {
        {"its look-up answered 503", {lookUpFails}, {}},
        {"his name not written", {hisLastVisitFails}, R"("member":43)"},
    };
    cardMember.clear();
    int workout = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        form->loginResults->Completion().DisposeHomeScreen();
        ServeTwoOpenVisitsAndTheCardsRecord(RecordOf("bert"), c.faults);
        writes.failHolding = c.failedWrites;
        ReadOnTheHomeScreen(LegPressCard(++workout));
        ASSERT_TRUE(RunUntil([this] { return RequestsTo(QStringLiteral("mach-api/users/")) >= 1 && ChainEnded(); },
                             kEventTimeoutMs));
        ASSERT_EQ(outbox.State(entry), QStringLiteral("pending"));

        writes.failHolding.clear();
        ServeTwoOpenVisitsAndTheCardsRecord(RecordOf("bert"));
        now += kLongestDelayMs;
        form->cardResults->ResendUnconfirmed();
        ASSERT_NO_FATAL_FAILURE(ExpectSentIntoAlone(QStringLiteral("mach-api/visits_activities/6002/"), 600, 43));
        EXPECT_FALSE(Logged(QStringLiteral("mach-api/visits/500/"))) << Puts().join(u' ').toStdString();
    }
    const QByteArray log = folders.readFile(gSettingsFolder + QStringLiteral("/Kiosk.log"));
    EXPECT_EQ(log.count("names member 43: its results go to member 43"), 2) << log.constData();
    EXPECT_EQ(log.count("whose read it is (member 43 on"), 1) << log.constData();
}

// Anna has no visit yet when her card, which names no member and which no
// server holds, is read on her home screen: the read is hers all the same,
// as her stay at the read names her and her server, and goes into the visit
// the server shows her by then.
TEST_F(CardLoginUploadTest, AReadOnAHomeScreenWithNoVisitYetIsTheStaysMembers)
{
    cardMember.clear();
    ServeTwoOpenVisitsAndTheCardsRecord({});
    LogInByName(QStringLiteral("anna"), QStringLiteral("anna-pw"));
    Member().SetLastVisit(nullptr);
    ReadCard(LegPressCard());
    hometest::Send(form.get(), WM_KIOSK_CARD, 0, CardState::kCardIsRead);
    ASSERT_NO_FATAL_FAILURE(ExpectSentIntoAlone(kLegPress, 500, 42));
}

namespace {

// A read of a card that names bert (43) as the kiosk's previous version
// kept it, waiting, anna's visit 500 noted for it: her home screen's stay,
// or the visit of her card login. That version wrote no count of kept reads
// and no note of a stay at the read.
QByteArray PreviousVersionsRead(const QByteArray &image, const QString &server)
{
    const QDateTime read = QDateTime::currentDateTimeUtc();
    const QJsonObject visit{{QStringLiteral("id"), 500},
                            {QStringLiteral("member"), 42},
                            {QStringLiteral("server"), server},
                            {QStringLiteral("ended"), false}};
    const QJsonObject entry{{QStringLiteral("serial"), kSerial},
                            {QStringLiteral("member"), QStringLiteral("43")},
                            {QStringLiteral("read"), read.toString(Qt::ISODateWithMs)},
                            {QStringLiteral("readOnServers"), QJsonObject{{server, read.toMSecsSinceEpoch()}}},
                            {QStringLiteral("image"), QString::fromLatin1(image.toBase64())},
                            {QStringLiteral("state"), QStringLiteral("pending")},
                            {QStringLiteral("confirmed"), QJsonArray()},
                            {QStringLiteral("dropped"), QJsonArray()},
                            {QStringLiteral("uploads"), QJsonArray()},
                            {QStringLiteral("visit"), visit},
                            {QStringLiteral("cleaned"), false}};
    return QJsonDocument(entry).toJson(QJsonDocument::Compact);
}

}

// The kiosk's previous version kept a read of bert's card with anna's visit
// noted: the card was read on her home screen and its look-up failed, or it
// was given on to her and her card login stopped before its plan. The file
// does not tell which; after the upgrade the card's record does. Bert's card
// goes into his open visit 600, as that version sent it, and anna's visit is
// neither given his results nor ended; the card the record gives anna goes
// into her visit of the card login. Staff are told whose each read is.
TEST_F(CardLoginUploadTest, AReadThePreviousVersionKeptGoesToWhomItsCardsRecordNames)
{
    kiosk::SetLogFolder(gSettingsFolder);
    form->show();
    ASSERT_TRUE(RunUntil([this] { return !readers.commands.isEmpty(); }, kEventTimeoutMs));
    const RecordCase cases[] = {
        {"bert's card on anna's home screen", RecordOf("bert"), QStringLiteral("mach-api/visits_activities/6002/"),
         600, 43},
        {"his card given on to anna, at her card login", RecordOf("anna"), kLegPress, 500, 42},
    };
    int workout = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const CardImage image = LegPressCard(++workout);
        const QByteArray read = Bytes(image).left(image.UsedLength());
        entry = CardResultEntry::IdOf(read, kSerial);
        QTemporaryDir olderKiosksFolder;
        writePrivateFile(olderKiosksFolder.filePath(entry + QStringLiteral(".json")),
                         PreviousVersionsRead(read, server->address()));
        CardResultOutbox upgraded(olderKiosksFolder.path(), {}, [this] { return now; });
        CardResultLedger::Set(&upgraded);
        upgraded.WaitLoaded();
        ServeTwoOpenVisitsAndTheCardsRecord(c.cardsRecord);
        form->cardResults->ResendUnconfirmed();
        ASSERT_TRUE(RunUntil([&] { return upgraded.State(entry) == QLatin1String("done"); }, kEventTimeoutMs))
            << upgraded.State(entry).toStdString() << " " << upgraded.DropNotes(entry).join(u'|').toStdString();
        WorkerMarker::Settle(*CommunicationCtrl::GetInstance(), CommunicationCtrl::CardUserWorker);
        EXPECT_EQ(ResultPuts(), QStringList{c.resultSent});
        EXPECT_EQ(Logged(QStringLiteral("mach-api/visits/600/")), c.visit == 600) << Puts().join(u' ').toStdString();
        EXPECT_EQ(Logged(QStringLiteral("mach-api/visits/500/")), c.visit == 500) << Puts().join(u' ').toStdString();
        const std::optional<ReadVisit> visit = upgraded.Visit(entry);
        ASSERT_TRUE(visit.has_value());
        EXPECT_EQ(visit->id, c.visit);
        EXPECT_EQ(visit->member, c.member);
        CardResultLedger::Set(&outbox);
    }
    const QByteArray log = folders.readFile(gSettingsFolder + QStringLiteral("/Kiosk.log"));
    EXPECT_EQ(log.count("it was noted for member 42, but its card names member 43: its results go to member 43"), 1)
        << log.constData();
    EXPECT_EQ(log.count("names member 42, whom it was noted for: its results go to member 42"), 1) << log.constData();
}

// Anna's card is read on her home screen while her visit is open, but the
// look-up of its user is answered 503. By the retry the server shows her
// visit closed, half an hour before: the results go into it, and no end of
// it is sent, which would move its end.
TEST_F(CardLoginUploadTest, ARetryAfterHerVisitClosedOnTheServerSendsNoEndOfIt)
{
    const QDateTime today = QDateTime::currentDateTimeUtc();
    server->setControl(
        FaultsControl({{.path = "mach-api/users/", .query = {{"cardrfid", kSerial}}, .status = 503}},
                      "[" + AnnasOpenVisitRoute() + "]"));
    ReadOnTheHomeScreen(LegPressCard());
    ASSERT_TRUE(RunUntil([this] { return RequestsTo(QStringLiteral("mach-api/users/")) >= 2 && ChainEnded(); },
                         kEventTimeoutMs));
    ASSERT_EQ(outbox.State(entry), QStringLiteral("pending"));

    server->setControl(AnnasVisitRoutes(AnnasVisit(500, today.addSecs(-3600), today.addSecs(-1800)), {}));
    server->clearRequests();
    now += kLongestDelayMs;
    form->cardResults->ResendUnconfirmed();
    ASSERT_TRUE(RunUntil([this] { return outbox.State(entry) == QLatin1String("done"); }, kEventTimeoutMs))
        << outbox.DropNotes(entry).join(u'|').toStdString();
    WorkerMarker::Settle(*CommunicationCtrl::GetInstance(), CommunicationCtrl::CardUserWorker);
    EXPECT_EQ(ResultPuts(), QStringList{kLegPress});
    EXPECT_FALSE(Logged(QStringLiteral("mach-api/visits/500/"))) << Puts().join(u' ').toStdString();
}

// Her card login's check-out ended her visit 700, though the server still
// shows it open (it answers from what it held before); her card, read again
// on her home screen, puts its results into that visit and sends no second
// end, which would move the first: the kiosk's own end, noted at the read,
// says it has ended.
TEST_F(CardLoginUploadTest, AReadOnTheHomeScreenAfterTheCheckOutSendsNoSecondEnd)
{
    // The kiosk starts: the card-user worker gets the catalogue it matches
    // card results against.
    form->show();
    ASSERT_TRUE(RunUntil([this] { return !readers.commands.isEmpty(); }, kEventTimeoutMs));
    GiveVisit();
    PresentCard();
    CompleteLogin();
    ASSERT_TRUE(RunUntil([this] { return WalkEnded(); }, kEventTimeoutMs));
    const QDateTime today = QDateTime::currentDateTimeUtc();
    server->setControl(AnnasVisitRoutes(AnnasVisit(kVisitId, today.addSecs(-3600)), {}));
    server->clearRequests();
    ReadCard(LegPressCard(1));
    hometest::Send(form.get(), WM_KIOSK_CARD, 0, CardState::kCardIsRead);
    ASSERT_TRUE(RunUntil([this] { return outbox.State(entry) == QLatin1String("done"); }, kEventTimeoutMs))
        << outbox.DropNotes(entry).join(u'|').toStdString();
    WorkerMarker::Settle(*CommunicationCtrl::GetInstance(), CommunicationCtrl::CardUserWorker);
    EXPECT_EQ(ResultPuts(), QStringList{QStringLiteral("mach-api/visits_activities/7002/")});
    EXPECT_FALSE(Logged(QStringLiteral("mach-api/visits/700/"))) << Puts().join(u' ').toStdString();
}

// Anna's leg press, and then her chest press beside it, as the machines of
// two visits leave her card: the leg press's results are the same bytes in
// both, since the card's clean-up never came between.
// Reads with the same results are told apart by `read`, outside them.
CardImage LegPressThenChestPress(bool chestPressed, int read = 0)
{
    CardImage image =
        StrengthCard({{"Leg press", 4, 1, kPlan}, {"Chest press", 3, 1, chestPressed ? kPlan : Plan{}}}, read);
    for (int exercise = 0; exercise < 2; ++exercise)
        image.Set(CardLayout::kHeaderSize + CardLayout::kEntrySize * exercise + ExerciseEntry::kExerciseTypeID, 1, 1);
    return image;
}

// The same, but the card's clean-up fails too, and in her next visit she
// does one more exercise before the card is read again: the read differs
// from the first, yet the leg press it holds still is the first read's. It
// goes once, into the visit it was first read in; the chest press into the
// visit under way.
TEST_F(CardLoginUploadTest, OldResultsBesideNewOnesGoIntoTheVisitOfTheirFirstRead)
{
    ASSERT_NO_FATAL_FAILURE(ReadOnTheHomeScreenWhileTheLookUpFails(LegPressThenChestPress(false), false));
    const QString firstRead = entry;

    BeginHerNextVisit();
    ReadOnTheHomeScreen(LegPressThenChestPress(true), false);
    const QString laterRead = entry;
    ASSERT_NE(laterRead, firstRead);
    ASSERT_TRUE(RunUntil([&] { return outbox.State(laterRead) == QLatin1String("done"); }, kEventTimeoutMs))
        << outbox.DropNotes(laterRead).join(u'|').toStdString();
    const QStringList sent = SentOnceTakenUpAgain(firstRead);
    EXPECT_EQ(sent, (QStringList{kLegPress, QStringLiteral("mach-api/visits_activities/7001/")}));
}

// The same, but the second read's clean-up reached the card, and she then
// does the leg press again with the same sets: that is a workout of its own,
// read a third time. Each leg press goes once, the first into the visit it
// was read in, the second into the visit under way.
TEST_F(CardLoginUploadTest, TheSameResultsDoneAgainAfterTheCardsCleanUpGoIntoTheirOwnVisit)
{
    ASSERT_NO_FATAL_FAILURE(ReadOnTheHomeScreenWhileTheLookUpFails(LegPressThenChestPress(false), false));
    const QString firstRead = entry;

    BeginHerNextVisit();
    QStringList laterReads;
    for (const CardImage &card : {LegPressThenChestPress(true), LegPressThenChestPress(false, 1)}) {
        form->loginResults->Completion().DisposeHomeScreen();
        ReadOnTheHomeScreen(card);
        laterReads << entry;
        ASSERT_TRUE(RunUntil([&] { return outbox.State(entry) == QLatin1String("done"); }, kEventTimeoutMs))
            << outbox.DropNotes(entry).join(u'|').toStdString();
    }
    ASSERT_FALSE(laterReads.contains(firstRead));
    const QStringList sent = SentOnceTakenUpAgain(firstRead);
    EXPECT_EQ(sent, (QStringList{kLegPress, QStringLiteral("mach-api/visits_activities/7001/"),
                                 QStringLiteral("mach-api/visits_activities/7002/")}));
}

// The leg press of a read whose clean-up failed is refused by the server for
// good, and staff are told it was not sent. Read again in her next visit
// beside her chest press, the card still holds it: the later read sends the
// chest press alone.
TEST_F(CardLoginUploadTest, AResultAnEarlierReadGaveUpIsNotSentByALaterReadOfTheCard)
{
    ASSERT_NO_FATAL_FAILURE(ReadOnTheHomeScreenWhileTheLookUpFails(LegPressThenChestPress(false), false));
    const QString firstRead = entry;

    BeginHerNextVisit();
    const QDateTime today = QDateTime::currentDateTimeUtc();
    const QJsonObject nextVisit = AnnasVisit(kVisitId, today.addSecs(-600));
    const QJsonObject visitOfTheRead = AnnasVisit(500, today.addSecs(-7200), today.addSecs(-3600));
    QJsonObject control =
        QJsonDocument::fromJson(AnnasVisitRoutes(nextVisit, {QJsonArray{nextVisit, visitOfTheRead}})).object();
    control[QStringLiteral("faults")] = QJsonArray{QJsonObject{{QStringLiteral("method"), QStringLiteral("PUT")},
                                                               {QStringLiteral("path"), kLegPress},
                                                               {QStringLiteral("status"), 400}}};
    server->setControl(QJsonDocument(control).toJson(QJsonDocument::Compact));
    now += kLongestDelayMs;
    form->cardResults->ResendUnconfirmed();
    ASSERT_TRUE(RunUntil([&] { return outbox.State(firstRead) == QLatin1String("dropped"); }, kEventTimeoutMs))
        << outbox.State(firstRead).toStdString();
    WorkerMarker::Settle(*CommunicationCtrl::GetInstance(), CommunicationCtrl::CardUserWorker);

    server->clearRequests();
    form->loginResults->Completion().DisposeHomeScreen();
    ReadOnTheHomeScreen(LegPressThenChestPress(true), false);
    ASSERT_TRUE(RunUntil([&] { return outbox.State(entry) == QLatin1String("done"); }, kEventTimeoutMs))
        << outbox.DropNotes(entry).join(u'|').toStdString();
    WorkerMarker::Settle(*CommunicationCtrl::GetInstance(), CommunicationCtrl::CardUserWorker);
    EXPECT_EQ(ResultPuts(), QStringList{QStringLiteral("mach-api/visits_activities/7001/")});
}

// Anna's leg press, her seated row and her chest press beside them or not
// yet, as the machines leave her card: the first two are the same bytes in
// both, since the card's clean-up never came between.
CardImage LegPressSeatedRowThenChestPress(bool chestPressed)
{
    CardImage image = StrengthCard({{"Leg press", 4, 1, kPlan},
                                    {"Seated row", 5, 1, kPlan},
                                    {"Chest press", 3, 1, chestPressed ? kPlan : Plan{}}});
    for (int exercise = 0; exercise < 3; ++exercise)
        image.Set(CardLayout::kHeaderSize + CardLayout::kEntrySize * exercise + ExerciseEntry::kExerciseTypeID, 1, 1);
    return image;
}

// Anna's card is read on her home screen with her leg press and a seated row
// her visit holds nothing of: the leg press goes up once, and the seated row
// is noted in the read's file as not sent and told once, in the words of the
// card login's road. The card's clean-up fails, and the card is read again
// with her chest press beside them, her visit now holding a seated row: the
// later read sends the chest press alone. The seated row stays the first
// read's, given up: neither sent nor noted nor told again.
TEST_F(CardLoginUploadTest, AHomeScreenReadsExerciseThatMatchesNothingInItsVisitIsNotedAndToldOnce)
{
    kiosk::SetLogFolder(gSettingsFolder);
    const QString firstRead = SettleAReadOnTheHomeScreen(LegPressSeatedRowThenChestPress(false));
    ASSERT_FALSE(HasFailure());
    EXPECT_EQ(ResultPuts(), QStringList{kLegPress});
    EXPECT_EQ(outbox.DropNotes(firstRead), QStringList{QStringLiteral("exercise 1: no matching exercise")});

    form->loginResults->Completion().DisposeHomeScreen();
    QJsonObject visit = AnnasVisit(500, QDateTime::currentDateTimeUtc().addSecs(-3600));
    QJsonArray activities = visit[QStringLiteral("activities")].toArray();
    QJsonObject seatedRow = activities[1].toObject();
    seatedRow[QStringLiteral("id")] = 5003;
    seatedRow[QStringLiteral("activity")] = 103;
    seatedRow[QStringLiteral("activity_name")] = QStringLiteral("Seated row");
    activities.append(seatedRow);
    visit[QStringLiteral("activities")] = activities;
    server->setControl(AnnasVisitRoutes(visit, {}));
    server->clearRequests();
    ReadOnTheHomeScreen(LegPressSeatedRowThenChestPress(true), false);
    const QString laterRead = entry;
    ASSERT_NE(laterRead, firstRead);
    ASSERT_TRUE(RunUntil([&] { return outbox.State(laterRead) == QLatin1String("done"); }, kEventTimeoutMs))
        << outbox.State(laterRead).toStdString() << " " << outbox.DropNotes(laterRead).join(u'|').toStdString();
    WorkerMarker::Settle(*CommunicationCtrl::GetInstance(), CommunicationCtrl::CardUserWorker);
    EXPECT_EQ(ResultPuts(), QStringList{QStringLiteral("mach-api/visits_activities/5001/")});
    EXPECT_EQ(outbox.DropNotes(laterRead), QStringList());

    const QByteArray log = folders.readFile(gSettingsFolder + QStringLiteral("/Kiosk.log"));
    const QString told = QStringLiteral("Card results: read ...-%1 not sent: exercise 1: no matching exercise")
                             .arg(DigestPartOf(firstRead));
    EXPECT_EQ(log.count(told.toUtf8()), 1) << log.constData();
    EXPECT_EQ(log.count("no matching exercise"), 1) << log.constData();
}

// A program that holds the chest press twice, and a card of three chest
// presses at 40, 55 and 70 kg, in that order, its exercise type as a Vek
// strength machine writes it.
CardImage ChestPressThrice()
{
    CardImage image = StrengthCard(
        {{"Chest press", 3, 1, {{40, 10}}}, {"Chest press", 3, 1, {{55, 12}}}, {"Chest press", 3, 1, {{70, 8}}}});
    for (int exercise = 0; exercise < 3; ++exercise)
        image.Set(CardLayout::kHeaderSize + CardLayout::kEntrySize * exercise + ExerciseEntry::kExerciseTypeID, 1, 1);
    return image;
}

// The loads of the result sets an upload's body carries.
QList<int> ResultLoads(const QByteArray &body)
{
    QList<int> loads;
    const QJsonArray sets = QJsonDocument::fromJson(body)[QStringLiteral("results")][QStringLiteral("sets")].toArray();
    for (const QJsonValue &set : sets)
        loads << set[QStringLiteral("load")].toInt();
    return loads;
}

// The first chest press of the card goes into the visit's first, the second
// into its second, each sent once; the third finds no chest press of the
// visit left.
void ExpectEachChestPressInItsOwnExercise(const QStringList &puts,
                                          const std::function<QByteArray(const QString &)> &bodyOf,
                                          const QString &first, const QString &second)
{
    EXPECT_EQ(puts, (QStringList{first, second}));
    EXPECT_EQ(ResultLoads(bodyOf(first)), QList<int>{40000}) << bodyOf(first).constData();
    EXPECT_EQ(ResultLoads(bodyOf(second)), QList<int>{55000}) << bodyOf(second).constData();
}

// Read on her home screen: her visit holds the chest press (5001), the leg
// press and the chest press again (5003).
TEST_F(CardLoginUploadTest, OneMachineTwiceInTheProgramTakesTheResultsOfEachOfItsCardExercisesReadOnTheHomeScreen)
{
    kiosk::SetLogFolder(gSettingsFolder);
    QJsonObject visit = AnnasVisit(500, QDateTime::currentDateTimeUtc().addSecs(-3600));
    QJsonArray activities = visit[QStringLiteral("activities")].toArray();
    QJsonObject chestPressAgain = activities[0].toObject();
    chestPressAgain[QStringLiteral("id")] = 5003;
    activities.append(chestPressAgain);
    visit[QStringLiteral("activities")] = activities;
    server->setControl(AnnasVisitRoutes(visit, {}));
    ReadOnTheHomeScreen(ChestPressThrice());
    ASSERT_TRUE(RunUntil([&] { return outbox.State(entry) == QLatin1String("done"); }, kEventTimeoutMs))
        << outbox.State(entry).toStdString() << " " << outbox.DropNotes(entry).join(u'|').toStdString();
    WorkerMarker::Settle(*CommunicationCtrl::GetInstance(), CommunicationCtrl::CardUserWorker);
    ExpectEachChestPressInItsOwnExercise(ResultPuts(), [this](const QString &path) { return BodyOf(path); },
                                         QStringLiteral("mach-api/visits_activities/5001/"),
                                         QStringLiteral("mach-api/visits_activities/5003/"));
    EXPECT_EQ(outbox.DropNotes(entry), QStringList{QStringLiteral("exercise 2: no matching exercise")});
    const QByteArray log = folders.readFile(gSettingsFolder + QStringLiteral("/Kiosk.log"));
    EXPECT_EQ(log.count("no matching exercise"), 1) << log.constData();
}

// At her card login: her visit holds the chest press (7001) and, in place of
// the seated row, the chest press again (7003); nothing else of it is sent.
TEST_F(CardLoginUploadTest, OneMachineTwiceInTheProgramTakesTheResultsOfEachOfItsCardExercisesAtACardLogin)
{
    kiosk::SetLogFolder(gSettingsFolder);
    GiveVisit();
    const ActivityList &activities = Member().GetLastVisit()->GetActivities();
    for (const auto &activity : activities) {
        activity->SetExerciseTypeId(1);
        activity->SetStatus(QStringLiteral("N"));
    }
    activities[2]->SetActivityName(QStringLiteral("Chest press"));
    activities[2]->SetMachine(3, 1, 1);
    PresentCard(ChestPressThrice());
    CompleteLogin();
    ASSERT_TRUE(RunUntil([this] { return WalkEnded(); }, kEventTimeoutMs));
    ExpectEachChestPressInItsOwnExercise(ResultPuts(), [this](const QString &path) { return BodyOf(path); },
                                         QStringLiteral("mach-api/visits_activities/7001/"),
                                         QStringLiteral("mach-api/visits_activities/7003/"));
    EXPECT_EQ(outbox.State(entry), QStringLiteral("done"));
    EXPECT_EQ(outbox.DropNotes(entry), QStringList{QStringLiteral("exercise 2: no matching exercise")});
    const QByteArray log = folders.readFile(gSettingsFolder + QStringLiteral("/Kiosk.log"));
    EXPECT_EQ(log.count("no matching exercise"), 1) << log.constData();
}

// The same first read on her home screen. She then logs in by the same card,
// her chest press beside the two, into a visit that holds no seated row
// either: the card login sends the chest press alone, and the seated row,
// the first read's, given up by the one rule both roads follow, is neither
// noted in the login's read nor told again.
TEST_F(CardLoginUploadTest, ACardLoginLeavesAnExerciseAnEarlierReadGaveUpToThatRead)
{
    kiosk::SetLogFolder(gSettingsFolder);
    const QString firstRead = SettleAReadOnTheHomeScreen(LegPressSeatedRowThenChestPress(false));
    ASSERT_FALSE(HasFailure());

    BeginHerNextVisit();
    LogInJane();
    GiveVisit();
    const ActivityList &activities = Member().GetLastVisit()->GetActivities();
    activities[0]->SetExerciseTypeId(1);
    activities[1]->SetExerciseTypeId(1);
    // No seated row, and nothing else to send but what the card brings.
    activities[2]->SetMachine(99, 1, 0);
    activities[2]->SetStatus(QStringLiteral("N"));
    activities[3]->SetStatus(QStringLiteral("N"));
    PresentCard(LegPressSeatedRowThenChestPress(true), false);
    ASSERT_NE(entry, firstRead);
    CompleteLogin();
    ASSERT_TRUE(RunUntil([this] { return WalkEnded(); }, kEventTimeoutMs));
    EXPECT_EQ(ResultPuts(), QStringList{QStringLiteral("mach-api/visits_activities/7001/")});
    EXPECT_EQ(outbox.State(entry), QStringLiteral("done"));
    EXPECT_EQ(outbox.DropNotes(entry), QStringList());
    const QByteArray log = folders.readFile(gSettingsFolder + QStringLiteral("/Kiosk.log"));
    EXPECT_EQ(log.count("no matching exercise"), 1) << log.constData();
}

// The same, but the kiosk stops before the disk has room, and the held plan
// with it: after the restart the read goes to its card's user again. By its
// first try the member's next visit is under way; it began after the read,
// so it is neither ended nor given the results. They go into the visit they
// were read in, found among the member's visits, once the disk takes their
// plan. The moments compare as moments, east and west of UTC alike.
TEST_F(CardLoginUploadTest, AfterARestartResultsGoToTheVisitTheyWereReadInNotToOneBegunLater)
{
    form->show();
    ASSERT_TRUE(RunUntil([this] { return !readers.commands.isEmpty(); }, kEventTimeoutMs));
    int workout = 0;
    for (const char *zone : DateTestZones) {
        SCOPED_TRACE(zone);
        ScopedTimeZone inZone(zone);
        form->loginResults->Completion().DisposeHomeScreen();
        LogInJane();
        GiveVisit();
        Member().GetLastVisit()->GetActivities()[1]->SetExerciseTypeId(1);
        server->setControl("{}");
        server->clearRequests();
        PresentCard(LegPressCard(++workout));
        writes.full = true;
        CompleteLogin();
        ASSERT_TRUE(RunUntil([this] { return WalkEnded(); }, kEventTimeoutMs));
        // The kiosk stops.
        form->cardResults->ResendTimer().stop();
        const std::optional<qint64> readMs = outbox.ReadOnServerMs(entry, server->address());
        ASSERT_TRUE(readMs.has_value());
        const QDateTime read = QDateTime::fromMSecsSinceEpoch(*readMs, Qt::UTC);
        const QJsonObject visitOfTheRead = AnnasVisit(kVisitId, read.addSecs(-3600), read.addSecs(60));
        const QJsonObject nextVisit = AnnasVisit(500, read.addSecs(3600));
        server->setControl(AnnasVisitRoutes(nextVisit, {QJsonArray{visitOfTheRead, nextVisit}}));

        CardResultOutbox restarted(outboxFolder.path(), writes.Writer(), [this] { return now; });
        CardResultLedger::Set(&restarted);
        restarted.WaitLoaded();
        server->clearRequests();
        {
            CardLoginUpload afterRestart(*form, form->loginResults->Completion());
            afterRestart.ResendUnconfirmed();
            ASSERT_TRUE(RunUntil([this] { return !CommunicationCtrl::GetInstance()->HoldsCardRead(entry); },
                                 kEventTimeoutMs));
            WorkerMarker::Settle(*CommunicationCtrl::GetInstance(), CommunicationCtrl::CardUserWorker);
            EXPECT_TRUE(Puts().isEmpty()) << Puts().join(u' ').toStdString();
            writes.full = false;
            now += kLongestDelayMs;
            afterRestart.ResendUnconfirmed();
            ASSERT_TRUE(RunUntil([&] { return restarted.State(entry) == QLatin1String("done"); }, kEventTimeoutMs))
                << restarted.DropNotes(entry).join(u'|').toStdString();
        }
        WorkerMarker::Settle(*CommunicationCtrl::GetInstance(), CommunicationCtrl::CardUserWorker);
        EXPECT_EQ(Puts(), QStringList{QStringLiteral("mach-api/visits_activities/7002/")});
        CardResultLedger::Set(&outbox);
        CardResultUpload::Set(form->cardResults.get());
    }
}

// A read taken up again ends its card user's visit and fills it, but its
// plan does not fit on the disk; the kiosk stops and the held plan goes with
// it. After the restart the visit is still the user's last: the results go
// into it, and its end, which the read's file noted, is not sent again (it
// would move the visit's end to the restart).
TEST_F(CardLoginUploadTest, AVisitTheKioskEndedIsNotEndedAgainAfterARestart)
{
    const QString annasCard = QStringLiteral("04A1B2C3");
    const QString visitEnd = QStringLiteral("mach-api/visits/500/");
    form->show();
    ASSERT_TRUE(RunUntil([this] { return !readers.commands.isEmpty(); }, kEventTimeoutMs));
    const CardImage image = LegPressCard();
    entry = KeptEntry(outbox, Bytes(image).left(image.UsedLength()), annasCard, QStringLiteral("42")).value_or(QString());
    ASSERT_FALSE(entry.isEmpty());
    // Anna's visit 500, begun long before the read and still open, is her last.
    server->setControl(R"({"routes": [)" + AnnasOpenVisitRoute(OpenVisit::PartlyPerformed) + "]}");
    server->clearRequests();
    writes.failHolding = kPlanWrite;
    {
        CardLoginUpload beforeRestart(*form, form->loginResults->Completion());
        beforeRestart.ResendUnconfirmed();
        ASSERT_TRUE(RunUntil([this] { return Logged(QStringLiteral("mach-api/visits/500/")); }, kEventTimeoutMs));
        ASSERT_TRUE(RunUntil([this] { return !CommunicationCtrl::GetInstance()->HoldsCardRead(entry); },
                             kEventTimeoutMs));
        WorkerMarker::Settle(*CommunicationCtrl::GetInstance(), CommunicationCtrl::CardUserWorker);
        EXPECT_EQ(ResultPuts(), QStringList());
    }
    writes.failHolding.clear();
    CardResultOutbox restarted(outboxFolder.path(), writes.Writer(), [this] { return now; });
    CardResultLedger::Set(&restarted);
    restarted.WaitLoaded();
    EXPECT_FALSE(restarted.IsPlanned(entry));
    {
        CardLoginUpload afterRestart(*form, form->loginResults->Completion());
        afterRestart.ResendUnconfirmed();
        ASSERT_TRUE(RunUntil([&] { return restarted.State(entry) == QLatin1String("done"); }, kEventTimeoutMs))
            << restarted.DropNotes(entry).join(u'|').toStdString();
    }
    WorkerMarker::Settle(*CommunicationCtrl::GetInstance(), CommunicationCtrl::CardUserWorker);
    EXPECT_EQ(Puts().count(visitEnd), 1) << Puts().join(u' ').toStdString();
    EXPECT_EQ(ResultPuts(), (QStringList{QStringLiteral("mach-api/visits_activities/5001/"),
                                         QStringLiteral("mach-api/visits_activities/5002/")}));
    CardResultLedger::Set(&outbox);
    CardResultUpload::Set(form->cardResults.get());
}

// The resend timer follows each moment a read's wait changes outside the
// resends' own pass: a login that could not note its uploads leaves its read
// waiting, a resend the server failed waits again, and once the server took
// the last result nothing waits.
TEST_F(CardLoginUploadTest, TheResendTimerFollowsTheWalksAndTheAnswers)
{
    QTimer &timer = form->cardResults->ResendTimer();
    const auto settle = [] {
        WorkerMarker::Settle(*CommunicationCtrl::GetInstance(), CommunicationCtrl::CardUserWorker);
    };
    GiveVisit();
    PresentCard(StrengthCard(kCard, 1));
    writes.failHolding = kPlanWrite;
    CompleteLogin();
    ASSERT_TRUE(RunUntil([this] { return WalkEnded(); }, kEventTimeoutMs));
    EXPECT_TRUE(timer.isActive());
    EXPECT_EQ(timer.interval(), 30'000);
    writes.failHolding.clear();
    now += 30'000;
    form->cardResults->ResendUnconfirmed();
    ASSERT_TRUE(RunUntil([this] { return outbox.State(entry) == QLatin1String("done"); }, kEventTimeoutMs));

    form->loginResults->Completion().DisposeHomeScreen();
    LogInJane();
    GiveVisit();
    server->clearRequests();
    server->setFaults({UploadFault(kSentPaths[1], {.status = 500})});
    PresentCard(StrengthCard(kCard, 2));
    CompleteLogin();
    ASSERT_TRUE(RunUntil([this] { return WalkEnded(); }, kEventTimeoutMs));
    now += 30'000;
    form->cardResults->ResendUnconfirmed();
    settle();
    EXPECT_EQ(Puts().count(kSentPaths[1]), 2);
    // The server took the walk's next result between the two failures: the
    // second begins an outage of its own, and the read's delay starts over.
    EXPECT_TRUE(timer.isActive());
    EXPECT_EQ(timer.interval(), 30'000);
    server->setControl("{}");
    now += 60'000;
    form->cardResults->ResendUnconfirmed();
    settle();
    EXPECT_EQ(outbox.State(entry), QStringLiteral("done"));
    EXPECT_FALSE(timer.isActive()) << timer.interval();
}

namespace {

// Keeps the card result answers from the login form until the test hands
// them on.
class HeldResultAnswers : public QObject
{
public:
    explicit HeldResultAnswers(QObject &form) : form(form) { form.installEventFilter(this); }
    ~HeldResultAnswers() override { form.removeEventFilter(this); }

    size_t Count() const { return answers.size(); }
    // The answers, the last to come first.
    void HandOnReversed()
    {
        form.removeEventFilter(this);
        for (auto answer = answers.rbegin(); answer != answers.rend(); ++answer) {
            NumberedAnswerEvent event(REQ_SEND_VISIT_ACTIVITY, answer->first, answer->second);
            QCoreApplication::sendEvent(&form, &event);
        }
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != WindowMessageEvent::eventType())
            return QObject::eventFilter(watched, event);
        const NumberedAnswerEvent *answer = NumberedAnswerEvent::Of(*static_cast<WindowMessageEvent *>(event));
        if (answer == nullptr || answer->wParam() != REQ_SEND_VISIT_ACTIVITY)
            return QObject::eventFilter(watched, event);
        answers.emplace_back(answer->ticket(), answer->httpStatus());
        return true;
    }

private:
    QObject &form;
    std::vector<std::pair<int, int>> answers; // number and HTTP status
};

}

// The answers to a read's resends are known by their numbers, not by the
// order they come in: answered last to first, only the result the server
// refused stays unconfirmed. After the failures one result probes the
// server; the others go together once it is answered.
TEST_F(CardLoginUploadTest, ResendAnswersAreKnownByTheirNumbers)
{
    ASSERT_NO_FATAL_FAILURE(LogInWhileEveryResultFails());
    ASSERT_EQ(outbox.UnconfirmedUploads(entry).size(), 3u);

    server->setFaults({UploadFault(kSentPaths[2], {.status = 500})});
    now += kLongestDelayMs;
    {
        HeldResultAnswers probe(*form);
        form->cardResults->ResendUnconfirmed();
        ASSERT_TRUE(RunUntil([&] { return probe.Count() == 1; }, kEventTimeoutMs));
        probe.HandOnReversed();
    }
    HeldResultAnswers answers(*form);
    ASSERT_TRUE(RunUntil([&] { return answers.Count() == 2; }, kEventTimeoutMs));
    answers.HandOnReversed();
    QStringList unconfirmed;
    for (const PlannedUpload &upload : outbox.UnconfirmedUploads(entry))
        unconfirmed << QStringLiteral("mach-api/visits_activities/") + upload.path;
    EXPECT_EQ(unconfirmed, kSentPaths.mid(2, 1));
    server->setControl("{}");
}

namespace {

class CardLoginUploadFullDiskTest;

// How a read comes to wait with the disk full, and when requests go for it
// once the outbox has been gone through every 5 s, the disk getting room
// again at 100 s.
struct FullDiskCase : NamedCase
{
    void (CardLoginUploadFullDiskTest::*leave)();
    std::vector<int> triedAt; // the seconds at which a request went for the read
    const char *told;         // what could not be stored, told once
    const char *settled = "done";
};

class CardLoginUploadFullDiskTest : public CardLoginUploadTest, public testing::WithParamInterface<FullDiskCase>
{
public:
    void ResendTakenAfterACardLogin()
    {
        GiveVisit();
        server->setFaults({UploadFault(kSentPaths[1], {.status = 500})});
        PresentCard();
        CompleteLogin();
        ASSERT_TRUE(RunUntil([this] { return WalkEnded(); }, kEventTimeoutMs));
        server->setControl("{}");
        writes.full = true;
    }

    void UploadTakenFromTheCardUserChain()
    {
        server->setFaults({UploadFault(kLegPress, {.hold = true})});
        ReadOnTheHomeScreen(LegPressCard());
        ASSERT_TRUE(RunUntil([this] { return Logged(kLegPress); }, kEventTimeoutMs));
        writes.full = true;
        server->setControl("{}");
        ASSERT_TRUE(RunUntil([this] { return ChainEnded(); }, kEventTimeoutMs));
    }

    // Her card is read on her home screen, and the disk fills once the read's
    // owner is written: its visit and what becomes of its results are not.
    void FillTheDiskAfterTheOwnersNote(const CardImage &card)
    {
        ReadOnTheHomeScreen(card);
        writes.leftBeforeFull = 1;
        ASSERT_TRUE(RunUntil([this] { return ChainEnded(); }, kEventTimeoutMs));
        ASSERT_TRUE(outbox.Visit(entry).value_or(ReadVisit{}).SettlesOwner(cardMember.toInt()));
        writes.leftBeforeFull.reset();
        writes.full = true;
    }

    void CardUserPlanNotNoted() { FillTheDiskAfterTheOwnersNote(LegPressCard()); }

    // By the first try the card user's next visit is under way.
    void CardUserDropNotNoted()
    {
        FillTheDiskAfterTheOwnersNote(StrengthCard({{"Rowing", 99, 1, kPlan}}));
        if (HasFatalFailure())
            return;
        const std::optional<qint64> readMs = outbox.ReadOnServerMs(entry, server->address());
        ASSERT_TRUE(readMs.has_value());
        const QJsonObject nextVisit =
            AnnasVisit(501, QDateTime::fromMSecsSinceEpoch(*readMs, Qt::UTC).addSecs(3600));
        server->setControl(AnnasVisitRoutes(nextVisit, {QJsonArray{nextVisit}}));
    }

    // Her leg press goes into her visit, but the note of a rowing exercise
    // that matches nothing in it cannot be stored: the read stays unplanned.
    void CardUserExerciseDropNotNoted()
    {
        CardImage card = StrengthCard({{"Leg press", 4, 1, kPlan}, {"Rowing", 99, 1, kPlan}});
        card.Set(CardLayout::kHeaderSize + ExerciseEntry::kExerciseTypeID, 1, 1);
        ReadOnTheHomeScreen(card);
        writes.full = true;
        ASSERT_TRUE(RunUntil([this] { return ChainEnded(); }, kEventTimeoutMs));
        EXPECT_FALSE(Logged(kLegPress));
    }

protected:
    // What goes for a read; the home screen's own requests are not counted.
    int ReadRequests() const
    {
        return RequestsTo(QStringLiteral("mach-api/users/")) + RequestsTo(QStringLiteral("mach-api/visits/"))
            + RequestsTo(QStringLiteral("mach-api/visits_activities/"));
    }
};

const char *const kConfirmationUnstored = "could not be stored; the result is sent again after a wait";

const FullDiskCase kFullDiskCases[] = {
    // The walk's failed result waits 30 s; the full disk's own waits begin
    // at that first try, which the server answered.
    {{"ResendTakenAfterACardLogin"}, &CardLoginUploadFullDiskTest::ResendTakenAfterACardLogin, {30, 60, 120},
     kConfirmationUnstored},
    {{"UploadTakenFromTheCardUserChain"}, &CardLoginUploadFullDiskTest::UploadTakenFromTheCardUserChain, {30, 90, 210},
     kConfirmationUnstored},
    {{"CardUserPlanNotNoted"}, &CardLoginUploadFullDiskTest::CardUserPlanNotNoted, {210},
     "its uploads could not be stored"},
    // Held as a plan is: nothing goes at all, the next visit is not ended.
    {{"CardUserDropNotNoted"}, &CardLoginUploadFullDiskTest::CardUserDropNotNoted, {},
     "not sent: no matching exercise", "dropped"},
    // Merged again, look-ups and all, each time its own wait is over: the
    // leg press goes once the note is stored, and the note is told once.
    {{"CardUserExerciseDropNotNoted"}, &CardLoginUploadFullDiskTest::CardUserExerciseDropNotNoted, {30, 90, 210},
     "not sent: exercise 1: no matching exercise", "done"},
};

}

// While the disk stays full, nothing the kiosk sends for a read repeats
// before the read's wait is over, however often the outbox is gone through
// meanwhile (every 5 s here, as often as the resend timer looks at a read
// held elsewhere): neither a result the server took whose confirmation
// cannot be noted, on either road, nor the look-ups and visit end of a
// card-user chain that cannot note its plan, that its read goes nowhere, or
// that one exercise of it does.
// What could not be stored is told once. Once the disk has room again, the
// next try settles the read.
TEST_P(CardLoginUploadFullDiskTest, RepeatsNothingBeforeTheReadsWait)
{
    kiosk::SetLogFolder(gSettingsFolder);
    form->show();
    ASSERT_TRUE(RunUntil([this] { return !readers.commands.isEmpty(); }, kEventTimeoutMs));
    (this->*GetParam().leave)();
    if (HasFatalFailure())
        return;
    ASSERT_EQ(outbox.State(entry), QStringLiteral("pending"));
    WorkerMarker::Settle(*CommunicationCtrl::GetInstance(), CommunicationCtrl::CardUserWorker);
    server->clearRequests();
    std::vector<int> triedAt;
    // Every 15 s under the sanitizers and the race checker, where each pass
    // costs ten times as much: still passes within each wait.
    const int step = kiosktest::ScaledCount(5, 15);
    for (int second = step; second <= 240 && outbox.State(entry) == QLatin1String("pending"); second += step) {
        now = second * 1000;
        writes.full = second < 100;
        const int before = ReadRequests();
        form->cardResults->ResendUnconfirmed();
        // A chain ends with its visit end still on the worker.
        ASSERT_TRUE(RunUntil([this] { return ChainEnded(); }, kEventTimeoutMs));
        WorkerMarker::Settle(*CommunicationCtrl::GetInstance(), CommunicationCtrl::CardUserWorker);
        if (ReadRequests() > before)
            triedAt.push_back(second);
    }
    EXPECT_EQ(triedAt, GetParam().triedAt);
    EXPECT_EQ(outbox.State(entry), QLatin1String(GetParam().settled));
    const QByteArray log = folders.readFile(gSettingsFolder + QStringLiteral("/Kiosk.log"));
    EXPECT_EQ(log.count(GetParam().told), 1) << log.constData();
}

INSTANTIATE_TEST_SUITE_P(Cases, CardLoginUploadFullDiskTest, testing::ValuesIn(kFullDiskCases), CaseName{});

namespace {

class CardLoginUploadLeftTest;

// How the member of a card login leaves while the server holds her first
// result.
struct Leaving : NamedCase
{
    int timeOut; // the kiosk's idle time-out in seconds, 0 none
    void (CardLoginUploadLeftTest::*leave)();
};

class CardLoginUploadLeftTest : public CardLoginUploadTest, public testing::WithParamInterface<Leaving>
{
public:
    void TakeTheCard() { PullCard(); }
    void StandStill()
    {
        ASSERT_TRUE(RunUntil([] { return CommunicationCtrl::GetInstance()->GetPerson() == nullptr; }, kEventTimeoutMs));
        // The next member's home screen keeps its own count.
        gTimeOut = 0;
    }
};

const Leaving kLeavings[] = {
    {{"card_pulled"}, 0, &CardLoginUploadLeftTest::TakeTheCard},
    {{"idle_time_out"}, 5, &CardLoginUploadLeftTest::StandStill},
};

}

// A member who leaves while her results go up gets no home screen: the
// next member's login is taken at once, while the server still holds her
// result, and what she left goes as her read's resends, each once, into the
// visit it was merged into, which stays open as after a logout.
TEST_P(CardLoginUploadLeftTest, OpensNoHomeScreenTakesTheNextLoginAndSendsTheRestOnce)
{
    form->showFullScreen();
    GiveVisit();
    server->setFaults({UploadFault(kSentPaths[0], {.hold = true})});
    gTimeOut = GetParam().timeOut;
    PresentCard();
    CompleteLogin();
    ASSERT_TRUE(RunUntil([this] { return Logged(kSentPaths[0]); }, kEventTimeoutMs));
    (this->*GetParam().leave)();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(CommunicationCtrl::GetInstance()->GetPerson(), nullptr);
    EXPECT_FALSE(form->dataAnimFrm->isVisible());

    LogInByName(QStringLiteral("anna"), QStringLiteral("anna-pw"));
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(Home()->GetMember()->GetFirstName(), QStringLiteral("Anna"));
    server->setControl("{}");
    ASSERT_TRUE(RunUntil([this] { return outbox.State(entry) == QLatin1String("done"); }, kEventTimeoutMs));
    WorkerMarker::Settle(*CommunicationCtrl::GetInstance(), CommunicationCtrl::CardUserWorker);
    EXPECT_EQ(ResultPuts(), kSentPaths);
    EXPECT_FALSE(Logged(QStringLiteral("mach-api/visits/700/")));
    EXPECT_EQ(Home()->GetMember()->GetFirstName(), QStringLiteral("Anna"));
}

INSTANTIATE_TEST_SUITE_P(Ways, CardLoginUploadLeftTest, testing::ValuesIn(kLeavings), CaseName{});

// A member waiting for her card's results is held by what holds her on the
// home screen: a card reader's message or an RFID card read, wherever it
// goes, stops the count as a touch does, and the count lasts the settings'
// TimeOut.
TEST_F(CardLoginUploadTest, TheResultsWaitTakesReaderMessagesAndCardReadsAsPresence)
{
    form->showFullScreen();
    GiveVisit();
    server->setFaults({UploadFault(kSentPaths[0], {.hold = true})});
    gTimeOut = 100000; // long enough that only the input under test moves the count
    PresentCard();
    CompleteLogin();
    ASSERT_TRUE(RunUntil([this] { return Logged(kSentPaths[0]); }, kEventTimeoutMs));
    IdleCountdown &idle = form->cardResults->IdleWatch();
    EXPECT_EQ(idle.interval(), 100000); // at the tests' countdowns, a second lasts a millisecond
    const struct
    {
        const char *name;
        unsigned msg;
        long wParam;
        long lParam;
    } inputs[] = {
        {"card reader message", WM_KIOSK_READER_INFO, 0, 0},
        {"RFID card read", WM_KIOSK_RFID, 0, CardState::kNumberRead},
    };
    QObject receiver;
    for (const auto &in : inputs) {
        ASSERT_TRUE(RunUntil([&] { return idle.enabled(); }, kEventTimeoutMs)) << in.name;
        hometest::Send(&receiver, in.msg, in.wParam, in.lParam);
        EXPECT_FALSE(idle.enabled()) << in.name;
    }
    ASSERT_TRUE(RunUntil([&] { return idle.enabled(); }, kEventTimeoutMs));

    server->setControl("{}");
    ASSERT_TRUE(RunUntil([this] { return WalkEnded(); }, kEventTimeoutMs));
    EXPECT_FALSE(idle.enabled());
}

// The next card login's walk knows its answers by their numbers: the late
// answer of the walk whose member left does not move it on, so it neither
// sends ahead nor opens the home screen before its own last result is in.
TEST_F(CardLoginUploadTest, ALaterWalkTakesNoAnswerOfAWalkWhoseMemberLeft)
{
    const QStringList laterPaths = {QStringLiteral("mach-api/visits_activities/7011/"),
                                    QStringLiteral("mach-api/visits_activities/7012/"),
                                    QStringLiteral("mach-api/visits_activities/7014/")};
    GiveVisit();
    server->setFaults({UploadFault(kSentPaths[0], {.hold = true}), UploadFault(laterPaths[2], {.hold = true})});
    PresentCard(StrengthCard(kCard, 1));
    CompleteLogin();
    ASSERT_TRUE(RunUntil([this] { return Logged(kSentPaths[0]); }, kEventTimeoutMs));
    const QString left = entry;
    PullCard();

    LogInJane();
    GiveVisit(true, kVisitId + 1);
    PresentCard(StrengthCard(kCard, 2));
    CompleteLogin();
    server->setFaults({UploadFault(laterPaths[2], {.hold = true})});
    // Its first two results are in; its last is held.
    ASSERT_TRUE(RunUntil([this] { return outbox.IsSentOrEarlierReads(entry, 0) && outbox.IsSentOrEarlierReads(entry, 1); },
                         kEventTimeoutMs));
    EXPECT_FALSE(HomeShown());
    EXPECT_TRUE(form->loginResults->LoginUnderWay());

    server->setControl("{}");
    ASSERT_TRUE(RunUntil([this] { return HomeShown() && Logged(QStringLiteral("mach-api/visits/701/")); },
                         kEventTimeoutMs));
    EXPECT_EQ(outbox.State(entry), QStringLiteral("done"));
    ASSERT_TRUE(RunUntil([&] { return outbox.State(left) == QLatin1String("done"); }, kEventTimeoutMs));
    WorkerMarker::Settle(*CommunicationCtrl::GetInstance(), CommunicationCtrl::CardUserWorker);
    QStringList sent = ResultPuts();
    sent.sort();
    EXPECT_EQ(sent, kSentPaths + laterPaths);
    EXPECT_FALSE(Logged(QStringLiteral("mach-api/visits/700/")));
}

// A card read again at a card login.
//
// Anna's card is read on her home screen, but the look-up of its user is
// answered 503, and the card keeps its results. She comes back for her next
// visit and logs in by the same card before the read is tried again: the
// login does not take the results for the visit under way (which it ends as
// her check-out). They go into the visit they were first read in, as the
// read taken up again they are.
TEST_F(CardLoginUploadTest, ResultsReadAgainAtACardLoginGoIntoTheVisitOfTheirFirstRead)
{
    ASSERT_NO_FATAL_FAILURE(ReadOnTheHomeScreenWhileTheLookUpFails(LegPressCard()));
    const QString firstRead = entry;

    BeginHerNextVisit();
    LogInJane();
    GiveVisit();
    Member().GetLastVisit()->GetActivities()[1]->SetExerciseTypeId(1);
    PresentCard(LegPressCard());
    ASSERT_EQ(entry, firstRead);
    CompleteLogin();
    ASSERT_TRUE(RunUntil([this] { return HomeShown(); }, kEventTimeoutMs));

    // The read goes at its next try, past any wait the failed look-up left.
    now += kLongestDelayMs;
    form->cardResults->ResendUnconfirmed();
    ASSERT_TRUE(RunUntil([this] { return outbox.State(entry) == QLatin1String("done"); }, kEventTimeoutMs))
        << outbox.DropNotes(entry).join(u'|').toStdString();
    WorkerMarker::Settle(*CommunicationCtrl::GetInstance(), CommunicationCtrl::CardUserWorker);
    EXPECT_EQ(ResultPuts(), QStringList{kLegPress}) << Puts().join(u' ').toStdString();
    const std::optional<ReadVisit> visit = outbox.Visit(entry);
    ASSERT_TRUE(visit.has_value());
    EXPECT_EQ(visit->id, 500);
}
