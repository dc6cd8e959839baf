#include "ProgramTestSupport.h"

#include "catalogue/Catalogues.h"
#include "platform/TextCtrl.h"
#include "settings/Globals.h"
#include "ui_TtrainingInfoForm.h"

#include <QDir>
#include <QImage>

namespace programtest {

std::unique_ptr<webTrProgActivity> Exercise(int kind, bool withSettings, const QString &name)
{
    auto exercise = std::make_unique<webTrProgActivity>();
    exercise->SetActivityName(name);
    exercise->SetExerciseType(kind);
    if (withSettings)
        exercise->SetSettings(std::make_unique<webTrprogSettings>());
    return exercise;
}

void AddSteps(webTrProgActivity &exercise, std::initializer_list<StepValues> steps)
{
    for (const StepValues &values : steps) {
        auto step = std::make_unique<webTrprogSet>();
        step->SetTime(values.time);
        step->SetRes(values.res);
        step->SetRpm(values.rpm);
        step->SetHR(values.hr);
        step->SetLoad(values.load);
        exercise.GetSettings()->GetSets().push_back(std::move(step));
    }
}

ProgramScreenTest::ProgramScreenTest()
{
    TextCtrl::LoadTranslationFile(TextCtrl::GetTranslationText(),
                                  folders.programFolder() + QStringLiteral("/Languages/English.xml"));
    gWeightUnit = QStringLiteral("kg");
    gSettingsFolder = folders.settingsFolder();
}

ProgramScreenTest::~ProgramScreenTest()
{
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
        program->GetActivities().push_back(Exercise(1, true, name + QStringLiteral(" %1").arg(i)));
    if (current)
        member->SetCurrentProgramId(id);
    member->GetTrainingPrograms().push_back(std::move(program));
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
    ASSERT_TRUE(picture.save(gSettingsFolder + QStringLiteral("/activity_images/") + file));
    webAvailable_Activity &entry = gAvailableActivities[activityId];
    entry.SetId(activityId);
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
