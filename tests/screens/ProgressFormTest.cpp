/*
 * Drives a real TProgressForm through its visit grid, scroller, program filter, period buttons and
 * hints, using whatever visits and programs a test gives the member. The member is filled first,
 * Progress() then creates the form, and Grid(), Chart() and NubTop() look into that form, so they
 * need it to exist. Some steps send mouse events and others call the form's handlers directly.
 * Hint windows are caught by event filters on the application, because their contents have to be
 * read at the moment they show.
 */
#include "ElidedCell.h"
#include "ProgressTestSupport.h"
#include "ScrollerNub.h"

#include "common/LanguageFiles.h"
#include "common/ScopedRegional.h"
#include "common/ScopedTimeZone.h"
#include "common/Waits.h"
#include "common/ui/PaintedText.h"
#include "platform/TextCtrl.h"
#include "platform/widgets/ChartView.h"
#include "screens/member/TProgressForm.h"
#include "ui_TProgressForm.h"

#include <QAreaSeries>
#include <QApplication>
#include <QChart>
#include <QLabel>
#include <QPainter>
#include <QTest>
#include <QTextDocument>
#include <QToolTip>
#include <set>


namespace {

using progresstest::StrengthVisit;

// The progress screen over a member's visit history and programs.
class ProgressFormTest : public workouttest::WorkoutTest
{
protected:
    void AddVisit(std::unique_ptr<webVisit> visit) { Member().GetVisits().push_back(std::move(visit)); }
    // Adds the visits oldest first, while the grid lists them newest first: the visit at index 1
    // is grid row 2, and the last one added is row 1.
    void AddThreeVisits()
    {
        AddVisit(StrengthVisit(QStringLiteral("2019-03-03T10:00:00Z")));
        AddVisit(StrengthVisit(QStringLiteral("2019-03-20T10:00:00Z")));
        // Logout equals login and no sets are added to the one exercise, which covers the dash for
        // a duration and a hint of only a name.
        auto open = workouttest::Visit(QStringLiteral("2019-04-02T09:00:00Z"), QStringLiteral("2019-04-02T09:00:00Z"));
        open->GetActivities().push_back(workouttest::Exercise(13, QStringLiteral("Bike"), QStringLiteral("F")));
        AddVisit(std::move(open));
    }
    void AddProgram(int id, const QString &name)
    {
        auto program = std::make_unique<webTrProg>();
        program->SetId(id);
        program->SetName(name);
        Member().GetTrainingPrograms().push_back(std::move(program));
    }
    TProgressForm &Progress()
    {
        // A second call replaces the form: the new one is built first, then the old one is
        // destroyed, and references taken from Grid() or Chart() before that no longer hold.
        progress = std::make_unique<TProgressForm>(nullptr, &Member());
        progress->resize(1810, 711);
        return *progress;
    }
    kiosk::StringGrid &Grid() { return *progress->ui->StringGridVisits; }
    kiosk::ChartModel &Chart() { return progress->ui->Chart4->Model(); }
    int NubTop() { return progress->GetScroller()->ui->imgNub->y(); }
    void TapRow(int row) { QTest::mouseClick(&Grid(), Qt::LeftButton, {}, Grid().CellRect(0, row).center()); }
    // Whether one control lies above the other among the form's children.
    bool Above(const QWidget *upper, const QWidget *lower) const
    {
        // Qt paints sibling widgets in the order of this list, the later ones on top. Both
        // controls must be direct children of the form, as indexOf gives -1 for others.
        const QObjectList &stack = progress->children();
        return stack.indexOf(upper) > stack.indexOf(lower);
    }

    kiosktest::ScopedTimeZone zone{"Europe/Helsinki"};
    kiosktest::ScopedRegional regional{kiosk::Regional{}};
    // Declared last, so the form is destroyed while the zone, the regional settings and the base
    // fixture are still there.
    std::unique_ptr<TProgressForm> progress;
};

TEST_F(ProgressFormTest, WithoutVisitsTheGridHoldsTheHeadingAndAnEmptyRow)
{
    Progress();
    EXPECT_EQ(Grid().RowCount(), 2);
    EXPECT_EQ(Grid().Row(), 1);
    EXPECT_EQ(Grid().Cells(0, 0), QStringLiteral("Visits"));
    EXPECT_EQ(Grid().Cells(1, 0), QStringLiteral("Duration"));
    EXPECT_EQ(NubTop(), screentest::NubTopAt(*progress->GetScroller(), 1, 0));
    EXPECT_TRUE(Chart().Series(QStringLiteral("SeriesOverP"))->Points().isEmpty());
}

TEST_F(ProgressFormTest, VisitsAreListedNewestFirstWithTheirDuration)
{
    AddThreeVisits();
    Progress();
    ASSERT_EQ(Grid().RowCount(), 5);
    EXPECT_EQ(Grid().ColWidths(0), 150);
    EXPECT_EQ(Grid().ColWidths(1), 150);
    const QStringList dates{QStringLiteral("2019-04-02"), QStringLiteral("2019-03-20"), QStringLiteral("2019-03-03")};
    for (int row = 1; row <= 3; ++row)
        EXPECT_EQ(Grid().Cells(0, row), dates[row - 1]) << row;
    EXPECT_EQ(Grid().Cells(1, 1), QStringLiteral("-")); // logout equal to login
    EXPECT_EQ(Grid().Cells(1, 2), QStringLiteral("01:00"));
    EXPECT_TRUE(Grid().Cells(0, 4).isEmpty());

    // The scroller spans the empty row too, but selects only visit rows.
    TScroller &scroller = *progress->GetScroller();
    scroller.SetPosition(4);
    EXPECT_EQ(NubTop(), screentest::NubTopAt(scroller, 4, 4));
    // The pairs run in order, each starting from the row the last one left: 0 is the heading and 4
    // the empty row, so both keep row 2 selected.
    for (const auto &[position, row] : {std::pair{2, 2}, {0, 2}, {4, 2}, {3, 3}}) {
        progress->VisitListScrolled(position);
        EXPECT_EQ(Grid().Row(), row) << position;
    }
}

TEST_F(ProgressFormTest, VisitTextsStartInsideTheirCellsAndAWiderOneEndsInAnEllipsis)
{
    // (75 - 40) × 0.9 - 4 is 27.5, cut to 27. In the next case (75 - 100) × 0.9 - 4 is -26.5, left
    // of the cell, and the result is held at 2.
    EXPECT_EQ(TProgressForm::VisitTextLeft(150, 40), int((75 - 40) * 0.9 - 4.0));
    EXPECT_EQ(TProgressForm::VisitTextLeft(150, 100), 2) << "a wide text starts at its cell's edge, not left of it";

    // Measured in a smaller font than the grid draws with, the Russian heading
    // started left of its cell and lost its first letter.
    TextCtrl::GetTranslationText() = kiosktest::loadShippedLanguage(QStringLiteral("Russia.xml"));
    AddThreeVisits();
    Progress().show();
    ASSERT_EQ(Grid().Cells(1, 0), QStringLiteral("Длительность"));
    EXPECT_TRUE(screentest::DrawsElided(Grid(), 1, 0));
    EXPECT_FALSE(screentest::DrawsElided(Grid(), 0, 1)) << "a date fits";
}

TEST_F(ProgressFormTest, TheFilterStepsThroughThePrograms)
{
    AddProgram(5, QStringLiteral("A"));
    AddProgram(6, QStringLiteral("B"));
    AddVisit(StrengthVisit(QStringLiteral("2019-03-03T10:00:00Z"), 5));
    AddVisit(StrengthVisit(QStringLiteral("2019-03-08T10:00:00Z"), 6));
    AddVisit(StrengthVisit(QStringLiteral("2019-03-13T10:00:00Z"), 5));
    Progress();
    EXPECT_EQ(progress->GetFilterEntries(), (QStringList{QStringLiteral("All"), "A", "B"}));
    const auto points = [this] { return Chart().Series(QStringLiteral("SeriesOverP"))->Points().size(); };
    EXPECT_EQ(points(), 3);

    // Takes the pending changes away first, so the next TakeChanges() tells only of the step
    // between: at either end of the list a step must leave the chart untouched.
    Chart().TakeChanges();
    progress->imgWorkPrevClick();
    EXPECT_EQ(progress->GetFilterIndex(), 0);
    EXPECT_FALSE(Chart().TakeChanges());

    QTest::mouseClick(progress->ui->imgWorkNext, Qt::LeftButton);
    EXPECT_EQ(progress->ui->lblWorkoutType->text(), QStringLiteral("A"));
    // Two of the three visits belong to program 5; the next step, to program 6, leaves one.
    EXPECT_EQ(points(), 2);
    progress->imgWorkNextClick();
    EXPECT_EQ(points(), 1);
    Chart().TakeChanges();
    progress->imgWorkNextClick();
    EXPECT_EQ(progress->GetFilterIndex(), 2);
    EXPECT_EQ(progress->ui->lblWorkoutType->text(), QStringLiteral("B"));
    EXPECT_FALSE(Chart().TakeChanges());
}

TEST_F(ProgressFormTest, AProgramNameWiderThanTheFilterEndsInAnEllipsis)
{
    const QString name = QStringLiteral("Strength base winter, upper and lower body, three days a week");
    AddProgram(5, name);
    Progress().imgWorkNextClick();
    const QLabel &shown = *progress->ui->lblWorkoutType;
    EXPECT_TRUE(shown.text().endsWith(QChar(0x2026))) << shown.text().toStdString();
    EXPECT_TRUE(name.startsWith(shown.text().chopped(1)));
    EXPECT_LE(shown.fontMetrics().horizontalAdvance(shown.text()), shown.width());
}

TEST_F(ProgressFormTest, PeriodButtonsShowWhichIsSelected)
{
    AddVisit(StrengthVisit(QStringLiteral("2018-03-03T10:00:00Z")));
    AddVisit(StrengthVisit(QStringLiteral("2019-03-13T10:00:00Z")));
    Progress();
    Ui::ProgressForm &ui = *progress->ui;
    // The form opens on the year, and the 2018 visit is more than a year before the newest, so one
    // point remains.
    EXPECT_EQ(Chart().Series(QStringLiteral("SeriesOverP"))->Points().size(), 1);
    QTest::mouseClick(ui.lblAll, Qt::LeftButton);
    EXPECT_EQ(progress->GetPeriod(), kiosk::ProgressPeriod::All);
    EXPECT_EQ(Chart().Series(QStringLiteral("SeriesOverP"))->Points().size(), 2);
    // The state shows by stacking: each button has a plain and a pressed picture, and the upper
    // one is what the member sees.
    EXPECT_TRUE(Above(ui.imgAllDown, ui.imgAll));
    QTest::mouseClick(ui.lblYear, Qt::LeftButton);
    EXPECT_EQ(progress->GetPeriod(), kiosk::ProgressPeriod::Year);
    EXPECT_TRUE(Above(ui.imgYearDown, ui.imgYear));
    EXPECT_TRUE(Above(ui.imgAll, ui.imgAllDown));
    EXPECT_TRUE(Above(ui.lblYear, ui.imgYearDown));
    EXPECT_TRUE(Above(ui.lblAll, ui.imgAll));
    EXPECT_EQ(Chart().BottomAxis().title, QStringLiteral("Month / Year"));
}

TEST_F(ProgressFormTest, ATapOnAVisitRowShowsItsResults)
{
    AddThreeVisits();
    // Index 1 is the visit of 20 March, shown in row 2; the name is changed before the form is
    // created.
    Member().GetVisits()[1]->GetActivities().front()->SetActivityName(QStringLiteral("<b>Row</b>"));
    Progress();
    progress->show();
    TScroller &scroller = *progress->GetScroller();

    TapRow(2);
    EXPECT_TRUE(progress->GetVisitsHint().startsWith(QStringLiteral("<b>Row</b>:\n\tSet 1: Load:55.0/60.0")));
    // Nub positions count from 0 without the heading, so row 2 is position 1 and the empty row 4
    // is position 3.
    EXPECT_EQ(NubTop(), screentest::NubTopAt(scroller, 4, 1));
    // Server text shows as it is written, never as markup.
    EXPECT_FALSE(Qt::mightBeRichText(progress->GetShownHint()));
    // The shown text can carry zero-width spaces, taken out here to compare the words, and has
    // four spaces in place of the tab.
    const QString shown = QString(progress->GetShownHint()).remove(QChar(0x200B));
    EXPECT_TRUE(shown.startsWith(QStringLiteral("<b>Row</b>:")));
    EXPECT_TRUE(shown.contains(QStringLiteral("    Set 1: Load:55.0/60.0")));

    // The heading clears the hint but leaves the nub where row 2 put it; the empty row, tapped
    // last, clears the hint and moves the nub.
    TapRow(0);
    EXPECT_TRUE(progress->GetVisitsHint().isEmpty());
    EXPECT_EQ(NubTop(), screentest::NubTopAt(scroller, 4, 1));
    EXPECT_TRUE(progress->GetShownHint().isEmpty());

    TapRow(1);
    EXPECT_EQ(progress->GetVisitsHint(), QStringLiteral("Bike:\n"));
    TapRow(4);
    EXPECT_TRUE(progress->GetVisitsHint().isEmpty());
    EXPECT_EQ(NubTop(), screentest::NubTopAt(scroller, 4, 3));
}

// The hint of a visit shows in the hint window's face, not in the grid's
// larger one, which would take more room than the lines kept for the screen.
TEST_F(ProgressFormTest, AVisitsHintShowsInTheHintWindowsFace)
{
    // Offscreen a hint window closes as soon as it shows: its face is read then.
    class HintFaces : public QObject
    {
    public:
        std::set<QString> faces;
        // Installed on the application, the filter sees the events of every object in it, so it
        // picks out the Show of Qt's tooltip window by class name. Returning false lets the event
        // go on as usual.
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (event->type() == QEvent::Show && watched->inherits("QTipLabel"))
                for (const formstest::PaintedStep &step : formstest::RecordPainting(*static_cast<QWidget *>(watched)))
                    if (step.kind == formstest::PaintedStep::Text)
                        faces.insert(formstest::DrawnFace(step));
            return false;
        }
    } shown;
    AddThreeVisits();
    Progress();
    progress->show();
    qApp->installEventFilter(&shown);
    TapRow(2);
    // The hint may show only after further events, so the loop is run until a face is recorded or
    // the time is up.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !shown.faces.empty(); }, kiosktest::kEventTimeoutMs));
    qApp->removeEventFilter(&shown);
    EXPECT_EQ(shown.faces, std::set<QString>{QStringLiteral("Liberation Sans 19 px")});
}

// A short hint, one set under its exercise, is where the hint window once
// guessed a narrow width and broke the set's line in three; a name that looks
// like markup made it guess so for any hint.
TEST_F(ProgressFormTest, AVisitsHintShowsEachLineWholeOnOneLine)
{
    // Offscreen a hint window closes as soon as it shows: its lines are read then.
    class HintLines : public QObject
    {
    public:
        QStringList lines;
        int width = 0;
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (event->type() != QEvent::Show || !watched->inherits("QTipLabel"))
                return false;
            auto &hint = *static_cast<QWidget *>(watched);
            width = hint.width();
            for (const formstest::PaintedStep &step : formstest::RecordPainting(hint))
                if (step.kind == formstest::PaintedStep::Text) {
                    lines << QString(step.text).remove(QChar(0x200B)).trimmed();
                    EXPECT_LE(step.rect.right(), width) << step.text.toStdString();
                }
            return false;
        }
    };
    for (const QString &name : {QStringLiteral("Leg press"), QStringLiteral("<b>Row</b>")}) {
        SCOPED_TRACE(name.toStdString());
        Member().GetVisits().clear();
        AddVisit(StrengthVisit(QStringLiteral("2019-03-03T10:00:00Z"), 0, 85000, 12, 81000, 12, 1));
        Member().GetVisits().front()->GetActivities().front()->SetActivityName(name);
        Progress();
        progress->show();
        // A new collector for each name, so the lines of the first pass cannot count for the
        // second.
        HintLines shown;
        qApp->installEventFilter(&shown);
        TapRow(1);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !shown.lines.empty(); }, kiosktest::kEventTimeoutMs));
        qApp->removeEventFilter(&shown);
        // Exactly two entries are expected: a set line broken in three would make four.
        EXPECT_EQ(shown.lines, QStringList({name + QLatin1Char(':'),
                                            QStringLiteral("Set 1: Load:81.0/85.0 Repetitions:12/12 BPM:120")}));
        QToolTip::hideText();
    }
}

TEST_F(ProgressFormTest, ATapOnAPerformedPointNamesItsIndex)
{
    // The logins fall on days 0, 10, 20 and 30. Performed is 90 × 12 = 1080 and planned 60 × 12 =
    // 720.
    for (const char *login : {"2019-03-03T10:00:00Z", "2019-03-13T10:00:00Z", "2019-03-23T10:00:00Z",
                              "2019-04-02T09:00:00Z"})
        AddVisit(StrengthVisit(QString::fromLatin1(login), 0, 60000, 12, 90000, 12));
    Progress();
    progress->show();
    kiosk::ChartView &view = *progress->ui->Chart4;
    // The chart has to be laid out before its data values can be mapped to pixels.
    view.Refresh();
    QCoreApplication::processEvents();
    QAbstractSeries *performed = nullptr;
    for (QAbstractSeries *series : view.chart()->series())
        if (series->objectName() == u"SeriesOverP")
            performed = series;
    ASSERT_NE(performed, nullptr);
    // Just inside the performed area, under its third point.
    const QPointF third(20, 1000);
    // At day 20 a height of 1000 is under the performed 1080 but above the planned 720, so the tap
    // meets the performed area only. The click goes to the viewport, which is where a Qt graphics
    // view receives its mouse events.
    const QPoint at = view.mapFromScene(view.chart()->mapToPosition(third, performed));
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, at);
    // Points count from 0, so the third is 2.
    EXPECT_EQ(progress->GetChartHint(), QStringLiteral("2"));
}

}
