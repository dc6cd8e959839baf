/*
 * Runs WriteProgramToCard against a stub reader and checks what reaches it, what the member is
 * told and what is left on disk. A program is turned into XML, saved as card.xml when
 * gWriteCardXML is set, parsed into a card image and handed to the reader; a refusal at one of
 * these steps shows a notice and the reader gets nothing. The fixture supplies temporary folders,
 * a fixed clock and a notice recorder. Settings and card state are globals, so they are shared
 * with the code under test.
 */
#include "CardPrograms.h"
#include "common/FailingWrites.h"
#include "common/KioskFolders.h"
#include "common/NoticeRecorder.h"
#include "common/ScopedFixedNow.h"

#include "card/Card.h"
#include "card/CardImages.h"
#include "card/CardReadKeeping.h"
#include "card/CardResultOutbox.h"
#include "card/CardXmlParser.h"
#include "card/publicCardOperations.h"
#include "platform/IniFile.h"
#include "platform/TextCtrl.h"
#include "settings/Globals.h"
#include "settings/KioskLog.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace kiosk;
using namespace cardtest;

namespace {

// The contact reader as the writer sees it: a substate, and the images it
// was told to write.
class ReaderStub : public CardWriteTarget
{
public:
    // Substate 6 stands for a missing reader and stops a write; the tests also try 0, 1, 5 and 7,
    // which let it through.
    int GetSubState() const override { return subState; }
    void WriteCard(const CardImage &image) override { written.push_back(image); }

    int subState = 0;
    std::vector<CardImage> written;
};

QByteArray ImageBytes(const CardImage &image)
{
    // Takes the whole image and not just its used length, so stray bytes behind the program also
    // fail a comparison.
    return QByteArray(reinterpret_cast<const char *>(image.bytes.data()), CardLayout::kImageSize);
}

}

class CardWrite : public testing::Test
{
protected:
    CardWrite()
    {
        // The folder has to exist before a write, because card.xml is saved in it. The English
        // texts are loaded so that notices can be compared word for word.
        QDir().mkpath(folders.settingsFolder());
        gSettingsFolder = folders.settingsFolder();
        gWeightUnit = QStringLiteral("kg");
        TextCtrl::LoadTranslationFile(TextCtrl::GetTranslationText(),
                                      folders.programFolder() + QStringLiteral("/Languages/English.xml"));
        AddLegPress(program);
    }

    void Write(int cardType = 2) { publicCardOperations::GetInstance().WriteProgramToCard(*member, program, cardType, reader); }
    QString CardXmlPath() const { return folders.settingsFolder() + QStringLiteral("/card.xml"); }
    QByteArray Read(const QString &path) const
    {
        // A file that cannot be opened gives an empty array, just like an empty file, so a test
        // for a missing file asks QFile::exists.
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    kiosktest::KioskFolders folders;
    kiosktest::NoticeRecorder notice;
    // Fixes the day that a write puts into the card header.
    kiosktest::ScopedFixedNow now{kiosktest::LocalAt(2026, 12, 14, 10, 30)};
    ReaderStub reader;
    std::unique_ptr<webPerson> member = Member();
    webTrProg program;
};

TEST_F(CardWrite, NoReaderRefusesBeforeAnyXml)
{
    // With saving switched on and a name long enough to be cut, a refusal that came too late would
    // show in the file or in the member record.
    gWriteCardXML = true;
    folders.writeFile(CardXmlPath(), "earlier");
    member->SetWelcomeName("Abcdefghijklmnopqrst");
    reader.subState = 6;

    Write();

    EXPECT_EQ(notice.modal, QStringList{"No card reader is connected, so your training program could not be "
                                        "written. Please ask the staff for help."});
    EXPECT_TRUE(reader.written.empty());
    EXPECT_EQ(Read(CardXmlPath()), "earlier");
    EXPECT_EQ(member->GetWelcomeName(), "Abcdefghijklmnopqrst");
}

// The card holds results the kiosk could not store: a program written over
// them would destroy the only copy. The member reads that they stay on the
// card and that the staff can help, not to insert the card again.
TEST_F(CardWrite, ACardWithUnstoredResultsIsNotWritten)
{
    gCard.resultsUnstored = true;
    Write();
    // Put back before the checks, as gCard is global and outlives this test.
    gCard.resultsUnstored = false;
    EXPECT_EQ(notice.modal, QStringList{"The results on your card could not be saved, so they stay on the card and no "
                                        "new training program is written to it. Please ask the staff for help."});
    EXPECT_TRUE(reader.written.empty());
}

// A read the outbox could not store (a full disk) raises the flag itself:
// the next write is refused until a read of the card is kept.
TEST_F(CardWrite, AReadThatCouldNotBeStoredRefusesWritesUntilOneIsKept)
{
    QTemporaryDir outboxFolder;
    // The outbox writes through this object, so changing disk.full later makes the same outbox
    // succeed.
    kiosktest::FailingWrites disk{.full = true};
    CardResultOutbox outbox(outboxFolder.path(), disk.Writer());
    const CardImage card = kiosktest::ProgramCard(0);
    const QByteArray read = kiosktest::Bytes(card).left(card.UsedLength());
    // A failed store has to do two things: return false and leave the mark in gCard that makes the
    // following write refuse.
    EXPECT_FALSE(KeepCardRead(outbox, read, QStringLiteral("0A1B2C3D4E5F6071"), QStringLiteral("42")));
    Write();
    EXPECT_EQ(notice.modal, QStringList{TextCtrl::Text(QStringLiteral("ErrorFrm"), QStringLiteral("_RESULTS_STAY_ON_CARD"))});
    EXPECT_TRUE(reader.written.empty());

    disk.full = false;
    notice.modal.clear();
    // Keeping the same read successfully lifts the refusal without any other reset.
    EXPECT_TRUE(KeepCardRead(outbox, read, QStringLiteral("0A1B2C3D4E5F6071"), QStringLiteral("42")));
    Write();
    EXPECT_TRUE(notice.modal.isEmpty()) << notice.modal.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(reader.written.size(), 1u);
    // Leaves no card state behind in the global for the tests that follow.
    gCard.Reset();
}

TEST_F(CardWrite, EveryOtherReaderStateWritesTheParsedImage)
{
    for (int subState : {0, 1, 5, 7}) {
        reader.written.clear();
        reader.subState = subState;
        Write(3);
        ASSERT_EQ(reader.written.size(), 1u) << subState;
        const CardImage &image = reader.written.front();
        EXPECT_EQ(ImageBytes(image), ImageBytes(ParsedCardImage()));
        // Type 3 was passed to the write, yet the image carries type 1.
        EXPECT_EQ(image.CardType(), 1);
        EXPECT_EQ(image.ExerciseCount(), 1);
        // The day of the write, from the kiosk's clock.
        EXPECT_EQ(image.Get(CardHeader::kBirthDay, 1), 14u);
        EXPECT_EQ(image.Get(CardHeader::kBirthYear, 2), 2026u);
    }
    EXPECT_TRUE(notice.modal.isEmpty());
    // gWriteCardXML is not set in this test, so the write has to work without leaving a file.
    EXPECT_FALSE(QFile::exists(CardXmlPath()));
}

TEST_F(CardWrite, LongWelcomeNameIsCutInTheMemberRecordToo)
{
    member->SetWelcomeName("Abcdefghijklmnopqrst");
    Write();
    // Twenty letters are cut to fifteen, and the caller's own member object is changed, not just
    // the text on the card.
    EXPECT_EQ(member->GetWelcomeName(), "Abcdefghijklmno");
    ASSERT_EQ(reader.written.size(), 1u);
}

TEST_F(CardWrite, RefusalsAreShownAndNothingIsWritten)
{
    // This kind of activity does not go onto a card, so the XML counts zero exercises and the
    // parser rejects it.
    webTrProg noCardKinds;
    AddActivity(noCardKinds, 18, "Isometric");
    publicCardOperations::GetInstance().WriteProgramToCard(*member, noCardKinds, 2, reader);

    webTrProg withoutSettings;
    // The last argument leaves the settings out. This is noticed while the XML is being built,
    // hence a message that names the exercise and no parse error.
    AddActivity(withoutSettings, 1, "Leg press", {}, false);
    publicCardOperations::GetInstance().WriteProgramToCard(*member, withoutSettings, 2, reader);

    EXPECT_EQ(notice.modal, (QStringList{"Parse error at line 1:\nError parsing xml: wrong NumberOfExercises element!",
                                         "Exercise Leg press has no settings!"}));
    EXPECT_TRUE(reader.written.empty());
}

TEST_F(CardWrite, CardXmlIsKeptPrivatelyEvenWhenRefused)
{
    gWriteCardXML = true;
    Write();
    ASSERT_EQ(reader.written.size(), 1u);
    const QByteArray written = Read(CardXmlPath());
    EXPECT_TRUE(written.startsWith("<?xml version='1.0'?><VekSmartCard ver='1.17'>"));
    EXPECT_TRUE(written.endsWith("</VekSmartCard>\r\n"));
    // The one line break is the closing one, so the whole document stands on a single line.
    EXPECT_EQ(written.count('\n'), 1);
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(CardXmlPath()).constData(), &info), 0);
    // The mask removes the file type bits; what remains must allow reading and writing to the
    // owner alone.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    webTrProg noCardKinds;
    AddActivity(noCardKinds, 10, "Platform");
    publicCardOperations::GetInstance().WriteProgramToCard(*member, noCardKinds, 2, reader);
    // The file already holds the refused program with its zero exercises, which shows that saving
    // comes before parsing. The reader's count stays at the one earlier write.
    EXPECT_TRUE(Read(CardXmlPath()).contains("<NumberOfExercises>0</NumberOfExercises>"));
    EXPECT_EQ(reader.written.size(), 1u);
}

TEST_F(CardWrite, CardXmlThatCannotBeSavedStopsTheWrite)
{
    gWriteCardXML = true;
    Write();
    const QByteArray before = ImageBytes(ParsedCardImage());
    // The file from the first write has to go first, as a folder cannot be created under a name
    // that is taken.
    QFile::remove(CardXmlPath());
    // A folder in the file's place fails the save whoever runs the test.
    ASSERT_TRUE(QDir().mkpath(CardXmlPath()));
    // A different id keeps a second parse from simply repeating the first image, which would hide
    // it from the last check.
    member->SetId(999);

    Write();

    ASSERT_EQ(notice.modal.size(), 1);
    EXPECT_TRUE(notice.modal.front().startsWith("Cannot write " + CardXmlPath())) << notice.modal.front().toStdString();
    EXPECT_EQ(reader.written.size(), 1u);
    // The parsed image is still the first one, so a failed save ends the write before the parser
    // runs.
    EXPECT_EQ(ImageBytes(ParsedCardImage()), before);
}

TEST_F(CardWrite, LogNamesTheStepsNeverTheCard)
{
    kiosk::SetLogFolder(gSettingsFolder);
    Write();
    // A program without activities fails in the parser, which accounts for the single failure line
    // beside two calls.
    webTrProg noCardKinds;
    publicCardOperations::GetInstance().WriteProgramToCard(*member, noCardKinds, 2, reader);

    const QByteArray log = Read(folders.settingsFolder() + QStringLiteral("/Kiosk.log"));
    EXPECT_EQ(log.count(" WriteToXML called. --> \r\n"), 2);
    EXPECT_EQ(log.count(" WriteToXML failed. --> \r\n"), 1);
    // The member's name and the root element of the XML stand for the card's contents, none of
    // which may reach the log.
    EXPECT_FALSE(log.contains("Anna"));
    EXPECT_FALSE(log.contains("VekSmartCard"));
}
