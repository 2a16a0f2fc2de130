// The day's first part: Marlet's first launch in an empty home, the tour walked from the download
// question to its ready step while the model comes from the stand-in host, the practice, the finish,
// and the next launch that shows no tour.
#include "common/OnboardingMilestones.hpp"
#include "models/NativePilotAssets.hpp"
#include "onboarding/FirstRunVoiceModel.hpp"
#include "onboarding/OnboardingDictationTrial.hpp"
#include "onboarding/views/OnboardingReadyStep.hpp"
#include "platform/desktop/Permissions.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/ui/Dump.hpp"
#include "tests/e2e/desk/DayParts.hpp"
#include "tests/e2e/desk/DayRecording.hpp"
#include "tests/e2e/desk/DemoStory.hpp"
#include "tests/support/ReadBack.hpp"

#include <algorithm>
#include <filesystem>
#include <set>

namespace marlet::testing {
namespace {

using DayParts::joined;
using DayParts::Recording;
using Phase = VoiceModelPreparationPhase;

// One phrase with Cyrillic, Latin and digits. The same constant is spoken in the practice and
// quoted in the account, so the two can't drift apart.
constexpr std::string_view practicePhrase = "Привет world 2025";

// The switch has no default, so a compiler that warns about unhandled enumerators can point here
// when a phase is added; the line after it serves only values outside the enumeration.
std::string nameOf(Phase phase) {
    switch (phase) {
    case Phase::idle:
        return "idle";
    case Phase::downloading:
        return "downloading";
    case Phase::verifying:
        return "verifying";
    case Phase::loading:
        return "loading";
    case Phase::ready:
        return "ready";
    case Phase::failed:
        return "failed";
    }
    return "unknown";
}

// Reads the app's own defaults, so the answer is what the tour stored and not what its window
// shows.
bool milestoneSet(std::string_view key) {
    return OnboardingMilestones::isSet(platform::Defaults::standard(), key);
}

// The voice model as the download left it: the one the host offered, byte for byte, beside its
// manifest and no partial file, and ready.
void landModel(OnboardingDesk& app, Recording& day) {
    // Names are gathered through the error code overload: when the folder does not exist the loop
    // runs zero times and the empty set fails the comparison below, where the throwing overload
    // would end the whole run.
    std::set<std::string> names;
    std::error_code missing;
    for (const auto& entry : std::filesystem::directory_iterator(NativePilotAssets::folderURL(), missing)) {
        names.insert(entry.path().filename().string());
    }
    // The sets must be equal, so a leftover partial file fails this and so does a missing
    // manifest.
    day.check(names == std::set<std::string>{NativePilotAssets::modelURL().filename().string(),
                                             NativePilotAssets::manifestURL().filename().string()},
              "the model's folder holds other files than the model and its manifest");
    // A file that can't be read back fails the check too, since the optional is tested before its
    // bytes are compared.
    const auto onDisk = readBack(NativePilotAssets::modelURL());
    day.check(onDisk && *onDisk == app.model(), "the model on this Mac is not the one the host offered");
    day.landed("voice model", NativePilotAssets::readiness() == NativePilotAssetReadiness::ready
                                  ? "downloaded whole and ready on this Mac"
                                  : "downloaded, not ready");
}

// The name of the first image the view with this identifier draws; none when it draws none, as where
// the bundle lacks the picture.
std::string imageIn(platform::ui::HostingWindow& host, std::string_view identifier) {
    // A view that isn't found gives an empty dump, which ends in the same "none" as a view without
    // an image.
    const platform::ui::Node* view = host.find(identifier);
    const std::string tree = view ? platform::ui::dumpTree(*view) : "";
    // The dump is searched as text. For `image "drop"` the match starts at the i, seven characters
    // on is the d, and the next quotation mark ends the name, leaving `drop`. Only the first image
    // in the view is named.
    constexpr std::string_view image = "image \"";
    const auto from = tree.find(image);
    if (from == std::string::npos) {
        return "none";
    }
    const auto name = from + image.size();
    return tree.substr(name, tree.find('"', name) - name);
}

// From welcome to the ready step, each step drawn; the steps the tour showed, in order.
void walkTheTour(OnboardingDesk& app, Recording& day) {
    auto& tour = app.tour();
    // The list starts with the step on show before any click; `shown` adds the others.
    std::vector<std::string> steps{std::string(OnboardingSteps::name(tour.state().step.get()))};
    // The step's name is read from the tour's state after the click, while `window` only names the
    // picture. A click that led nowhere therefore shows up as a repeated name in the list.
    auto shown = [&](std::string_view window) {
        steps.emplace_back(OnboardingSteps::name(tour.state().step.get()));
        day.picture(*app.window(), window);
    };
    day.did("clicks Next on the welcome");
    day.check(app.click("onboarding-next"), "the welcome offered no Next");
    shown("layout");
    day.did("clicks Next on the layout step");
    day.check(app.click("onboarding-next"), "the layout step offered no Next");
    shown("permissions");
    day.did("clicks Allow on the microphone's card; the system asks and the person says yes");
    day.check(app.allowMicrophone(), "the microphone's card offered no Allow");
    day.did(
        "clicks Allow on Accessibility's card, follows the prompt and turns Marlet on in System Settings");
    day.check(app.allowAccessibility(), "Accessibility's card offered no Allow");
    // Clicking the card does not grant Accessibility by itself, so the grant is made here as a
    // second act, and a second of the clock passes before the permissions are read.
    app.setAccessibility(true);
    app.step(1.0);
    const auto& permissions = app.desktop.permissions();
    day.landed("permissions",
               std::string("microphone ") +
                   (permissions.microphoneStatus() == platform::Permissions::MicrophoneStatus::authorized
                        ? "granted"
                        : "not granted") +
                   ", Accessibility " + (permissions.isAccessibilityTrusted() ? "granted" : "not granted"));
    day.did("clicks Next on the permissions step");
    // This one call has to leave the welcome steps behind and find the ready step listening; a
    // practice started before that would have no one to hear the key.
    day.check(app.openReadyStep(), "the ready step never listened for the key");
    shown("ready");
    day.landed("tour steps", joined(steps, ", "));
    const std::string picture = imageIn(*app.window(), OnboardingPresenceCard::pictureIdentifier);
    // The check's result also guards the next line, so "none" is never told as a glow: a name
    // containing "water" is the drop, and any other name is the glow.
    if (day.check(picture != "none", "the ready step showed no picture of Marlet's presence")) {
        day.landed("Marlet's presence on the ready step",
                   picture.find("water") != std::string::npos ? "the water drop" : "the glow");
    }
}

} // namespace

// Plays two launches in one home. Most failed checks are noted and the part goes on, so one fault
// still leaves a full account; only a missing tour window ends it early.
DayPart DayParts::morning(MorningDesk& desk) {
    Recording day(desk, "morning");
    day.did("launches Marlet for the first time and answers the download question with Return");
    OnboardingDesk& app = desk.launchFirst();
    day.check(app.modelHost().port() > 0, "the stand-in model host did not start");
    day.pictureDrawn(desk.consentPicture());
    // The value is optional: a choice that was never stored is told as "none", apart from a stored
    // "later".
    const auto choice = platform::Defaults::standard().boolValue(OnboardingMilestones::downloadChoiceKey);
    day.landed("download choice", choice ? (*choice ? "download" : "later") : "none");
    // The steps below dereference the window, so the part can't go on without it.
    if (!day.check(app.window() != nullptr, "the launch opened no tour")) {
        return day.done();
    }
    app.step(3);
    day.picture(*app.window(), "welcome");

    // A failed phase ends the wait as well, so a broken download is told by the checks in
    // `landModel` and does not run out the wait.
    day.check(app.settle([] {
        const auto phase = FirstRunVoiceModel::shared().phase();
        return phase == Phase::ready || phase == Phase::failed;
    }),
              "the model never settled");
    // These are the phases the desk gathered along the way; the phase read now would give only the
    // last one.
    std::vector<std::string> phases;
    std::ranges::transform(desk.modelPhases(), std::back_inserter(phases), nameOf);
    day.landed("model phases", joined(phases, ", "));
    landModel(app, day);

    walkTheTour(app, day);

    auto& trial = OnboardingDictationTrial::shared();
    day.did("holds right Command and says \"" + std::string(practicePhrase) + "\" on the ready step");
    day.check(app.practise(practicePhrase), "the practice never completed");
    day.landed("practice field", trial.text());
    // The editor is told beside the practice field to show whether any of the spoken words went
    // astray into it.
    day.landed("editor after the practice (the practice writes in the tour's own field)", app.editorText());
    day.picture(*app.window(), "tryout");

    day.did("clicks Next; the finale plays");
    day.check(app.finishTour(), "the tour never finished");
    day.landed("first run completed", milestoneSet(OnboardingMilestones::completedKey) ? "yes" : "no");

    day.did("quits Marlet and launches it again");
    // `app` belongs to the first launch and is not used after this; what follows reads the second
    // launch through `again`.
    app.quit();
    day.launchEnds();
    OnboardingDesk& again = desk.launchAgain();
    // Only sentences of this kind are taken from the log, so the account shows why the tour was or
    // wasn't opened and leaves the rest out.
    constexpr DemoStory::Kind decision[] = {DemoStory::Kind::tourDecision};
    for (const std::string& sentence : DemoStory::tell(again.logSinceMark(), decision)) {
        day.landed("next launch's decision", sentence);
    }
    day.landed("tour at the next launch", again.window() ? "shown" : "none");
    return day.done();
}

} // namespace marlet::testing
