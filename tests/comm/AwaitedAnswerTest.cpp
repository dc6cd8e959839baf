#include "comm/AwaitedAnswer.h"

#include <QString>
#include <gtest/gtest.h>

using kiosk::AwaitedAnswer;
using kiosk::AwaitedAnswers;

namespace {

// One answer: only its own number is taken, once; no number is nobody's; a
// dropped wait or one asked anew takes nothing of the earlier one.
TEST(AwaitedAnswer, EndsOnceTakenOrDropped)
{
    AwaitedAnswer answer;
    EXPECT_FALSE(answer.Waiting());
    EXPECT_FALSE(answer.Take(0)) << "nothing awaited takes the 0 of an unnumbered report";

    answer.Expect(5);
    EXPECT_TRUE(answer.Waiting());
    EXPECT_FALSE(answer.IsMine(4));
    EXPECT_FALSE(answer.Take(4));
    EXPECT_TRUE(answer.IsMine(5));
    EXPECT_TRUE(answer.Waiting()) << "asking leaves the wait as it is";
    EXPECT_TRUE(answer.Take(5));
    EXPECT_FALSE(answer.Waiting());
    EXPECT_FALSE(answer.Take(5)) << "taken once";

    answer.Expect(6);
    answer.Expect(7);
    EXPECT_FALSE(answer.Take(6)) << "asked anew, the earlier answer is nobody's";
    EXPECT_TRUE(answer.Drop());
    EXPECT_FALSE(answer.Drop());
    EXPECT_FALSE(answer.Take(7)) << "dropped, its answer is nobody's";
}

// Several answers of one walk: each is taken once with what was kept for it,
// in any order; another walk's number takes nothing; dropping ends them all.
TEST(AwaitedAnswers, EachEndsOnceWithWhatWasKeptForIt)
{
    AwaitedAnswers<QString> walk;
    walk.Expect(3, QStringLiteral("first"));
    walk.Expect(4, QStringLiteral("second"));
    EXPECT_TRUE(walk.Any([](const QString &kept) { return kept == QLatin1String("second"); }));
    EXPECT_FALSE(walk.Take(9).has_value());
    EXPECT_FALSE(walk.Take(0).has_value());
    EXPECT_EQ(walk.Take(4), QStringLiteral("second"));
    EXPECT_FALSE(walk.Take(4).has_value());
    EXPECT_FALSE(walk.Any([](const QString &kept) { return kept == QLatin1String("second"); }));
    EXPECT_TRUE(walk.Waiting());
    walk.DropAll();
    EXPECT_FALSE(walk.Waiting());
    EXPECT_FALSE(walk.Take(3).has_value());

    AwaitedAnswers<> numbersOnly;
    numbersOnly.Expect(8);
    EXPECT_TRUE(numbersOnly.Take(8).has_value());
    EXPECT_FALSE(numbersOnly.Waiting());
}

}
