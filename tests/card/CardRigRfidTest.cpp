#include "CardControlSupport.h"
#include "common/CardRig.h"

#include "card/CardStatus.h"
#include "card/RFIDCardControl.h"
#include "platform/MainForm.h"

#include <gtest/gtest.h>

using namespace kiosk;
using namespace kiosktest;

// The RFID controller and its thread against pcscd and an emulated
// contactless card in the second virtual reader; pairs as the main form
// receives them.
class CardRigRfid : public ::testing::Test
{
protected:
    CardRigRfid() { setMainForm(&main); }
    ~CardRigRfid() override
    {
        control.reset();
        setMainForm(nullptr);
    }

    void Start(bool present, const char *uid = "04A1B2C3")
    {
        rig = std::make_unique<CardRig>(CardRig::Options{{}, QByteArray::fromHex(uid), present, true});
        ASSERT_TRUE(rig->started());
        control = std::make_unique<RFIDCardControl>(RFIDCardControl::Setup{CardRig::rfidReaderName()});
    }

    bool WaitFor(const StatePair &pair)
    {
        return ProcessEventsUntil([&] { return main.pairs().contains(pair); }, 30000);
    }

    MessageRecorder main;
    // Declared first so that the controller goes before pcscd.
    std::unique_ptr<CardRig> rig;
    std::unique_ptr<RFIDCardControl> control;
};

TEST_F(CardRigRfid, EmptyReaderThenCardIsReadOnce)
{
    ASSERT_NO_FATAL_FAILURE(Start(false));
    ASSERT_TRUE(WaitFor({2, 0}));
    EXPECT_EQ(main.pairs(), (QList<StatePair>{{16, 0}, {3, 0}, {2, 0}}));
    rig->insert();
    ASSERT_TRUE(WaitFor({9, 0}));
    EXPECT_EQ(main.pairs().mid(3, 3), (QList<StatePair>{{1, 0}, {0, 0}, {9, 0}}));
    EXPECT_EQ(control->GetUid(), QStringLiteral("04A1B2C3"));
    EXPECT_EQ(rig->commands(), QStringList{QStringLiteral("FFCA000000")});
    // Taken away and presented again: read again, once.
    rig->remove();
    ASSERT_TRUE(ProcessEventsUntil([&] { return main.pairs().count({1, 0}) == 2; }, 30000));
    rig->insert();
    ASSERT_TRUE(ProcessEventsUntil([&] { return main.pairs().count({9, 0}) == 2; }, 30000));
    EXPECT_EQ(rig->commands().size(), 2);
}

TEST_F(CardRigRfid, CardOnTheReaderAtStartIsRead)
{
    ASSERT_NO_FATAL_FAILURE(Start(true));
    ASSERT_TRUE(WaitFor({9, 0}));
    QList<StatePair> pairs = main.pairs();
    // The emulated card can reach the virtual reader a moment after pcscd
    // lists it, so the first watch may still see it empty.
    if (pairs.size() > 2 && pairs[2] == StatePair(2, 0))
        pairs.remove(2);
    EXPECT_EQ(pairs, (QList<StatePair>{{16, 0}, {3, 0}, {1, 0}, {0, 0}, {9, 0}}));
}

TEST_F(CardRigRfid, UnreadableUidFailsTheRead)
{
    struct Case
    {
        const char *what;
        const char *uid;
        bool statusWord;
    };
    for (const Case c : {Case{"status word 63 00", "04A1B2C3", true}, Case{"10-byte UID", "00112233445566778899", false}}) {
        SCOPED_TRACE(c.what);
        main.received.clear();
        ASSERT_NO_FATAL_FAILURE(Start(false, c.uid));
        ASSERT_TRUE(WaitFor({2, 0}));
        if (c.statusWord)
            rig->fault({{"sw", "6300"}, {"prefix", "FFCA"}});
        rig->insert();
        ASSERT_TRUE(WaitFor({10, 0}));
        EXPECT_EQ(control->GetUid(), QString());
        control.reset();
        rig.reset();
    }
}
