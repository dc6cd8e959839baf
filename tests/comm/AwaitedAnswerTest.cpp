#include "comm/AwaitedAnswer.h"

#include <QString>
#include <gtest/gtest.h>
#include <memory>

using kiosk::AwaitedAnswer;
using kiosk::AwaitedAnswers;
using kiosk::OfNoStay;
using kiosk::StayCounter;
using kiosk::StayMark;

namespace {

// A stay's mark is current from its start until its end, and only its own
// stay is it; a mark of no stay is neither, nor is a stay of a session gone.
TEST(StayMark, IsCurrentUntilItsStayEndsAndIsNoOtherStay)
{
    auto stays = std::make_unique<StayCounter>();
    EXPECT_FALSE(stays->Mark().Current()) << "between stays there is no stay to mark";
    stays->Begin();
    const StayMark first = stays->Mark();
    EXPECT_TRUE(first.Current());
    EXPECT_TRUE(first.Is(stays->Mark()));
    stays->End();
    EXPECT_FALSE(first.Current());
    stays->Begin();
    const StayMark second = stays->Mark();
    EXPECT_FALSE(first.Current()) << "a later stay does not bring an earlier one back";
    EXPECT_FALSE(first.Is(second));
    EXPECT_FALSE(StayMark().Is(StayMark()));
    EXPECT_FALSE(StayMark().Current());

    StayCounter otherSession;
    otherSession.Begin();
    otherSession.Begin();
    EXPECT_FALSE(otherSession.Mark().Is(second)) << "another session's stay of the same number";
    stays.reset();
    EXPECT_FALSE(second.Current()) << "the session went with its stay";
}

// One answer: only its own number is taken, once; no number is nobody's; a
// dropped wait or one asked anew takes nothing of the earlier one.
TEST(AwaitedAnswer, EndsOnceTakenOrDropped)
{
    AwaitedAnswer answer;
    EXPECT_FALSE(answer.Waiting());
    EXPECT_FALSE(answer.Take(0)) << "nothing awaited takes the 0 of an unnumbered report";

    answer.Expect(5, OfNoStay());
    EXPECT_TRUE(answer.Waiting());
    EXPECT_EQ(answer.Number(), 5);
    EXPECT_FALSE(answer.Take(4));
    EXPECT_TRUE(answer.Waiting()) << "another answer leaves the wait as it is";
    EXPECT_TRUE(answer.Take(5));
    EXPECT_FALSE(answer.Waiting());
    EXPECT_FALSE(answer.Take(5)) << "taken once";

    answer.Expect(6, OfNoStay());
    answer.Expect(7, OfNoStay());
    EXPECT_FALSE(answer.Take(6)) << "asked anew, the earlier answer is nobody's";
    EXPECT_TRUE(answer.Drop());
    EXPECT_FALSE(answer.Drop());
    EXPECT_FALSE(answer.Take(7)) << "dropped, its answer is nobody's";
}

// A wait in a stay ends with that stay by itself, nobody telling it: it waits
// for nothing and takes no answer, its own included, while a wait of no stay
// goes on.
TEST(AwaitedAnswer, AWaitOfAnEndedStayIsOverAndTakesNoAnswer)
{
    StayCounter stays;
    stays.Begin();
    const StayMark stay = stays.Mark();
    AwaitedAnswer inTheStay;
    AwaitedAnswer ofNoStay;
    inTheStay.Expect(5, stay);
    ofNoStay.Expect(6, OfNoStay());
    EXPECT_TRUE(inTheStay.Waiting());

    stays.End();
    stays.Begin();
    EXPECT_FALSE(inTheStay.Waiting());
    EXPECT_EQ(inTheStay.Number(), 0);
    EXPECT_TRUE(inTheStay.EndedWith(stay)) << "it can tell it was still on when its stay ended";
    EXPECT_FALSE(inTheStay.EndedWith(stays.Mark()));
    EXPECT_FALSE(inTheStay.Take(5)) << "its answer came after its stay";
    EXPECT_FALSE(inTheStay.Drop()) << "nothing was left to drop";
    EXPECT_TRUE(ofNoStay.Take(6));

    AwaitedAnswer takenFirst;
    takenFirst.Expect(7, stays.Mark());
    EXPECT_TRUE(takenFirst.Take(7));
    stays.End();
    EXPECT_FALSE(takenFirst.EndedWith(stay)) << "a wait taken before its stay ended did not end with it";

    AwaitedAnswer none;
    none.Expect(8, StayMark());
    EXPECT_FALSE(none.Take(8)) << "a wait in no stay under way never waits";
}

// Several answers of one walk: each is taken once with what was kept for it,
// in any order; another walk's number takes nothing; dropping ends them all;
// those of a stay end with it, the walk's others go on.
TEST(AwaitedAnswers, EachEndsOnceWithWhatWasKeptForIt)
{
    const auto keptSecond = [](const QString &kept) { return kept == QLatin1String("second"); };
    AwaitedAnswers<QString> walk;
    walk.Expect(3, OfNoStay(), QStringLiteral("first"));
    walk.Expect(4, OfNoStay(), QStringLiteral("second"));
    EXPECT_TRUE(walk.Any(keptSecond));
    EXPECT_FALSE(walk.Take(9).has_value());
    EXPECT_FALSE(walk.Take(0).has_value());
    EXPECT_EQ(walk.Take(4), QStringLiteral("second"));
    EXPECT_FALSE(walk.Take(4).has_value());
    EXPECT_FALSE(walk.Any(keptSecond));
    EXPECT_TRUE(walk.Waiting());
    walk.DropAll();
    EXPECT_FALSE(walk.Waiting());
    EXPECT_FALSE(walk.Take(3).has_value());

    StayCounter stays;
    stays.Begin();
    walk.Expect(5, stays.Mark(), QStringLiteral("second"));
    walk.Expect(6, OfNoStay(), QStringLiteral("of no stay"));
    stays.End();
    EXPECT_FALSE(walk.Any(keptSecond)) << "the stay's answer is no longer awaited";
    EXPECT_FALSE(walk.Take(5).has_value());
    EXPECT_EQ(walk.Take(6), QStringLiteral("of no stay"));
    EXPECT_FALSE(walk.Waiting());

    AwaitedAnswers<> numbersOnly;
    numbersOnly.Expect(8, OfNoStay());
    EXPECT_TRUE(numbersOnly.Take(8).has_value());
    EXPECT_FALSE(numbersOnly.Waiting());
}

}
