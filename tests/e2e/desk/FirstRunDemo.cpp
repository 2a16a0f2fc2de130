// A new person's first run on the stand-in desktop, step by step: the download question, the tour's
// welcome, layout, permissions and ready steps, the practice dictation, the finish and a first real
// dictation into the stand-in editor. Each step prints what the person did, what the step's lines of
// the app log tell and the PNGs of the tour's window; the run ends with what Marlet keeps of the first
// run, the editor's text and the place of the whole log.
#include "common/OnboardingMilestones.hpp"
#include "onboarding/FirstRunVoiceModel.hpp"
#include "onboarding/OnboardingDictationTrial.hpp"
#include "platform/foundation/Defaults.hpp"
#include "tests/e2e/desk/DemoLog.hpp"
#include "tests/e2e/desk/DemoStory.hpp"
#include "tests/e2e/desk/OnboardingDesk.hpp"
#include "tools/common/ProgramUsage.hpp"

#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

using marlet::testing::OnboardingDesk;
namespace DemoStory = marlet::testing::DemoStory;
namespace fs = std::filesystem;

const marlet::tools::ProgramUsage
    usage("usage: first-run-demo [--log FILE] OUT\n"
          "Plays a new person's first run and writes its PNGs to the folder OUT; --log FILE keeps the "
          "app's whole log there.\n");

constexpr std::string_view practicePhrase = "Привет world 2025";
constexpr std::string_view firstDictation = "и ещё 42";

// What a step of the first run writes to the log that a person would ask about.
constexpr DemoStory::Kind stepKinds[] = {
    DemoStory::Kind::tourDecision,         DemoStory::Kind::dockIcon,
    DemoStory::Kind::tourWindowShown,      DemoStory::Kind::privacyLink,
    DemoStory::Kind::modelVerified,        DemoStory::Kind::modelReady,
    DemoStory::Kind::microphoneGranted,    DemoStory::Kind::accessibilityGranted,
    DemoStory::Kind::accessibilityNoticed, DemoStory::Kind::readyStep,
    DemoStory::Kind::practiceKey,          DemoStory::Kind::practiceStart,
    DemoStory::Kind::tourClosed,           DemoStory::Kind::recognized,
};

// Prints one step: its name, what the person did, what its log lines tell and its PNGs; then marks
// the log.
void report(OnboardingDesk& desk, std::string_view step, std::string_view did,
            const std::vector<fs::path>& pngs) {
    std::cout << step << ": " << did << '\n';
    for (const auto& sentence : DemoStory::tell(desk.logSinceMark(), stepKinds)) {
        std::cout << "    " << sentence << '\n';
    }
    for (const auto& png : pngs) {
        // Named as from the folder the run began in, as the person typed the command there.
        std::cout << "    png: " << fs::proximate(png).string() << '\n';
    }
    desk.markLog();
}

// What Marlet keeps of the first run, each in the person's words for its value.
struct Milestone {
    std::string_view key;
    std::string_view whenTrue;
    std::string_view whenFalse;
};
constexpr Milestone milestones[] = {
    {marlet::OnboardingMilestones::shownKey, "the tour was shown", "the tour was not shown"},
    {marlet::OnboardingMilestones::startedKey, "the tour was begun", "the tour was not begun"},
    {marlet::OnboardingMilestones::completedKey, "the tour was finished", "the tour was not finished"},
    {marlet::OnboardingMilestones::voiceModelRequestedKey,
     "a model download is still outstanding and resumes at the next launch",
     "no model download outstanding: one was noted while the model came down and cleared once it was ready"},
    {marlet::OnboardingMilestones::downloadChoiceKey, "the answer to the download question: download now",
     "the answer to the download question: later, or none asked"},
    {marlet::OnboardingMilestones::accessibilityPromptedKey, "Accessibility was asked for",
     "Accessibility was never asked for"},
};

bool failed(std::string_view what) {
    std::cerr << "first-run-demo: " << what << '\n';
    return false;
}

bool play(OnboardingDesk& desk) {
    auto& trial = marlet::OnboardingDictationTrial::shared();
    report(desk, "01 launch",
           "answered the download question with Return; the tour opened on welcome and the voice model "
           "began to come down from the stand-in host",
           {desk.pngFolder() / "01-consent.png"});

    desk.step(3);
    if (!desk.settle([] { return marlet::FirstRunVoiceModel::shared().isReady(); })) {
        return failed("the voice model never became ready");
    }
    report(desk, "02 model", "waited on welcome until the voice model was in place and loaded",
           desk.render("02-welcome"));

    if (!desk.click("onboarding-next")) {
        return failed("no Next button on welcome");
    }
    report(desk, "03 layout", "clicked Next", desk.render("03-layout"));
    desk.click("onboarding-next");
    report(desk, "04 permissions", "clicked Next", desk.render("04-permissions"));

    desk.allowMicrophone();
    report(desk, "05 microphone", "clicked Allow on the microphone card; the system asked and got yes",
           desk.render("05-microphone"));
    desk.allowAccessibility();
    auto handoff = desk.render("06-permissions-handoff");
    desk.setAccessibility(true);
    desk.step(1.0);
    report(desk, "06 accessibility",
           "clicked Allow on the Accessibility card, followed the prompt and turned Marlet on in System "
           "Settings",
           handoff);

    desk.openReadyStep();
    report(desk, "07 ready", "clicked Next", desk.render("07-ready"));

    desk.practise(practicePhrase);
    report(desk, "08 practice",
           "held right Command while saying \"" + std::string(practicePhrase) +
               "\"; the practice field holds \"" + trial.text() + "\"",
           desk.render("08-tryout"));

    desk.finishTour();
    report(desk, "09 finish", "clicked Next; the finale played and the tour ended", {});

    (void)desk.desktop.workspace().activate(desk.editor()->pid());
    desk.clock.runUntilIdle();
    const bool dictated = desk.dictate(firstDictation);
    report(desk, "10 first dictation",
           "held right Command in the editor while saying \"" + std::string(firstDictation) + "\"", {});

    auto& defaults = marlet::platform::Defaults::standard();
    std::cout << "what Marlet keeps of the first run:\n";
    for (const Milestone& milestone : milestones) {
        const bool set = marlet::OnboardingMilestones::isSet(defaults, milestone.key);
        std::cout << "    " << (set ? milestone.whenTrue : milestone.whenFalse) << '\n';
    }
    std::cout << "editor after the first dictation: \"" << desk.editorText() << "\"\n";
    return dictated || failed("the first dictation did not complete");
}

} // namespace

int main(int argc, char** argv) {
    if (const auto asked = usage.askedFor(argc, argv)) {
        return *asked;
    }
    const auto arguments = marlet::testing::DemoLog::Arguments::parse(argc, argv);
    if (!arguments || !arguments->operand) {
        return usage.refuse();
    }
    OnboardingDesk::Options options;
    options.pngFolder = fs::absolute(*arguments->operand);
    options.consentPng = "01-consent";
    OnboardingDesk desk(std::move(options));
    if (desk.modelHost().port() == 0) {
        std::cerr << "first-run-demo: the stand-in model host did not start\n";
        return 1;
    }
    const bool played = play(desk);
    return marlet::testing::DemoLog::keepAndName(arguments->log, std::cout) && played ? 0 : 1;
}
