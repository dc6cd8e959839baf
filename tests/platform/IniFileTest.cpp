/*
 * Checks reading and writing of INI files and of plain line lists. Tests put exact bytes on disk
 * with writeRaw, run an IniFile or the line functions on the path, and compare either the values
 * read or the bytes from readRaw. Reading falls back to the caller's default, while a write that
 * cannot be done throws IniFileError and must leave the disk as it was. Writes also have to keep
 * the file's encoding, line ends and unrelated lines.
 */
#include "platform/IniFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using kiosk::IniFile;
using kiosk::IniFileError;

namespace {

// Each test gets its own temporary folder. The raw helpers go round IniFile on purpose, since line
// ends, byte order marks and encodings would not show in the values it returns.
class IniFileTest : public testing::Test
{
protected:
    QString path(const QString &name = QStringLiteral("Kiosk.ini")) const { return m_dir.filePath(name); }

    // Opening for writing empties an existing file but keeps its permissions. The file is closed
    // when the helper returns, so an IniFile made afterwards sees the whole content.
    void writeRaw(const QByteArray &content, const QString &name = QStringLiteral("Kiosk.ini")) const
    {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    // A file that cannot be opened gives the same empty result as an empty file.
    QByteArray readRaw(const QString &name = QStringLiteral("Kiosk.ini")) const
    {
        QFile file(path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The mask keeps the set-id and sticky bits along with the permissions, so a stray one would
    // fail the comparison too.
    static mode_t modeOf(const QString &file)
    {
        struct stat info {};
        stat(QFile::encodeName(file).constData(), &info);
        return info.st_mode & 07777;
    }

    QTemporaryDir m_dir;
};

// Holds the awkward cases together: a repeated key, a section repeated in other letter case, half
// a pair of quotes, a commented key, a line without an equals sign and a section with no keys.
const QByteArray Sample = "; kiosk settings\r\n"
                          "[Kiosk]\r\n"
                          "Address = \"server.example:8443\" \r\n"
                          "Empty=\r\n"
                          "Quoted='a'\r\n"
                          "HalfQuoted=\"a\r\n"
                          "Inner=a \"b\" c\r\n"
                          "ADDRESS=second\r\n"
                          ";Commented=yes\r\n"
                          "NoEquals\r\n"
                          "\r\n"
                          "[Flags]\r\n"
                          "USA=1\r\n"
                          "[kiosk]\r\n"
                          "Later=from duplicate section\r\n"
                          "[Blank]\r\n";

struct StringRead
{
    const char *section;
    const char *key;
    const char *expected;
};

TEST_F(IniFileTest, ReadsStringsWithProfileRules)
{
    writeRaw(Sample);
    const IniFile ini(path());
    // Where "default" is expected, the key must count as not found. An empty value is found, so it
    // gives an empty string and not the default.
    const StringRead cases[] = {
        {"Kiosk", "Address", "server.example:8443"}, // trimmed, quotes stripped, first wins
        {"KIOSK", "address", "server.example:8443"}, // case-insensitive
        {"Flags", "Usa", "1"},
        {"Kiosk", "Empty", ""},
        {"Kiosk", "Quoted", "a"},
        {"Kiosk", "HalfQuoted", "\"a"},
        {"Kiosk", "Inner", "a \"b\" c"},
        {"Kiosk", "Commented", "default"},
        {"Kiosk", ";Commented", "default"},
        {"Kiosk", "NoEquals", "default"},
        {"Kiosk", "Later", "default"}, // a repeated section is not read
        {"Kiosk", "USA", "default"},
        {"Missing", "Address", "default"},
    };
    for (const StringRead &c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key);
        EXPECT_EQ(ini.readString(c.section, c.key, QStringLiteral("default")), QString::fromUtf8(c.expected));
    }
}

TEST_F(IniFileTest, TellsWhichSectionsAndValuesExist)
{
    writeRaw(Sample);
    const IniFile ini(path());
    // A key with nothing after its equals sign exists; a line with no equals sign, checked below,
    // does not make a key.
    EXPECT_TRUE(ini.valueExists("kiosk", "EMPTY"));
    EXPECT_FALSE(ini.valueExists("Kiosk", "Commented"));
    EXPECT_FALSE(ini.valueExists("Kiosk", "NoEquals"));
    EXPECT_FALSE(ini.valueExists("Missing", "Address"));
    EXPECT_TRUE(ini.sectionExists("flags"));
    EXPECT_FALSE(ini.sectionExists("Blank")); // a section without keys does not count
    EXPECT_FALSE(ini.sectionExists("Missing"));
}

struct NumberRead
{
    const char *value;
    int def;
    int integer;
    bool boolean; // read with the default def != 0
};

TEST_F(IniFileTest, ReadsIntegersAndBools)
{
    // Both 0x and $ start a hexadecimal number. Hex digits may fill all 32 bits, so $FFFFFFFF
    // becomes -1, while $100000000 needs a 33rd bit and gives the default. Decimal 2147483648 is
    // one past the largest int and gives the default as well. Text that is not wholly a number,
    // such as 12abc, is never read in part.
    const NumberRead cases[] = {
        {"42", 7, 42, true},
        {"-42", 7, -42, true},
        {"+5", 7, 5, true},
        {"0", 1, 0, false},
        {"2", 0, 2, true},
        {"0x1F", 7, 31, true},
        {"0XfF", 7, 255, true},
        {"$10", 7, 16, true},
        {"$FFFFFFFF", 7, -1, true},
        {"2147483647", 7, 2147483647, true},
        {"-2147483648", 7, -2147483647 - 1, true},
        {"2147483648", 7, 7, true},
        {"$100000000", 7, 7, true},
        {"true", 0, 0, false},
        {"true", 1, 1, true},
        {"12abc", 3, 3, true},
        {"1 2", 3, 3, true},
        {"0x", 3, 3, true},
        {"", 3, 3, true},
        {" 12 ", 3, 12, true},
        {"\"12\"", 3, 12, true},
        {"1.5", 3, 3, true},
    };
    for (const NumberRead &c : cases) {
        SCOPED_TRACE(c.value);
        writeRaw(QByteArray("[S]\nK=") + c.value + "\n");
        const IniFile ini(path());
        EXPECT_EQ(ini.readInteger("s", "k", c.def), c.integer);
        // The bool follows the integer: any number but 0 is true, and text that is no number gives
        // the default. That is why the word "true" reads as false when the default is false.
        EXPECT_EQ(ini.readBool("s", "k", c.def != 0), c.boolean);
    }
}

TEST_F(IniFileTest, MissingFileReadsDefaults)
{
    // Opening a missing file is no error; every read then gives its default.
    const IniFile ini(path());
    EXPECT_EQ(ini.readString("Kiosk", "Address", "d"), "d");
    EXPECT_EQ(ini.readInteger("Kiosk", "TimeOut", 60), 60);
    EXPECT_TRUE(ini.readBool("Kiosk", "FStart", true));
    EXPECT_FALSE(ini.valueExists("Kiosk", "FStart"));
}

// The texts before and after are raw file bytes, while the value is UTF-8 and is decoded before it
// is written. A null "before" means that no file exists.
struct WriteCase
{
    const char *name;
    const char *before;
    const char *section;
    const char *key;
    const char *value;
    const char *after;
};

TEST_F(IniFileTest, WritesTouchOnlyTheirKey)
{
    // The first case shows the rule for a replaced line: " Address = old " becomes "Address=new",
    // with the file's spelling of the key but without its spaces, and the later duplicate stays.
    // In the Latin-1 cases Ö fits in the single byte D6, so the encoding stays. The euro sign does
    // not fit, so the whole file is converted and the old ä goes from E4 to C3 A4.
    const WriteCase cases[] = {
        {"replaces the first occurrence in place, keeping its spelling",
         "; c\r\n[Kiosk]\r\n Address = old \r\nX=1\r\naddress=dup\r\n",
         "KIOSK", "ADDRESS", "new",
         "; c\r\n[Kiosk]\r\nAddress=new\r\nX=1\r\naddress=dup\r\n"},
        {"appends a new key after the section's last line",
         "[A]\r\nX=1\r\n;note\r\n\r\n[B]\r\nY=2\r\n",
         "a", "Z", "3",
         "[A]\r\nX=1\r\n;note\r\nZ=3\r\n\r\n[B]\r\nY=2\r\n"},
        {"adds to an empty section",
         "[A]\r\n[B]\r\nY=2\r\n",
         "A", "Z", "3",
         "[A]\r\nZ=3\r\n[B]\r\nY=2\r\n"},
        {"appends a new section at the end",
         "[A]\r\nX=1\r\n",
         "B", "Y", "2",
         "[A]\r\nX=1\r\n\r\n[B]\r\nY=2\r\n"},
        {"creates a missing file",
         nullptr,
         "Kiosk", "FStart", "0",
         "[Kiosk]\r\nFStart=0\r\n"},
        {"keeps LF line ends and a missing final newline",
         "[A]\nX=1",
         "A", "Y", "2",
         "[A]\nX=1\nY=2\n"},
        {"keeps a byte order mark",
         "\xEF\xBB\xBF[A]\r\nX=1\r\n",
         "A", "X", "2",
         "\xEF\xBB\xBF[A]\r\nX=2\r\n"},
        {"keeps Latin-1 text as Latin-1",
         "[A]\r\nName=J\xE4rvi\r\n",
         "A", "City", "\xC3\x96ulu",
         "[A]\r\nName=J\xE4rvi\r\nCity=\xD6ulu\r\n"},
        {"turns Latin-1 text to marked UTF-8 for a value Latin-1 cannot hold",
         "[A]\r\nName=J\xE4rvi\r\n",
         "A", "Password", "p\xC3\xA4\xE2\x82\xAC",
         "\xEF\xBB\xBF[A]\r\nName=J\xC3\xA4rvi\r\nPassword=p\xC3\xA4\xE2\x82\xAC\r\n"},
    };
    for (const WriteCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case's file has to go, since a case without a "before" text writes none of
        // its own.
        QFile::remove(path());
        if (c.before)
            writeRaw(c.before);
        IniFile ini(path());
        ini.writeString(c.section, c.key, QString::fromUtf8(c.value));
        EXPECT_EQ(readRaw(), QByteArray(c.after));
        // The object that wrote the value must also return it, so what it holds in memory has to
        // keep up with the file.
        EXPECT_EQ(ini.readString(c.section, c.key, "default"), QString::fromUtf8(c.value));
    }
}

TEST_F(IniFileTest, WritesNumbersAndBoolsAsDecimal)
{
    IniFile ini(path());
    ini.writeInteger("Colors", "calColor", 0x00FF8000);
    ini.writeBool("Kiosk", "FStart", false);
    ini.writeBool("Kiosk", "AutoWrite", true);
    // 0x00FF8000 is 255 * 65536 + 128 * 256, or 16744448 in decimal. The second section is set off
    // by an empty line, which the first section in a new file does not get.
    EXPECT_EQ(readRaw(), QByteArray("[Colors]\r\ncalColor=16744448\r\n\r\n[Kiosk]\r\nFStart=0\r\nAutoWrite=1\r\n"));
    EXPECT_EQ(ini.readInteger("colors", "CalColor", 0), 0x00FF8000);
    EXPECT_FALSE(ini.readBool("Kiosk", "FStart", true));
}

TEST_F(IniFileTest, SeveralValuesGoInOneWrite)
{
    writeRaw("[Kiosk]\r\nAddress=old\r\n[Settings]\r\nTimeOut=5\r\n");
    // Section and key match without regard to case, and the file's spelling stays. Finland is
    // given twice for a section that does not exist yet: one line results, with the last value.
    IniFile(path()).writeValues({{"kiosk", "ADDRESS", "new"},
                                 {"Settings", "PageSize", "200"},
                                 {"Flags", "Finland", "1"},
                                 {"Flags", "Finland", "0"}});
    EXPECT_EQ(readRaw(), QByteArray("[Kiosk]\r\nAddress=new\r\n[Settings]\r\nTimeOut=5\r\nPageSize=200\r\n"
                                    "\r\n[Flags]\r\nFinland=0\r\n"));

    // A folder already has this name, so no file can be put there and the write has to throw.
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("folder.ini"));
    EXPECT_THROW(IniFile(path("folder.ini")).writeValues({{"A", "X", "1"}}), IniFileError);
}

TEST_F(IniFileTest, WrittenFilesArePrivate)
{
    writeRaw("[A]\r\nX=1\r\n");
    // Starts from a file that others can read, to show that a write narrows the permissions of an
    // existing file and not just those of a new one.
    ASSERT_EQ(chmod(QFile::encodeName(path()).constData(), 0644), 0);
    IniFile(path()).writeInteger("A", "X", 2);
    EXPECT_EQ(modeOf(path()), mode_t(0600));
    kiosk::writeLines(path("servers.lst"), {"a"});
    EXPECT_EQ(modeOf(path("servers.lst")), mode_t(0600));
    // No temporary file is left behind.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

TEST_F(IniFileTest, FailedWritesThrowAndChangeNothing)
{
    IniFile missingFolder(path("missing/Kiosk.ini"));
    EXPECT_THROW(missingFolder.writeString("A", "X", "1"), IniFileError);
    // The write must not create the missing folder on its way to failing.
    EXPECT_FALSE(QDir(path("missing")).exists());

    ASSERT_TRUE(QDir(m_dir.path()).mkdir("folder.ini"));
    IniFile folderAsFile(path("folder.ini"));
    EXPECT_THROW(folderAsFile.writeString("A", "X", "1"), IniFileError);
    EXPECT_THROW(kiosk::writeLines(path("folder.ini"), {"a"}), IniFileError);
    EXPECT_TRUE(QFileInfo(path("folder.ini")).isDir());

    // The filter leaves out folders, so folder.ini does not count, and any file found would be the
    // remains of a failed write.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 0);
}

TEST_F(IniFileTest, ReadOnlyFileIsNotReplaced)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root may write any file";
    writeRaw("[A]\r\nX=1\r\n");
    ASSERT_EQ(chmod(QFile::encodeName(path()).constData(), 0400), 0);
    // Replacing a file by renaming another over it needs rights to the folder, not to the file.
    // The file's own permissions must therefore be respected separately, or this write would
    // succeed.
    EXPECT_THROW(IniFile(path()).writeInteger("A", "X", 2), IniFileError);
    EXPECT_EQ(readRaw(), QByteArray("[A]\r\nX=1\r\n"));
}

// A write to a file it cannot read would leave only the keys it writes.
TEST_F(IniFileTest, UnreadableFileIsNotReplaced)
{
    // The link points to itself, so opening it fails even for root, and this half of the test runs
    // for every user.
    ASSERT_EQ(symlink("Kiosk.ini", QFile::encodeName(path()).constData()), 0); // a loop
    EXPECT_THROW(IniFile(path()).writeString("A", "X", "2"), IniFileError);
    EXPECT_TRUE(QFileInfo(path()).isSymLink());

    if (geteuid() == 0)
        return; // root reads any file
    QFile::remove(path());
    writeRaw("[A]\r\nX=1\r\n[B]\r\nY=1\r\n");
    // The owner may write but not read. A write that took the unreadable file for an empty one
    // would lose Y and section B.
    ASSERT_EQ(chmod(QFile::encodeName(path()).constData(), 0200), 0);
    EXPECT_THROW(IniFile(path()).writeInteger("A", "X", 2), IniFileError);
    // Reading is allowed again so that readRaw can show the content.
    ASSERT_EQ(chmod(QFile::encodeName(path()).constData(), 0600), 0);
    EXPECT_EQ(readRaw(), QByteArray("[A]\r\nX=1\r\n[B]\r\nY=1\r\n"));
}

TEST_F(IniFileTest, LinesRoundTripWithCrLf)
{
    EXPECT_TRUE(kiosk::readLines(path("servers.lst")).isEmpty());
    kiosk::writeLines(path("servers.lst"), {"one.example", "two.example:8443", ""});
    // Every line gets an ending, the last one too, so the empty third line shows as a lone CR LF
    // and survives reading back.
    EXPECT_EQ(readRaw("servers.lst"), QByteArray("one.example\r\ntwo.example:8443\r\n\r\n"));
    EXPECT_EQ(kiosk::readLines(path("servers.lst")), QStringList({"one.example", "two.example:8443", ""}));

    writeRaw("a\nb\r\nc", "mixed.lst");
    // Both kinds of line end are accepted within one file, and a last line without an ending still
    // counts.
    EXPECT_EQ(kiosk::readLines(path("mixed.lst")), QStringList({"a", "b", "c"}));
    kiosk::writeLines(path("empty.lst"), {});
    EXPECT_EQ(readRaw("empty.lst"), QByteArray());
    EXPECT_TRUE(kiosk::readLines(path("empty.lst")).isEmpty());
}

}
