/*
 * Sets up a desk on which the app's first run can be played, then plays it step by step. The
 * constructor prepares permissions, input sources, the model host, the bundle's resources and the
 * answer to the download question, and launches last, so a scenario that needs something different
 * at launch puts it in the options. After that the step methods work through the tour's window:
 * each clicks a control found by click and, where the result takes time, waits on the app's own
 * state while the manual clock moves. The same window is what render draws.
 */
#include "tests/e2e/desk/OnboardingDesk.hpp"

#include "common/Localization.hpp"
#include "common/OnboardingMilestones.hpp"
#include "models/NativePilotAssets.hpp"
#include "onboarding/OnboardingDictationTrial.hpp"
#include "platform/desktop/InputSources.hpp"
#include "platform/desktop/KeyCodes.hpp"
#include "platform/desktop/Permissions.hpp"
#include "platform/desktop/SystemSettings.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/gpu/GpuSwitches.hpp"
#include "platform/ui/Hosting.hpp"
#include "recognition/tests/NativePilotBundle.hpp"
#include "tests/support/AppPictures.hpp"
#include "tests/support/ReadBack.hpp"

namespace marlet::testing {
namespace {

// The two failing kinds get the software device as well; what makes them fail is set on
// GpuSwitches in the constructor.
DictationDesk::Gpu deviceOf(OnboardingDesk::Graphics graphics) {
    return graphics == OnboardingDesk::Graphics::none ? DictationDesk::Gpu::none
                                                      : DictationDesk::Gpu::software;
}

} // namespace

OnboardingDesk::OnboardingDesk(Options options)
    : DictationDesk(WithoutModel{}, deviceOf(options.graphics), options.home),
      host_(DOWNLOAD_SERVER_PATH, home() / "model-host"), model_(standInNativePilotModel()),
      pngFolder_(options.pngFolder.value_or(home() / "first-run")) {
    auto& permissions = desktop.permissions();
    using Microphone = platform::Permissions::MicrophoneStatus;
    // Left undetermined, the microphone still has to be asked for in the tour; the answer set
    // below is what the system then gives.
    permissions.setMicrophoneStatus(options.permissionsGranted ? Microphone::authorized
                                                               : Microphone::notDetermined);
    permissions.setMicrophoneAnswer(true);
    permissions.setAccessibilityTrusted(options.permissionsGranted);
    auto& sources = desktop.inputSources();
    sources.enable(platform::InputSources::usID);
    if (options.russianSource) {
        sources.enable(platform::InputSources::russianID);
    }
    // Selected after the enabling, so the launch starts on the U.S. source whether or not the
    // Russian one is there.
    sources.select(platform::InputSources::usID);
    // Before anything reads the settings, so that a damaged store is found as the launch finds it.
    if (options.beforeLaunch) {
        options.beforeLaunch(*this);
    }
    auto& gpu = platform::gpu::GpuSwitches::current();
    // Both switches are assigned, false included, so a desk with working graphics sets them back
    // too. This comes after the hook, so a value the hook gives them does not last.
    gpu.failingShader = options.graphics == Graphics::failingShaders;
    gpu.failingCommandBuffers = options.graphics == Graphics::failingWork;

    // The app's artifact and the host's served path come from the same object, so the download the
    // app asks for is the one the host has. The host's address is stored after the hook has run,
    // so a store the hook writes does not replace it.
    const NativePilotArtifact artifact = standInNativePilotArtifact();
    NativePilotAssets::useArtifactForTesting(artifact);
    host_.serve(artifact.path, model_);
    (void)platform::Defaults::standard().set(NativePilotAssets::modelHostKey,
                                             "http://127.0.0.1:" + std::to_string(host_.port()));

    // The app's strings tables, so that the tour speaks the language of the person's Mac.
    for (const auto& table : std::filesystem::directory_iterator(MARLET_SOURCE_DIR "/app/resources")) {
        if (table.path().extension() == ".lproj") {
            bundle().copyResources(table.path(), table.path().filename());
        }
    }
    // The pictures of where Marlet lives on the screen, which the ready step shows.
    installAppPictures(bundle());
    // As the process entry starts the app: a menu-bar app without a Dock icon until a window asks.
    desktop.application().setActivationPolicy(platform::ActivationPolicy::accessory);
    // The answer has to be waiting before the launch, because the launch itself asks the question
    // in a modal.
    if (options.consent) {
        answerConsent(*options.consent, options.consentPng);
    }
    // Marked before the launch, so the log since the mark includes the launch's own lines.
    markLog();
    launch(FirstRun::asFound);
}

platform::ui::HostingWindow* OnboardingDesk::window() const {
    return tour().window().get();
}

// The condition given to pace does not hold at any time, so the whole of `seconds` passes and the
// result carries no news.
void OnboardingDesk::step(double seconds) {
    (void)pace([] { return false; }, seconds);
}

bool OnboardingDesk::click(std::string_view identifierOrTitle) {
    platform::ui::HostingWindow* host = window();
    if (!host) {
        return false;
    }
    // The identifier is tried first; text is searched for when no view has that identifier.
    const platform::ui::Node* node = host->find(identifierOrTitle);
    if (!node) {
        node = host->findText(identifierOrTitle);
    }
    if (!node) {
        return false;
    }
    clickIn(*host, *node);
    return true;
}

void OnboardingDesk::answerConsent(bool download, std::optional<std::string> png) {
    // The handler runs while the question is on the screen, so the picture has to be written
    // before the key that answers it. It holds `this`, so the desk must still exist when the modal
    // runs.
    desktop.application().whenNextModalRuns([this, download, png = std::move(png)] {
        if (png) {
            if (auto key = desktop.windows().keyWindow()) {
                if (auto card = platform::ui::Hosting::current().hostOf(*key)) {
                    std::filesystem::create_directories(pngFolder_);
                    card->writePng((pngFolder_ / (*png + ".png")).string());
                }
            }
        }
        // Taken before the key goes down, so whatever the answer starts comes later than this
        // time.
        consentAnsweredAt_ = WallClock::now();
        desktop.inputEvents().tapKey(download ? platform::KeyCode::returnKey : platform::KeyCode::escape);
        clock.runUntilIdle();
    });
}

std::vector<std::filesystem::path> OnboardingDesk::render(std::string_view name, bool dark) {
    std::vector<std::filesystem::path> written;
    platform::ui::HostingWindow* host = window();
    if (!host) {
        return written;
    }
    std::filesystem::create_directories(pngFolder_);
    using Scheme = platform::ui::ColorScheme;
    for (const auto& [scheme, suffix] :
         {std::pair{Scheme::light, "-light"}, std::pair{Scheme::dark, "-dark"}}) {
        // Light is drawn first, so leaving the loop here still returns the light picture.
        if (scheme == Scheme::dark && !dark) {
            break;
        }
        host->setAppearance(scheme);
        // The window redraws in the new scheme before it is written.
        clock.runUntilIdle();
        const auto path = pngFolder_ / (std::string(name) + suffix + ".png");
        // A picture that could not be written is left out, so "ready" gives two paths,
        // ready-light.png and ready-dark.png, when both succeed.
        if (host->writePng(path.string())) {
            written.push_back(path);
        }
    }
    // Removes the forced scheme, so the steps after a drawing do not run in dark.
    host->setAppearance(std::nullopt);
    clock.runUntilIdle();
    return written;
}

void OnboardingDesk::setAccessibility(bool on) {
    desktop.systemSettings().setAccessibilitySwitch(on);
    clock.runUntilIdle();
}

std::string OnboardingDesk::allowTitle() {
    return Localization::string("onboard.allow", "Разрешить");
}

// This and allowAccessibility click by the same title, so the card that is answered is the one
// whose button the window finds first; the caller keeps the tour's order.
bool OnboardingDesk::allowMicrophone() {
    return click(allowTitle());
}

bool OnboardingDesk::allowAccessibility() {
    if (!click(allowTitle())) {
        return false;
    }
    desktop.systemSettings().followAccessibilityPrompt();
    clock.runUntilIdle();
    // True tells that the prompt was followed; the permission itself comes with
    // setAccessibility(true).
    return true;
}

bool OnboardingDesk::openReadyStep() {
    // Without the button there is no wait; with it, the step counts as open once the tour's state
    // says the taps are live.
    return click("onboarding-next") && pace([&] { return tour().state().tapLive.get(); });
}

bool OnboardingDesk::practise(std::string_view phrase) {
    auto& trial = OnboardingDictationTrial::shared();
    press(phrase);
    if (!speakToTheEnd()) {
        return false;
    }
    (void)release("trial: ");
    // The release's own result is dropped, since the trial's phase decides whether the practice
    // worked.
    return settle([&] { return trial.phase() == OnboardingTrialPhase::complete; });
}

bool OnboardingDesk::finishTour() {
    // Waits up to 5 seconds for the stored milestone, not for the window to close.
    return click("onboarding-next") &&
           pace(
               [] {
                   return OnboardingMilestones::isSet(platform::Defaults::standard(),
                                                      OnboardingMilestones::completedKey);
               },
               5);
}

std::filesystem::path OnboardingDesk::defaultsFile() const {
    return defaultsPath();
}

std::optional<std::string> OnboardingDesk::defaultsText() const {
    auto text = readBack(defaultsPath());
    return text ? std::optional(std::move(*text)) : std::nullopt;
}

} // namespace marlet::testing
