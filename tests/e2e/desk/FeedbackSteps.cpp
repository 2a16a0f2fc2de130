#include "tests/e2e/desk/FeedbackSteps.hpp"

#include "common/V4Text.hpp"
#include "feedback/FeedbackService.hpp"
#include "feedback/FeedbackWindowController.hpp"
#include "platform/foundation/Http.hpp"
#include "quick/QuickPanelController.hpp"

namespace marlet::testing {

FeedbackSteps::FeedbackSteps(const std::filesystem::path& folder)
    : standIn_(FEEDBACK_STANDIN_PATH, folder, {}) {}

std::string_view FeedbackSteps::standInExecutable() {
    return FEEDBACK_STANDIN_PATH;
}

bool FeedbackSteps::reach() const {
    return standIn_.reachThrough(platform::Http::shared());
}

std::vector<nlohmann::json> FeedbackSteps::submissions() const {
    std::vector<nlohmann::json> bodies;
    for (const nlohmann::json& line : standIn_.journal()) {
        if (line["route"] == "submit") {
            // The journal keeps the body as a string inside its own JSON, hence the second parse;
            // a body that is not JSON throws.
            bodies.push_back(nlohmann::json::parse(line["body"].get<std::string>()));
        }
    }
    return bodies;
}

bool FeedbackSteps::sendFromQuickCard(DictationDesk& app, const std::string& text) {
    QuickPanelState& card = QuickPanelController::shared().state();
    card.openFlyout(QuickPanelState::FlyoutKind::feedback);
    card.setFeedbackText(text);
    card.sendFeedback(makeFeedbackService());
    using Step = QuickPanelState::FeedbackCardStep::Case;
    // Any step other than sending ends the wait, so true means the sending is over, not that it
    // succeeded.
    return app.pace([&] { return card.feedbackStep.get().step != Step::sending; });
}

platform::ui::HostingWindow* FeedbackSteps::openWindow(DictationDesk& app) {
    if (!app.chooseInStatusMenu(V4Text("Send feedback…").resolved())) {
        return nullptr;
    }
    // The window's host is asked for only once the work queued by the menu choice has run.
    app.clock.runUntilIdle();
    return FeedbackWindowController::shared().host();
}

} // namespace marlet::testing
