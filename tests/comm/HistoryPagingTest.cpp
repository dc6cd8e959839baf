#include "comm/HistoryPaging.h"

#include <gtest/gtest.h>

using kiosk::HistoryPaging;

namespace {

// Each history takes only the page it awaits: a page of an earlier history,
// come before or after the new one's, or one never heard of (the frame
// dropped it), holds up nothing.
TEST(HistoryPaging, TakesOnlyThePageItsHistoryAwaits)
{
    HistoryPaging paging;
    paging.Restart(42);
    ASSERT_TRUE(paging.Ask("p1"));
    paging.Awaits(1);
    paging.Restart(43); // page 1 is still on its way, and may never come
    ASSERT_TRUE(paging.Ask("p1"));
    paging.Awaits(2);
    EXPECT_FALSE(paging.Arrived(1));
    EXPECT_TRUE(paging.Arrived(2));
    EXPECT_FALSE(paging.Arrived(2)) << "a page is taken once";
    EXPECT_EQ(paging.MemberId(), 43);

    paging.Restart(44);
    ASSERT_TRUE(paging.Ask("p1"));
    paging.Awaits(3);
    EXPECT_TRUE(paging.Arrived(3)) << "no page dropped earlier is counted against this one";
    EXPECT_FALSE(paging.Arrived(0)) << "a page of no number is nobody's";
}

// A stopped history awaits nothing, and its page being read stops.
TEST(HistoryPaging, AStoppedHistoryTakesNoPage)
{
    HistoryPaging paging;
    paging.Restart(42);
    ASSERT_TRUE(paging.Ask("p1"));
    paging.Awaits(7);
    const int reading = paging.Generation();
    paging.Stop();
    EXPECT_NE(paging.Generation(), reading);
    EXPECT_FALSE(paging.Arrived(7));
}

TEST(HistoryPaging, ARepeatedLinkOrTooManyPagesEndThePaging)
{
    HistoryPaging paging;
    paging.Restart(42);
    ASSERT_TRUE(paging.Ask("p1"));
    EXPECT_FALSE(paging.Ask("p1"));
    for (int page = 2; page <= HistoryPaging::kMaxPages; ++page)
        ASSERT_TRUE(paging.Ask(QStringLiteral("p%1").arg(page)));
    EXPECT_FALSE(paging.Ask("one more"));
}

}
