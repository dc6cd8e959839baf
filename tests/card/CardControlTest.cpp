#include "CardControlSupport.h"
#include "common/FakePcsc.h"

#include "card/Card.h"
#include "card/CardLog.h"
#include "card/CardStatus.h"
#include "card/MainFormNotify.h"
#include "platform/MainForm.h"
#include "platform/WindowMessage.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>
#include <mutex>
#include <optional>

using namespace kiosk;
using namespace kiosktest;
using namespace std::chrono_literals;

namespace {

const QString kReader = QStringLiteral("ACS CCID USB Reader 0");

// Sets a command from inside the notification, as a screen's handler does.
class CommandSetter : public CardOperationObserver
{
public:
    CommandSetter(CardControl &subject, std::uint8_t command)
        : m_command(command)
    {
        subject.Attach(this);
    }
    void Update(CardOperationControl &subject) override { subject.SetCommand(m_command); }

private:
    std::uint8_t m_command;
};

}

TEST(CardControlFollowUp, ByStateAndSubstate)
{
    const std::optional<std::uint8_t> none;
    for (int state = 0; state <= 17; ++state) {
        std::optional<std::uint8_t> expected = none;
        if (state == 7 || state == 8 || state == 10 || state >= 13)
            expected = CardCommand::kWatch;
        else if (state == 9)
            expected = CardCommand::kCleanUp;
        EXPECT_EQ(CardControl::FollowUpCommand(state, 0), expected) << "state " << state;
        for (int subState : {6, 7})
            EXPECT_EQ(CardControl::FollowUpCommand(state, subState), CardCommand::kConnect) << "state " << state;
        for (int subState : {1, 2, 3, 4, 5})
            EXPECT_EQ(CardControl::FollowUpCommand(state, subState), CardCommand::kWatch) << "state " << state;
    }
}

// The thread's first report stays queued while these tests feed states on the
// GUI thread themselves, so only their own states reach the controller.
class CardControlStates : public ::testing::Test
{
protected:
    CardControlStates()
    {
        pcsc.readers = {kReader};
        control.emplace(CardControl::Setup{kReader, [this] { return ctrlHeld; }, 1000ms});
        new StateRecorder(*control, pairs);
    }

    FakePcsc pcsc;
    bool ctrlHeld = false;
    QList<StatePair> pairs;
    std::optional<CardControl> control;
};

TEST_F(CardControlStates, RepeatedPairHasNoEffect)
{
    control->SetState(16, 0);
    control->SetCommand(CardCommand::kRead);
    control->SetState(16, 0);
    EXPECT_EQ(pairs, (QList<StatePair>{{16, 0}}));
    EXPECT_EQ(control->GetCommand(), CardCommand::kRead);
}

TEST_F(CardControlStates, CardInIdleReaderIsReadSilently)
{
    for (int idle : {CardState::kNoCard, CardState::kNotKnown}) {
        control->SetState(idle, 0);
        pairs.clear();
        control->SetState(CardState::kCardInReader, 0);
        EXPECT_TRUE(pairs.isEmpty()) << "after " << idle;
        EXPECT_EQ(control->GetCommand(), CardCommand::kRead) << "after " << idle;
        control->SetState(CardState::kReadingHeader, 0);
        control->SetState(CardState::kCardIsRead, 0);
    }
}

TEST_F(CardControlStates, CardIsReportedNotReadWithCtrlOrAfterARead)
{
    ctrlHeld = true;
    control->SetState(CardState::kNoCard, 0);
    control->SetState(CardState::kCardInReader, 0);
    ctrlHeld = false;
    control->SetState(CardState::kCardIsRead, 0);
    control->SetState(CardState::kCardInReader, 0);
    EXPECT_EQ(pairs, (QList<StatePair>{{1, 0}, {0, 0}, {17, 0}, {0, 0}}));
    EXPECT_EQ(control->GetCommand(), CardCommand::kWatch);
    // A removal re-arms the silent read.
    control->SetState(CardState::kNoCard, 0);
    control->SetState(CardState::kCardInReader, 0);
    EXPECT_EQ(pairs.last(), StatePair(1, 0));
    EXPECT_EQ(control->GetCommand(), CardCommand::kRead);
}

TEST_F(CardControlStates, FollowUpReplacesAHandlersCommand)
{
    new CommandSetter(*control, CardCommand::kRead);
    control->SetState(CardState::kCardIsRead, 0);
    EXPECT_EQ(control->GetCommand(), CardCommand::kWatch);
    // Without a follow-up the handler's command stands.
    control->SetState(CardState::kNoCard, 0);
    EXPECT_EQ(control->GetCommand(), CardCommand::kRead);
}

// A write asked for while a read is asked for or under way (a tap on the home
// screen, or a screen's handler of the read's own report) goes after the
// read, whatever its outcome, instead of being replaced by it.
TEST_F(CardControlStates, WriteAskedForDuringAReadFollowsItsOutcome)
{
    for (int outcome : {CardState::kCardIsRead, CardState::kReadFailed}) {
        SCOPED_TRACE(outcome);
        control->SetState(CardState::kNoCard, 0);
        control->SetState(CardState::kCardInReader, 0);
        control->WriteCard(CardImage());
        EXPECT_EQ(control->GetCommand(), CardCommand::kRead);
        control->SetState(CardState::kReadingHeader, 0);
        control->SetState(outcome, 0);
        EXPECT_EQ(control->GetCommand(), CardCommand::kWrite);
        control->SetState(CardState::kWriting, 0);
        control->SetState(CardState::kWritten, 0);
        EXPECT_EQ(control->GetCommand(), CardCommand::kWatch);
    }

    struct Writer : CardOperationObserver
    {
        explicit Writer(CardControl &subject) : subject(subject) { subject.Attach(this); }
        void Update(CardOperationControl &) override
        {
            if (subject.GetState() == CardState::kCardIsRead)
                subject.WriteCard(CardImage());
        }
        CardControl &subject;
    };
    new Writer(*control);
    control->SetState(CardState::kNoCard, 0);
    control->SetState(CardState::kCardInReader, 0);
    control->SetState(CardState::kReadingHeader, 0);
    control->SetState(CardState::kCardIsRead, 0);
    EXPECT_EQ(control->GetCommand(), CardCommand::kWrite);
}

// A card reported in the reader was not read: it may have come in unseen in
// place of the card a waiting write was meant for. The write is dropped and
// told as failed before the new card, whether that is read silently (an idle
// reader) or reported, and whether the write waited for a read or not.
TEST_F(CardControlStates, AWriteWaitingWhenAnUnreadCardComesInFails)
{
    const struct
    {
        const char *name;
        int before;
        bool readAskedFor;
        QList<StatePair> told;
        std::uint8_t command;
    } cases[] = {
        {"after a read", CardState::kCardIsRead, false, {{8, 0}, {0, 0}}, CardCommand::kWatch},
        {"behind a read asked for", CardState::kCardIsRead, true, {{8, 0}, {0, 0}}, CardCommand::kRead},
        {"into an idle reader", CardState::kNoCard, false, {{8, 0}}, CardCommand::kRead},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        control->SetState(CardState::kNotResponding, 0);
        control->SetState(c.before, 0);
        if (c.readAskedFor)
            control->SetCommand(CardCommand::kRead);
        control->WriteCard(CardImage());
        pairs.clear();
        control->SetState(CardState::kCardInReader, 0);
        EXPECT_EQ(pairs, c.told);
        EXPECT_EQ(control->GetCommand(), c.command);
        EXPECT_FALSE(control->TakeImageToWrite().has_value());
        // Nor does the write come back once the new card is read.
        control->SetState(CardState::kReadingHeader, 0);
        control->SetState(CardState::kCardIsRead, 0);
        EXPECT_EQ(control->GetCommand(), CardCommand::kWatch);
    }
}

TEST_F(CardControlStates, ObserversAreToldInAttachOrderAndDeletedWithTheController)
{
    QList<int> order;
    struct Probe : CardOperationObserver
    {
        Probe(CardControl &subject, QList<int> &order, int id, int &deleted)
            : order(order), id(id), deleted(deleted) { subject.Attach(this); }
        ~Probe() override { ++deleted; }
        void Update(CardOperationControl &) override { order.append(id); }
        QList<int> &order;
        int id;
        int &deleted;
    };
    int deleted = 0;
    for (int id : {3, 1, 2})
        new Probe(*control, order, id, deleted);
    control->SetState(CardState::kNoCard, 0);
    EXPECT_EQ(order, (QList<int>{3, 1, 2}));
    control.reset();
    EXPECT_EQ(deleted, 3);
}

TEST(CardControlThread, StartsWithAnEmptyReader)
{
    FakePcsc pcsc;
    pcsc.readers = {kReader};
    pcsc.statusChanges.push_back({SCARD_S_SUCCESS, SCARD_STATE_CHANGED | SCARD_STATE_EMPTY});
    pcsc.idleWatch = 20ms;
    QList<StatePair> pairs;
    {
        CardControl control({kReader});
        new StateRecorder(control, pairs);
        ASSERT_TRUE(ProcessEventsUntil([&] { return pairs.size() >= 3; }));
        EXPECT_EQ(control.GetCommand(), CardCommand::kWatch);
    }
    EXPECT_EQ(pairs, (QList<StatePair>{{16, 0}, {3, 0}, {1, 0}}));
    EXPECT_EQ(pcsc.openContexts(), 0);
}

TEST(CardControlThread, WithoutAReaderRetriesAfterTheWait)
{
    FakePcsc pcsc;
    QList<StatePair> pairs;
    QElapsedTimer clock;
    clock.start();
    {
        CardControl control({kReader, {}, 50ms});
        new StateRecorder(control, pairs);
        ASSERT_TRUE(ProcessEventsUntil([&] { return pairs.size() >= 6; }));
    }
    EXPECT_EQ(pairs.mid(0, 6), (QList<StatePair>{{16, 0}, {3, 6}, {16, 6}, {3, 6}, {16, 6}, {3, 6}}));
    EXPECT_GE(clock.elapsed(), 100);
    EXPECT_EQ(pcsc.openContexts(), 0);
}

// Destroyed while its thread watches the reader or waits for the GUI thread
// to take a report, the controller ends with the watch under way: its thread
// begins no other, and does not wait for a report the GUI thread, busy with
// the destruction, cannot take.
TEST(CardControlThread, DestroyedDuringAWatchOrAReportEndsPromptly)
{
    struct Case
    {
        const char *what;
        bool runReports; // the GUI thread runs the reports, so the thread reaches its watch
    };
    for (const Case c : {Case{"watching", true}, Case{"reporting", false}}) {
        FakePcsc pcsc;
        pcsc.readers = {kReader};
        pcsc.idleWatch = 1000ms;
        QList<StatePair> pairs;
        auto control = std::make_unique<CardControl>(CardControl::Setup{kReader});
        new StateRecorder(*control, pairs);
        if (c.runReports) {
            ASSERT_TRUE(ProcessEventsUntil([&] { return pairs.size() >= 2 && pcsc.watching; })) << c.what;
        } else {
            const ReportWatch swallowed(ReportWatch::kSwallow);
            ASSERT_TRUE(ProcessEventsUntil([&] { return swallowed.arrived > 0; })) << c.what;
        }
        // From here the GUI thread takes no report, so a thread that heeds the
        // destruction begins no watch after the one it is in.
        const int watchesBegun = pcsc.watchesBegun;
        control.reset();
        EXPECT_EQ(pcsc.watchesBegun, watchesBegun) << c.what;
        EXPECT_EQ(pcsc.openContexts(), 0) << c.what;
        // A report still queued is dropped with the thread.
        const qsizetype seen = pairs.size();
        QCoreApplication::processEvents();
        EXPECT_EQ(pairs.size(), seen) << c.what;
    }
}

TEST_F(CardControlStates, CardLogCommandsAfterNumberAndHeader)
{
    struct Case
    {
        int state;
        int subState;
        int cardType;
        int command; // 6: left as it was
    };
    const Case cases[] = {
        {CardState::kNumberRead, 0, 0, CardCommand::kWatch},
        {CardState::kHeaderRead, 0, 3, CardCommand::kWatch},
        {CardState::kHeaderRead, 0, 0xFF, CardCommand::kWatch},
        {CardState::kHeaderRead, 0, 0, CardCommand::kReportStatus},
        {CardState::kHeaderRead, 0, 1, CardCommand::kReportStatus},
        {CardState::kHeaderRead, 3, 3, 6},
        {CardState::kNumberRead, 6, 0, 6},
        {CardState::kCardIsRead, 0, 0, 6},
    };
    auto *log = new CardLog(*control);
    for (const Case &c : cases) {
        gCardImage.bytes[CardHeader::kCardType] = std::uint8_t(c.cardType);
        control->SetState(c.state, c.subState);
        control->SetCommand(6);
        log->Update(*control);
        EXPECT_EQ(control->GetCommand(), c.command) << c.state << "/" << c.subState << " type " << c.cardType;
    }
    gCardImage.Clear();
}

TEST_F(CardControlStates, MainFormGetsEachStateSignExtended)
{
    new MainFormNotify(*control);
    control->SetState(CardState::kNoCard, 0); // no main form: nothing sent
    MessageRecorder form;
    setMainForm(&form);
    control->SetState(CardState::kWriting, 0);
    control->SetState(-1, -2);
    setMainForm(nullptr);
    EXPECT_EQ(form.received, (QList<MessageRecorder::Message>{{WM_KIOSK_CARD, {4, 0}}, {WM_KIOSK_CARD, {-1, -2}}}));
}

// The observers of "Card Is Read" see the card of that read, and a later read
// that fails or a state with a substate leaves it as it was.
TEST_F(CardControlStates, CardIsReadKeepsASnapshotOfThatCard)
{
    ReadCardSnapshot seen;
    struct Probe : CardOperationObserver
    {
        Probe(CardControl &subject, ReadCardSnapshot &seen) : subject(subject), seen(seen) { subject.Attach(this); }
        void Update(CardOperationControl &) override { seen = subject.LastRead(); }
        CardControl &subject;
        ReadCardSnapshot &seen;
    };
    new Probe(*control, seen);
    auto fillCard = [](const QString &serial, const QByteArray &image) {
        std::lock_guard lock(gMutex);
        gCard.Reset();
        gCard.cardType = 0;
        gCard.cardSerial = serial;
        gCard.memberId = QStringLiteral("42");
        gCard.exerciseCount = 3;
        gCard.performedCount = 2;
        gCard.readImage = image;
        gCard.outboxEntry = QStringLiteral("entry-") + serial;
    };
    fillCard(QStringLiteral("0A1B2C3D4E5F6071"), QByteArray(300, '\x07'));
    control->SetState(CardState::kCardIsRead, 0);
    EXPECT_EQ(seen.serial, QStringLiteral("0A1B2C3D4E5F6071"));
    EXPECT_EQ(seen.kind, 0);
    EXPECT_EQ(seen.memberIdText, QStringLiteral("42"));
    EXPECT_EQ(seen.exerciseCount, 3);
    EXPECT_EQ(seen.performedCount, 2);
    EXPECT_EQ(seen.usedLength, 300);
    EXPECT_EQ(seen.image, QByteArray(300, '\x07'));
    EXPECT_EQ(seen.outboxEntry, QStringLiteral("entry-0A1B2C3D4E5F6071"));

    fillCard(QStringLiteral("1111111111111111"), QByteArray(61, '\x01'));
    control->SetState(CardState::kReadFailed, 0);
    control->SetState(CardState::kCardIsRead, 3);
    EXPECT_EQ(control->LastRead().serial, QStringLiteral("0A1B2C3D4E5F6071"));
    control->SetState(CardState::kCardIsRead, 0);
    EXPECT_EQ(control->LastRead().serial, QStringLiteral("1111111111111111"));
    EXPECT_EQ(control->LastRead().usedLength, 61);
    std::lock_guard lock(gMutex);
    gCard.Reset();
}
