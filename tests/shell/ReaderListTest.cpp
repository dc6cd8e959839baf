/*
 * Tests how the settings dialog fills its list of card readers and which name a save stores. Each
 * test sets the stored name and the fake PC/SC layer before opening the dialog, because the list
 * is read at that point. A stored name takes precedence over any proposal, and it survives a save
 * even if the reader is not attached or the list cannot be read.
 */
#include "PreferencesFixture.h"

namespace {

const QString kAcr122 = "ACS ACR122 0";
const QString kAcr1251 = "ACS ACR1251 1S CL Reader PICC 0";

class ReaderListTest : public settingstest::PreferencesFixture
{
protected:
    // Runs after the base constructor and replaces its empty file, so that a save is not refused
    // for want of an address or a language.
    ReaderListTest() { writeIni("[Kiosk]\nAddress=srv\n[Flags]\nFinland=1\n"); }

    void storeReader(const QByteArray &name)
    {
        // Writes the whole file anew, so the address and the flag have to be repeated here.
        writeIni("[Kiosk]\nAddress=srv\n[Flags]\nFinland=1\n[Settings]\nReaderName=" + name + "\n");
    }
    QComboBox *readers(const QWidget *dialog) { return combo(dialog, "SCReaderComboBox"); }
};

// The ACR1251 is listed second and still chosen, so the proposal goes by name and not by place in
// the list. The save then stores it like a reader picked by hand.
TEST_F(ReaderListTest, ContactlessReaderIsProposedWhenNoneIsStored)
{
    pcsc.readers = {kAcr122, kAcr1251};
    const auto dialog = openDialog();
    EXPECT_EQ(items(readers(dialog.get())), (QStringList{kAcr122, kAcr1251}));
    EXPECT_EQ(readers(dialog.get())->currentText(), kAcr1251);
    // Checked while the dialog is still open: the context is needed only for reading the list.
    EXPECT_EQ(pcsc.openContexts(), 0);

    save(dialog.get());
    EXPECT_EQ(ini().readString("Settings", "ReaderName", {}), kAcr1251);
    EXPECT_EQ(gReaderName, kAcr1251);
}

TEST_F(ReaderListTest, OlderReaderIsTheSecondProposal)
{
    pcsc.readers = {"Other 0", kAcr122};
    const auto dialog = openDialog();
    EXPECT_EQ(readers(dialog.get())->currentText(), kAcr122);
}

TEST_F(ReaderListTest, NoProposalListedSelectsNothing)
{
    pcsc.readers = {"Other 0", "Other 1"};
    const auto dialog = openDialog();
    EXPECT_EQ(readers(dialog.get())->currentIndex(), -1);
}

// The stored spelling selects the attached reader, and the save replaces it with the spelling that
// the reader reports.
TEST_F(ReaderListTest, StoredNameIsFoundWithoutRegardToCase)
{
    storeReader("acs acr122 0");
    pcsc.readers = {kAcr1251, kAcr122};
    const auto dialog = openDialog();
    EXPECT_EQ(gReaderName, "acs acr122 0") << "opening takes the stored name";
    EXPECT_EQ(readers(dialog.get())->currentText(), kAcr122);
    save(dialog.get());
    EXPECT_EQ(ini().readString("Settings", "ReaderName", {}), kAcr122);
}

// An empty selection does not overwrite the name, so a reader that is unplugged for a while stays
// configured.
TEST_F(ReaderListTest, StoredReaderThatIsNotAttachedIsKept)
{
    storeReader("Gone 0");
    pcsc.readers = {kAcr1251};
    const auto dialog = openDialog();
    EXPECT_EQ(readers(dialog.get())->currentIndex(), -1) << "no proposal over a stored name";
    save(dialog.get());
    EXPECT_EQ(ini().readString("Settings", "ReaderName", {}), "Gone 0");
    EXPECT_EQ(gReaderName, "Gone 0");
}

// What the fake PC/SC calls return, and the readers attached meanwhile.
struct UnavailableCase
{
    const char *name;
    LONG establish;
    LONG list;
    QStringList readers;
};

class ReadersUnavailable : public ReaderListTest, public testing::WithParamInterface<UnavailableCase>
{
};

// The two failing cases still have a reader attached, so a dialog that ignored the error code
// would list it and fail the count.
TEST_P(ReadersUnavailable, LeaveTheListEmptyAndTheStoredNameAlone)
{
    storeReader("Stored 0");
    pcsc.establishResult = GetParam().establish;
    pcsc.listResult = GetParam().list;
    pcsc.readers = GetParam().readers;
    const auto dialog = openDialog();
    EXPECT_EQ(readers(dialog.get())->count(), 0);
    EXPECT_EQ(pcsc.openContexts(), 0) << "the context is released";
    save(dialog.get());
    EXPECT_EQ(ini().readString("Settings", "ReaderName", {}), "Stored 0");
}

// Each name has 33 characters and a closing zero, so eight take 272 bytes and the zero ending the
// list makes 273. Seven names would need only 239 and fit into 256.
const QStringList kManyReaders = {
    "Reader with a long name number 00", "Reader with a long name number 01",
    "Reader with a long name number 02", "Reader with a long name number 03",
    "Reader with a long name number 04", "Reader with a long name number 05",
    "Reader with a long name number 06", "Reader with a long name number 07",
};

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadersUnavailable,
    testing::Values(UnavailableCase{"no_service", SCARD_E_NO_SERVICE, SCARD_S_SUCCESS, {kAcr1251}},
                    UnavailableCase{"no_readers", SCARD_S_SUCCESS, SCARD_S_SUCCESS, {}},
                    UnavailableCase{"list_fails", SCARD_S_SUCCESS, SCARD_F_INTERNAL_ERROR, {kAcr1251}},
                    UnavailableCase{"longer_than_256_bytes", SCARD_S_SUCCESS, SCARD_S_SUCCESS, kManyReaders}),
    [](const testing::TestParamInfo<UnavailableCase> &info) { return std::string(info.param.name); });

TEST_F(ReaderListTest, ReaderTypeIsSavedUnderItsOwnSection)
{
    writeIni("[Kiosk]\nAddress=srv\n[Flags]\nFinland=1\n[Reader_Settings]\nType=1\n");
    const auto dialog = openDialog();
    // Reads the state as a Qt property, which works through a plain QWidget pointer.
    EXPECT_TRUE(control<QWidget>(dialog.get(), "rdoReaderTypeItem1")->property("checked").toBool());
    control<QWidget>(dialog.get(), "rdoReaderTypeItem0")->setProperty("checked", true);
    save(dialog.get());
    EXPECT_EQ(ini().readString("Reader_Settings", "Type", {}), "0");
    // Settings has keys of its own, so the type must not turn up there as well.
    EXPECT_FALSE(ini().valueExists("Settings", "Type"));
}

}
