/*
 * Checks the cost of turning one encoded word into another, first with the built-in prior and then
 * with a table of rules laid over it. Costs are summed over kept, replaced, deleted and inserted
 * letters, and the cheapest way counts.
 */
#include "wordforms/Channel.hpp"

#include <cmath>
#include <gtest/gtest.h>

namespace marlet::fst::channel {
namespace {

std::string key(std::string_view word) {
    return enc::encode(word).value();
}

TEST(ChannelTest, PriorCostsEveryEditAlike) {
    Channel prior = Channel::prior(33);
    EXPECT_FLOAT_EQ(prior.cost(key("кот"), key("кот")), 0.03f);
    EXPECT_FLOAT_EQ(prior.cost(key("кот"), key("кит")), 0.02f + 3.0f);
    // Keeping к and replacing two letters costs 6.01; keeping two letters with one deletion and
    // one insertion would cost 7.22.
    EXPECT_FLOAT_EQ(prior.cost(key("кот"), key("кто")), 0.01f + 3.0f + 3.0f) << "a swap is two edits";
    EXPECT_FLOAT_EQ(prior.cost(key("кот"), key("кокт")), 0.03f + 3.6f);
    EXPECT_FLOAT_EQ(prior.cost(key("кот"), key("кт")), 0.02f + 3.6f);
    EXPECT_FLOAT_EQ(prior.cost("", ""), 0.0f);
    EXPECT_TRUE(std::isinf(prior.cost("!", "~"))) << "a code outside the alphabet";
}

TEST(ChannelTest, RulesSetTheirCostsAndUnreadableLinesAreSkipped) {
    enc::Alphabet alphabet;
    Channel channel = Channel::parse("rule\tletter\tcost\n"
                                     "sub о а 0.5\r\n"
                                     "sub  о\t1.0\n" // three fields: nothing
                                     "del т 9\n"
                                     "del т 1.5\n" // later lines win
                                     "ins к 0.25\n"
                                     "eq к 0\n"
                                     "eq z 7\n"     // not a letter of the alphabet
                                     "ins о many\n" // not a number
                                     "del\n",
                                     alphabet);
    ASSERT_EQ(channel.n, 33u);
    auto index = [&](char32_t letter) { return *alphabet.code(letter) - enc::Alphabet::firstCode; };
    // The row is the letter replaced and the column its replacement: о is 47 - 33 = 14 and а is 0,
    // so the entry is 14 * 33 + 0 = 462.
    EXPECT_FLOAT_EQ(channel.sub[index(U'о') * 33 + index(U'а')], 0.5f);
    // A rule works in one direction only; the reverse pair keeps the prior's cost.
    EXPECT_FLOAT_EQ(channel.sub[index(U'а') * 33 + index(U'о')], 3.0f);
    EXPECT_FLOAT_EQ(channel.del[index(U'т')], 1.5f);
    EXPECT_FLOAT_EQ(channel.ins[index(U'к')], 0.25f);
    EXPECT_FLOAT_EQ(channel.eq[index(U'к')], 0.0f);
    EXPECT_FLOAT_EQ(channel.ins[index(U'о')], 3.6f);
    EXPECT_FLOAT_EQ(channel.cost(key("кот"), key("кат")), 0.0f + 0.5f + 0.01f);
    EXPECT_FLOAT_EQ(channel.cost(key("кот"), key("ко")), 0.01f + 1.5f);
}

} // namespace
} // namespace marlet::fst::channel
