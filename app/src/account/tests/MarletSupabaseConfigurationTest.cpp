#include "account/MarletSupabaseConfiguration.hpp"

#include "tests/support/AppTest.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

using Environment = MarletSupabaseConfiguration::Environment;
using platform::Json;

const std::string goodKey = std::string(MarletSupabaseConfiguration::publishableKeyPrefix) + "abcdefghij";
const std::string otherKey = std::string(MarletSupabaseConfiguration::publishableKeyPrefix) + "ZYXWVUTSRQ";

std::string keyOfBytes(std::size_t bytes) {
    std::string key(MarletSupabaseConfiguration::publishableKeyPrefix);
    key.resize(bytes, 'k');
    return key;
}

TEST(MarletSupabaseConfigurationTest, AddressMustBeAPlainHttpsRoot) {
    struct Case {
        std::string url;
        bool accepted;
    };
    const Case cases[] = {
        {"https://project.example", true},
        {"https://project.example/", true},
        {"https://project.example:8443/", true},
        {"http://project.example", false},
        {"HTTPS://project.example", false},
        {"https://project.example/auth", false},
        {"https://project.example/?a=1", false},
        {"https://project.example?a=1", false},
        {"https://project.example/#top", false},
        {"https://user@project.example", false},
        {"https://user:secret@project.example", false},
        {" https://project.example", false},
        {"project.example", false},
        {"", false},
    };
    for (const auto& c : cases) {
        auto resolved = MarletSupabaseConfiguration::resolve(
            Environment{{"SUPABASE_URL", c.url}, {"SUPABASE_PUBLISHABLE_KEY", goodKey}}, Json::object());
        EXPECT_EQ(resolved.has_value(), c.accepted) << c.url;
        if (resolved) {
            EXPECT_EQ(resolved->baseURL, c.url);
            EXPECT_EQ(resolved->publishableKey, goodKey);
        }
    }
}

TEST(MarletSupabaseConfigurationTest, KeyNeedsThePrefixVisibleAsciiAndItsLength) {
    struct Case {
        std::string key;
        bool accepted;
    };
    std::string withSpace = keyOfBytes(30);
    withSpace[20] = ' ';
    std::string withTab = keyOfBytes(30);
    withTab[20] = '\t';
    std::string withTilde = keyOfBytes(30);
    withTilde[20] = '~';
    std::string withBang = keyOfBytes(30);
    withBang[20] = '!';
    std::string withControl = keyOfBytes(30);
    withControl[20] = '\x7f';
    const Case cases[] = {
        {keyOfBytes(23), false},
        {keyOfBytes(24), true},
        {keyOfBytes(4096), true},
        {keyOfBytes(4097), false},
        {withTilde, true},
        {withBang, true},
        {withSpace, false},
        {withTab, false},
        {withControl, false},
        {keyOfBytes(20) + "ё", false},
        {"sb_publishable_" + std::string(40, 'k'), false},
        {std::string(100, 'k'), false},
        {"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MarletSupabaseConfiguration::isWellFormedPublishableKey(c.key), c.accepted)
            << c.key.size() << " bytes";
        auto resolved = MarletSupabaseConfiguration::resolve(
            Environment{{"SUPABASE_URL", "https://p.example"}, {"SUPABASE_PUBLISHABLE_KEY", c.key}},
            Json::object());
        EXPECT_EQ(resolved.has_value(), c.accepted);
    }
}

TEST(MarletSupabaseConfigurationTest, EnvironmentWinsPerValueAndShadowsTheBundleEvenWhenWrong) {
    const Json bundle = {{"MarletSupabaseURL", "https://bundle.example"},
                         {"MarletSupabasePublishableKey", otherKey}};
    struct Case {
        std::string name;
        Environment environment;
        Json info;
        std::optional<MarletSupabaseConfiguration> expected;
    };
    const Case cases[] = {
        {"both empty", {}, Json::object(), std::nullopt},
        {"bundle alone", {}, bundle, MarletSupabaseConfiguration{"https://bundle.example", otherKey}},
        {"environment alone",
         {{"SUPABASE_URL", "https://env.example"}, {"SUPABASE_PUBLISHABLE_KEY", goodKey}},
         Json::object(),
         MarletSupabaseConfiguration{"https://env.example", goodKey}},
        {"environment over bundle",
         {{"SUPABASE_URL", "https://env.example"}, {"SUPABASE_PUBLISHABLE_KEY", goodKey}},
         bundle,
         MarletSupabaseConfiguration{"https://env.example", goodKey}},
        {"address from the environment, key from the bundle",
         {{"SUPABASE_URL", "https://env.example"}},
         bundle,
         MarletSupabaseConfiguration{"https://env.example", otherKey}},
        {"key from the environment, address from the bundle",
         {{"SUPABASE_PUBLISHABLE_KEY", goodKey}},
         bundle,
         MarletSupabaseConfiguration{"https://bundle.example", goodKey}},
        {"empty address variable shadows the bundle", {{"SUPABASE_URL", ""}}, bundle, std::nullopt},
        {"bad key variable shadows the bundle",
         {{"SUPABASE_PUBLISHABLE_KEY", "short"}},
         bundle,
         std::nullopt},
        {"address that is not a string",
         {},
         Json{{"MarletSupabaseURL", 42}, {"MarletSupabasePublishableKey", otherKey}},
         std::nullopt},
        {"no key anywhere", {{"SUPABASE_URL", "https://env.example"}}, Json::object(), std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MarletSupabaseConfiguration::resolve(c.environment, c.info), c.expected) << c.name;
    }
}

TEST(MarletSupabaseConfigurationTest, SameValuesAreOneKey) {
    MarletSupabaseConfiguration a{"https://p.example", goodKey};
    MarletSupabaseConfiguration b{"https://p.example", goodKey};
    MarletSupabaseConfiguration c{"https://p.example", otherKey};
    std::map<MarletSupabaseConfiguration, int> table{{a, 1}};
    EXPECT_TRUE(table.contains(b));
    EXPECT_FALSE(table.contains(c));
}

class SupabaseEndpointOverrideTest : public testing::AppTest {
protected:
    const Environment environment{{"SUPABASE_URL", "https://elsewhere.example"},
                                  {"SUPABASE_PUBLISHABLE_KEY", otherKey},
                                  {"HOME", "/home/person"}};
    const Json info = {{"MarletSupabaseURL", "https://project.example"},
                       {"MarletSupabasePublishableKey", goodKey}};

    std::optional<MarletSupabaseConfiguration> resolved(bool overridesAllowed) const {
        return MarletSupabaseConfiguration::resolve(
            MarletSupabaseConfiguration::endpointEnvironment(environment, overridesAllowed), info);
    }
};

// A tampered environment must not send the sign-in and its tokens elsewhere: a shipped build takes
// the endpoint from its bundle alone, and tells once of each variable it ignored.
TEST_F(SupabaseEndpointOverrideTest, AShippedBuildIgnoresTheEnvironmentsEndpoint) {
    for (int read = 0; read < 2; ++read) {
        const auto shipped = resolved(false);
        ASSERT_TRUE(shipped);
        EXPECT_EQ(shipped->baseURL, "https://project.example");
        EXPECT_EQ(shipped->publishableKey, goodKey);
    }
    EXPECT_EQ(MarletSupabaseConfiguration::endpointEnvironment(environment, false).count("HOME"), 1u);
    EXPECT_EQ(
        logLinesStarting("⚠ account:"),
        (std::vector<std::string>{
            "⚠ account: SUPABASE_URL in the environment is ignored - only test and developer builds take it",
            "⚠ account: SUPABASE_PUBLISHABLE_KEY in the environment is ignored - only test and developer "
            "builds take it"}));
}

TEST_F(SupabaseEndpointOverrideTest, ATestOrDeveloperBuildTakesItAndSaysSoOnce) {
    for (int read = 0; read < 2; ++read) {
        const auto developer = resolved(true);
        ASSERT_TRUE(developer);
        EXPECT_EQ(developer->baseURL, "https://elsewhere.example");
        EXPECT_EQ(developer->publishableKey, otherKey);
    }
    EXPECT_EQ(
        logLinesStarting("account:"),
        (std::vector<std::string>{
            "account: SUPABASE_URL from the environment replaces the bundle's (a test or developer build)",
            "account: SUPABASE_PUBLISHABLE_KEY from the environment replaces the bundle's (a test or "
            "developer build)"}));
}

} // namespace
} // namespace marlet
