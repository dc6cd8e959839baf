#include "comm/HistoryPaging.h"

#include <gtest/gtest.h>

using kiosk::HistoryPaging;

namespace {

TEST(HistoryPaging, PagesOfAnEarlierHistoryAreDropped)
{
    HistoryPaging paging;
    paging.Restart(42);
    ASSERT_TRUE(paging.Ask("p1"));
    ASSERT_TRUE(paging.Ask("p2"));
    EXPECT_TRUE(paging.Arrived());
    paging.Restart(43); // p2 is still on its way
    ASSERT_TRUE(paging.Ask("p1"));
    EXPECT_FALSE(paging.Arrived());
    EXPECT_TRUE(paging.Arrived());
    EXPECT_EQ(paging.MemberId(), 43);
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
