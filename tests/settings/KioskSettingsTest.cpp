/*
 * Tests how KioskSettings::Load turns Kiosk.ini into the program's globals, and how the log obeys
 * what was loaded last. A test writes the file into its own folders, loads, and compares the
 * globals, the file or the log's lines. Load writes its defaults into a file that lacks the
 * AutoWrite key, so tests whose values must survive the load put that key in.
 */
#include "common/KioskFolders.h"
#include "common/Waits.h"
#include "platform/DateTime.h"
#include "platform/Format.h"
#include "platform/IniFile.h"
#include "platform/PasswordHash.h"
#include "settings/Globals.h"
#include "settings/KioskLog.h"
#include "settings/KioskSettings.h"

#include <QUuid>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include <gtest/gtest.h>

namespace {

using kiosk::IniFile;

// gtest builds a new fixture object for each test, so no test sees the files of another.
class KioskSettingsTest : public testing::Test
{
protected:
    QString settingsIni() const { return folders.settingsFolder() + "/Kiosk.ini"; }
    void writeSettings(const QByteArray &content) { folders.writeFile(settingsIni(), content); }

    kiosktest::KioskFolders folders;
};

TEST_F(KioskSettingsTest, DefaultsAreWrittenOnceAndReplaceExistingValues)
{
    // Without AutoWrite the defaults go over the file: TimeOut turns from 60 to 0, while
    // ClassesBtn is no default and stays 0.
    writeSettings("[Settings]\nTimeOut=60\nClassesBtn=0\n");
    kiosk::KioskSettings::Load();

    const IniFile ini(settingsIni());
    EXPECT_EQ(gTimeOut, 0);
    EXPECT_FALSE(gClassesBtn) << "keys outside the default list keep what the file holds";
    EXPECT_TRUE(ini.valueExists("Kiosk", "AutoWrite"));
    EXPECT_EQ(ini.readString("PerformStrings", "OverPerformed", {}), "Over Performed");
    EXPECT_EQ(ini.readInteger("Settings", "CalColor", -1), 0) << "calColor and CalColor are one key";
    EXPECT_TRUE(ini.valueExists("Kiosk", "Backup_Address"));

    // The first load left AutoWrite in the file, so this 45 must survive the second; defaults
    // written again would make it 0.
    IniFile(settingsIni()).writeInteger("Settings", "TimeOut", 45);
    kiosk::KioskSettings::Load();
    EXPECT_EQ(gTimeOut, 45) << "a second load must not write the defaults again";
}

TEST_F(KioskSettingsTest, AutoWriteWithAnyValueKeepsTheFile)
{
    // The key's presence counts, not its value: even an empty AutoWrite keeps the defaults out, so
    // no PerformStrings section appears.
    writeSettings("[Kiosk]\nAutoWrite=\n[Settings]\nTimeOut=60\n");
    kiosk::KioskSettings::Load();
    EXPECT_EQ(gTimeOut, 60);
    EXPECT_FALSE(IniFile(settingsIni()).sectionExists("PerformStrings"));
}

TEST_F(KioskSettingsTest, ReadsEveryKindOfValue)
{
    // Section and key names match in any case. $3C is hexadecimal, 3 * 16 + 12 = 60, and 0x0000FF
    // is 255; Email=2 reads as true, and the blanks and quotes around the user name are dropped.
    writeSettings("[kiosk]\nautowrite=0\n"
                  "[SETTINGS]\nTimeOut=$3C\nEmail=2\nLoad=true\nPageSize=abc\nFeels3=80\n"
                  "AuthUsername= \"staff\" \nNotPerformedColor=0x0000FF\n"
                  "[Reader_Settings]\nType=1\n[Extra]\nLog=1\n[Flags]\nUsa=1\nThai=1\n");
    kiosk::KioskSettings::Load();
    EXPECT_EQ(gTimeOut, 60);
    EXPECT_TRUE(gEmail);
    EXPECT_TRUE(gLoad) << "\"true\" reads the default";
    EXPECT_EQ(gPageSize, 200) << "text in an integer key reads the default";
    EXPECT_EQ(gFeels3, 80);
    // Feels1 is not in the file and reads its default, unlike Feels3 above.
    EXPECT_EQ(gFeels1, 100);
    EXPECT_EQ(gAuthUsername, "staff");
    EXPECT_EQ(gNotPerformedColor, 255);
    EXPECT_EQ(gReaderType, 1);
    EXPECT_TRUE(gLog);
    EXPECT_TRUE(gFlagUSA);
    EXPECT_TRUE(gFlagThai);
    EXPECT_FALSE(gFlagFinland) << "a flag missing from the file is off";
    EXPECT_EQ(gSettingsFolder, folders.settingsFolder());
}

TEST_F(KioskSettingsTest, WithoutAnyFileTheStartValuesStay)
{
    kiosk::KioskSettings::Load();
    EXPECT_EQ(gSettingsFolder, folders.programFolder());
    // With no file at all this flag keeps its start value, true; a file that merely lacks the flag
    // turns it off.
    EXPECT_TRUE(gFlagFinland);
    EXPECT_TRUE(gFlagPortuguese);
    EXPECT_FALSE(gFlagThai);
    EXPECT_EQ(gAddress, "0");
    EXPECT_FALSE(QFile::exists(folders.programFolder() + "/Kiosk.ini")) << "nothing is written";
}

TEST_F(KioskSettingsTest, FallsBackToTheProgramFolder)
{
    // The settings folder has no Kiosk.ini here, so the program folder's file is read and that
    // folder becomes the settings folder.
    folders.writeFile(folders.programFolder() + "/Kiosk.ini", "[Kiosk]\nAutoWrite=0\n[Settings]\nTimeOut=7\n");
    kiosk::KioskSettings::Load();
    EXPECT_EQ(gSettingsFolder, folders.programFolder());
    EXPECT_EQ(gTimeOut, 7);
}

// A value no password can match would lock the staff out of settings and shutdown.
TEST_F(KioskSettingsTest, MalformedStaffPasswordCountsAsNoneAndIsReportedOnce)
{
    // Static, since a message handler is a plain function pointer and its lambda can capture
    // nothing. It outlives the test, hence the clear() for a repeated run.
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext &, const QString &text) { warnings << text; });
    // A value of its own, so that the report is due even when the test repeats.
    const QString malformed = "pbkdf2-sha256$1000$" + QUuid::createUuid().toString();
    writeSettings("[Kiosk]\nAutoWrite=1\nStaffPassword=" + malformed.toUtf8() + "\n");
    kiosk::KioskSettings::Load();
    // The second load meets the same malformed value and must add no second warning.
    kiosk::KioskSettings::Load();
    // Put back before the assertions: a failing ASSERT_EQ leaves the test at once and would leave
    // the handler installed.
    qInstallMessageHandler(previous);
    EXPECT_TRUE(gStaffPassword.isEmpty());
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings[0].contains("StaffPassword")) << warnings[0].toStdString();
    EXPECT_FALSE(warnings[0].contains(malformed)) << "the stored value stays out of the log";

    const QString valid = kiosk::PasswordHash::Make("staff-pw", 1000);
    writeSettings("[Kiosk]\nAutoWrite=1\nStaffPassword=" + valid.toUtf8() + "\n");
    kiosk::KioskSettings::Load();
    EXPECT_EQ(gStaffPassword, valid);
}

// The lines of the log, each with its time.
QStringList LoggedLines(const kiosktest::KioskFolders &folders)
{
    const QString log = QString::fromUtf8(folders.readFile(folders.settingsFolder() + "/Kiosk.log"));
    // The break after the last line would otherwise count as one more, empty line.
    return log.split("\r\n", Qt::SkipEmptyParts);
}

// The staff switch the log on and off in the file; it follows the last read.
TEST_F(KioskSettingsTest, TheLogFollowsTheSettingsReadLast)
{
    writeSettings("[Kiosk]\nAutoWrite=1\n[Extra]\nLog=1\n");
    kiosk::KioskSettings::Load();
    kiosk::WriteLog(" while on");
    writeSettings("[Kiosk]\nAutoWrite=1\n[Extra]\nLog=0\n");
    kiosk::KioskSettings::Load();
    kiosk::WriteLog(" while off");
    const QStringList lines = LoggedLines(folders);
    ASSERT_EQ(lines.size(), 1) << lines.join('|').toStdString();
    EXPECT_TRUE(lines[0].endsWith(" while on")) << lines[0].toStdString();
}

// A line told to the operator stands one space after its time in the log,
// as the log's other lines do.
TEST_F(KioskSettingsTest, ALineToldToTheOperatorStandsOneSpaceAfterItsTime)
{
    writeSettings("[Kiosk]\nAutoWrite=1\n[Extra]\nLog=1\n");
    kiosk::KioskSettings::Load();
    const QString told = QStringLiteral("Told to the operator.");
    // The clock may tick while the line is written, so the time is taken on both sides and either
    // one is accepted.
    const QString before = kiosk::DateTimeToText(kiosk::DateTime::Now());
    kiosk::TellOperator(told);
    const QString after = kiosk::DateTimeToText(kiosk::DateTime::Now());
    const QStringList lines = LoggedLines(folders);
    ASSERT_EQ(lines.size(), 1) << lines.join('|').toStdString();
    EXPECT_TRUE(lines[0] == before + u' ' + told || lines[0] == after + u' ' + told) << lines[0].toStdString();
}

// Writes the log on a thread of its own, as the card reader and the outbox's
// threads do, until it is stopped.
class LogWriterThread
{
public:
    LogWriterThread()
        : m_thread([this] {
              while (!m_stop) {
                  kiosk::WriteLog(QStringLiteral(" from another thread"));
                  // Only the first line fulfils the promise; a second set_value() would throw.
                  if (++m_written == 1)
                      m_firstLine.set_value();
              }
          })
    {
    }
    ~LogWriterThread() { Stop(); }
    bool WroteALine()
    {
        // get_future() throws on a second call, so this can be asked once per writer. The time
        // limit turns a writer that never starts into a failed test instead of a hang.
        return m_firstLine.get_future().wait_for(std::chrono::milliseconds(kiosktest::kEventTimeoutMs))
               == std::future_status::ready;
    }
    // The lines it wrote.
    int Stop()
    {
        // Runs twice when a test stops the writer and the destructor follows; joinable() is false
        // by then. After the join the count can no longer change.
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        return m_written;
    }

private:
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_written{0};
    std::promise<void> m_firstLine;
    // Declared last, as members are initialised in this order: the thread starts at once and uses
    // the flag, the count and the promise.
    std::thread m_thread;
};

// The staff settings dialog has the GUI thread read the settings anew while
// other threads write their lines: each line reaches the log whole.
TEST_F(KioskSettingsTest, TheLogIsWrittenFromAnotherThreadWhileTheSettingsAreReadAgain)
{
    writeSettings("[Kiosk]\nAutoWrite=1\n[Extra]\nLog=1\n");
    kiosk::KioskSettings::Load();
    LogWriterThread writer;
    // Without this wait the loads could be over before the other thread writes anything.
    ASSERT_TRUE(writer.WroteALine());
    for (int load = 0; load < 300; ++load)
        kiosk::KioskSettings::Load();
    // The writer is joined before the log is read, so that count and file belong together.
    const int written = writer.Stop();
    const QStringList lines = LoggedLines(folders);
    // The count shows lost or surplus lines, the loop below broken ones.
    EXPECT_EQ(lines.size(), written);
    for (const QString &line : lines)
        ASSERT_TRUE(line.endsWith(" from another thread")) << line.toStdString();
}

}
