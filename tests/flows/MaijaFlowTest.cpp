#include "MemberFlowTest.h"

#include "common/ScopedRegional.h"
#include "common/TestPaths.h"
#include "common/ui/PaintedText.h"
#include "model/webPerson.h"
#include "platform/widgets/StringGrid.h"
#include "screens/workout/TLastWorkOutForm.h"
#include "shell/TFormShow_Controller.h"
#include "ui_TLastWorkOutForm.h"

#include <QApplication>
#include <QHash>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QSet>
#include <QTest>
#include <QTextEdit>
#include <tuple>

namespace {

// Maija logs in on the login screen against the demo gym and looks at her last
// workout: the body-region page first, then every exercise of the visit.
class MaijaFlowTest : public flowtest::MemberFlowTest
{
protected:
    static void SetUpTestSuite() { StartServer(kiosktest::fixturePath("demo")); }
    static void TearDownTestSuite() { StopServer(); }
};

// As the kiosk builds them, under the login screen, the home screen and every
// screen it hosts paint the texts of their labels, lists and message view in
// a face their forms name: none falls back to the application's default face.
// (The charts draw in fonts of their own.)
TEST_F(MaijaFlowTest, EveryScreenPaintsItsTextsInTheFacesItsFormsName)
{
    ASSERT_TRUE(LogIn(QStringLiteral("maija"), QStringLiteral("demo")));
    const QString fallback = QApplication::font().family();
    QStringList defaulted;
    TFormShow_Controller &home = *Home();
    const auto check = [&](const QString &shown) {
        for (QWidget *widget : home.findChildren<QWidget *>()) {
            if (!widget->isVisible() || !(qobject_cast<QLabel *>(widget) || qobject_cast<kiosk::StringGrid *>(widget)
                                          || qobject_cast<QPlainTextEdit *>(widget) || qobject_cast<QTextEdit *>(widget)))
                continue;
            for (const formstest::PaintedStep &step : formstest::RecordPainting(*widget))
                if (step.kind == formstest::PaintedStep::Text && step.font.family() == fallback)
                    defaulted << shown + QStringLiteral(" ") + widget->objectName() + QStringLiteral(": \"") + step.text
                                     + QLatin1Char('"');
        }
    };
    const std::pair<const char *, void (TFormShow_Controller::*)()> tabs[] = {
        {"messages", &TFormShow_Controller::imgContactUpClick},
        {"programs", &TFormShow_Controller::imgTrProgUpClick},
        {"last workout", &TFormShow_Controller::imgLastWorkUpClick},
        {"progress", &TFormShow_Controller::imgProgressUpClick},
        {"classes", &TFormShow_Controller::imgClassesUpClick},
    };
    for (const auto &[shown, open] : tabs) {
        (home.*open)();
        check(QString::fromLatin1(shown));
        if (open == &TFormShow_Controller::imgContactUpClick)
            home.imgCloseContactClick();
    }
    EXPECT_TRUE(defaulted.isEmpty()) << defaulted.join(u'\n').toStdString();
}

TEST_F(MaijaFlowTest, LastWorkoutShowsTheBodyRegionsThenEveryExercise)
{
    // The screen's pages and views swallow an exception so that the member
    // keeps a screen, and report it as a warning of what failed: from the
    // login on, any such report fails the walk.
    static QStringList failedViews;
    failedViews.clear();
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &text) {
        if (text.contains(QStringLiteral(" failed: ")))
            failedViews << text;
    });
    const auto restore = qScopeGuard([previous] { qInstallMessageHandler(previous); });
    ASSERT_TRUE(LogIn(QStringLiteral("maija"), QStringLiteral("demo")));
    ASSERT_TRUE(CloseHerUnreadMessages());
    Home()->imgLastWorkUpClick();
    auto *screen = dynamic_cast<TLastWorkOutForm *>(Home()->GetScreen(kiosk::HostedScreenKind::LastWorkout));
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->IsGraphPanelVisible());
    Home()->imgHelpUpClick();
    EXPECT_EQ(helpPage, 1);
    Save(*Home(), QStringLiteral("maija_body_regions"));

    QTest::mouseClick(screen->ui->imgListUp, Qt::LeftButton, {}, screen->ui->imgListUp->rect().center());
    EXPECT_FALSE(screen->IsGraphPanelVisible());
    EXPECT_TRUE(screen->ui->StringGrid1->Cells(0, 0).endsWith(QStringLiteral("(31)")));
    EXPECT_EQ(screen->ui->lblTrProgType->text(), QStringLiteral("Full body"));
    // Her last visit is still open, so it has no duration yet.
    EXPECT_EQ(screen->ui->lblDurationValue->text(), QStringLiteral("-"));

    const kiosk::ActivityList &exercises = Home()->GetMember()->GetLastVisit()->GetActivities();
    ASSERT_EQ(exercises.size(), 31u);
    // Cells (column, row, text) of the set grid and the flag of its first data
    // row, as her visit's answer gives them.
    struct GridCheck
    {
        QList<std::tuple<int, int, QString>> cells;
        int flag = 0;
    };
    const QHash<QString, GridCheck> grids{
        {QStringLiteral("Stretching"), {{{0, 1, QStringLiteral("600")}, {1, 1, QStringLiteral("540")}}, 1}},
        {QStringLiteral("Push-ups"), {{{0, 1, QStringLiteral("20")}, {1, 1, QStringLiteral("25")}}, 3}},
        {QStringLiteral("Body composition"),
         {{{1, 1, QStringLiteral("41")},
           {1, 2, QStringLiteral("M")},
           {1, 3, QStringLiteral("23.4")},
           {1, 6, QStringLiteral("80.5")},
           {1, 7, QStringLiteral("181")}},
          4}},
    };
    kiosktest::ScopedRegional english{kiosk::Regional{}};
    QSet<int> kindsSaved;
    for (int row = 1; row <= 31; ++row) {
        const webTrProgActivity &exercise = *exercises[std::size_t(row - 1)];
        screen->ScrollExerciseList(row);
        ASSERT_EQ(screen->ui->StringGrid1->Row(), row);
        const int kind = exercise.GetExerciseType();
        if (kind == 20 && exercise.GetSettings() == nullptr) {
            EXPECT_EQ(screen->ui->StringGridSets->Cells(0, 1), QStringLiteral("--"));
        }
        if (const auto check = grids.find(exercise.GetActivityName()); check != grids.end()) {
            for (const auto &[col, gridRow, text] : check->cells)
                EXPECT_EQ(screen->ui->StringGridSets->Cells(col, gridRow), text)
                    << exercise.GetActivityName().toStdString() << " " << col << "," << gridRow;
            EXPECT_EQ(screen->ui->StringGridSets->Objects(0, 1), check->flag);
        }
        if (!kindsSaved.contains(kind)) {
            kindsSaved.insert(kind);
            Save(*Home(), QStringLiteral("maija_kind_%1").arg(kind));
        }
    }
    EXPECT_TRUE(failedViews.isEmpty()) << failedViews.join(QLatin1Char('\n')).toStdString();
}

}
