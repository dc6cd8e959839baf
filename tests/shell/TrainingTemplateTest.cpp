/*
 * Checks how the preferences dialog turns the stored template id into a row of its combo box, and
 * the row back into an id on saving. The global catalogue and the ini file are set up before the
 * dialog opens, because the selection is expected to be in place right after that.
 */
#include "PreferencesFixture.h"

#include "catalogue/Catalogues.h"

namespace {

class TrainingTemplateTest : public settingstest::PreferencesFixture
{
protected:
    // The catalogue is global, so templates left in it would show up in the next test.
    ~TrainingTemplateTest() override { ClearCatalogues(); }

    static void addTemplate(int id, const QString &name)
    {
        auto trainingTemplate = std::make_unique<WebTrainingTemplate>();
        trainingTemplate->SetId(id);
        trainingTemplate->SetName(name);
        gTrainingTemplates.push_back(std::move(trainingTemplate));
    }
    void storeTemplateId(const QByteArray &id)
    {
        writeIni("[Kiosk]\nAddress=srv\n[Flags]\nFinland=1\n[Settings]\nTrainingTemplatesID=" + id + "\n");
    }
    QComboBox *templates(const QWidget *dialog) { return combo(dialog, "cmbBoxTrainingsTemplates"); }
};

TEST_F(TrainingTemplateTest, StoredIdSelectsTheLastTemplateWithIt)
{
    // The ids 4, 7 and 7 take rows 0, 1 and 2; a stored 7 matches rows 1 and 2, and row 2 must
    // win.
    addTemplate(4, "Beginner");
    addTemplate(7, "Strength");
    addTemplate(7, "Strength, new");
    storeTemplateId("7");
    const auto dialog = openDialog();
    EXPECT_EQ(items(templates(dialog.get())), (QStringList{"Beginner", "Strength", "Strength, new"}));
    EXPECT_EQ(templates(dialog.get())->currentIndex(), 2);
    EXPECT_EQ(gTrainingTemplatesID, 7);
}

TEST_F(TrainingTemplateTest, ChosenTemplateIsSavedButNotTakenAtOnce)
{
    addTemplate(4, "Beginner");
    addTemplate(7, "Strength");
    storeTemplateId("4");
    const auto dialog = openDialog();
    // Row 1 is id 7: saving writes 7 to the file while the running value stays 4.
    templates(dialog.get())->setCurrentIndex(1);
    save(dialog.get());
    EXPECT_EQ(ini().readInteger("Settings", "TrainingTemplatesID", 0), 7);
    EXPECT_EQ(gTrainingTemplatesID, 4);
}

TEST_F(TrainingTemplateTest, UnknownIdSelectsNothingAndKeepsTheKey)
{
    addTemplate(4, "Beginner");
    storeTemplateId("9");
    const auto dialog = openDialog();
    // With no row selected there is no id to write, so saving must leave the stored 9 alone.
    EXPECT_EQ(templates(dialog.get())->currentIndex(), -1);
    save(dialog.get());
    EXPECT_EQ(ini().readInteger("Settings", "TrainingTemplatesID", 0), 9);
}

TEST_F(TrainingTemplateTest, EmptyCatalogueKeepsTheKey)
{
    storeTemplateId("9");
    const auto dialog = openDialog();
    EXPECT_EQ(templates(dialog.get())->count(), 0);
    save(dialog.get());
    EXPECT_EQ(ini().readInteger("Settings", "TrainingTemplatesID", 0), 9);
}

}
