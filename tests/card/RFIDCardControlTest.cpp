/*
 * Tests RFIDCardControl at three levels: the follow-up rule by itself, states fed in by hand, and
 * the control's own thread working on a scripted FakePcsc. State and substate pairs reach the main
 * form as WM_KIOSK_RFID messages, and MessageRecorder keeps them for comparison. The fake and the
 * main form must exist before the control is created and outlive it. The thread tests queue the
 * reader's events before Start and then process events until enough pairs have arrived.
 */
#include "CardControlSupport.h"
#include "common/FakePcsc.h"

#include "card/CardStatus.h"
#include "card/RFIDCardControl.h"
#include "platform/MainForm.h"

#include <gtest/gtest.h>
#include <optional>

using namespace kiosk;
using namespace kiosktest;
using namespace std::chrono_literals;

namespace {

const QString kRfid = QStringLiteral("Contactless Reader 01 00");
const DWORD kPresent = SCARD_STATE_CHANGED | SCARD_STATE_PRESENT;
const DWORD kEmpty = SCARD_STATE_CHANGED | SCARD_STATE_EMPTY;

// The main form for the test's lifetime.
struct ScopedMainForm
{
    ScopedMainForm() { setMainForm(&form); }
    // The pointer is cleared before the form goes, since a destructor's body runs ahead of its
    // members' destructors.
    ~ScopedMainForm() { setMainForm(nullptr); }
    MessageRecorder form;
};

}

TEST(RFIDCardControlFollowUp, ByStateAndSubstate)
{
    for (int state = 0; state <= 17; ++state) {
        // With substate 0, these three states lead back to watching and the others ask for
        // nothing.
        const bool done = state == 9 || state == 10 || state == 16;
        EXPECT_EQ(RFIDCardControl::FollowUpCommand(state, 0),
                  done ? std::optional<std::uint8_t>(RfidCommand::kWatch) : std::nullopt)
            << "state " << state;
        // These substates outweigh the state: state 9 with substate 6 asks for kOpen, though state
        // 9 with substate 0 asks for kWatch.
        for (int subState : {6, 7})
            EXPECT_EQ(RFIDCardControl::FollowUpCommand(state, subState), RfidCommand::kOpen) << "state " << state;
        EXPECT_EQ(RFIDCardControl::FollowUpCommand(state, 1), RfidCommand::kWatch) << "state " << state;
    }
}

// The thread's first report stays queued while these tests feed states on the
// GUI thread themselves.
class RFIDCardControlStates : public ::testing::Test
{
protected:
    RFIDCardControlStates()
    {
        pcsc.readers = {kRfid};
        // The callback reads ctrlHeld when it is called, so a test can change the flag after the
        // control is made.
        control.emplace(RFIDCardControl::Setup{kRfid, [this] { return ctrlHeld; }, 1000ms});
    }

    FakePcsc pcsc;
    ScopedMainForm main;
    bool ctrlHeld = false;
    // Declared last so that it is destroyed first, while the fake, the form and the flag it refers
    // to are still there.
    std::optional<RFIDCardControl> control;
};

TEST_F(RFIDCardControlStates, MainFormHearsEachChangeBeforeItIsStored)
{
    QList<int> storedAtMessage;
    // GetState inside the handler still gives the old state: 3 when 1 is announced, 1 when 0 is,
    // and 0 when -1 is. The repeated kNoCard sends nothing, so four calls make three messages. A
    // handler can thus compare the old state with the new one.
    main.form.onMessage = [&] { storedAtMessage << control->GetState(); };
    control->SetState(CardState::kNoCard, 0);
    control->SetState(CardState::kNoCard, 0);
    control->SetState(CardState::kCardInReader, 0);
    control->SetState(-1, -2);
    EXPECT_EQ(main.form.received, (QList<MessageRecorder::Message>{
                                      {WM_KIOSK_RFID, {1, 0}}, {WM_KIOSK_RFID, {0, 0}}, {WM_KIOSK_RFID, {-1, -2}}}));
    EXPECT_EQ(storedAtMessage, (QList<int>{3, 1, 0}));
}

TEST_F(RFIDCardControlStates, ArrivalAfterRemovalIsReadUnlessCtrlIsHeld)
{
    struct Case
    {
        int before;
        bool ctrl;
        int command;
    };
    // Reading starts just on the step from kNoCard to kCardInReader without Ctrl. Coming from
    // kNumberRead it does not, so a card that was just read and stays in place is not read again.
    const Case cases[] = {
        {CardState::kNoCard, false, RfidCommand::kReadUid},
        {CardState::kNoCard, true, RfidCommand::kWatch},
        {CardState::kNotKnown, false, RfidCommand::kWatch},
        {CardState::kNumberRead, false, RfidCommand::kWatch},
    };
    for (const Case &c : cases) {
        control->SetState(c.before, 0);
        // Set again after the earlier state, which may have set a command of its own, so that what
        // is checked below comes from the arrival.
        control->SetCommand(RfidCommand::kWatch);
        ctrlHeld = c.ctrl;
        control->SetState(CardState::kCardInReader, 0);
        EXPECT_EQ(control->GetCommand(), c.command) << "after " << c.before << (c.ctrl ? " with Ctrl" : "");
        control->SetState(CardState::kNotResponding, 0);
    }
}

TEST_F(RFIDCardControlStates, FollowUpReplacesAHandlersCommand)
{
    // The handler runs inside SetState, and the follow-up is set after it. In the opposite order
    // kReadUid would remain and the control would read when it should watch.
    main.form.onMessage = [&] { control->SetCommand(RfidCommand::kReadUid); };
    for (int state : {CardState::kNumberRead, CardState::kReadFailed, CardState::kInitializing}) {
        control->SetState(state, 0);
        EXPECT_EQ(control->GetCommand(), RfidCommand::kWatch) << "state " << state;
    }
}

// The whole loop on a scripted reader: the pairs as the main form receives them.
class RFIDCardControlThread : public ::testing::Test
{
protected:
    RFIDCardControlThread()
    {
        // The contact reader comes first in the list, so the control has to find its own by name.
        pcsc.readers = {QStringLiteral("Contact Reader 00 00"), kRfid};
        pcsc.idleWatch = 10ms;
    }

    void Start(std::chrono::milliseconds reconnectWait = 1000ms)
    {
        control.emplace(RFIDCardControl::Setup{kRfid, [this] { return ctrlHeld; }, reconnectWait});
    }

    bool WaitForPairs(qsizetype count)
    {
        // Messages are delivered while events are processed, and more than the awaited number may
        // have come by the time this returns.
        return ProcessEventsUntil([&] { return main.form.received.size() >= count; });
    }

    FakePcsc pcsc;
    ScopedMainForm main;
    bool ctrlHeld = false;
    std::optional<RFIDCardControl> control;
};

TEST_F(RFIDCardControlThread, CardIsReadOnArrivalAndOnlyThen)
{
    int reads = 0;
    pcsc.card = [&](const QByteArray &) {
        // The first read gets an error status word and the second a UID followed by 9000; the
        // counter also shows whether a card that merely stays is read again.
        return QByteArray::fromHex(++reads == 1 ? "6300" : "04A1B2C39000");
    };
    // Empty at start; a card whose read fails stays a while and goes; it comes
    // again and is read, stays, goes.
    for (DWORD state : {kEmpty, kPresent, DWORD(SCARD_STATE_PRESENT), kEmpty, kPresent,
                        DWORD(SCARD_STATE_PRESENT), kEmpty})
        pcsc.statusChanges.push_back({SCARD_S_SUCCESS, state});
    QStringList uidAtMessage;
    main.form.onMessage = [&] { uidAtMessage << control->GetUid(); };
    Start();
    ASSERT_TRUE(WaitForPairs(10));
    // The first look, at an empty reader, gives state 2. The first arrival gives 1 and then 0, and
    // its failed read 10. The removal gives 1, so the second arrival adds just 0, as an unchanged
    // state is not sent again; then come 9 for the UID and 1 for the last removal.
    EXPECT_EQ(main.form.pairs(), (QList<StatePair>{{16, 0}, {3, 0}, {2, 0}, {1, 0}, {0, 0}, {10, 0},
                                                   {1, 0}, {0, 0}, {9, 0}, {1, 0}}));
    EXPECT_EQ(uidAtMessage.at(5), QString());
    // Message 8 is the {9, 0} pair: the UID must be stored before the state is announced, because
    // handlers fetch it at that moment.
    EXPECT_EQ(uidAtMessage.at(8), QStringLiteral("04A1B2C3"));
    EXPECT_EQ(reads, 2);
    EXPECT_EQ(pcsc.connectedReader, kRfid);
}

TEST_F(RFIDCardControlThread, CardPresentedWithCtrlHeldIsNotRead)
{
    // Set before the thread starts, so the first arrival already sees the key held.
    ctrlHeld = true;
    for (DWORD state : {kPresent, kEmpty})
        pcsc.statusChanges.push_back({SCARD_S_SUCCESS, state});
    pcsc.card = [](const QByteArray &) { return QByteArray::fromHex("04A1B2C39000"); };
    Start();
    ASSERT_TRUE(WaitForPairs(5));
    EXPECT_EQ(main.form.pairs(), (QList<StatePair>{{16, 0}, {3, 0}, {1, 0}, {0, 0}, {1, 0}}));
    EXPECT_TRUE(pcsc.commands.isEmpty());
}

TEST_F(RFIDCardControlThread, MissingReaderIsOpenedAgainAfterEachWait)
{
    pcsc.readers = {QStringLiteral("Contact Reader 00 00")};
    Start(20ms);
    ASSERT_TRUE(WaitForPairs(6));
    // Substate 6 calls for another opening, and it stays in the {16, 6} pair until an opening
    // succeeds. The loop goes on by itself, so just the first six pairs are compared.
    EXPECT_EQ(main.form.pairs().mid(0, 6), (QList<StatePair>{{16, 0}, {3, 6}, {16, 6}, {3, 6}, {16, 6}, {3, 6}}));
}

TEST_F(RFIDCardControlThread, UnpluggedReaderIsReopened)
{
    for (DWORD state : {kEmpty, DWORD(SCARD_STATE_CHANGED | SCARD_STATE_UNAVAILABLE)})
        pcsc.statusChanges.push_back({SCARD_S_SUCCESS, state});
    Start(20ms);
    ASSERT_TRUE(WaitForPairs(8));
    // Unplugging keeps state 2 and changes the substate to 6, which is what triggers the
    // reopening.
    EXPECT_EQ(main.form.pairs(),
              (QList<StatePair>{{16, 0}, {3, 0}, {2, 0}, {2, 6}, {16, 6}, {3, 0}, {16, 0}, {3, 0}}));
    // The control is destroyed here, ahead of the fixture, so that its contexts can be counted
    // while the fake is still there.
    control.reset();
    EXPECT_EQ(pcsc.openContexts(), 0);
}
