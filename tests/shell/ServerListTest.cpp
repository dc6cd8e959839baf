/*
 * Checks how the preferences dialog loads, changes and saves the list of server addresses, which
 * lives in a file apart from the selected Address in Kiosk.ini. The tests prepare the files, open
 * the dialog and compare first the combo box, then what is on disk. Enter writes a new address to
 * the list at once and leaves Kiosk.ini alone, while a save writes both. If the list cannot be
 * written, Kiosk.ini must stay as it was.
 */
#include "PreferencesFixture.h"

#include <QSignalSpy>
#include <QTest>
#include <sys/stat.h>
#include <QDir>

namespace {

class ServerListTest : public settingstest::PreferencesFixture
{
protected:
    // No Address here: tests that do not call storeAddress start without a selected server.
    ServerListTest() { writeIni("[Flags]\nFinland=1\n"); }

    // Replaces the whole file, so the Flags section has to be written again.
    void storeAddress(const QByteArray &address) { writeIni("[Kiosk]\nAddress=" + address + "\n[Flags]\nFinland=1\n"); }
};

TEST_F(ServerListTest, StoredAddressComesFirstAndIsSelected)
{
    storeAddress("B");
    writeServers("A\r\nB\r\nC\r\n");
    const auto dialog = openDialog();
    QComboBox *addresses = combo(dialog.get(), "IPComboBox");
    // The stored address is moved, not added a second time: A, B, C with B stored gives B, A, C.
    EXPECT_EQ(items(addresses), (QStringList{"B", "A", "C"}));
    EXPECT_EQ(addresses->currentIndex(), 0);

    save(dialog.get());
    EXPECT_EQ(serversContent(), "B\r\nA\r\nC\r\n");
    EXPECT_EQ(ini().readString("Kiosk", "Address", {}), "B");
}

TEST_F(ServerListTest, OnlyTenAddressesAreKept)
{
    QByteArray lines;
    // Of twelve lines the first ten survive. The save then writes the shortened list, so server11
    // and server12 are gone from the file as well.
    for (int i = 1; i <= 12; ++i)
        lines += "server" + QByteArray::number(i) + "\r\n";
    writeServers(lines);
    const auto dialog = openDialog();
    EXPECT_EQ(combo(dialog.get(), "IPComboBox")->count(), 10);
    EXPECT_EQ(combo(dialog.get(), "IPComboBox")->currentText(), "server1");

    save(dialog.get());
    const QStringList saved = kiosk::readLines(serversPath());
    EXPECT_EQ(saved.size(), 10);
    EXPECT_EQ(saved.last(), "server10");
}

TEST_F(ServerListTest, DuplicatesCollapseButCaseAndBlanksCount)
{
    // Five lines give four entries: only the third repeats an earlier one exactly. The second
    // differs in case, the fourth is empty and the last ends in a blank.
    writeServers("a.example\r\nA.example\r\na.example\r\n\r\na.example \r\n");
    const auto dialog = openDialog();
    EXPECT_EQ(items(combo(dialog.get(), "IPComboBox")), (QStringList{"a.example", "A.example", "", "a.example "}));
    save(dialog.get());
    EXPECT_EQ(serversContent(), "a.example\r\nA.example\r\n\r\na.example \r\n") << "the empty entry stays a line";
}

TEST_F(ServerListTest, EnterAddsATypedAddressAtOnce)
{
    writeServers("A\r\n");
    const auto dialog = openDialog();
    QComboBox *addresses = combo(dialog.get(), "IPComboBox");
    addresses->setEditText("new.example");
    QTest::keyClick(addresses, Qt::Key_Return);
    EXPECT_EQ(serversContent(), "A\r\nnew.example\r\n");
    EXPECT_EQ(addresses->currentIndex(), 1);

    control<QPushButton>(dialog.get(), "btnClose")->click();
    EXPECT_EQ(serversContent(), "A\r\nnew.example\r\n") << "kept though the dialog was closed unsaved";
    EXPECT_FALSE(ini().valueExists("Kiosk", "Address"));
}

TEST_F(ServerListTest, EnterOnAListedOrEmptyAddressChangesNothing)
{
    // Bare line feeds on purpose: the dialog writes CR LF, so even a rewrite with the same
    // addresses would show in the comparison below.
    writeServers("A\nB\n");
    const auto dialog = openDialog();
    QSignalSpy finished(dialog.get(), &QDialog::finished);
    QComboBox *addresses = combo(dialog.get(), "IPComboBox");
    for (const char *typed : {"B", ""}) {
        addresses->setEditText(typed);
        QTest::keyClick(addresses, Qt::Key_Return);
    }
    EXPECT_EQ(serversContent(), "A\nB\n") << "not even rewritten";
    EXPECT_EQ(addresses->count(), 2);
    EXPECT_EQ(finished.count(), 0) << "Enter does not save the dialog";
}

TEST_F(ServerListTest, SaveAppendsANewAddressAtTheEnd)
{
    storeAddress("B");
    writeServers("A\r\nB\r\n");
    const auto dialog = openDialog();
    combo(dialog.get(), "IPComboBox")->setEditText("new.example");
    save(dialog.get());
    // B leads because it was the stored address at opening. The new one goes last although it is
    // now the selected one.
    EXPECT_EQ(serversContent(), "B\r\nA\r\nnew.example\r\n");
    EXPECT_EQ(ini().readString("Kiosk", "Address", {}), "new.example");
}

TEST_F(ServerListTest, MissingListIsEmpty)
{
    const auto dialog = openDialog();
    EXPECT_EQ(combo(dialog.get(), "IPComboBox")->count(), 0);
    combo(dialog.get(), "IPComboBox")->setEditText("first.example");
    save(dialog.get());
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(serversContent(), "first.example\r\n");
    struct stat info {};
    ASSERT_EQ(stat(QFile::encodeName(serversPath()).constData(), &info), 0);
    // Only the owner may read or write a newly made list.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(ServerListTest, UnwritableListKeepsKioskIniAsItWas)
{
    const QByteArray stored = "[Kiosk]\nAddress=A\n[Flags]\nFinland=1\n";
    writeIni(stored);
    // A folder in the list's place refuses the write, also to root.
    QDir().mkpath(serversPath());
    const auto dialog = openDialog();
    combo(dialog.get(), "IPComboBox")->setEditText("new.example");
    save(dialog.get());
    // The failure is reported once, and neither the file nor the running kiosk's address takes the
    // new value.
    EXPECT_EQ(messages.size(), 1);
    EXPECT_EQ(iniContent(), stored);
    EXPECT_EQ(gAddress, "A");
}

}
