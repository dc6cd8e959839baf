/*
 * Prepares the global texts, unit and folder the program screen reads, and builds members,
 * programs and forms for the tests. AddProgram fills the member, and Form then creates the screen
 * over that same member, so the data should be complete before Form is called. ShowExercise does
 * both for a single exercise.
 */
#include "ProgramTestSupport.h"

#include "catalogue/Catalogues.h"
#include "platform/TextCtrl.h"
#include "settings/Globals.h"
#include "ui_TtrainingInfoForm.h"

#include <QDir>
#include <QImage>

namespace programtest {

ProgramScreenTest::ProgramScreenTest()
{
    TextCtrl::LoadTranslationFile(TextCtrl::GetTranslationText(),
                                  folders.programFolder() + QStringLiteral("/Languages/English.xml"));
    gWeightUnit = QStringLiteral("kg");
    gSettingsFolder = folders.settingsFolder();
}

ProgramScreenTest::~ProgramScreenTest()
{
    // The form goes first, while the catalogues and the member it was given still exist.
    form.reset();
    ClearCatalogues();
}

webTrProg &ProgramScreenTest::AddProgram(int id, const QString &name, bool current, int exercises, bool forToday)
{
    auto program = std::make_unique<webTrProg>();
    program->SetId(id);
    program->SetName(name);
    program->SetCurrent(current);
    program->SetForToday(forToday);
    for (int i = 1; i <= exercises; ++i)
        program->GetActivities().push_back(Exercise(1, name + QStringLiteral(" %1").arg(i)));
    // The current program is recorded twice, as a flag on the program and as an id on the member.
    if (current)
        member->SetCurrentProgramId(id);
    member->GetTrainingPrograms().push_back(std::move(program));
    // Taken from the list because the local pointer is empty after the move.
    return *member->GetTrainingPrograms().back();
}

TtrainingInfoForm &ProgramScreenTest::Form(bool tilesEnabled)
{
    form = std::make_unique<TtrainingInfoForm>(nullptr, member.get(), tilesEnabled, true);
    form->resize(1769, 757);
    return *form;
}

TtrainingInfoForm &ProgramScreenTest::ShowExercise(std::unique_ptr<webTrProgActivity> exercise)
{
    // A fresh member, so programs from an earlier call cannot mix with this one.
    member = std::make_unique<webPerson>();
    webTrProg &program = AddProgram(1, QStringLiteral("Plan"), true, 0);
    program.GetActivities().push_back(std::move(exercise));
    return Form();
}

void ProgramScreenTest::AddMachinePicture(int activityId, const QString &file, int width, int height)
{
    QDir().mkpath(gSettingsFolder + QStringLiteral("/activity_images"));
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(Qt::darkGray);
    // A failure here leaves this function only; the calling test goes on.
    ASSERT_TRUE(picture.save(gSettingsFolder + QStringLiteral("/activity_images/") + file));
    webAvailable_Activity &entry = gAvailableActivities[activityId];
    entry.SetId(activityId);
    // The catalogue names another folder than the one written to above; the file name is what the
    // two have in common.
    entry.SetDisplayPicture(QStringLiteral("media/activities/") + file);
}

QStringList ProgramScreenTest::SetsRow(int row) const
{
    QStringList cells;
    const kiosk::StringGrid &grid = *form->ui->StringGridSets;
    for (int c = 0; c < grid.ColCount(); ++c)
        cells << grid.Cells(c, row);
    return cells;
}

}
