#include "onboarding/OnboardingTrialEditor.hpp"
#include "tools/render-windows/SceneList.hpp"

#include <memory>
#include <string>

namespace marlet::tools {
namespace {

namespace ui = platform::ui;

// The practice field at its size on a card of the ready screen's colours, holding `text`.
ui::View practiceField(std::string text, bool dark, bool enabled) {
    auto held = std::make_shared<std::string>(std::move(text));
    ui::Binding<std::string> binding([held] { return *held; }, [held](std::string value) { *held = value; });
    return ui::View(OnboardingTrialEditor{binding, enabled, dark})
        .frame(OnboardingTrialEditor::initialWidth, OnboardingTrialEditor::initialHeight)
        .background(
            ui::Shape::roundedRectangle(15).fill(dark ? ui::Color::gray(1, 0.08) : ui::Color::white()))
        .padding(16);
}

} // namespace

void addOnboardingScenes(SceneList& scenes) {
    const std::string attempts =
        "Hello, this is my first dictation.\nAnd a second try on a new line.\n"
        "A third one, to see the field scroll.\nA fourth one below it.\n"
        "A fifth attempt, longer than the others were.\nThe last line stands at the end.";
    for (auto scheme : {ui::ColorScheme::light, ui::ColorScheme::dark}) {
        const bool dark = scheme == ui::ColorScheme::dark;
        const std::string suffix = dark ? "-dark" : "-light";
        scenes.add(
            {.name = "onboarding-practice-field" + suffix,
             .size = {422, 146},
             .view = [dark] { return practiceField("Hello, this is my first dictation.", dark, true); },
             .scheme = scheme});
        scenes.add({.name = "onboarding-practice-field-scrolled" + suffix,
                    .size = {422, 146},
                    .view = [dark, attempts] { return practiceField(attempts, dark, false); },
                    .scheme = scheme,
                    .settles = true});
    }
}

} // namespace marlet::tools
