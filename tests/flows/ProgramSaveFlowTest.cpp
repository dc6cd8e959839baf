#include "common/ui/HomeTestSupport.h"

#include "comm/CommunicationCtrl.h"
#include "common/NamedCase.h"
#include "common/Waits.h"
#include "platform/TextCtrl.h"
#include "screens/InstallScreens.h"
#include "screens/program/TtrainingInfoForm.h"
#include "shell/TErrorFrm.h"
#include "shell/TFormShow_Controller.h"
#include "shell/TMainClientLoginForm.h"
#include "ui_TErrorFrm.h"
#include "ui_TtrainingInfoForm.h"

#include <QCoreApplication>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <map>
#include <optional>

namespace {

using Look = TtrainingInfoForm::TileLook;
using SaveList = std::vector<std::pair<QString, bool>>;

const QString kSaveFailed = QStringLiteral("Your training programs could not be saved. Please try again.");

// Emil has five programs, the third current, none for today. He logs in,
// chooses the fifth and makes it his current program; the main form saves
// every program on the fixture server.
class ProgramSaveFlowTest : public hometest::LoginFormTest
{
protected:
    ProgramSaveFlowTest()
    {
        // No fault of an earlier test, nor a save it holds, is left.
        server->setControl("{}");
        CommunicationCtrl::GetInstance()->EndCurrentStay();
        kiosk::InstallScreens();
    }

    void LogInEmil()
    {
        ASSERT_NO_FATAL_FAILURE(LogInByName(QStringLiteral("emil"), QStringLiteral("emil-pw")));
        screen = dynamic_cast<TtrainingInfoForm *>(Home()->GetScreen(kiosk::HostedScreenKind::TrainingInfo));
        ASSERT_NE(screen, nullptr);
        server->clearRequests();
    }
    // The program saves the server received: path and whether the body made the program current.
    SaveList Saves() const
    {
        SaveList saves;
        for (const auto &request : server->requests())
            if (request.method == QLatin1String("PUT"))
                saves.emplace_back(request.path, request.body.contains("\"current\":true"));
        return saves;
    }
    static QString PathOf(int id) { return QStringLiteral("mach-api/trainings/%1/").arg(id); }
    // The walk's order: the fifth program, made current, first; the others follow in their order.
    static constexpr int kWalk[] = {465, 461, 462, 463, 464};
    static SaveList EveryProgramWithTheFifthCurrent()
    {
        SaveList saves;
        for (const int id : kWalk)
            saves.emplace_back(PathOf(id), id == 465);
        return saves;
    }
    // The walk up to its save of the program that failed, then what it puts
    // back: the third program current again if it had been saved as not
    // current, and the fifth not current.
    static SaveList WalkFailingAt(int failed)
    {
        const auto failedAt = std::find(std::begin(kWalk), std::end(kWalk), failed);
        SaveList saves = EveryProgramWithTheFifthCurrent();
        saves.resize(std::size_t(failedAt - std::begin(kWalk)) + 1);
        if (std::find(std::begin(kWalk), failedAt + 1, 463) != failedAt + 1)
            saves.emplace_back(PathOf(463), true);
        saves.emplace_back(PathOf(465), false);
        return saves;
    }
    // The programs the server holds as current after the saves it took,
    // starting from Emil's third.
    static std::vector<int> CurrentAfter(const SaveList &taken)
    {
        std::map<int, bool> current;
        for (int id = 461; id <= 465; ++id)
            current[id] = id == 463;
        for (const auto &[path, isCurrent] : taken)
            current[path.section(QLatin1Char('/'), 2, 2).toInt()] = isCurrent;
        std::vector<int> ids;
        for (const auto &[id, isCurrent] : current)
            if (isCurrent)
                ids.push_back(id);
        return ids;
    }
    // The same after every save but those to the refused path.
    std::vector<int> CurrentOnTheServer(const QString &refusedPath) const
    {
        SaveList taken = Saves();
        std::erase_if(taken, [&](const auto &save) { return save.first == refusedPath; });
        return CurrentAfter(taken);
    }
    // The server's fault on the walk's own save of a program: its put back,
    // which carries the other flag, goes through.
    static kiosktest::Fault FaultOnTheWalksSaveOf(int id, const kiosktest::Fault &answer)
    {
        const QString current = id == 465 ? QStringLiteral("true") : QStringLiteral("false");
        return kiosktest::Fault{.method = "PUT", .path = PathOf(id), .requestBody = R"(*"current":)" + current + "*"}
            .With(answer);
    }
    // Emil makes his fifth program current while the server refuses every save of one program.
    void ChooseTheFifthRefusingTheSaveOf(int refused)
    {
        ASSERT_NO_FATAL_FAILURE(LogInEmil());
        server->setFaults({{.method = "PUT", .path = PathOf(refused), .status = 500}});
        Tap(screen->GetTileImage(4));
        Tap(screen->ui->lblMakeItYourCurrent);
        ASSERT_TRUE(hometest::RunUntil([this] { return !ErrorFormShows().isEmpty(); }, kiosktest::kEventTimeoutMs));
        EXPECT_EQ(ErrorFormShows(), QStringList{kSaveFailed});
        EXPECT_TRUE(SaveOver());
    }
    void Tap(QWidget *control) { QTest::mouseClick(control, Qt::LeftButton); }
    TErrorFrm *Notice() const { return form->findChild<TErrorFrm *>(); }
    bool SaveOver() const { return OwnMessageForms() == 0; }

    TtrainingInfoForm *screen = nullptr;
};

TEST_F(ProgramSaveFlowTest, TheChosenProgramIsSavedAsTheCurrentOne)
{
    ASSERT_NO_FATAL_FAILURE(LogInEmil());
    ASSERT_EQ(screen->GetTileLook(2), Look::DarkCheck);
    Tap(screen->GetTileImage(4));
    ASSERT_EQ(screen->GetTileLook(4), Look::Dark);
    Tap(screen->ui->lblMakeItYourCurrent);
    // The request to save reaches the main form; its first save is then under way.
    QCoreApplication::sendPostedEvents(form.get());
    ASSERT_NE(Notice(), nullptr);
    EXPECT_TRUE(Notice()->isVisible());
    EXPECT_EQ(Notice()->ui->Label1->text(), TextCtrl::Text(QStringLiteral("DataAnimFrm"), QStringLiteral("_PLEASE_WAIT")));
    ASSERT_TRUE(hometest::RunUntil([this] { return SaveOver() && Saves().size() == 5; }, kiosktest::kEventTimeoutMs));
    EXPECT_EQ(Saves(), EveryProgramWithTheFifthCurrent());
    EXPECT_EQ(screen->GetTileLook(4), Look::DarkCheck);
    EXPECT_EQ(screen->GetTileLook(2), Look::Plain);
    EXPECT_TRUE(screen->ui->lblMakeItYourCurrent->text().isEmpty());
}

// The last save, the fourth program's, fails: the walk has already saved the
// fifth program as current and the third as not, so the kiosk puts both back,
// the third first, and the server keeps the third current.
TEST_F(ProgramSaveFlowTest, AFailedSavePutsBackWhatTheWalkChangedAndOffersTheChangeAgain)
{
    ASSERT_NO_FATAL_FAILURE(ChooseTheFifthRefusingTheSaveOf(464));
    auto expected = EveryProgramWithTheFifthCurrent();
    expected.emplace_back(QStringLiteral("mach-api/trainings/463/"), true);
    expected.emplace_back(QStringLiteral("mach-api/trainings/465/"), false);
    EXPECT_EQ(Saves(), expected);
    EXPECT_EQ(CurrentOnTheServer(QStringLiteral("mach-api/trainings/464/")), std::vector<int>{463});
    EXPECT_EQ(screen->GetTileLook(2), Look::Check);
    EXPECT_EQ(screen->GetTileLook(4), Look::Dark);
    EXPECT_EQ(screen->ui->lblMakeItYourCurrent->text(), QStringLiteral("Make it your current program"));

    server->setControl("{}");
    server->clearRequests();
    Tap(screen->ui->lblMakeItYourCurrent);
    ASSERT_TRUE(hometest::RunUntil([this] { return SaveOver() && Saves().size() == 5; }, kiosktest::kEventTimeoutMs));
    EXPECT_EQ(Saves(), EveryProgramWithTheFifthCurrent());
    EXPECT_EQ(CurrentOnTheServer({}), std::vector<int>{465});
    EXPECT_EQ(screen->GetTileLook(4), Look::DarkCheck);
}

// The new current program's own save, the walk's first, fails, and so does
// putting it back: the walk changed nothing else, so the server still has the
// old current program.
TEST_F(ProgramSaveFlowTest, APutBackThatFailsTooLeavesTheOldCurrentProgramOnTheServer)
{
    ASSERT_NO_FATAL_FAILURE(ChooseTheFifthRefusingTheSaveOf(465));
    const std::vector<std::pair<QString, bool>> expected{{QStringLiteral("mach-api/trainings/465/"), true},
                                                         {QStringLiteral("mach-api/trainings/465/"), false}};
    EXPECT_EQ(Saves(), expected);
    EXPECT_EQ(CurrentOnTheServer(QStringLiteral("mach-api/trainings/465/")), std::vector<int>{463});
    EXPECT_EQ(screen->GetTileLook(2), Look::Check);
    EXPECT_EQ(screen->ui->lblMakeItYourCurrent->text(), QStringLiteral("Make it your current program"));
}

// How the server fails the walk's save of one program.
struct SaveFailure : kiosktest::NamedCase
{
    kiosktest::Fault answer;
    bool timesOut; // no answer until the exchange's time-out
};

class ProgramSaveFailureTest : public ProgramSaveFlowTest, public testing::WithParamInterface<SaveFailure>
{
protected:
    // Takes the member's offer with the server failing the walk's save of the program.
    void MakeCurrentFailingTheSaveOf(int id)
    {
        const kiosktest::Fault failed = FaultOnTheWalksSaveOf(id, GetParam().answer);
        if (!GetParam().timesOut) {
            server->setFaults({failed});
            Tap(screen->ui->lblMakeItYourCurrent);
            return;
        }
        // The time-out is shortened for the held exchange alone: a loaded
        // machine may take longer than it for the saves answered before and
        // after it. The save before it in the walk is held until then.
        std::optional<kiosktest::ScopedExchangeTimeout> shortened;
        const int *at = std::find(std::begin(kWalk), std::end(kWalk), id);
        if (at == std::begin(kWalk)) {
            server->setFaults({failed});
            shortened.emplace(kHeldSaveTimeout);
            Tap(screen->ui->lblMakeItYourCurrent);
        } else {
            server->setFaults({failed, FaultOnTheWalksSaveOf(*(at - 1), {.hold = true})});
            Tap(screen->ui->lblMakeItYourCurrent);
            ASSERT_TRUE(hometest::RunUntil([&] { return Sent(*(at - 1)); }, kiosktest::kEventTimeoutMs));
            shortened.emplace(kHeldSaveTimeout);
            server->setFaults({failed});
        }
        ASSERT_TRUE(hometest::RunUntil([&] { return Sent(id); }, kiosktest::kEventTimeoutMs));
    }
    // The walk's own save of the program has reached the server.
    bool Sent(int id) const
    {
        const SaveList saves = Saves();
        return std::find(saves.begin(), saves.end(), std::pair{PathOf(id), id == 465}) != saves.end();
    }

    static constexpr std::chrono::seconds kHeldSaveTimeout{1};
};

// Wherever in the walk the save fails, and however (refused, unreadable, no
// answer at all), it is told as a failed save, never as a lost connection; the
// locked notice goes, the walk's changes are put back, so that the server
// keeps one current program, the third, whether or not it took the failed
// save, and the change is offered again. The member takes the offer at each
// point in turn.
TEST_P(ProgramSaveFailureTest, EndsAsAFailedSaveWithOneCurrentProgramOnTheServer)
{
    const struct
    {
        const char *name;
        int id;
    } points[] = {{"the new current program's, the first", 465},
                  {"one before the old current program's", 461},
                  {"the old current program's", 463},
                  {"the last, after the old current program's", 464}};
    ASSERT_NO_FATAL_FAILURE(LogInEmil());
    Tap(screen->GetTileImage(4));
    for (const auto &point : points) {
        SCOPED_TRACE(point.name);
        server->clearRequests();
        const qsizetype told = ErrorFormShows().size();
        ASSERT_NO_FATAL_FAILURE(MakeCurrentFailingTheSaveOf(point.id));
        ASSERT_TRUE(hometest::RunUntil([&] { return ErrorFormShows().size() > told && SaveOver(); },
                                       kiosktest::kEventTimeoutMs));
        EXPECT_EQ(ErrorFormShows().mid(told), QStringList{kSaveFailed});
        // The transport tries a request once more when the connection it
        // reused closes without an answer.
        SaveList saves = Saves();
        saves.erase(std::unique(saves.begin(), saves.end()), saves.end());
        ASSERT_EQ(saves, WalkFailingAt(point.id));
        SaveList withoutTheFailed = saves;
        withoutTheFailed.erase(withoutTheFailed.begin() + (std::find(std::begin(kWalk), std::end(kWalk), point.id)
                                                           - std::begin(kWalk)));
        EXPECT_EQ(CurrentAfter(saves), std::vector<int>{463}) << "the server took the failed save";
        EXPECT_EQ(CurrentAfter(withoutTheFailed), std::vector<int>{463}) << "the server did not take it";
        EXPECT_EQ(screen->GetTileLook(2), Look::Check);
        EXPECT_EQ(screen->GetTileLook(4), Look::Dark);
        ASSERT_EQ(screen->ui->lblMakeItYourCurrent->text(), QStringLiteral("Make it your current program"));
        ASSERT_TRUE(hometest::RunUntil([this] { return ErrorFormText().isEmpty(); }, kiosktest::kEventTimeoutMs));
    }
}

const SaveFailure kSaveFailures[] = {
    {{"Refused"}, {.status = 500}, false},
    {{"NotJson"}, {.status = 200, .body = "Saved"}, false},
    {{"CutOff"}, {.truncate = true}, false},
    {{"Dropped"}, {.drop = true}, false},
    {{"TimedOut"}, {.hold = true}, true},
};

INSTANTIATE_TEST_SUITE_P(Outcomes, ProgramSaveFailureTest, testing::ValuesIn(kSaveFailures), kiosktest::CaseName{});

// A message the server drops while the walk waits for a save: that failure is
// told as the message's own, and the walk goes on to its end.
TEST_F(ProgramSaveFlowTest, AnotherRequestsFailureMeanwhileIsNotTheWalks)
{
    ASSERT_NO_FATAL_FAILURE(LogInEmil());
    const kiosktest::Fault messageDropped{.method = "POST", .path = "mach-api/messages/", .drop = true};
    server->setFaults({FaultOnTheWalksSaveOf(463, {.hold = true}), messageDropped});
    Tap(screen->GetTileImage(4));
    Tap(screen->ui->lblMakeItYourCurrent);
    ASSERT_TRUE(hometest::RunUntil([this] { return Saves().size() == 4; }, kiosktest::kEventTimeoutMs));
    // Behind the held save on the worker, before the walk's next one.
    CommunicationCtrl::GetInstance()->SendMessage(QString(), "{}", "POST");
    server->setFaults({messageDropped});
    ASSERT_TRUE(hometest::RunUntil([this] { return SaveOver() && Saves().size() == 5; }, kiosktest::kEventTimeoutMs));
    EXPECT_EQ(Saves(), EveryProgramWithTheFifthCurrent());
    EXPECT_EQ(CurrentOnTheServer({}), std::vector<int>{465});
    ASSERT_EQ(ErrorFormShows().size(), 1);
    EXPECT_TRUE(ErrorFormShows()[0].startsWith(QLatin1String("Something went wrong."))) << ErrorFormShows()[0].toStdString();
    EXPECT_EQ(screen->GetTileLook(4), Look::DarkCheck);
    EXPECT_TRUE(screen->ui->lblMakeItYourCurrent->text().isEmpty());
}

}
