// When the slow lane asks what, and when it stops asking.
#include "acquisition/inquiryplan.h"

#include <algorithm>

#include <gtest/gtest.h>

namespace brevanto {
namespace {

using namespace std::chrono_literals;
using Time = InquiryPlan::Time;

bool asks(const std::vector<Inquiry>& due, Inquiry inquiry) {
    return std::find(due.begin(), due.end(), inquiry) != due.end();
}

// Every question answered, so the next look counts from `at`.
void answerAll(InquiryPlan& plan, const std::vector<Inquiry>& due, Time at) {
    for (const Inquiry inquiry : due) {
        plan.record(inquiry, InquiryResult::Answered, at);
    }
}

TEST(InquiryPlanTest, AConnectAsksEverythingAndThenEachAtItsPace) {
    InquiryPlan plan;
    const Time start{};
    const auto first = plan.due(start, true, false);
    EXPECT_EQ(first.size(), kInquiryCount);
    EXPECT_EQ(first.front(), Inquiry::Warnings);
    answerAll(plan, first, start);

    // The next cycle: the warnings and the second string, nothing slow.
    EXPECT_EQ(plan.due(start + 1s, true, false),
              (std::vector<Inquiry>{Inquiry::Warnings, Inquiry::SecondPv}));
    // Between cycles only the warnings, and only once they are 10 s old.
    EXPECT_TRUE(plan.due(start + 9s, false, false).empty());
    EXPECT_EQ(plan.due(start + 10s, false, false), std::vector<Inquiry>{Inquiry::Warnings});
    // Ten minutes on, the settings and counters come round again.
    const auto later = plan.due(start + 10min, true, false);
    EXPECT_EQ(later.size(), kInquiryCount);
}

TEST(InquiryPlanTest, TheConfigurationFlagAsksForTheSettingsOnceAsItRises) {
    InquiryPlan plan;
    const Time start{};
    answerAll(plan, plan.due(start, true, false), start);

    const auto risen = plan.due(start + 5s, true, true);
    for (const Inquiry setting :
         {Inquiry::Ratings, Inquiry::Flags, Inquiry::Firmware, Inquiry::Firmware2}) {
        EXPECT_TRUE(asks(risen, setting));
    }
    EXPECT_FALSE(asks(risen, Inquiry::Model));
    EXPECT_FALSE(asks(risen, Inquiry::PvEnergyTotal));
    answerAll(plan, risen, start + 5s);
    // Some units keep the flag up: it does not ask at every cycle.
    EXPECT_FALSE(asks(plan.due(start + 6s, true, true), Inquiry::Ratings));
    // Between cycles the flag is not looked at: it comes with the main values.
    EXPECT_FALSE(asks(plan.due(start + 20s, false, true), Inquiry::Ratings));
    // Down and up again is a new change.
    plan.due(start + 7s, true, false);
    EXPECT_TRUE(asks(plan.due(start + 8s, true, true), Inquiry::Ratings));
}

TEST(InquiryPlanTest, TwoUnansweredInARowGiveAQuestionUpUntilTheNextConnect) {
    InquiryPlan plan;
    const Time start{};
    // A garbled answer is the line's fault, not the unit's: it does not count.
    EXPECT_FALSE(plan.record(Inquiry::SecondPv, InquiryResult::Unanswered, start));
    EXPECT_FALSE(plan.record(Inquiry::SecondPv, InquiryResult::Garbled, start));
    EXPECT_TRUE(plan.record(Inquiry::SecondPv, InquiryResult::Unanswered, start));
    // Said once: a later refusal does not give it up again.
    EXPECT_FALSE(plan.record(Inquiry::SecondPv, InquiryResult::Unanswered, start));
    EXPECT_TRUE(plan.givenUp(Inquiry::SecondPv));
    EXPECT_FALSE(asks(plan.due(start + 1h, true, true), Inquiry::SecondPv));

    // An answer between two refusals starts the count again.
    plan.record(Inquiry::PvEnergyTotal, InquiryResult::Unanswered, start);
    plan.record(Inquiry::PvEnergyTotal, InquiryResult::Answered, start);
    EXPECT_FALSE(plan.record(Inquiry::PvEnergyTotal, InquiryResult::Unanswered, start));

    plan.restart();
    EXPECT_FALSE(plan.givenUp(Inquiry::SecondPv));
    EXPECT_TRUE(asks(plan.due(start + 2h, true, false), Inquiry::SecondPv));
}

// A question the unit did not answer is asked again at the next cycle, not
// after its period: a unit that does not know it is found out at once.
TEST(InquiryPlanTest, AnUnansweredSlowQuestionIsAskedAgainAtTheNextCycle) {
    InquiryPlan plan;
    const Time start{};
    answerAll(plan, plan.due(start, true, false), start);
    const Time round = start + 10min;
    ASSERT_TRUE(asks(plan.due(round, true, false), Inquiry::LoadEnergyTotal));
    plan.record(Inquiry::LoadEnergyTotal, InquiryResult::Unanswered, round);
    EXPECT_TRUE(asks(plan.due(round + 1s, true, false), Inquiry::LoadEnergyTotal));
    plan.record(Inquiry::LoadEnergyTotal, InquiryResult::Answered, round + 1s);
    EXPECT_FALSE(asks(plan.due(round + 2s, true, false), Inquiry::LoadEnergyTotal));
}

TEST(InquiryPlanTest, TheDaysCountersNameTheDay) {
    const LocalDate day{2026, 3, 9};
    EXPECT_EQ(inquiryCommand(Inquiry::PvEnergyDay, day), "QED20260309");
    EXPECT_EQ(inquiryCommand(Inquiry::LoadEnergyDay, day), "QLD20260309");
    EXPECT_EQ(inquiryCommand(Inquiry::Warnings, day), "QPIWS");
    EXPECT_EQ(inquiryCommand(Inquiry::SecondPv, day), "QPIGS2");
}

}  // namespace
}  // namespace brevanto
