/*
 * Builds the last-workout screen for the tests and measures what its grids show. The constructor
 * sets the program's globals, a test then gives the member visits and catalogue entries, and
 * Form() makes the screen over that member. Ui() and SetsRow() go through the form, so they need a
 * Form() call first.
 */
#include "WorkoutTestSupport.h"

#include <algorithm>

#include "catalogue/Catalogues.h"
#include "platform/TextCtrl.h"
#include "settings/Globals.h"
#include "ui_TLastWorkOutForm.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>

namespace workouttest {

WorkoutTest::WorkoutTest()
{
    TextCtrl::LoadTranslationFile(TextCtrl::GetTranslationText(),
                                  folders.programFolder() + QStringLiteral("/Languages/English.xml"));
    gWeightUnit = QStringLiteral("kg");
    gLoad = true;
    gTrainingLevel = true;
    gEmail = true;
    gUsedClassificationImagesList = 2;
    gSettingsFolder = folders.settingsFolder();
    member->SetVisitsLeft(-1);
}

WorkoutTest::~WorkoutTest()
{
    // Members are destroyed only after this body, so the form is let go by hand, before the
    // catalogues are emptied.
    form.reset();
    ClearCatalogues();
}

webVisit &WorkoutTest::GiveVisits(std::unique_ptr<webVisit> last, bool sameAsLast, std::unique_ptr<webVisit> first)
{
    member->SetLastVisit(std::move(last));
    if (sameAsLast)
        member->SetFirstVisitToLastVisit();
    else
        member->SetFirstVisit(first ? std::move(first) : Visit(QStringLiteral("2026-11-02T08:00:00Z"),
                                                              QStringLiteral("2026-11-02T09:00:00Z")));
    // `last` was moved from above, so the visit is reached through the member.
    return *member->GetLastVisit();
}

void WorkoutTest::AddCatalogueActivity(int activityId, const QByteArray &region, const QString &picture)
{
    webAvailable_Activity &entry = gAvailableActivities[activityId];
    // The activity's id doubles as the machine number, and both sides use facility 1, so entry and
    // machine match.
    entry.SetId(activityId);
    entry.SetMachine(activityId);
    entry.SetFacility(1);
    entry.SetDisplayPicture(picture);
    WebMachine machine;
    machine.SetMachine(activityId);
    machine.SetFacility(1);
    machine.SetBody(region);
    gEquipment.push_back(machine);
}

TLastWorkOutForm &WorkoutTest::Form(bool details)
{
    // A second call destroys the earlier form, and references taken from it or from Ui() dangle.
    form = std::make_unique<TLastWorkOutForm>(nullptr, member.get(), details);
    form->resize(1769, 757);
    return *form;
}

int FittedWidth(const kiosk::StringGrid &grid, int col)
{
    int widest = 0;
    for (int r = 0; r < grid.RowCount(); ++r)
        widest = std::max({widest, grid.TextExtentWidth(grid.Cells(col, r)), grid.TextWidth(grid.Cells(col, r))});
    // A widest text of 80 px gives 100; a grid without rows gives 20.
    return widest + 20;
}

void ExpectEveryCellWhole(const kiosk::StringGrid &grid)
{
    int total = 0;
    for (int c = 0; c < grid.ColCount(); ++c) {
        EXPECT_GE(grid.ColWidths(c), FittedWidth(grid, c)) << "column " << c;
        total += grid.ColWidths(c);
    }
    EXPECT_EQ(grid.width(), total);
}

bool TextTouchesCellEdges(kiosk::StringGrid &grid, int col, int row)
{
    const QImage shot = grid.grab().toImage();
    const QRect cell = grid.CellRect(col, row);
    // The frame of a header cell takes the outermost pixel.
    const QRgb background = shot.pixel(cell.left() + 2, cell.top() + 2);
    // QRect::right() is left + width - 1: a cell 100 px wide at 0 is sampled at x 2 and 97.
    for (int y = cell.top() + 2; y < cell.bottom() - 1; ++y)
        for (int x : {cell.left() + 2, cell.right() - 2})
            if (shot.pixel(x, y) != background)
                return true;
    return false;
}

void SaveWorkoutScreenshot(QWidget &widget, const QString &name)
{
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots/workout");
    // Saving a pixmap creates no folders, so the path has to exist first.
    QDir().mkpath(folder);
    EXPECT_TRUE(widget.grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"))) << name.toStdString();
}

QStringList WorkoutTest::SetsRow(int row)
{
    QStringList cells;
    for (int c = 0; c < Ui().StringGridSets->ColCount(); ++c)
        cells.append(Ui().StringGridSets->Cells(c, row));
    return cells;
}

}
