#pragma once

#include "platform/ui/HostingWindow.hpp"
#include "tests/e2e/desk/DictationDesk.hpp"
#include "tests/support/FeedbackStandIn.hpp"

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace marlet::testing {

// Feedback as the person sends it from a launched app, to the stand-in feedback endpoint at
// "feedback.test": the quick panel's card written in and sent, the feedback window opened from the
// status menu. The app finds the endpoint through `endpointVariable`, which a desk names before the
// launch. Every desk that sends feedback takes these steps.
class FeedbackSteps {
public:
    static constexpr std::string_view endpointVariable = "MARLET_FEEDBACK_ENDPOINT";
    static constexpr std::string_view endpoint = "https://feedback.test/v1/feedback";

    // The stand-in started with its script, journal and uploads in `folder`.
    explicit FeedbackSteps(const std::filesystem::path& folder);

    // The stand-in's program, which runs beside the app and is none of its children.
    static std::string_view standInExecutable();

    FeedbackStandIn& standIn() { return standIn_; }
    // The platform's HTTP reaches the stand-in under its host name; again after a relaunch. False
    // when it did not come up.
    bool reach() const;
    // The bodies the endpoint received, in order.
    std::vector<nlohmann::json> submissions() const;

    // Writes `text` in the quick panel's feedback card and sends it; false when no answer came.
    static bool sendFromQuickCard(DictationDesk& app, const std::string& text);
    // Opens the feedback window from the status menu; its host, or none when no window showed.
    static platform::ui::HostingWindow* openWindow(DictationDesk& app);

private:
    FeedbackStandIn standIn_;
};

} // namespace marlet::testing
