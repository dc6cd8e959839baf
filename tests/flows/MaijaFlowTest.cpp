#include "MemberFlowTest.h"

#include "model/webPerson.h"
#include "screens/workout/TLastWorkOutForm.h"
#include "shell/TFormShow_Controller.h"
#include "ui_TLastWorkOutForm.h"

#include <QSet>
#include <QTest>

namespace {

// Maija logs in on the login screen against the demo gym and looks at her last
// workout: the body-region page first, then every exercise of the visit.
class MaijaFlowTest : public flowtest::MemberFlowTest
{
protected:
    static void SetUpTestSuite() { StartServer(QStringLiteral(KIOSK_TEST_FIXTURES "/demo")); }
    static void TearDownTestSuite() { StopServer(); }
};

TEST_F(MaijaFlowTest, LastWorkoutShowsTheBodyRegionsThenEveryExercise)
{
    ASSERT_TRUE(LogIn(QStringLiteral("maija"), QStringLiteral("demo")));
    // Her unread message may have opened the messages page first.
    if (kiosk::HostedScreen *messages = Home()->GetScreen(kiosk::HostedScreenKind::Contact);
        messages != nullptr && messages->isVisible())
        Home()->imgCloseContactClick();
    Home()->imgLastWorkUpClick();
    auto *screen = dynamic_cast<TLastWorkOutForm *>(Home()->GetScreen(kiosk::HostedScreenKind::LastWorkout));
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->IsGraphPanelVisible());
    Home()->imgHelpUpClick();
    EXPECT_EQ(helpPage, 1);
    Save(*Home(), QStringLiteral("maija_body_regions"));

    QTest::mouseClick(screen->ui->imgListUp, Qt::LeftButton, {}, screen->ui->imgListUp->rect().center());
    EXPECT_FALSE(screen->IsGraphPanelVisible());
    EXPECT_TRUE(screen->ui->StringGrid1->Cells(0, 0).endsWith(QStringLiteral("(30)")));
    EXPECT_EQ(screen->ui->lblTrProgType->text(), QStringLiteral("Full body"));
    EXPECT_EQ(screen->ui->lblDurationValue->text(), QStringLiteral("01:20"));

    const kiosk::ActivityList &exercises = Home()->GetMember()->GetLastVisit()->GetActivities();
    ASSERT_EQ(exercises.size(), 30u);
    QSet<int> kindsSaved;
    for (int row = 1; row <= 30; ++row) {
        const webTrProgActivity &exercise = *exercises[std::size_t(row - 1)];
        screen->ScrollExerciseList(row);
        ASSERT_EQ(screen->ui->StringGrid1->Row(), row);
        const int kind = exercise.GetExerciseType();
        if (kind == 20 && exercise.GetSettings() == nullptr)
            EXPECT_EQ(screen->ui->StringGridSets->Cells(0, 1), QStringLiteral("--"));
        if (!kindsSaved.contains(kind)) {
            kindsSaved.insert(kind);
            Save(*Home(), QStringLiteral("maija_kind_%1").arg(kind));
        }
    }
}

}
