/*
 * Checks where the program looks for its folders and files and how it creates private folders. The
 * common documents folder comes from an environment variable, and the settings folder is a path
 * below it that exists once makePrivateFolder has made it. The fixture points the variable at a
 * temporary folder, so the tests leave the user's own folders alone.
 */
#include "platform/Folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace Folders = kiosk::Folders;

namespace {

// Points the common documents folder at a temporary folder for one test.
class FoldersTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_saved = qgetenv("KIOSK_COMMON_DOCUMENTS");
        // qgetenv returns an empty array both for an unset variable and for an empty one, so this
        // flag tells TearDown which of them to restore.
        m_hadValue = qEnvironmentVariableIsSet("KIOSK_COMMON_DOCUMENTS");
        qputenv("KIOSK_COMMON_DOCUMENTS", QFile::encodeName(m_dir.path()));
    }
    void TearDown() override
    {
        if (m_hadValue)
            qputenv("KIOSK_COMMON_DOCUMENTS", m_saved);
        else
            qunsetenv("KIOSK_COMMON_DOCUMENTS");
    }

    QTemporaryDir m_dir;
    QByteArray m_saved;
    bool m_hadValue = false;
};

TEST_F(FoldersTest, SettingsFolderLiesUnderTheCommonDocuments)
{
    EXPECT_EQ(Folders::commonDocuments(), m_dir.path());
    EXPECT_EQ(Folders::settingsFolder(), m_dir.path() + "/VEK/Kiosk Tallowmere Software Settings");
    EXPECT_FALSE(QFileInfo::exists(*Folders::settingsFolder())); // never created by asking
}

TEST_F(FoldersTest, WithoutTheVariableTheUsersDataFolderServes)
{
    qunsetenv("KIOSK_COMMON_DOCUMENTS");
    const QByteArray home = qgetenv("XDG_DATA_HOME");
    // The variable is changed while the process runs, so the check below holds only if the folder
    // is looked up again on the call.
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir.path() + "/data"));
    EXPECT_EQ(Folders::commonDocuments(), m_dir.path() + "/data");
    qputenv("XDG_DATA_HOME", home);
}

TEST_F(FoldersTest, PrivateFoldersAreCreatedWithTheirParents)
{
    const QString settings = *Folders::settingsFolder();
    ASSERT_TRUE(Folders::makePrivateFolder(settings + "/activity_images"));
    // The single call above has to make all three levels, and the parents need the same closed
    // permissions as the last folder.
    for (const QString &folder : {m_dir.path() + "/VEK", settings, settings + "/activity_images"}) {
        SCOPED_TRACE(folder.toStdString());
        struct stat info {};
        ASSERT_EQ(stat(QFile::encodeName(folder).constData(), &info), 0);
        // The mask drops the file type bits from st_mode and leaves the permissions: full access
        // for the owner, none for others.
        EXPECT_EQ(info.st_mode & 0777, mode_t(0700));
    }
    EXPECT_TRUE(Folders::makePrivateFolder(settings)); // already there

    // A plain file in the way, as the target or as its parent, gives false.
    QFile file(m_dir.filePath("plain"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_FALSE(Folders::makePrivateFolder(m_dir.filePath("plain")));
    EXPECT_FALSE(Folders::makePrivateFolder(m_dir.filePath("plain/below")));
}

TEST_F(FoldersTest, FindsFilesWithoutRegardToCase)
{
    for (const char *name : {"kiosk.INI", "Servers.lst"}) {
        QFile file(m_dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const QString dir = m_dir.path();
    // The path comes back with the spelling on disk, which a case-sensitive file system needs to
    // open it.
    EXPECT_EQ(Folders::findCaseInsensitive(dir, "Kiosk.ini"), dir + "/kiosk.INI");
    EXPECT_EQ(Folders::findCaseInsensitive(dir, "Servers.lst"), dir + "/Servers.lst");
    // Without a match the asked name is joined to the folder unchanged, even if the folder itself
    // is missing, so the caller still gets a usable path.
    EXPECT_EQ(Folders::findCaseInsensitive(dir, "missing.xml"), dir + "/missing.xml");
    EXPECT_EQ(Folders::findCaseInsensitive(dir + "/none", "a.xml"), dir + "/none/a.xml");
}

TEST_F(FoldersTest, ProgramFolderIsTheExecutablesUnlessReplaced)
{
    EXPECT_EQ(Folders::programFolder(), QFileInfo(QCoreApplication::applicationFilePath()).absolutePath());
    Folders::setProgramFolder(m_dir.path());
    EXPECT_EQ(Folders::programFolder(), m_dir.path());
    // The replacement belongs to the whole process, so it must not outlast this test.
    Folders::setProgramFolder(QString());
}

}
