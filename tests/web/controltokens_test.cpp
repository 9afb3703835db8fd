// The control page's one-time tokens: each taken once, for ten minutes, and
// only so many kept.
#include "web/controltokens.h"

#include <set>

#include <gtest/gtest.h>

#include "support/manualclock.h"

namespace brevanto {
namespace {

using std::chrono::seconds;

class ControlTokensTest : public ::testing::Test {
protected:
    testing::ManualClock clock;
    ControlTokens tokens{clock};
};

TEST_F(ControlTokensTest, ATokenIs128RandomBitsInHex) {
    std::set<std::string> seen;
    // A hundred tokens, all 32 lowercase hex digits and all distinct.
    for (int i = 0; i < 100; ++i) {
        const std::string token = tokens.handOut();
        EXPECT_EQ(token.size(), 32u);
        EXPECT_EQ(token.find_first_not_of("0123456789abcdef"), std::string::npos) << token;
        seen.insert(token);
    }
    EXPECT_EQ(seen.size(), 100u);
}

TEST_F(ControlTokensTest, ATokenIsTakenOnceAndOnlyAsHandedOut) {
    const std::string token = tokens.handOut();
    const std::string other = tokens.handOut();
    std::string upper = token;
    for (char& c : upper) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    for (const std::string& guess :
         {std::string(), std::string(32, '0'), token.substr(0, 31), token + "0", upper}) {
        EXPECT_FALSE(tokens.redeem(guess)) << "'" << guess << "'";
    }
    EXPECT_TRUE(tokens.redeem(token));
    EXPECT_FALSE(tokens.redeem(token)) << "used up";
    EXPECT_TRUE(tokens.redeem(other)) << "the other is its own";
}

TEST_F(ControlTokensTest, ATokenExpiresTenMinutesAfterItWasHandedOut) {
    const std::string old = tokens.handOut();
    // Timeline: `old` is made at 0:00, and `young` and `spare` at 5:00. `old` is redeemed at 9:59.
    clock.advance(seconds(5 * 60));
    const std::string young = tokens.handOut();
    const std::string spare = tokens.handOut();
    clock.advance(seconds(5 * 60 - 1));
    EXPECT_TRUE(tokens.redeem(old)) << "9:59 old";
    const std::string expiring = tokens.handOut();
    // This step reaches 15:00, exactly ten minutes after `young` and `spare` were made, so both
    // have expired. Ten minutes is not still valid.
    clock.advance(seconds(5 * 60 + 1));
    EXPECT_FALSE(tokens.redeem(young)) << "10:00 old";
    EXPECT_FALSE(tokens.redeem(spare));
    // `expiring` was made at 9:59 and is redeemed 9:59 later, just inside its ten minutes.
    clock.advance(seconds(5 * 60 - 2));
    EXPECT_TRUE(tokens.redeem(expiring)) << "9:59 old";
    // The wall clock stepped back does not bring an expired one back.
    const std::string stepped = tokens.handOut();
    // The wall clock is set back, then moved on ten minutes. `stepped` is still expired, so a
    // token's age counts the time elapsed, not the wall-clock reading.
    clock.set({{2015, 3, 7}, {0, 0, 0, 0}});
    clock.advance(seconds(10 * 60));
    EXPECT_FALSE(tokens.redeem(stepped));
}

TEST_F(ControlTokensTest, OnlyTheNewestAreKeptTheOldestGiveWay) {
    const std::string oldest = tokens.handOut();
    const std::string second = tokens.handOut();
    // After this loop exactly kMostKept tokens are held.
    for (std::size_t i = 2; i < ControlTokens::kMostKept; ++i) {
        tokens.handOut();
    }
    // Redeeming `second` leaves kMostKept minus one. The two new tokens below make kMostKept plus
    // one, so the oldest is dropped.
    EXPECT_TRUE(tokens.redeem(second)) << "all kept up to the bound";
    tokens.handOut();
    const std::string newest = tokens.handOut();
    EXPECT_FALSE(tokens.redeem(oldest)) << "pushed out";
    EXPECT_TRUE(tokens.redeem(newest));
}

}  // namespace
}  // namespace brevanto
