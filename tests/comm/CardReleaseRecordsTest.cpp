#include "comm/CardReleaseRecords.h"
#include "common/FolderFlushes.h"
#include "settings/Globals.h"
#include "settings/KioskLog.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The kept card releases of a settings folder of the test's own.
class CardReleaseRecordsTest : public testing::Test
{
protected:
    CardReleaseRecordsTest()
    {
        gSettingsFolder = settings.path();
        kiosk::SetLogFolder(gSettingsFolder);
    }
    ~CardReleaseRecordsTest() override
    {
        kiosk::SetLogFolder({});
        gSettingsFolder.clear();
    }

    QString Folder() const { return settings.path() + QStringLiteral("/CardReleases"); }
    void Write(const QString &name, const QByteArray &bytes) const
    {
        QDir().mkpath(Folder());
        QFile file(Folder() + QLatin1Char('/') + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    qsizetype TimesTold(const char *line) const
    {
        QFile log(settings.path() + QStringLiteral("/Kiosk.log"));
        return log.open(QIODevice::ReadOnly) ? log.readAll().count(line) : 0;
    }

    QTemporaryDir settings;
    const kiosk::CardRelease release{17, R"({"id":17,"user":42,"rfid_number":null,"card_type":1})", QString()};
};

// Records that cannot be read (torn, garbage, a field missing) go aside for
// the staff, told once: the next start neither sends nor tells them again.
TEST_F(CardReleaseRecordsTest, UnreadableRecordsAreMovedAsideAndToldOnce)
{
    const QString kept = kiosk::CardReleaseRecords::Keep(release, QStringLiteral("primary.example"));
    Write(QStringLiteral("torn.json"), R"({"server":"primary.example","card":17,"bo)");
    Write(QStringLiteral("garbage.json"), "\xff\xfe\x00{}");
    Write(QStringLiteral("no-card.json"), R"({"server":"primary.example","body":"{}"})");
    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE(start);
        const auto loaded = kiosk::CardReleaseRecords::Load();
        ASSERT_EQ(loaded.size(), 1u);
        EXPECT_EQ(loaded[0].release.record, kept);
        EXPECT_EQ(loaded[0].release.body, release.body);
        EXPECT_EQ(QDir(Folder()).entryList({QStringLiteral("*.json")}, QDir::Files),
                  QStringList{QFileInfo(kept).fileName()});
        EXPECT_EQ(QDir(Folder() + QStringLiteral("/Damaged")).entryList(QDir::Files, QDir::Name),
                  (QStringList{QStringLiteral("garbage.json"), QStringLiteral("no-card.json"), QStringLiteral("torn.json")}));
        EXPECT_EQ(TimesTold("cannot be read"), 3);
    }
    const QFile::Permissions othersMay = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                                       | QFile::WriteOther | QFile::ExeOther;
    EXPECT_FALSE(QFileInfo(Folder() + QStringLiteral("/Damaged")).permissions() & othersMay);
}

// Once the server has a release, its record goes for good: its folder
// reaches the disk after the removal, or a power cut could bring the record
// back and the release would go again, perhaps after the card went to
// someone else.
TEST_F(CardReleaseRecordsTest, ASettledRecordIsRemovedDurably)
{
    const QString record = kiosk::CardReleaseRecords::Keep(release, QStringLiteral("primary.example"));
    ASSERT_TRUE(QFile::exists(record));
    kiosktest::FolderFlushes flushes;
    kiosk::CardReleaseRecords::Settle(record, 204);
    EXPECT_FALSE(QFile::exists(record));
    EXPECT_TRUE(flushes.Folders().contains(QDir(Folder()).canonicalPath())) << flushes.Folders().join(u' ').toStdString();
}

}
