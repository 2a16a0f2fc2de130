#pragma once

#include "platform/audio/AudioError.hpp"
#include "platform/runtime/ManualClock.hpp"
#include "settings/kit/V4MicTest.hpp"

#include <expected>
#include <functional>
#include <optional>
#include <vector>

namespace marlet::testing {

// The world a microphone test sees, played by a test: the answers of its probes, the access questions
// it asked, and its capture, which counts openings and closings and keeps the level callback of the
// latest opening.
struct MicTestProbes {
    struct Capture {
        int opens = 0;
        int closes = 0;
        std::function<void(float)> receive;
        std::optional<platform::AudioError> failure;
    };

    explicit MicTestProbes(platform::ManualClock& clock) : clock(clock) {}

    platform::ManualClock& clock;
    V4MicTest::AuthorizationStatus authorization = V4MicTest::AuthorizationStatus::authorized;
    bool busy = false;
    bool windowVisible = true;
    bool settingsShown = true;
    int refreshes = 0; // every decision step asks about the window first
    std::vector<std::function<void(bool)>> accessRequests;
    Capture capture;

    V4MicTest::OpenInput fakeInput() {
        return
            [this](
                std::function<void(float)> receive) -> std::expected<V4MicTest::Close, platform::AudioError> {
                ++capture.opens;
                if (capture.failure) {
                    return std::unexpected(*capture.failure);
                }
                capture.receive = std::move(receive);
                return [this] { ++capture.closes; };
            };
    }

    // The probes over this world; `open` replaces the played capture.
    V4MicTest::Probes probes(V4MicTest::OpenInput open = nullptr) {
        return {
            .authorization = [this] { return authorization; },
            .requestAccess =
                [this](std::function<void(bool)> done) { accessRequests.push_back(std::move(done)); },
            .busy = [this] { return busy; },
            .windowVisible =
                [this] {
                    ++refreshes;
                    return windowVisible;
                },
            .settingsShown = [this] { return settingsShown; },
            .now = [this] { return clock.uptime(); },
            .openInput = open ? std::move(open) : fakeInput(),
        };
    }
};

} // namespace marlet::testing
