/*
 * Draws the model's status from a single snapshot. The body reads the model and the onboarding
 * state once, then derives the dot, the headline and the rows below from that reading, so they
 * agree with one another. A deferred download takes precedence over the phase in both the headline
 * and the rows; otherwise a failure gets its message and a retry, and the other phases get the
 * progress bar with a line under it. A separate attention value from the state drives the lit
 * background, the outline and the slight growth.
 */
#include "onboarding/views/OnboardingModelStatusPanel.hpp"

#include "common/ByteCount.hpp"
#include "common/Localization.hpp"
#include "dictation/ModelChoice.hpp"
#include "onboarding/FirstRunVoiceModel.hpp"
#include "onboarding/OnboardingState.hpp"
#include "onboarding/views/OnboardingButtonStyles.hpp"
#include "onboarding/views/OnboardingModelProgress.hpp"
#include "onboarding/views/OnboardingSkin.hpp"
#include "platform/ui/Animation.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/Stack.hpp"
#include "platform/ui/Text.hpp"

namespace marlet {
namespace {

// The same value downloadSize() passes to formatByteCount, so this panel and the download question
// write sizes alike. Change the two together.
constexpr int statusByteStyle = 3;

ui::Font statusLineFont(bool rightToLeft) {
    // Arabic letters have no monospaced face: only the digits keep a fixed width there.
    return rightToLeft ? ui::Font::system(11).withMonospacedDigits()
                       : ui::Font::system(11, std::nullopt, ui::FontDesign::monospaced);
}

} // namespace

OnboardingModelStatusPanel::Reading OnboardingModelStatusPanel::reading() const {
    // in.model and in.st are dereferenced without a test, so both must be set before the panel is
    // drawn.
    const FirstRunVoiceModel& model = *in.model;
    // The values fill Reading's fields by position. receivedBytes and expectedBytes share a type,
    // so swapping them here or in the struct would still compile and show the amounts the wrong
    // way round.
    return {model.phase(),         model.progress(),  model.receivedBytes(),
            model.expectedBytes(), model.errorText(), in.st->modelDownloadDeferred.get()};
}

std::string OnboardingModelStatusPanel::headline(const Reading& reading) {
    // Tested before the phase because a model that was put off can still be idle, and idle would
    // otherwise read as being prepared.
    if (reading.deferred) {
        return Localization::string("onboard.model.deferredTitle", "Модель речи не скачана");
    }
    switch (reading.phase) {
    case VoiceModelPreparationPhase::verifying:
        return Localization::string("onboard.model.verifying", "Проверяем голосовой ввод");
    case VoiceModelPreparationPhase::loading:
        return Localization::string("onboard.model.loading", "Запускаем голосовой ввод");
    case VoiceModelPreparationPhase::ready:
        return Localization::string("onboard.model.ready", "Голосовой ввод готов");
    case VoiceModelPreparationPhase::failed:
        return Localization::string("onboard.model.failed", "Не удалось подготовить голосовой ввод");
    // Idle shares the preparing headline, so the panel does not change its wording when the
    // download begins. Leaving out a default case lets the compiler warn when a new phase is not
    // handled.
    case VoiceModelPreparationPhase::idle:
    case VoiceModelPreparationPhase::downloading:
        break;
    }
    return Localization::string("onboard.model.preparing", "Голосовой ввод готовится");
}

std::string OnboardingModelStatusPanel::statusLine(const Reading& reading) {
    switch (reading.phase) {
    case VoiceModelPreparationPhase::loading:
    case VoiceModelPreparationPhase::ready: {
        const std::optional<ModelChoice> selected = ModelChoice::selected();
        // Without a selected choice a fixed model name stands in, so the line is not left empty.
        return selected ? selected->shortTitle : "Parakeet";
    }
    case VoiceModelPreparationPhase::failed:
        // The failure text is kept unresolved in the reading and turned into a string only here.
        return reading.errorText.resolved();
    case VoiceModelPreparationPhase::idle:
    case VoiceModelPreparationPhase::downloading:
    // Verifying still shows the amounts, although the bar is already full by then; the model's
    // name takes over from loading on.
    case VoiceModelPreparationPhase::verifying:
        break;
    }
    const std::string received = formatByteCount(reading.receivedBytes, statusByteStyle);
    // With expectedBytes at 0 only the received amount is written, as there is no total to set it
    // against.
    if (reading.expectedBytes < 1) {
        return Localization::format("onboard.model.progressReceived", "Скачано %1$@", {received});
    }
    return Localization::format("onboard.model.progressAmount", "Скачано %1$@ из %2$@",
                                {received, formatByteCount(reading.expectedBytes, statusByteStyle)});
}

ui::View OnboardingModelStatusPanel::body(ui::Context& context) const {
    const OnboardingSkin skin = OnboardingSkin::of(context.environment());
    const Water plain = skin.plain();
    const Water text = skin.text();
    const Reading now = reading();
    const VoiceModelPreparationPhase phase = now.phase;
    const bool deferred = now.deferred;
    // Runs between 0 and 1 over 0.18 seconds whenever the state's flag changes, and scales each of
    // the attention effects below, so at 0 the background, the outline and the growth all vanish
    // together.
    const double attention =
        context.animated(in.st->modelAttention.get() ? 1.0 : 0.0, ui::Animation::easeInOut(attentionSeconds));
    // Only a failure changes the dot's colour, to the same warm tone the retry link uses; its glow
    // is halved once the model is ready.
    const ui::Color dot = phase == VoiceModelPreparationPhase::failed ? text.warm() : plain.accent2();
    const double glow = phase == VoiceModelPreparationPhase::ready ? 3 : 6;

    // The dot stands beside the headline's first line, however many it takes.
    ui::View headlineRow = ui::HStack({.alignment = ui::VerticalAlignment::top, .spacing = 7},
                                      {ui::Shape::circle()
                                           .fill(dot)
                                           .frame(6, 6)
                                           .shadow(dot.opacity(0.52), glow)
                                           .padding(ui::EdgeInsets{5, 0, 0, 0})
                                           .accessibilityIdentifier("onboarding-model-dot"),
                                       ui::Text(InterfaceText::written([&] { return headline(now); }))
                                           .font(ui::Font::system(13, ui::FontWeight::medium))
                                           .foreground(text.ink())
                                           .lineLimit(phase == VoiceModelPreparationPhase::failed ? 2 : 1)
                                           .accessibilityIdentifier("onboarding-model-headline")});
    // The amounts keep their digits in place; a sentence reads in the system's face.
    auto line = [&](const InterfaceText& words, std::optional<int> lines, bool sentence = false) {
        // An empty lines value lifts the line limit, which the failure message needs. The sentence
        // flag picks the proportional system face; without it the font depends on the reading
        // direction.
        return ui::Text(words)
            .font(sentence ? ui::Font::system(11) : statusLineFont(isRightToLeft(context.environment())))
            .foreground(text.ink4())
            .lineLimit(lines)
            .accessibilityIdentifier("onboarding-model-line");
    };
    std::vector<ui::View> rows{headlineRow};
    // Checked ahead of the failure so that a put-off download shows neither a bar nor a retry,
    // only where to find it later.
    if (deferred) {
        rows.push_back(
            line(TableText{"onboard.model.deferredHint", "Скачать позже: Настройки → Диктовка"}, 2));
    } else if (phase == VoiceModelPreparationPhase::failed) {
        // What went wrong is read whole, across the panel: it says what the person can do, and the
        // retry follows it.
        rows.push_back(line(InterfaceText::written([&] { return statusLine(now); }), std::nullopt, true));
        rows.push_back(ui::Button(ui::Text(TableText{"onboard.model.retry", "Повторить"}),
                                  in.actions.retryModel, OnboardingLinkButtonStyle{text.warm()})
                           .accessibilityIdentifier(std::string(retryIdentifier)));
    } else {
        // The bar takes the width offered to it: the panel's 274 points less 11 of padding on each
        // side leaves 252.
        rows.push_back(OnboardingModelProgress{phase, now.progress, text});
        rows.push_back(line(InterfaceText::written([&] { return statusLine(now); }), 1));
    }
    const ui::Shape shape = ui::Shape::roundedRectangle(12, ui::CornerStyle::continuous);
    // At full attention this is 1.018, which draws the 274-point panel about 279 points wide;
    // halfway through the animation it is 1.009.
    const double scale = 1 + (attentionScale - 1) * attention;
    // The padding comes before the frame, so it is counted within the fixed width. The outline
    // takes no hits, which keeps the retry button under it clickable.
    return ui::VStack({.alignment = ui::HorizontalAlignment::leading, .spacing = 6}, std::move(rows))
        .padding(ui::EdgeInsets{8, 11, 8, 11})
        .frame({.minWidth = width, .maxWidth = width, .alignment = ui::Alignment::leading()})
        .background(shape.fill(plain.accent2().opacity(0.08 * attention)))
        .overlay(shape.stroke(plain.accent2().opacity(0.28 * attention), {.lineWidth = 0.8})
                     .allowsHitTesting(false))
        .scaleEffect(scale, scale)
        .accessibilityIdentifier("onboarding-model-status");
}

} // namespace marlet
