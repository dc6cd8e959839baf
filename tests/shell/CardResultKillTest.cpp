#include "common/ui/HomeTestSupport.h"

#include "card/CardImages.h"

#include "card/CardResultOutbox.h"
#include "card/CardResults.h"
#include "card/CardUserUpload.h"
#include "catalogue/Catalogues.h"
#include "comm/CommunicationCtrl.h"
#include "common/KeptEntry.h"
#include "common/NamedCase.h"
#include "common/ServerClockHeard.h"
#include "common/StrengthMachines.h"
#include "common/Waits.h"
#include "model/webPerson.h"
#include "model/webTrProgActivity.h"
#include "model/webTrprogSet.h"
#include "model/webTrprogSettings.h"
#include "model/webVisit.h"
#include "platform/IniFile.h"
#include "settings/Globals.h"
#include "shell/CardLoginUpload.h"
#include "shell/LoginResultHandler.h"
#include "shell/TMainClientLoginForm.h"

#include <QCoreApplication>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <tuple>

using namespace kiosk;
using namespace kiosktest;
using hometest::RunUntil;

namespace {

// The fixture's card 04A1B2C3 is anna's; her last visit 500 holds the chest
// press (5001) and the leg press (5002) this card carries results for.
const QString kCardOfAnna = QStringLiteral("04A1B2C3");
const QString kChestPress = QStringLiteral("mach-api/visits_activities/5001/");
const QString kLegPress = QStringLiteral("mach-api/visits_activities/5002/");

// Where the kiosk is killed, counted in the outbox's writes: the store, the
// clean-up's outcome, for a read on the home screen the stay's member known
// at the read, for a read of the card-user chain its owner (the member its
// card's record names, with her server), for a read taken up again its
// moment on the server's clock, the visit the results go into, the plan (all
// uploads in one write), the chest press's confirmation, the leg press's, for
// a card login the end of its visit, the read settling. The write differs
// with the walk; the kill comes before it or after it.
struct KillPoint
{
    int homeScreenWrite = 0;
    int cardLoginWrite = 0;
    int takenUpAgainWrite = 0;
    bool afterIt = false;
    bool cardStillHoldsResults = false;
    int chestPressPuts = 1; // the server's 2xx that was never noted brings a second, same PUT
};

struct Stop : NamedCase
{
    KillPoint at;
};

const Stop kStops[] = {
    {{"AfterTheStoreBeforeTheCleanUp"},
     {.homeScreenWrite = 2, .cardLoginWrite = 2, .takenUpAgainWrite = 2, .cardStillHoldsResults = true}},
    // A card login's read notes no owner: its member is the login's.
    {{"AfterTheOwnerIsNotedBeforeTheVisitIsNoted"},
     {.homeScreenWrite = 5, .cardLoginWrite = 3, .takenUpAgainWrite = 5}},
    {{"AfterTheVisitIsNotedBeforeThePlan"},
     {.homeScreenWrite = 5, .cardLoginWrite = 3, .takenUpAgainWrite = 5, .afterIt = true}},
    {{"AfterThePlanBeforeTheFirstUpload"},
     {.homeScreenWrite = 6, .cardLoginWrite = 4, .takenUpAgainWrite = 6, .afterIt = true}},
    {{"AfterA2xxBeforeItsConfirmationIsWritten"},
     {.homeScreenWrite = 7, .cardLoginWrite = 5, .takenUpAgainWrite = 7, .chestPressPuts = 2}},
    {{"BetweenTheUploads"}, {.homeScreenWrite = 7, .cardLoginWrite = 5, .takenUpAgainWrite = 7, .afterIt = true}},
    {{"AfterTheLastConfirmationBeforeTheReadSettles"},
     {.homeScreenWrite = 9, .cardLoginWrite = 8, .takenUpAgainWrite = 9}},
};

// Only a read on the home screen notes the stay's member at the read, and
// then settles its owner: a kill on either side of those notes.
const Stop kOwnerStops[] = {
    {{"AfterTheCleanUpBeforeTheStaysMemberIsNoted"}, {.homeScreenWrite = 3}},
    {{"AfterTheStaysMemberIsNotedBeforeTheOwnerIsNoted"}, {.homeScreenWrite = 4}},
};

// Only a read taken up again writes its moment on the server's clock, the
// fourth write, after its owner's: a kill before the moment is written loses
// the steady clock it was measured by.
const Stop kMomentStops[] = {
    {{"AfterTheCleanUpBeforeTheOwnerIsNoted"}, {.takenUpAgainWrite = 3}},
    {{"AfterTheOwnerIsNotedBeforeTheMomentIsWritten"}, {.takenUpAgainWrite = 4}},
    {{"AfterTheMomentIsWrittenBeforeTheVisitIsNoted"}, {.takenUpAgainWrite = 4, .afterIt = true}},
};

const char *const kFolderVariable = "KIOSK_TEST_KILLED_OUTBOX";
const char *const kServerVariable = "KIOSK_TEST_KILLED_SERVER";
const char *const kWriteVariable = "KIOSK_TEST_KILLED_AT_WRITE";
const char *const kAfterVariable = "KIOSK_TEST_KILLED_AFTER_IT";
const char *const kWalkVariable = "KIOSK_TEST_KILLED_WALK";

// The two ways a read goes up: a card read on a member's home screen goes
// to its card's user through the card-user chain; a card login's read goes
// into the member's visit while the login screen waits.
const NamedCase kHomeScreen{"HomeScreen"};
const NamedCase kCardLogin{"CardLogin"};
// A read kept while its server was down, before any Date of it, is taken up
// again once the server answers: its moment on the server's clock is
// measured then and written.
const NamedCase kTakenUpAgain{"TakenUpAgain"};

int WriteOf(const NamedCase &walk, const Stop &stop)
{
    if (walk.name == kCardLogin.name)
        return stop.at.cardLoginWrite;
    return walk.name == kTakenUpAgain.name ? stop.at.takenUpAgainWrite : stop.at.homeScreenWrite;
}

// A kiosk whose card reader reads anna's card, its results going to her
// last visit.
class CardResultKillTest : public hometest::LoginFormTest,
                           public testing::WithParamInterface<std::tuple<NamedCase, Stop>>
{
protected:
    // The accounts as the kiosk's start sets them up.
    CardResultKillTest()
    {
        gWeightUnit = QStringLiteral("kg");
        CommunicationCtrl::GetInstance()->UseServerAccounts({gAddress, gAuthUsername, gAuthPassword}, {});
    }
    ~CardResultKillTest() override { CardResultLedger::Set(nullptr); }

    // The primary server's catalogue, which the card's user is read
    // against, knows both machines of the card.
    static void GiveCatalogue()
    {
        AddStrengthMachines(gAvailableActivitiesPrimary, gEquipmentPrimary, {{101, 1, 300}, {102, 2, 1}});
        gAvailableActivitiesCardUser = gAvailableActivitiesPrimary;
        gEquipmentCardUser = gEquipmentPrimary;
    }

    // The card read, kept in the outbox as the reader keeps it before it
    // cleans the card; the member trained on its first `exercisesDone`
    // exercises.
    static ReadCardSnapshot ReadCard(CardResultOutbox &outbox, int exercisesDone = 2)
    {
        CardImage image;
        const int tableEnd = CardLayout::kHeaderSize + CardLayout::kEntrySize * 2;
        SetHeader(image, 1, tableEnd + 64, 2);
        for (const auto &[index, name, machine] : {std::tuple{0, "Chest press", 300}, {1, "Leg press", 1}}) {
            const bool done = index < exercisesDone;
            const int entry = SetEntry(image, index,
                                       {.name = name, .machine = machine, .performed = done ? 2 : 0, .status = done});
            SetArea(image, entry, CardArea::Results, tableEnd + 32 * index, 32);
            if (done)
                image.Set(tableEnd + 32 * index, 2, std::uint32_t(40 + index));
        }
        ReadCardSnapshot read;
        read.serial = kCardOfAnna;
        read.kind = 1;
        read.exerciseCount = 2;
        read.image = Bytes(image).left(image.UsedLength());
        read.usedLength = int(read.image.size());
        read.performedCount = int(ReadCardResults(image.UsedBytes()).size());
        read.outboxEntry = KeptEntry(outbox, read.image, kCardOfAnna, {}).value_or(QString());
        return read;
    }

    // The PUTs of the card's results the server received, by path, with
    // whether each path always got the same body.
    QMap<QString, int> ResultPuts(bool &sameBodies) const
    {
        QMap<QString, int> puts;
        QMap<QString, QByteArray> bodies;
        sameBodies = true;
        for (const auto &request : server->requests()) {
            if (request.method != QLatin1String("PUT") || !request.path.startsWith(QLatin1String("mach-api/visits_activities/")))
                continue;
            ++puts[request.path];
            sameBodies = sameBodies && bodies.value(request.path, request.body) == request.body;
            bodies[request.path] = request.body;
        }
        return puts;
    }

    // The member logs in with the card; her visit under way holds the card's
    // exercises, as the server gives them.
    void LogInWithCard(const ReadCardSnapshot &read)
    {
        auto visit = std::make_unique<webVisit>();
        visit->SetId(500);
        for (const auto &[id, name, machine] : {std::tuple{5001, "Chest press", 300}, {5002, "Leg press", 1}}) {
            auto activity = std::make_unique<webTrProgActivity>();
            activity->SetId(id);
            activity->SetExerciseType(1);
            activity->SetActivityName(QLatin1String(name));
            activity->SetMachine(machine, 1, 0);
            activity->SetManufacturerId(1);
            auto settings = std::make_unique<webTrprogSettings>();
            auto set = std::make_unique<webTrprogSet>();
            set->SetLoad(40000);
            set->SetReps(10);
            settings->GetSets().push_back(std::move(set));
            activity->SetSettings(std::move(settings));
            visit->GetActivities().push_back(std::move(activity));
        }
        Member().SetLastVisit(std::move(visit));
        readers.smartCard = kCardOfAnna;
        readers.lastRead = read;
        SetCardLogin(kCardOfAnna.toLatin1());
        form->loggedInByCard = true;
        form->cardResults->CardLoginStarted(kCardOfAnna);
        form->loginResults->LoginStarted();
        ResultOfStay(0);
    }

    // Runs the walk in a kiosk of its own, which is killed at the stop; its
    // outbox is left in folder as the kill leaves it.
    static bool RunKilledKiosk(const NamedCase &walk, const Stop &stop, const QString &folder, QByteArray &output)
    {
        GiveCatalogue();
        server->clearRequests();
        QTemporaryDir childTemp;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QLatin1String(kFolderVariable), folder);
        environment.insert(QLatin1String(kServerVariable), server->address());
        environment.insert(QLatin1String(kWriteVariable), QString::number(WriteOf(walk, stop)));
        environment.insert(QLatin1String(kAfterVariable), stop.at.afterIt ? QStringLiteral("1") : QStringLiteral("0"));
        environment.insert(QLatin1String(kWalkVariable), QString::fromStdString(walk.name));
        // What the killed kiosk cannot remove itself goes with the folder.
        environment.insert(QStringLiteral("TMPDIR"), childTemp.path());
        QProcess child;
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=KilledKiosk.DISABLED_ReadsTheCard"),
                     QStringLiteral("--gtest_also_run_disabled_tests")});
        const bool ended = child.waitForFinished(kEventTimeoutMs);
        output = child.readAll();
        return ended && child.exitStatus() == QProcess::CrashExit;
    }

    // The next kiosk on the killed one's outbox sends every result the
    // server has not confirmed. The server holds each once: a PUT the server
    // took before the kill noted it goes again, with the same body, onto the
    // same activity.
    void ExpectEveryResultSentOnce(CardResultOutbox &restarted, const Stop &stop, const QByteArray &output)
    {
        ASSERT_EQ(restarted.PendingEntries().size(), 1) << output.constData();
        const QString entry = restarted.PendingEntries().front();
        if (stop.at.cardStillHoldsResults) {
            // Its card was never cleaned: read again on a home screen, it is
            // the read held.
            const ReadCardSnapshot read = ReadCard(restarted);
            EXPECT_EQ(read.outboxEntry, entry);
            SendToCardUser(read);
        } else {
            form->cardResults->ResendUnconfirmed();
        }
        ASSERT_TRUE(RunUntil([&] { return restarted.State(entry) == QLatin1String("done"); }, kEventTimeoutMs))
            << restarted.DropNotes(entry).join(QLatin1Char('|')).toStdString();
        bool sameBodies = false;
        const QMap<QString, int> puts = ResultPuts(sameBodies);
        EXPECT_EQ(puts, (QMap<QString, int>{{kChestPress, stop.at.chestPressPuts}, {kLegPress, 1}}));
        EXPECT_TRUE(sameBodies);
    }
};

}

// The kiosk is killed at a step of a card read's way to the server; the
// next kiosk on its outbox sends every result once.
TEST_P(CardResultKillTest, AKioskKilledAtAnyStepSendsEveryResultOnceAfterItsRestart)
{
    const auto &[walk, stop] = GetParam();
    QTemporaryDir disk;
    QByteArray output;
    ASSERT_TRUE(RunKilledKiosk(walk, stop, disk.path(), output)) << output.constData();
    CardResultOutbox restarted(disk.path());
    CardResultLedger::Set(&restarted);
    restarted.WaitLoaded();
    ExpectEveryResultSentOnce(restarted, stop, output);
}

std::string NameOfStep(const testing::TestParamInfo<std::tuple<NamedCase, Stop>> &info)
{
    return std::get<0>(info.param).name + "_" + std::get<1>(info.param).name;
}

INSTANTIATE_TEST_SUITE_P(Steps, CardResultKillTest,
                         testing::Combine(testing::Values(kHomeScreen, kCardLogin, kTakenUpAgain),
                                          testing::ValuesIn(kStops)),
                         NameOfStep);
INSTANTIATE_TEST_SUITE_P(OwnerSteps, CardResultKillTest,
                         testing::Combine(testing::Values(kHomeScreen), testing::ValuesIn(kOwnerStops)), NameOfStep);

namespace {

class ReadMomentKillTest : public CardResultKillTest
{
};

}

// The kiosk is killed before or at the write of a read's moment on its
// server's clock, measured once the server answered after the read (its
// owner's write comes first). Killed after it, the next kiosk places the read
// by that moment and sends every result once. Killed before it, the steady
// clock the moment was measured by is gone with the kiosk: the read waits,
// told why, nothing sent and nothing given up.
TEST_P(ReadMomentKillTest, AKioskKilledAtTheWriteOfAReadsMomentLosesNothing)
{
    const auto &[walk, stop] = GetParam();
    QTemporaryDir disk;
    QByteArray output;
    ASSERT_TRUE(RunKilledKiosk(walk, stop, disk.path(), output)) << output.constData();
    CardResultOutbox restarted(disk.path());
    CardResultLedger::Set(&restarted);
    restarted.WaitLoaded();
    ASSERT_EQ(restarted.PendingEntries().size(), 1) << output.constData();
    const QString entry = restarted.PendingEntries().front();
    // The kill came before the read's visit was known: the entry names no
    // visit, and holds the moment only when killed after its write.
    EXPECT_EQ(restarted.Visit(entry).value_or(ReadVisit{}).id, 0);
    EXPECT_EQ(restarted.ReadOnServerMs(entry, server->address()).has_value(), stop.at.afterIt);
    if (stop.at.afterIt) {
        ExpectEveryResultSentOnce(restarted, stop, output);
        return;
    }
    form->cardResults->ResendUnconfirmed();
    ASSERT_TRUE(RunUntil([&] { return !restarted.IsDue(entry); }, kEventTimeoutMs));
    EXPECT_EQ(restarted.State(entry), QLatin1String("pending"));
    EXPECT_TRUE(restarted.DropNotes(entry).isEmpty());
    bool sameBodies = false;
    EXPECT_TRUE(ResultPuts(sameBodies).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Steps, ReadMomentKillTest,
                         testing::Combine(testing::Values(kTakenUpAgain), testing::ValuesIn(kMomentStops)), NameOfStep);

namespace {

class CardCleanUpOnAFullDiskTest : public CardResultKillTest
{
};

}

// Two reads of anna's card wait, their look-ups not made yet: the earlier
// read's clean-up failed, so the later read brings its chest press again
// beside the leg press. The card's clean-up after the later read cannot be
// written into that read's file (the disk full), and the kiosk restarts
// with room on the disk. Each result goes once, with the read that first
// carried it.
TEST_F(CardCleanUpOnAFullDiskTest, EachResultGoesOnceAfterARestartWithRoomAgain)
{
    GiveCatalogue();
    ASSERT_TRUE(HearServersClock(server->address()));
    server->clearRequests();
    QTemporaryDir disk;
    QString fullFor;
    QString earlier, later;
    {
        CardResultOutbox kiosk(disk.path(), [&](const QString &path, const QByteArray &bytes) {
            if (!fullFor.isEmpty() && path.contains(fullFor))
                return false;
            writePrivateFile(path, bytes);
            return true;
        });
        earlier = ReadCard(kiosk, 1).outboxEntry;
        ASSERT_TRUE(kiosk.NoteCleanUp(earlier, false));
        later = ReadCard(kiosk).outboxEntry;
        fullFor = later;
        ASSERT_FALSE(kiosk.NoteCleanUp(later, true));
    }
    CardResultOutbox restarted(disk.path());
    CardResultLedger::Set(&restarted);
    restarted.WaitLoaded();
    ASSERT_EQ(restarted.PendingEntries(), (QStringList{earlier, later}));
    form->cardResults->ResendUnconfirmed();
    ASSERT_TRUE(RunUntil([&] { return restarted.PendingEntries().isEmpty(); }, kEventTimeoutMs));
    EXPECT_EQ(restarted.State(earlier), QLatin1String("done"));
    EXPECT_EQ(restarted.State(later), QLatin1String("done"));
    bool sameBodies = false;
    EXPECT_EQ(ResultPuts(sameBodies), (QMap<QString, int>{{kChestPress, 1}, {kLegPress, 1}}));
}

namespace {

// The kiosk of one step above, in a process of its own.
class KilledKiosk : public CardResultKillTest
{
};

}

// The kiosk the test above kills: it reads the card and sends its results
// the way it is told, and stops dead at the write it is told, as a kill at
// that moment leaves it.
TEST_F(KilledKiosk, DISABLED_ReadsTheCard)
{
    const QString folder = qEnvironmentVariable(kFolderVariable);
    if (folder.isEmpty())
        GTEST_SKIP() << "run by AKioskKilledAtAnyStepSendsEveryResultOnceAfterItsRestart";
    const int stopAt = qEnvironmentVariableIntValue(kWriteVariable);
    const bool afterIt = qEnvironmentVariableIntValue(kAfterVariable) != 0;
    gAddress = qEnvironmentVariable(kServerVariable);
    CommunicationCtrl::GetInstance()->UseServerAccounts({gAddress, gAuthUsername, gAuthPassword}, {});
    GiveCatalogue();
    int writes = 0;
    CardResultOutbox outbox(folder, [&](const QString &path, const QByteArray &bytes) {
        const bool stopHere = ++writes == stopAt;
        if (stopHere && !afterIt)
            std::raise(SIGKILL);
        writePrivateFile(path, bytes);
        if (stopHere)
            std::raise(SIGKILL);
        return true;
    });
    CardResultLedger::Set(&outbox);
    // The kiosk has heard the server (its catalogues at start) before the
    // read, unless the server was down until the read is taken up again.
    const std::string walk = qEnvironmentVariable(kWalkVariable).toStdString();
    if (walk != kTakenUpAgain.name && !HearServersClock(gAddress))
        ADD_FAILURE() << "the server gave no Date";
    const ReadCardSnapshot read = ReadCard(outbox);
    // The card gave its results up.
    outbox.NoteCleanUp(read.outboxEntry, true);
    if (walk == kCardLogin.name)
        LogInWithCard(read);
    else if (walk == kTakenUpAgain.name)
        form->cardResults->ResendUnconfirmed();
    else
        SendToCardUser(read);
    RunUntil([&] { return outbox.State(read.outboxEntry) == QLatin1String("done"); }, kEventTimeoutMs);
    ADD_FAILURE() << "never stopped at write " << stopAt;
}
