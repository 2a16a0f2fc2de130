#include "onboarding/views/OnboardingReadyStep.hpp"

#include "common/Localization.hpp"
#include "onboarding/OnboardingState.hpp"
#include "onboarding/views/OnboardingFeatureOverview.hpp"
#include "onboarding/views/OnboardingFont.hpp"
#include "onboarding/views/OnboardingSkin.hpp"
#include "onboarding/views/OnboardingSupportingText.hpp"
#include "onboarding/views/OnboardingTryOut.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/Stack.hpp"
#include "platform/ui/Text.hpp"
#include "presence/MarletPreviewArtwork.hpp"
#include "presence/PrefsPresenceArtwork.hpp"

namespace marlet {

OnboardingReadyStep::Heading OnboardingReadyStep::heading(bool downloadDeferred,
                                                          VoiceModelPreparationPhase phase) {
    if (downloadDeferred) {
        return {TableText{"onboard.ready.deferredTitle", "Настройку можно завершить."},
                TableText{"onboard.ready.deferredBody",
                          "Чтобы пользоваться диктовкой, скачайте модель в Настройках → Диктовка."}};
    }
    const TableText waitingBody{"onboard.ready.waitingBody",
                                "Когда голосовой ввод будет готов, можно попробовать диктовку."};
    switch (phase) {
    case VoiceModelPreparationPhase::ready:
        return {TableText{"onboard.ready.title", "Marlet готова."}, std::nullopt};
    case VoiceModelPreparationPhase::failed:
        return {TableText{"onboard.model.failed", "Не удалось подготовить голосовой ввод"}, waitingBody};
    default:
        return {TableText{"onboard.ready.waitingTitle", "Готовим голосовой ввод."}, waitingBody};
    }
}

std::string OnboardingPresenceCard::label(PresenceStyle presence) {
    switch (presence) {
    case PresenceStyle::drop:
        return Localization::string("onboard.ready.presence.top", "Marlet — у верхнего края");
    case PresenceStyle::dropBottomLeft:
        return Localization::string("onboard.ready.presence.left", "Marlet — слева внизу");
    case PresenceStyle::dropBottomRight:
        return Localization::string("onboard.ready.presence.right", "Marlet — справа внизу");
    case PresenceStyle::barIcon:
        break;
    }
    return Localization::string("onboard.ready.presence.menu", "Marlet — в строке меню");
}

ui::Size OnboardingPresenceCard::pictureSize(PresenceStyle presence, AppOrbStyle orbStyle) {
    if (presence == PresenceStyle::barIcon) {
        return barIconSize;
    }
    return orbStyle == AppOrbStyle::water ? ui::Size{62, 46} : ui::Size{86, 58};
}

ui::View OnboardingPresenceCard::body(ui::Context& context) const {
    const OnboardingSkin skin = OnboardingSkin::of(context.environment());
    const Water text = skin.text();
    const ui::Size size = pictureSize(presence, orbStyle);
    ui::View picture;
    if (presence == PresenceStyle::barIcon) {
        if (auto icon = MarletPreviewArtwork::barIcon()) {
            picture = ui::Image::bitmap(icon, "bar-icon").resizable();
        }
    } else {
        picture = PrefsPresenceArtwork{orbStyle, presence, skin.dark};
    }
    const ui::Shape card = ui::Shape::roundedRectangle(17, ui::CornerStyle::continuous);
    return ui::HStack({.spacing = 16},
                      {picture.frame(size.width, size.height)
                           .accessibilityIdentifier(std::string(pictureIdentifier))
                           .frame(slot.width, slot.height),
                       ui::VStack({.alignment = ui::HorizontalAlignment::leading, .spacing = 3},
                                  {ui::Text(InterfaceText::written([&] { return label(presence); }))
                                       .font(ui::Font::system(14, ui::FontWeight::semibold))
                                       .foreground(text.ink()),
                                   ui::Text(TableText{"onboard.ready.presence.detail",
                                                      "Наведите на свет — откроется панель."})
                                       .font(ui::Font::system(11, ui::FontWeight::medium))
                                       .foreground(text.ink3())
                                       .fixedSize(false, true)}),
                       ui::Spacer(0)})
        .padding(12)
        .frame({.maxWidth = ui::infinity, .minHeight = 82})
        .background(card.fill(OnboardingSkin::cardFill(skin.dark, 0.86, 0.82).opacity(0.68)))
        .overlay(card.stroke(skin.plain().fill(), {.lineWidth = 0.8}).allowsHitTesting(false));
}

ui::View OnboardingReadyStep::body(ui::Context& context) const {
    const OnboardingSkin skin = OnboardingSkin::of(context.environment());
    const Water text = skin.text();
    const Water plain = skin.plain();
    const VoiceModelPreparationPhase phase = in.model->phase();
    const Heading words = heading(in.st->modelDownloadDeferred.get(), phase);

    std::vector<ui::View> headingColumn{ui::Text(words.title)
                                            .font(OnboardingFont::title())
                                            .foreground(text.ink())
                                            .fixedSize(false, true)
                                            .accessibilityIdentifier(std::string(titleIdentifier))};
    if (words.body) {
        headingColumn.push_back(OnboardingSupportingText(ui::Text(*words.body))
                                    .foreground(text.ink3())
                                    .accessibilityIdentifier(std::string(bodyIdentifier)));
    }
    std::vector<ui::View> rows{ui::HStack(
        {.alignment = ui::VerticalAlignment::top, .spacing = 36},
        {ui::VStack({.alignment = ui::HorizontalAlignment::leading, .spacing = 12}, std::move(headingColumn)),
         ui::Spacer(0),
         ui::View(OnboardingPresenceCard{in.st->presence.get(), in.st->orbStyle.get()})
             .frame(372, std::nullopt)})};
    if (phase == VoiceModelPreparationPhase::ready) {
        const ui::Shape panel = ui::Shape::roundedRectangle(24, ui::CornerStyle::continuous);
        const ui::Color fill = OnboardingSkin::cardFill(skin.dark, 0.62, 0.78);
        rows.push_back(
            ui::HStack({.spacing = 26}, {OnboardingTryOutKey{in}, OnboardingTryOutColumn{in}})
                .padding({18, 24, 12, 24})
                .background(panel.fill(ui::LinearGradient{
                    ui::Gradient{
                        {{plain.materialWarm().opacity(skin.dark ? 0.10 : 0.09), 0}, {fill, 0.5}, {fill, 1}}},
                    ui::UnitPoint::leading(), ui::UnitPoint::trailing()}))
                .overlay(panel.stroke(plain.fill(), {.lineWidth = 0.9}).allowsHitTesting(false))
                .shadow(plain.accent2().opacity(skin.dark ? 0.08 : 0.07), 24, 0, 12)
                .accessibilityIdentifier(std::string(tryOutIdentifier)));
    }
    rows.push_back(OnboardingFeatureOverview{});
    return ui::VStack({.spacing = 14}, std::move(rows))
        .padding({6, 48, 0, 48})
        .frame({.maxHeight = ui::infinity, .alignment = ui::Alignment::top()});
}

} // namespace marlet
