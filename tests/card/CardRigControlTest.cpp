#include "CardControlSupport.h"
#include "CardImages.h"
#include "common/CardRig.h"

#include "card/CardStatus.h"

#include <gtest/gtest.h>
#include <vector>

using namespace kiosk;
using namespace kiosktest;

namespace {

QByteArray EmptyProgramCard()
{
    CardImage image;
    SetHeader(image, 0, CardLayout::kHeaderSize, 0);
    return Bytes(image);
}

}

// The controller and its thread against pcscd and the emulated card, pairs as
// the main form would receive them.
class CardRigControl : public ::testing::TestWithParam<bool>
{
protected:
    void Start(bool inserted)
    {
        rig = std::make_unique<CardRig>(CardRig::Options{EmptyProgramCard(), QByteArray::fromHex("0A1B2C3D4E5F6071"), inserted});
        ASSERT_TRUE(rig->started());
        control = std::make_unique<CardControl>(CardControl::Setup{CardRig::readerName()});
        new StateRecorder(*control, pairs);
    }

    bool WaitForPairs(qsizetype count)
    {
        return ProcessEventsUntil([&] { return pairs.size() >= count; }, 30000);
    }

    // Declared first so that the controller goes before pcscd.
    std::unique_ptr<CardRig> rig;
    std::unique_ptr<CardControl> control;
    QList<StatePair> pairs;
};

TEST_F(CardRigControl, EmptyReaderThenInsertedCardIsReadOnce)
{
    ASSERT_NO_FATAL_FAILURE(Start(false));
    ASSERT_TRUE(WaitForPairs(3));
    EXPECT_EQ(pairs, (QList<StatePair>{{16, 0}, {3, 0}, {1, 0}}));

    rig->insert();
    ASSERT_TRUE(WaitForPairs(5));
    EXPECT_EQ(pairs.mid(3), (QList<StatePair>{{5, 0}, {17, 0}}));
    // The card stays: no second read over the next three watches.
    const ReportWatch watches;
    ASSERT_TRUE(ProcessEventsUntil([&] { return watches.arrived >= 3; }, 30000));
    EXPECT_EQ(pairs.size(), 5);

    rig->remove();
    ASSERT_TRUE(WaitForPairs(6));
    rig->insert();
    ASSERT_TRUE(WaitForPairs(8));
    EXPECT_EQ(pairs.mid(5), (QList<StatePair>{{1, 0}, {5, 0}, {17, 0}}));
}

TEST_F(CardRigControl, CardPresentAtStartIsReadWithoutStateZero)
{
    ASSERT_NO_FATAL_FAILURE(Start(true));
    ASSERT_TRUE(ProcessEventsUntil([&] { return pairs.contains(StatePair(17, 0)); }, 30000));
    // The emulated card can reach the virtual reader a moment after pcscd
    // lists it, so the first watch may still see it empty.
    if (pairs.size() > 2 && pairs[2] == StatePair(1, 0))
        pairs.remove(2);
    EXPECT_EQ(pairs, (QList<StatePair>{{16, 0}, {3, 0}, {5, 0}, {17, 0}}));
    EXPECT_EQ(control->GetCommand(), 0);
}

TEST_F(CardRigControl, OversizedSelectReplyEndsInAFailedRead)
{
    ASSERT_NO_FATAL_FAILURE(Start(false));
    ASSERT_TRUE(WaitForPairs(3));
    // Every read's select of the serial file fails while the card stays,
    // however often the controller connects to the card again in between.
    rig->fault({{"oversized", true}, {"prefix", "80A4000002FF00"}, {"persistent", true}});
    rig->insert();
    ASSERT_TRUE(ProcessEventsUntil([&] { return pairs.contains(StatePair(10, 0)); }, 30000))
        << ::testing::PrintToString(std::vector<StatePair>(pairs.begin(), pairs.end()));
    EXPECT_LE(pairs.count(StatePair(5, 0)), 3);
    EXPECT_EQ(control->GetCommand(), 0);
}
