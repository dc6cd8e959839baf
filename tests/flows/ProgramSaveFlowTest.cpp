#include "common/ui/HomeTestSupport.h"

#include "comm/CommunicationCtrl.h"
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

#include <map>

namespace {

using Look = TtrainingInfoForm::TileLook;

// Emil has five programs, the third current, none for today. He logs in,
// chooses the fifth and makes it his current program; the main form saves
// every program on the fixture server.
class ProgramSaveFlowTest : public hometest::LoginFormTest
{
protected:
    ProgramSaveFlowTest()
    {
        CommunicationCtrl::GetInstance()->ClearUser();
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
    std::vector<std::pair<QString, bool>> Saves() const
    {
        std::vector<std::pair<QString, bool>> saves;
        for (const auto &request : server->requests())
            if (request.method == QLatin1String("PUT"))
                saves.emplace_back(request.path, request.body.contains("\"current\":true"));
        return saves;
    }
    // The fifth program, made current, goes first; the others follow in their order.
    static std::vector<std::pair<QString, bool>> EveryProgramWithTheFifthCurrent()
    {
        std::vector<std::pair<QString, bool>> saves;
        for (const int id : {465, 461, 462, 463, 464})
            saves.emplace_back(QStringLiteral("mach-api/trainings/%1/").arg(id), id == 465);
        return saves;
    }
    // The programs the server holds as current after the saves it took (every
    // save but those to the refused path), starting from Emil's third.
    std::vector<int> CurrentOnTheServer(const QString &refusedPath) const
    {
        std::map<int, bool> current;
        for (int id = 461; id <= 465; ++id)
            current[id] = id == 463;
        for (const auto &request : server->requests())
            if (request.method == QLatin1String("PUT") && request.path != refusedPath)
                current[request.path.section(QLatin1Char('/'), 2, 2).toInt()] =
                    request.body.contains("\"current\":true");
        std::vector<int> ids;
        for (const auto &[id, isCurrent] : current)
            if (isCurrent)
                ids.push_back(id);
        return ids;
    }
    // Emil makes his fifth program current while the server refuses every save of one program.
    void ChooseTheFifthRefusingTheSaveOf(int refused)
    {
        ASSERT_NO_FATAL_FAILURE(LogInEmil());
        server->setControl(
            QStringLiteral(R"({"faults": [{"method": "PUT", "path": "mach-api/trainings/%1/", "status": 500}]})")
                .arg(refused)
                .toUtf8());
        Tap(screen->GetTileImage(4));
        Tap(screen->ui->lblMakeItYourCurrent);
        ASSERT_TRUE(hometest::RunUntil([this] { return !ErrorFormShows().isEmpty(); }, kiosktest::kEventTimeoutMs));
        EXPECT_EQ(ErrorFormShows(), QStringList{"Your training programs could not be saved. Please try again."});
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

}
