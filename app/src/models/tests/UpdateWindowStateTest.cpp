/*
 * Checks how update errors and no-update codes turn into what the window explains. Errors are
 * sorted by domain and code together, and the same pair decides whether a failure is quiet, so a
 * code alone settles neither. No-update codes map to reasons, and an absent code or one without a
 * reason of its own falls back to latest.
 */
#include "models/UpdateWindowState.hpp"

#include "platform/update/UpdateError.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

using platform::update::errorDomain;
using StateReason = UpdateNoUpdateReason::Kind;

TEST(UpdateWindowStateTest, ErrorsSortIntoTheFailuresTheWindowExplains) {
    const std::string domain(errorDomain);
    struct Case {
        std::string domain;
        int code;
        UpdateFailure failure;
        bool quiet;
    };
    // 4007 shows why the domain counts: it is a connection failure in NSURLErrorDomain, other in
    // OtherDomain, and quiet only in the updater's own domain.
    std::vector<Case> cases = {
        {"NSURLErrorDomain", -1004, UpdateFailure::connection, false},
        {"NSURLErrorDomain", 4007, UpdateFailure::connection, false},
        {"OtherDomain", 1000, UpdateFailure::other, false},
        {"OtherDomain", 4007, UpdateFailure::other, false},
        {domain, 1001, UpdateFailure::other, false},
        {domain, 4000, UpdateFailure::other, false},
        {domain, 4011, UpdateFailure::other, false},
        {domain, 3003, UpdateFailure::other, false},
        {domain, 4007, UpdateFailure::other, true},
        {domain, 4008, UpdateFailure::other, true},
    };
    for (int code : {1000, 1002, 2001}) {
        cases.push_back({domain, code, UpdateFailure::connection, false});
    }
    for (int code : {2, 3001, 3002, 4009}) {
        cases.push_back({domain, code, UpdateFailure::signature, false});
    }
    for (int code : {3000, 4002, 4003, 4005, 4006, 4010, 4012}) {
        cases.push_back({domain, code, UpdateFailure::install, false});
    }
    for (const auto& c : cases) {
        EXPECT_EQ(UpdateFailures::classify(c.domain, c.code), c.failure) << c.domain << " " << c.code;
        EXPECT_EQ(UpdateFailures::isQuiet(c.domain, c.code), c.quiet) << c.domain << " " << c.code;
    }
}

TEST(UpdateWindowStateTest, NoUpdateReasonCodesGiveTheirReasons) {
    struct Case {
        std::optional<int> code;
        std::string latest;
        UpdateNoUpdateReason reason;
    };
    // Only systemTooOld carries the version, since its text names it. With code 3 and an empty
    // version there is nothing to name, so the reason falls back to latest.
    const Case cases[] = {
        {2, "1.3", {StateReason::newerThanLatest, ""}},
        {3, "1.3", {StateReason::systemTooOld, "1.3"}},
        {3, "", {StateReason::latest, ""}},
        {4, "1.3", {StateReason::nothingForThisMac, ""}},
        {5, "", {StateReason::nothingForThisMac, ""}},
        {1, "1.3", {StateReason::latest, ""}},
        {6, "1.3", {StateReason::latest, ""}},
        {std::nullopt, "1.3", {StateReason::latest, ""}},
    };
    for (const auto& c : cases) {
        // -1 marks an absent code in the failure message only; the call itself gets the empty
        // optional.
        EXPECT_EQ(UpdateNoUpdateReason::fromCode(c.code, c.latest), c.reason)
            << c.code.value_or(-1) << c.latest;
    }
}

} // namespace
} // namespace marlet
