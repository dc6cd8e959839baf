/*
 * Plays tables of timed calls on ServerOutages and checks what each call gives, to the
 * millisecond. Every entry of kRules becomes one test with a new ServerOutages, and Take turns
 * each step into its call. State carries over from step to step, so a rule's steps hold only in
 * their order. Time comes in as an argument, so nothing sleeps.
 */
#include "comm/ServerOutages.h"

#include "common/NamedCase.h"

#include <gtest/gtest.h>
#include <vector>

using kiosk::ServerOutages;

namespace {

constexpr qint64 kFirstWait = kiosk::RetryBackOff::kFirstWaitMs;
// The table needs this to be at least twice kFirstWait: a failed probe is expected to wait the
// doubled time in full.
constexpr qint64 kLongestWait = kiosk::RetryBackOff::kLongestWaitMs;

enum class Ask { Fail, Answer, TryNow, Claim, DueIn, IsDown };

// One call on the outages at a moment of the fake clock, and what it gives:
// true as 1 and false as 0, DueIn its milliseconds; 0 for what gives nothing.
struct Step
{
    Ask ask;
    // In ms. Answer, TryNow and IsDown are called without it, so there it only helps the reader.
    qint64 at;
    qint64 gives = 0;
    const char *server = "gym.example";
};

struct OutageRule : kiosktest::NamedCase
{
    std::vector<Step> steps;
};

// A turn falls due at the last failure plus the wait. In the doubling rule the probe fails at
// kFirstWait + 500 and then waits 2 * kFirstWait, so the claim at 3 * kFirstWait + 499 is refused
// and the one a millisecond later goes.
const OutageRule kRules[] = {
    {{"an_answering_server_takes_every_request"},
     {{Ask::Claim, 0, 1}, {Ask::Claim, 0, 1}, {Ask::DueIn, 0, 0}, {Ask::IsDown, 0, 0}}},
    {{"a_failure_begins_an_outage_told_once"},
     {{Ask::Fail, 1000, 1}, {Ask::IsDown, 1000, 1}, {Ask::Fail, 2000, 0}, {Ask::DueIn, 2000, kFirstWait - 1000}}},
    {{"one_probe_goes_once_the_wait_is_over"},
     {{Ask::Fail, 0, 1}, {Ask::Claim, kFirstWait - 1, 0}, {Ask::DueIn, kFirstWait - 1, 1},
      {Ask::Claim, kFirstWait, 1}}},
    {{"a_second_ask_while_the_probe_is_out_is_refused"},
     {{Ask::Fail, 0, 1}, {Ask::Claim, kFirstWait, 1}, {Ask::Claim, kFirstWait, 0}, {Ask::Claim, 2 * kFirstWait, 0},
      {Ask::DueIn, 2 * kFirstWait, kLongestWait - kFirstWait}}},
    {{"a_probe_unanswered_for_the_longest_wait_is_lost"},
     {{Ask::Fail, 0, 1}, {Ask::Claim, kFirstWait, 1}, {Ask::Claim, kFirstWait + kLongestWait - 1, 0},
      {Ask::DueIn, kFirstWait + kLongestWait - 1, 1}, {Ask::Claim, kFirstWait + kLongestWait, 1}}},
    {{"a_failed_probe_doubles_the_wait"},
     {{Ask::Fail, 0, 1}, {Ask::Claim, kFirstWait, 1}, {Ask::Fail, kFirstWait + 500, 0},
      {Ask::DueIn, kFirstWait + 500, 2 * kFirstWait}, {Ask::Claim, 3 * kFirstWait + 499, 0},
      {Ask::Claim, 3 * kFirstWait + 500, 1}}},
    {{"an_answer_ends_the_outage_and_the_next_failure_begins_another"},
     {{Ask::Fail, 0, 1}, {Ask::Claim, kFirstWait, 1}, {Ask::Answer, kFirstWait + 500}, {Ask::IsDown, kFirstWait, 0},
      {Ask::Claim, kFirstWait + 500, 1}, {Ask::Claim, kFirstWait + 500, 1}, {Ask::Fail, 40'000, 1},
      {Ask::DueIn, 40'000, kFirstWait}}},
    {{"a_reason_to_try_now_lets_the_next_probe_go_at_once"},
     {{Ask::Fail, 0, 1}, {Ask::TryNow, 1000}, {Ask::DueIn, 1000, 0}, {Ask::Claim, 1000, 1}, {Ask::TryNow, 1000},
      {Ask::Claim, 1000, 0}}},
    {{"servers_are_told_apart_by_their_parsed_address"},
     {{Ask::Fail, 0, 1, "gym.example"}, {Ask::IsDown, 0, 1, "GYM.example:443"}, {Ask::Claim, 0, 1, "other.example"},
      {Ask::Fail, 0, 1, "gym.example:8443"}, {Ask::Answer, 0, 0, "gym.example:443"}, {Ask::IsDown, 0, 0, "gym.example"},
      {Ask::IsDown, 0, 1, "gym.example:8443"}}},
};

qint64 Take(ServerOutages &outages, const Step &step)
{
    const QString server = QString::fromLatin1(step.server);
    switch (step.ask) {
    case Ask::Fail:
        return outages.Failed(server, step.at);
    case Ask::Answer:
        outages.Answered(server);
        return 0;
    case Ask::TryNow:
        outages.TryNow(server);
        return 0;
    case Ask::Claim:
        return outages.ClaimTurn(server, step.at);
    case Ask::DueIn:
        return outages.DueIn(server, step.at);
    case Ask::IsDown:
        return outages.IsDown(server);
    }
    // Differs from the 0 of a call that gives nothing, so a step whose ask has no case above
    // cannot pass for one.
    return -1;
}

class ServerOutagesTest : public testing::TestWithParam<OutageRule>
{
};

// Each rule of an outage, on a clock the test sets.
TEST_P(ServerOutagesTest, FollowsItsRule)
{
    ServerOutages outages;
    const std::vector<Step> &steps = GetParam().steps;
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "step " << i);
        EXPECT_EQ(Take(outages, steps[i]), steps[i].gives);
    }
}

// gtest wants these names unique and made of letters, digits and underscores, as those in kRules
// are.
INSTANTIATE_TEST_SUITE_P(Rules, ServerOutagesTest, testing::ValuesIn(kRules), kiosktest::CaseName{});

}
