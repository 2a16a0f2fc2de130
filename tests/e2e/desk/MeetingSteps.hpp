#pragma once

#include "meetings/store/MeetingStore.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/runtime/ManualClock.hpp"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marlet::testing {

// A meeting recorded by the person on a launched app: started through the meeting hotkey or another
// way the caller gives, the consent question answered by the id of one of its buttons, the clock moved
// on as the channels drain, and stopped again. Every desk that records a meeting takes these steps.
class MeetingSteps {
public:
    MeetingSteps(platform::Desktop& desktop, platform::ManualClock& clock)
        : desktop_(desktop), clock_(clock) {}

    // Presses the meeting hotkey to start, or does `start`; the consent question, when it comes, is
    // answered with the button `consent` ("record", "cancel", "where"). Whether a meeting records
    // afterwards.
    bool record(std::string_view consent = "record", const std::function<void()>& start = {});
    // Moves the clock on `seconds` in steps of the channels' drain period.
    void pass(double seconds);
    // Presses the meeting hotkey to stop; the folder of the finished recording, if one was running.
    std::optional<MeetingStore::Folder> stop();

    static std::vector<MeetingStore::Folder> meetings();

private:
    platform::Desktop& desktop_;
    platform::ManualClock& clock_;
};

} // namespace marlet::testing
