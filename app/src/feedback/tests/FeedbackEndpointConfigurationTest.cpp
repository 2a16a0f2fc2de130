#include "feedback/FeedbackEndpointConfiguration.hpp"
#include "feedback/FeedbackWindowController.hpp"

#include "feedback/FeedbackAvailability.hpp"
#include "platform/foundation/Environment.hpp"
#include "tests/support/AppTest.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

using Environment = FeedbackEndpointConfiguration::Environment;
using platform::Json;

const std::string publishableKey =
    std::string(MarletSupabaseConfiguration::publishableKeyPrefix) + "0123456789";

std::optional<FeedbackEndpointConfiguration> fromEnvironment(const std::string& endpoint) {
    return FeedbackEndpointConfiguration::resolve(Environment{{"MARLET_FEEDBACK_ENDPOINT", endpoint}},
                                                  Json::object());
}

TEST(FeedbackEndpointConfigurationTest, OnlyAPlainHttpsAddressOutsideTheRESTInterfaceIsAnEndpoint) {
    const std::string host = "https://feedback.test";
    const std::string longPath = "/" + std::string(2048 - host.size() - 1, 'p');
    const std::pair<std::string, bool> cases[] = {
        {"https://feedback.test/v1/feedback", true},
        {"https://feedback.test", true},
        {"https://feedback.test:8443/functions/v1/feedback", true},
        {"https://feedback.test/restful/v1", true},
        {"https://feedback.test/v1/rest/v1", true},
        {host + longPath, true},
        {host + longPath + "p", false},
        {"http://feedback.test/v1/feedback", false},
        {"HTTPS://feedback.test/v1/feedback", false},
        {"https://feedback.test/v1/feedback?a=1", false},
        {"https://feedback.test/v1/feedback?", false},
        {"https://feedback.test/v1/feedback#", false},
        {"https://feedback.test/v1/../feedback", false},
        {"https://feedback.test/./feedback", false},
        {"https://feedback.test/v1/%2E%2e/feedback", false},
        {"https://user@feedback.test/v1/feedback", false},
        {"https://user:secret@feedback.test/v1/feedback", false},
        {"https://@feedback.test/v1/feedback", false},
        {"https://feedback.test/rest/v1/feedback", false},
        {"https://feedback.test//rest//v1", false},
        {"https:///v1/feedback", false},
        {"feedback.test/v1/feedback", false},
        {"", false},
    };
    for (const auto& [endpoint, accepted] : cases) {
        const auto resolved = fromEnvironment(endpoint);
        EXPECT_EQ(resolved.has_value(), accepted) << endpoint;
        if (resolved) {
            EXPECT_EQ(resolved->endpoint, endpoint);
        }
    }
}

TEST(FeedbackEndpointConfigurationTest, TheEnvironmentShadowsTheInfoDictionaryEvenWhenEmpty) {
    const Json info = {{"MarletFeedbackEndpoint", "https://bundle.test/v1/feedback"}};
    EXPECT_EQ(FeedbackEndpointConfiguration::resolve({}, info)->endpoint, "https://bundle.test/v1/feedback");
    EXPECT_EQ(FeedbackEndpointConfiguration::resolve({{"MARLET_FEEDBACK_ENDPOINT", ""}}, info), std::nullopt);
    EXPECT_EQ(FeedbackEndpointConfiguration::resolve({{"MARLET_FEEDBACK_ENDPOINT", "http://env.test"}}, info),
              std::nullopt)
        << "a refused variable does not fall back to the bundle";
    EXPECT_EQ(FeedbackEndpointConfiguration::resolve({}, {{"MarletFeedbackEndpoint", 7}}), std::nullopt);
    EXPECT_EQ(FeedbackEndpointConfiguration::resolve({}, Json::object()), std::nullopt);
}

TEST(FeedbackEndpointConfigurationTest, TheAccountServiceJoinsOnlyOnTheSameOrigin) {
    struct Case {
        std::string endpoint;
        std::string supabase;
        bool joins;
    };
    const Case cases[] = {
        {"https://auth.test/functions/v1/feedback", "https://auth.test", true},
        {"https://AUTH.test:443/functions/v1/feedback", "https://auth.test/", true},
        {"https://auth.test:8443/v1/feedback", "https://auth.test:8443", true},
        {"https://feedback.test/v1/feedback", "https://auth.test", false},
        {"https://feedback.test/v1/feedback", "https://feedback.test:8443", false},
        {"https://feedback.test:8443/v1/feedback", "https://feedback.test", false},
    };
    for (const auto& c : cases) {
        const auto resolved =
            FeedbackEndpointConfiguration::resolve({{"MARLET_FEEDBACK_ENDPOINT", c.endpoint},
                                                    {"SUPABASE_URL", c.supabase},
                                                    {"SUPABASE_PUBLISHABLE_KEY", publishableKey}},
                                                   Json::object());
        ASSERT_TRUE(resolved) << c.endpoint;
        EXPECT_EQ(resolved->supabase.has_value(), c.joins) << c.endpoint << " with " << c.supabase;
        if (resolved->supabase) {
            EXPECT_EQ(resolved->supabase->publishableKey, publishableKey);
        }
    }
}

TEST(FeedbackEndpointConfigurationTest, SameOriginAndRESTPathRules) {
    auto origin = [](const char* a, const char* b) {
        return FeedbackEndpointConfiguration::isSameOrigin(*platform::Url::parse(a),
                                                           *platform::Url::parse(b));
    };
    EXPECT_TRUE(origin("https://Host.test/a", "HTTPS://host.TEST:443/b"));
    EXPECT_TRUE(origin("http://host.test:80/a", "http://host.test:80"));
    EXPECT_FALSE(origin("http://host.test/a", "http://host.test:80")) << "only https has a port by default";
    EXPECT_FALSE(origin("http://host.test:443/a", "https://host.test"));
    EXPECT_FALSE(origin("https://host.test/a", "https://other.test/a"));

    const std::pair<const char*, bool> paths[] = {
        {"/rest/v1", true},     {"rest/v1/x", true}, {"//rest/v1", true}, {"/rest", false},
        {"/v1/rest/v1", false}, {"/REST/v1", false}, {"/rest/v2", false}, {"", false},
    };
    for (const auto& [path, rest] : paths) {
        EXPECT_EQ(FeedbackEndpointConfiguration::isRESTPath(path), rest) << path;
    }
}

class FeedbackAvailabilityTest : public testing::InstalledAppTest {};

TEST_F(FeedbackAvailabilityTest, AnEndpointOrTheLocalBuildOffersFeedback) {
    bundle.setInfo({{"CFBundleIdentifier", "com.marlet"}});
    EXPECT_FALSE(FeedbackAvailability::isAvailable());
    platform::Environment::current().set("MARLET_FEEDBACK_ENDPOINT", "https://feedback.test/v1/feedback");
    EXPECT_TRUE(FeedbackAvailability::isAvailable()) << "read afresh on each call";
    platform::Environment::current().set("MARLET_FEEDBACK_ENDPOINT", "");
    EXPECT_FALSE(FeedbackAvailability::isAvailable());
    bundle.setInfo({{"CFBundleIdentifier", "com.marlet.local"}});
    EXPECT_TRUE(FeedbackAvailability::isAvailable()) << "the local build offers it without an endpoint";
    platform::Environment::current().set("MARLET_FEEDBACK_ENDPOINT", std::nullopt);
    bundle.setInfo(
        {{"CFBundleIdentifier", "com.marlet"}, {"MarletFeedbackEndpoint", "https://bundle.test/f"}});
    EXPECT_TRUE(FeedbackAvailability::isAvailable());
}

TEST_F(FeedbackAvailabilityTest, TheWindowSaysWhyItStaysHiddenWithoutAnEndpoint) {
    bundle.setInfo({{"CFBundleIdentifier", "com.marlet"}});
    const std::string hidden = "feedback: window is hidden because the stable build has no endpoint";
    FeedbackWindowController::shared().show();
    EXPECT_EQ(logCount(hidden), 1);
    platform::Environment::current().set("MARLET_FEEDBACK_ENDPOINT", "https://feedback.test/v1/feedback");
    FeedbackWindowController::shared().show();
    EXPECT_EQ(logCount(hidden), 1);
}

} // namespace
} // namespace marlet
