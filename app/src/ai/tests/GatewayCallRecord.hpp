#pragma once

#include "ai/AIErrors.hpp"
#include "ai/GatewayStream.hpp"
#include "platform/runtime/ManualClock.hpp"
#include "platform/runtime/Thread.hpp"
#include "tests/support/RunMainUntil.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace marlet::testing {

// What a gateway call handed its caller, in order, and whether each came on the main thread.
struct GatewayCallRecord {
    std::vector<std::string> deltas;
    std::vector<GatewayOutcome> outcomes;
    std::vector<bool> onMain;

    GatewayStream::OnDelta onDelta() {
        return [this](const std::string& text) {
            deltas.push_back(text);
            onMain.push_back(platform::Thread::isMainThread());
        };
    }
    GatewayStream::Completion completion() {
        return [this](GatewayOutcome outcome) {
            outcomes.push_back(std::move(outcome));
            onMain.push_back(platform::Thread::isMainThread());
        };
    }
    void clearRecord() {
        deltas.clear();
        outcomes.clear();
        onMain.clear();
    }
    bool waitForOutcome() {
        return runMainUntil([&] { return !outcomes.empty(); });
    }
    // With the first piece in and the answer hanging: nothing before the 30 s limit of the whole
    // exchange, then the transport error.
    void expectEndAtTheTimeLimit(platform::ManualClock& clock) {
        ASSERT_TRUE(runMainUntil([&] { return !deltas.empty(); }));
        clock.advance(29);
        clock.runUntilIdle();
        EXPECT_TRUE(outcomes.empty()) << "the limit has not passed";
        clock.advance(2);
        ASSERT_TRUE(waitForOutcome());
        ASSERT_FALSE(outcomes[0]);
        const auto* error = std::get_if<GatewayStreamError>(&outcomes[0].error());
        ASSERT_NE(error, nullptr);
        EXPECT_EQ(error->kind, GatewayStreamError::Kind::transport);
    }
    // The one outcome's error text, or "completed".
    std::string recordedOutcomeText() const {
        EXPECT_EQ(outcomes.size(), 1u);
        if (outcomes.empty()) {
            return "none";
        }
        return outcomes[0] ? "completed" : errorText(outcomes[0].error()).resolved();
    }
};

} // namespace marlet::testing
