#pragma once

#include "onboarding/PermissionsOnboarding.hpp"
#include "platform/ui/HostingWindow.hpp"
#include "tests/e2e/desk/DictationDesk.hpp"
#include "tests/support/DownloadStandIn.hpp"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marlet::testing {

// A new person's first launch of Marlet on the dictation desk: a home with nothing the app wrote
// (unless a case puts something there before the launch), the streaming runtime and the real worker
// in the bundle but no model on disk, which the app fetches from the stand-in model host; the
// microphone not asked yet and answering yes, Accessibility off until the test turns Marlet on in
// the stand-in System Settings; a Russian input source beside the U.S. one; the app's strings tables
// and the tour's pictures in the bundle. The tour's window is clicked where its controls show, and
// drawn in light and dark.
class OnboardingDesk : public DictationDesk {
public:
    // The GPU the magic prelude draws on: none, Mesa's software one, or one whose shaders do not
    // compile or whose work fails.
    enum class Graphics { none, software, failingShaders, failingWork };

    struct Options {
        Graphics graphics = Graphics::none;
        bool russianSource = true;
        // Both permissions as an earlier run left them granted; otherwise as a new person's Mac
        // has them.
        bool permissionsGranted = false;
        // The answer to the download question the launch asks; none: the test scripts it.
        std::optional<bool> consent = true;
        // A home the owner keeps, for a launch after an earlier one.
        std::optional<std::filesystem::path> home;
        // Where `render` writes; by default "first-run" in the home.
        std::optional<std::filesystem::path> pngFolder;
        // The name the download question is drawn under there.
        std::string consentPng = "consent";
        // Runs once the permissions and input sources are set, before anything reads the settings:
        // a case's damaged store, its permissions, a rule of the model host.
        std::function<void(OnboardingDesk&)> beforeLaunch;
    };

    explicit OnboardingDesk(Options options);
    OnboardingDesk() : OnboardingDesk(Options{}) {}

    PermissionsOnboarding& tour() const { return PermissionsOnboarding::shared(); }
    // The tour's window; null before it was made.
    platform::ui::HostingWindow* window() const;
    DownloadStandIn& modelHost() { return host_; }
    // The stand-in model as the host serves it, its size and digest the artifact's.
    const std::string& model() const { return model_; }

    // Moves the manual clock on by `seconds`, the main loop running between its steps, so that what
    // answers in real time (the model host, the worker) keeps up.
    void step(double seconds = 0.1);
    // Clicks the tour window's view with this accessibility identifier, or the first view showing
    // this text (a title in the app's language: `Localization::string`). False when the window
    // shows no such view.
    bool click(std::string_view identifierOrTitle);
    // The next download question is answered as the person does: Return to download, Escape for
    // later; with `png`, the question is drawn there first.
    void answerConsent(bool download, std::optional<std::string> png = std::nullopt);
    // When the person last answered the download question, in wall time; none before.
    std::optional<WallClock::time_point> consentAnsweredAt() const { return consentAnsweredAt_; }
    // Draws the tour's window in light and dark to "<name>-light.png" and "<name>-dark.png" in the
    // PNG folder; the paths written, in that order. `dark` false: the light one alone.
    std::vector<std::filesystem::path> render(std::string_view name, bool dark = true);
    const std::filesystem::path& pngFolder() const { return pngFolder_; }

    // Turns Marlet's switch in the stand-in System Settings' Accessibility list.
    void setAccessibility(bool on);

    // The permission cards' button, in the app's language.
    static std::string allowTitle();
    // The steps of the tour a person takes, each false when the window did not offer it.
    // Allow on the microphone's card: the system asks, and the desk answers as the options say.
    bool allowMicrophone();
    // Allow on Accessibility's card, and the prompt followed into System Settings, where Marlet's
    // switch is still to be turned on.
    bool allowAccessibility();
    // Next on the permissions step, and the ready step's taps live.
    bool openReadyStep();
    // On the ready step: the dictation key held while `phrase` is spoken, then let go; false unless
    // the practice ended complete.
    bool practise(std::string_view phrase);
    // Next on the ready step, and the finale played until the first run is stored as completed.
    bool finishTour();

    // The app's defaults domain as its file holds it, the text as it stands; none before it exists.
    std::optional<std::string> defaultsText() const;
    std::filesystem::path defaultsFile() const;

private:
    DownloadStandIn host_;
    std::string model_;
    std::filesystem::path pngFolder_;
    std::optional<WallClock::time_point> consentAnsweredAt_;
};

} // namespace marlet::testing
