#pragma once

#include "common/KioskFolders.h"
#include "common/ModelBuilders.h"
#include "model/webPerson.h"
#include "screens/program/TtrainingInfoForm.h"

#include <QString>
#include <gtest/gtest.h>
#include <initializer_list>
#include <memory>

namespace Ui {
class trainingInfoForm;
}

namespace programtest {

using kiosktest::AddSteps;
using kiosktest::Exercise;
using kiosktest::StepValues;

// The kiosk's folders with the English texts, the kiosk weight unit "kg", and
// one member whose programs the screen shows.
class ProgramScreenTest : public testing::Test
{
protected:
    ProgramScreenTest();
    ~ProgramScreenTest() override;

    webPerson &Member() { return *member; }
    // A program with `exercises` strength exercises named "<name> 1" ...; the
    // member's stored current program when `current`.
    webTrProg &AddProgram(int id, const QString &name, bool current, int exercises = 1, bool forToday = false);
    TtrainingInfoForm &Form(bool tilesEnabled = true);
    Ui::trainingInfoForm &Ui() { return *form->ui; }
    // A member with one program holding the exercise, and the screen showing it.
    TtrainingInfoForm &ShowExercise(std::unique_ptr<webTrProgActivity> exercise);
    // Puts a picture of that size in the activity pictures and gives the
    // catalogue activity `activityId` its name.
    void AddMachinePicture(int activityId, const QString &file, int width, int height);
    // The settings grid's cells of one row, over its column count.
    QStringList SetsRow(int row) const;

    kiosktest::KioskFolders folders;
    std::unique_ptr<webPerson> member = std::make_unique<webPerson>();
    std::unique_ptr<TtrainingInfoForm> form;
};

}
