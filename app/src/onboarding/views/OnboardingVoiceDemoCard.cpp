/*
 * Builds the demo card from the tour's shared state: the phase and dictated text are read from
 * `in.st`, and the card itself stores nothing. `body` lays out a context line, the dictated text
 * and a status strip, with the two helper methods supplying the words that change with the phase.
 * The same phase also picks the accent and decides whether the wave may move, so words, colour and
 * motion agree.
 */
#include "onboarding/views/OnboardingVoiceDemoCard.hpp"

#include "common/InterfaceText.hpp"
#include "common/Localization.hpp"
#include "onboarding/OnboardingState.hpp"
#include "onboarding/views/OnboardingSkin.hpp"
#include "onboarding/views/OnboardingVoiceWave.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/Stack.hpp"
#include "platform/ui/Text.hpp"

namespace marlet {

std::string OnboardingVoiceDemoCard::shownText() const {
    std::string text = in.st->voiceDemoText.get();
    if (in.st->voiceDemoPhase.get() == OnboardingVoiceDemoPhase::recognizing) {
        // The cursor is added to a local copy, so the stored demo text never contains it: "abc"
        // shows as "abc▍" while recognizing and as "abc" in the other phases.
        text += cursor;
    }
    return text;
}

std::string OnboardingVoiceDemoCard::statusText() const {
    switch (in.st->voiceDemoPhase.get()) {
    case OnboardingVoiceDemoPhase::recognizing:
        return Localization::string("onboard.demo.recognizing", "Распознаю");
    case OnboardingVoiceDemoPhase::complete:
        return Localization::string("onboard.demo.complete", "Готово");
    // Idle shares the listening words, so the strip has a status to show before the demo starts.
    case OnboardingVoiceDemoPhase::idle:
    case OnboardingVoiceDemoPhase::listening:
        break;
    }
    return Localization::string("onboard.demo.listening", "Слушаю вас");
}

ui::View OnboardingVoiceDemoCard::body(ui::Context& context) const {
    const OnboardingSkin skin = OnboardingSkin::of(context.environment());
    const Water plain = skin.plain();
    const Water text = skin.text();
    const bool complete = in.st->voiceDemoPhase.get() == OnboardingVoiceDemoPhase::complete;
    // One accent serves the dot, its glow, the status words and the wave, so they change colour
    // together when the phase turns complete.
    const ui::Color accent = complete ? plain.accent2() : plain.materialWarm();

    ui::View contextRow =
        ui::HStack({.spacing = 7},
                   {ui::Image::system("sparkles"),
                    ui::Text(TableText{"onboard.demo.voice.context", "Пример: диктовка в заметку"}),
                    ui::Spacer(0)})
            .font(ui::Font::system(11, ui::FontWeight::medium))
            .foreground(text.ink4())
            .accessibilityElement(ui::AccessibilityChildren::combine)
            .accessibilityIdentifier("onboarding-demo-context");
    // The minimum height of 82 keeps the space for the text while it is still empty or short, so
    // the strip below does not move up.
    ui::View dictated =
        ui::Text(InterfaceText::written([&] { return shownText(); }))
            .font(ui::Font::system(18, ui::FontWeight::regular))
            .foreground(text.ink())
            .lineSpacing(6)
            .frame({.maxWidth = ui::infinity, .minHeight = 82, .alignment = ui::Alignment::topLeading()})
            .accessibilityIdentifier("onboarding-demo-text");
    // The wave needs both motion allowed and an unfinished demo; on complete its flag turns false
    // and the bars go to their resting heights.
    ui::View strip = ui::HStack({.spacing = 10},
                                {ui::Shape::circle().fill(accent).frame(7, 7).shadow(accent.opacity(0.48), 5),
                                 ui::Text(InterfaceText::written([&] { return statusText(); }))
                                     .font(ui::Font::system(12, ui::FontWeight::medium))
                                     .foreground(accent)
                                     .accessibilityIdentifier("onboarding-demo-status"),
                                 ui::Spacer(), OnboardingVoiceWave{accent, in.motionEnabled && !complete}})
                         .padding(ui::EdgeInsets::horizontal(12))
                         .frame(std::nullopt, 40)
                         .background(ui::Shape::roundedRectangle(13, ui::CornerStyle::continuous)
                                         .fill(plain.accent2().opacity(0.08)));
    const ui::Shape card = ui::Shape::roundedRectangle(22, ui::CornerStyle::continuous);
    // The inner padding comes before the fixed width, so of the 422 points 422 - 2 * 18 = 386 are
    // left for the content. The 32 points on top come after the background and the shadow, so they
    // push the whole card down instead of enlarging it.
    return ui::VStack({.alignment = ui::HorizontalAlignment::leading, .spacing = 14},
                      {contextRow, dictated, strip})
        .padding(18)
        .frame({.minWidth = width, .maxWidth = width, .alignment = ui::Alignment::leading()})
        .background(card.fill(OnboardingSkin::cardFill(skin.dark, 0.62, 0.78)))
        .overlay(card.stroke(plain.fill(), {.lineWidth = 0.9, .miterLimit = 10}).allowsHitTesting(false))
        .shadow(plain.accent2().opacity(skin.dark ? 0.08 : 0.07), 24, 0, 12)
        .padding(ui::EdgeInsets{32, 0, 0, 0})
        .accessibilityIdentifier("onboarding-demo-card");
}

} // namespace marlet
