#include "diagnostics/ContextHygiene.hpp"

#include <gmock/gmock.h>

namespace marlet {
namespace {

using ::testing::ElementsAre;
namespace Hygiene = ContextHygiene;

const std::string hidden(Hygiene::placeholder);

TEST(ContextHygieneTest, EachKindOfSecretIsReplacedWhole) {
    const std::string key = "-----BEGIN RSA PRIVATE KEY-----\nMIIEow\nIBAAK\n-----END RSA PRIVATE KEY-----";
    const std::vector<std::string> secrets = {
        "sk-" + std::string(24, 'a'),
        "ghp_" + std::string(24, 'B'),
        "AKIA" + std::string(16, 'Z'),
        "xoxb-1234567890-abc",
        "AIza" + std::string(35, '_'),
        "eyJhbGciOiJI.eyJzdWIiOiIx.c2lnbmF0dXJl",
        "Bearer " + std::string(24, 'x'),
        key,
        "Password: hunter22",
        "passwd=abc",
        "ПАРОЛЬ = секрет",
    };
    for (const auto& secret : secrets) {
        auto result = Hygiene::redactTextKeepingValues("before " + secret + " after");
        EXPECT_EQ(result.text, "before " + hidden + " after") << secret;
        EXPECT_THAT(result.values, ElementsAre(secret));
    }
    for (const std::string& kept : std::vector<std::string>{"sk-short", "ghx_" + std::string(24, 'B'),
                                                            "AKIA123", "task-" + std::string(24, 'a')}) {
        EXPECT_EQ(Hygiene::redactText(kept).count, 0u) << kept;
    }
}

TEST(ContextHygieneTest, OnlyLuhnValidCardNumbersAreReplacedTheLastFirst) {
    auto result = Hygiene::redactTextKeepingValues(
        "a 4111 1111 1111 1111 b 5500-0000-0000-0004 c 4111 1111 1111 1112 d 378282246310005");
    EXPECT_EQ(result.text, "a " + hidden + " b " + hidden + " c 4111 1111 1111 1112 d " + hidden);
    EXPECT_THAT(result.values, ElementsAre("378282246310005", "5500-0000-0000-0004", "4111 1111 1111 1111"));
    for (const char* kept : {"411111111111", "41111111111111111113", "4111  1111  1111  1111"}) {
        EXPECT_EQ(Hygiene::redactText(kept).count, 0u) << kept;
    }
}

TEST(ContextHygieneTest, PayloadsAreCleanedAtEveryDepth) {
    platform::Json payload = {{"prompt", "key sk-" + std::string(20, 'k')},
                              {"messages", {{{"content", "card 4111111111111111"}, {"n", 4111111111111111}}}},
                              {"Password: x", true}};
    auto result = Hygiene::redactPayload(payload);
    EXPECT_EQ(result.count, 2u);
    EXPECT_EQ(result.payload["prompt"], "key " + hidden);
    EXPECT_EQ(result.payload["messages"][0]["content"], "card " + hidden);
    EXPECT_EQ(result.payload["messages"][0]["n"], 4111111111111111);
    EXPECT_EQ(result.payload["Password: x"], true); // keys are never changed
}

TEST(ContextHygieneTest, ASingleRepeatedValueIsRestored) {
    std::string card = "4111 1111 1111 1111";
    auto sent = Hygiene::redactTextKeepingValues("pay " + card + " or " + card);
    EXPECT_EQ(Hygiene::restoreValues("Paid " + hidden + " and " + hidden, sent.text, sent.values),
              "Paid " + card + " and " + card);
    EXPECT_EQ(Hygiene::restoreValues("Paid " + hidden, sent.text, sent.values), std::nullopt);
    EXPECT_EQ(Hygiene::restoreValues("x " + hidden + hidden, hidden + hidden, {"a", "b"}), std::nullopt);
    EXPECT_EQ(Hygiene::restoreValues(hidden, hidden, {hidden}), std::nullopt);
    EXPECT_EQ(Hygiene::restoreValues("as is", "input", {}), "as is");
}

} // namespace
} // namespace marlet
