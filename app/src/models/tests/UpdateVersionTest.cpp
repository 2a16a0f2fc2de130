/*
 * Checks with tables how UpdateVersion reads version texts and orders them. parse is compared with
 * a whole expected value, while isNewer and comesAfter take two raw texts and share one case type.
 * They differ on a prerelease candidate: isNewer refuses 1.3-beta over 1.2, comesAfter puts
 * 1.4-beta after 1.3.
 */
#include "models/UpdateVersion.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

struct ParseCase {
    const char* text;
    std::optional<UpdateVersion> expected;
};

TEST(UpdateVersionTest, ParsesDottedIntegersWithAnOptionalPrereleaseAndRefusesEverythingElse) {
    // A number may reach the largest signed 64-bit value; one above it is refused, not wrapped.
    // The prerelease is what follows the first hyphen, so 1.2-rc-1 gives rc-1.
    const ParseCase cases[] = {
        {"1.2", UpdateVersion{{1, 2}, std::nullopt}},
        {"01.2", UpdateVersion{{1, 2}, std::nullopt}},
        {"7", UpdateVersion{{7}, std::nullopt}},
        {"1.2-rc-1", UpdateVersion{{1, 2}, "rc-1"}},
        {"1.2.0-beta.3", UpdateVersion{{1, 2, 0}, "beta.3"}},
        {"9223372036854775807", UpdateVersion{{9223372036854775807}, std::nullopt}},
        {"9223372036854775808", std::nullopt},
        {"1..2", std::nullopt},
        {"1.2a", std::nullopt},
        {"1.2-", std::nullopt},
        {"1.2.x", std::nullopt},
        {"", std::nullopt},
        {"-beta", std::nullopt},
        {".1", std::nullopt},
        {"1.", std::nullopt},
        {"+1", std::nullopt},
        {" 1", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(UpdateVersion::parse(c.text), c.expected) << c.text;
    }
}

struct NewerCase {
    const char* candidate;
    const char* reference;
    bool newer;
};

TEST(UpdateVersionTest, ACandidateIsNewerOnlyAsAReleaseAheadOfTheReference) {
    // Missing numbers count as zero: 1.2.0 and 1.2 are newer neither way. Numbers compare by
    // value, so 1.10 is over 1.9, and an unreadable text on either side gives false.
    const NewerCase cases[] = {
        {"1.2.0", "1.2", false},   {"1.2", "1.2.0", false},    {"1.2.0", "1.2.0-beta", true},
        {"1.2", "1.2-beta", true}, {"1.3-beta", "1.2", false}, {"1.10", "1.9", true},
        {"1.9", "1.10", false},    {"1.2.1", "1.2", true},     {"2", "1.99.99", true},
        {"1.2", "1.3", false},     {"1.2", "1.2", false},      {"1..2", "1.0", false},
        {"1.3", "1.2a", false},    {"1.3", "1.2-", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(UpdateVersion::isNewer(c.candidate, c.reference), c.newer)
            << c.candidate << " over " << c.reference;
    }
}

TEST(UpdateVersionTest, ReleaseOrderPlacesEachPrereleaseBeforeItsRelease) {
    // Prereleases of one version order among themselves, rc after beta, and a version does not
    // come after itself.
    const NewerCase cases[] = {
        {"1.4-beta", "1.3", true},  {"1.3", "1.4-beta", false},   {"1.4", "1.4-beta", true},
        {"1.4-beta", "1.4", false}, {"1.4-rc", "1.4-beta", true}, {"1.4-beta", "1.4-beta", false},
        {"1.3.0", "1.3", false},    {"1.10", "1.9", true},        {"1.2", "1.10", false},
        {"1..2", "1.0", false},     {"1.3", "x", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(UpdateVersion::comesAfter(c.candidate, c.reference), c.newer)
            << c.candidate << " after " << c.reference;
    }
}

} // namespace
} // namespace marlet
