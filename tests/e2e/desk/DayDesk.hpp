#pragma once

#include "ai/tests/SignedInGateway.hpp"
#include "platform/desktop/StandInApp.hpp"
#include "platform/desktop/TextField.hpp"
#include "tests/e2e/desk/FeedbackSteps.hpp"
#include "tests/e2e/desk/MeetingSteps.hpp"
#include "tests/e2e/desk/SettingsDesk.hpp"
#include "tests/support/CallAppStandIn.hpp"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marlet::testing {

// One person's day on the stand-in desktop: Marlet launched as the settings desk launches it, in a
// home kept across launches, with everything the day's roads need in place before each launch (the
// recognition worker for dictations and meetings, the voice splitter with its models, the correction
// daemon on a token-table model that also answers for the day's polished sentence, the shipped layout models
// with U.S. and Russian enabled, the clipboard history on), the stand-in gateway and feedback endpoint
// reached as the real ones, and the mail and call applications launched when the day comes to them. The Mac
// speaks Russian, and so does the app until the person picks another language. The person's consent to the
// cloud is stored only when `signIn` is called, as the day reaches its first cloud action.
class DayDesk : public SettingsDesk {
public:
    // The windows' PNGs go to `pictures`, the home's own folder when none is given.
    explicit DayDesk(std::optional<std::filesystem::path> pictures = std::nullopt);
    ~DayDesk();

    // The person signs in and agrees to send to the cloud; a relaunch finds them signed in.
    void signIn();
    SignedInGateway& cloud() { return *cloud_; }
    FeedbackSteps& feedback() { return *feedback_; }

    // The mail application in front, a window with `letter` above an empty reply field, focused.
    void openMail(const std::string& letter);
    std::string mailFieldText();
    const std::shared_ptr<platform::StandInApp>& mail() const { return mail_; }
    const std::shared_ptr<platform::TextField>& mailField() const { return mailField_; }

    // The call application in a meeting, launched on first use in this launch.
    CallAppStandIn& call();
    MeetingSteps meeting() { return {app().desktop, app().clock}; }

    // The keys with these U.S. labels pressed one at a time, as the person types.
    void typeKeys(std::string_view labels);
    // The person selects a source, long enough before the next word that it is theirs.
    void selectSource(std::string_view sourceID);

    // Where the day's windows are drawn.
    const std::filesystem::path& pictures() const { return pictures_; }

    // The app's child processes that run, each as its pid and executable (the desk's own stand-ins
    // of the gateway and the feedback endpoint left out).
    static std::vector<std::string> appChildren();
    // Quits the app as the person does; its children still running afterwards.
    std::vector<std::string> quitLeavingChildren();
    // Quits the app if it still runs, the mail and call applications with it, and launches it again in
    // the same home.
    void relaunch();

private:
    static void prepare(AppDesk& launching);
    static void installCorrectorModel();
    void startServices();

    std::filesystem::path pictures_;
    // Started in each launch, whose platform ends the processes it started.
    std::optional<SignedInGateway> cloud_;
    std::optional<FeedbackSteps> feedback_;
    int launches_ = 0;
    std::optional<CallAppStandIn> call_;
    std::shared_ptr<platform::StandInApp> mail_;
    std::shared_ptr<platform::TextField> mailField_;
};

} // namespace marlet::testing
