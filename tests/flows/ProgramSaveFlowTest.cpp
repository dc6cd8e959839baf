#include "HomeTestSupport.h"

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
    static std::vector<std::pair<QString, bool>> EveryProgramWithTheFifthCurrent()
    {
        std::vector<std::pair<QString, bool>> saves;
        for (int id = 461; id <= 465; ++id)
            saves.emplace_back(QStringLiteral("mach-api/trainings/%1/").arg(id), id == 465);
        return saves;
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

TEST_F(ProgramSaveFlowTest, AFailedSaveOffersTheChangeAgain)
{
    ASSERT_NO_FATAL_FAILURE(LogInEmil());
    server->setControl(R"({"faults": [{"method": "PUT", "path": "mach-api/trainings/465/", "status": 500}]})");
    Tap(screen->GetTileImage(4));
    Tap(screen->ui->lblMakeItYourCurrent);
    ASSERT_TRUE(hometest::RunUntil([this] { return !ErrorFormShows().isEmpty(); }, kiosktest::kEventTimeoutMs));
    EXPECT_EQ(ErrorFormShows(), QStringList{"Your training programs could not be saved. Please try again."});
    EXPECT_TRUE(SaveOver());
    EXPECT_EQ(Saves(), EveryProgramWithTheFifthCurrent());
    EXPECT_EQ(screen->GetTileLook(2), Look::Check);
    EXPECT_EQ(screen->GetTileLook(4), Look::Dark);
    EXPECT_EQ(screen->ui->lblMakeItYourCurrent->text(), QStringLiteral("Make it your current program"));

    server->setControl("{}");
    server->clearRequests();
    Tap(screen->ui->lblMakeItYourCurrent);
    ASSERT_TRUE(hometest::RunUntil([this] { return SaveOver() && Saves().size() == 5; }, kiosktest::kEventTimeoutMs));
    EXPECT_EQ(Saves(), EveryProgramWithTheFifthCurrent());
    EXPECT_EQ(screen->GetTileLook(4), Look::DarkCheck);
}

}
