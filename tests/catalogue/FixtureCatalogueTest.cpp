/*
 * Reads the catalogue files of two fixture folders with the program's own parsers and checks that
 * their entries fit together. The files are parsed into the primary catalogues, and the checks
 * then go through gAvailableActivities and the ordinary machine look-up.
 */
#include "comm/AvailableActivitiesReader.h"
#include "comm/EquipmentReader.h"
#include "common/TestPaths.h"
#include "platform/JsonDocument.h"
#include "readers/TemplateReader.h"
#include "catalogue/Catalogues.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

kiosk::JsonDocument Load(const QString &path)
{
    QFile file(path);
    // A file that does not open fails the test but does not stop it; the parser is then given
    // empty text.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return kiosk::JsonDocument::parse(file.readAll().toStdString());
}

class FixtureCatalogue : public ::testing::TestWithParam<const char *>
{
protected:
    // Entries left from one folder could hide what is missing in the other.
    void TearDown() override { ClearCatalogues(); }
    QString Folder() const { return kiosktest::fixturePath(GetParam()); }
};

// What the demo and test servers send is read whole, and every activity's
// picture and machine is there to be found.
TEST_P(FixtureCatalogue, IsReadWholeAndHangsTogether)
{
    ASSERT_TRUE(ParseAvailableActivities(Load(Folder() + "/catalogues/available_activities.json").root(),
                                         gAvailableActivitiesPrimary));
    ASSERT_TRUE(ParseEquipments(Load(Folder() + "/catalogues/equipments.json").root(), gEquipmentPrimary));
    ASSERT_TRUE(ParseTemplates(Load(Folder() + "/catalogues/trainings_templates.json").root()));
    // The loops below would pass on empty catalogues, so some content is required first.
    EXPECT_GE(gAvailableActivities.size(), 10U);
    EXPECT_FALSE(gTrainingTemplates.empty());
    for (const auto &[id, entry] : gAvailableActivities) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(QFile::exists(Folder() + "/media/" + entry.GetDisplayPicture()));
        int mode = 0, exerciseType = 0, manufacturer = 0;
        // Machine 0 means the activity has none, so there is nothing to look up.
        if (entry.GetMachine() != 0) {
            EXPECT_NE(GetMachineInfoForActivity(id, mode, exerciseType, manufacturer), 0);
        }
    }
    for (const auto &trainingTemplate : gTrainingTemplates) {
        SCOPED_TRACE(trainingTemplate->GetName().toStdString());
        EXPECT_FALSE(trainingTemplate->GetActivities().empty());
    }
}

// The folder name also becomes the test's name, where gtest takes only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Servers, FixtureCatalogue, ::testing::Values("demo", "server"),
                         [](const auto &info) { return std::string(info.param); });

}
