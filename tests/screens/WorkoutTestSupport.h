#pragma once

#include "common/KioskFolders.h"
#include "common/ui/ChartSettle.h"
#include "common/ModelBuilders.h"
#include "model/webPerson.h"
#include "screens/workout/TLastWorkOutForm.h"

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <initializer_list>
#include <memory>

namespace workouttest {

using kiosktest::AddSets;
using kiosktest::AddSteps;
using kiosktest::Exercise;
using kiosktest::SetValues;
using kiosktest::Visit;

// Every cell of the grid fits its column with 20 px to spare, and the grid is
// as wide as its columns: no value is cut.
void ExpectEveryCellWhole(const kiosk::StringGrid &grid);
// The width a column takes for its widest cell.
int FittedWidth(const kiosk::StringGrid &grid, int col);
// In a grab of the grid, whether a cell's text reaches the cell's left or
// right edge, as a text cut by its column does.
bool TextTouchesCellEdges(kiosk::StringGrid &grid, int col, int row);

using formstest::SettleCharts;
// Saves a grab of the widget as screenshots/workout/<name>.png beside the test program.
void SaveWorkoutScreenshot(QWidget &widget, const QString &name);

// The kiosk's folders with the English texts and the screen's settings at
// plain values (kg, details on, loads shown), and one member to show.
class WorkoutTest : public testing::Test
{
protected:
    WorkoutTest();
    ~WorkoutTest() override;

    webPerson &Member() { return *member; }
    // The member's last visit, and a first visit of its own unless `sameAsLast`.
    webVisit &GiveVisits(std::unique_ptr<webVisit> last, bool sameAsLast,
                         std::unique_ptr<webVisit> first = nullptr);
    // An activity of the catalogue with its machine's body region and picture.
    void AddCatalogueActivity(int activityId, const QByteArray &region, const QString &picture = {});
    TLastWorkOutForm &Form(bool details = true);
    Ui::LastWorkOutForm &Ui() { return *form->ui; }
    // The texts of a row of the set grid.
    QStringList SetsRow(int row);

    kiosktest::KioskFolders folders;
    std::unique_ptr<webPerson> member = std::make_unique<webPerson>();
    std::unique_ptr<TLastWorkOutForm> form;
};

}
