/*
 * Lays out the welcome step from the state and actions in `in`: instruction and demo card side by
 * side, then the keyboard, then the caption with the key recorder. The dictation key is read once
 * per `body` run and given to the keyboard, the recorder and the caption, so all three show the
 * same key. A newly picked key takes the other way, through the `pickDictationKey` action, and
 * nothing here writes it to the state.
 */
#include "onboarding/views/OnboardingWelcomeStep.hpp"

#include "common/InterfaceText.hpp"
#include "common/Localization.hpp"
#include "input/shortcuts/ShortcutRecorderButton.hpp"
#include "onboarding/OnboardingState.hpp"
#include "onboarding/views/OnboardingFont.hpp"
#include "onboarding/views/OnboardingKeyboard.hpp"
#include "onboarding/views/OnboardingSkin.hpp"
#include "onboarding/views/OnboardingSupportingText.hpp"
#include "onboarding/views/OnboardingVoiceDemoCard.hpp"
#include "platform/ui/Stack.hpp"
#include "platform/ui/Text.hpp"

namespace marlet {

// A key that is not set adds no entry, so the result holds zero to two conflicts. With no command
// key and a correction key set, it holds the correction key alone.
std::vector<ShortcutConflict>
OnboardingWelcomeStep::conflicts(const std::optional<ShortcutBinding>& commandKey,
                                 const std::optional<ShortcutBinding>& polishKey) {
    std::vector<ShortcutConflict> out;
    if (commandKey) {
        out.push_back({*commandKey, Localization::string("prefs.keys.command", "Голосовые команды")});
    }
    if (polishKey) {
        out.push_back({*polishKey, Localization::string("onboard.ready.polish", "Исправление ошибок")});
    }
    return out;
}

ui::View OnboardingWelcomeStep::body(ui::Context& context) const {
    const OnboardingSkin skin = OnboardingSkin::of(context.environment());
    const Water plain = skin.plain();
    const Water text = skin.text();
    const ShortcutBinding key = in.st->dictationKey.get();

    // The two supporting sentences are joined with a space into one text, so they wrap as a single
    // paragraph; the spacing of 0 leaves the gaps to the paddings, 18 above the title and 14 above
    // the paragraph.
    ui::View column = ui::VStack(
        {.alignment = ui::HorizontalAlignment::leading, .spacing = 0},
        {ui::Text(TableText{"onboard.key.title", "Держите клавишу\nи говорите."})
             .font(OnboardingFont::hero())
             .foreground(text.ink())
             .fixedSize(false, true)
             .padding(ui::EdgeInsets{18, 0, 0, 0})
             .accessibilityIdentifier("onboarding-welcome-title"),
         OnboardingSupportingText(
             (ui::Text(TableText{"onboard.voice.lead",
                                 "Текст появится там, где стоит курсор — в письме, заметках или чате."}) +
              ui::Text::verbatim(" ") +
              ui::Text(TableText{"onboard.voice.privacy",
                                 "Речь распознаётся на компьютере — без отправки записи."})))
             .foreground(text.ink3())
             .padding(ui::EdgeInsets{14, 0, 0, 0})});
    // The action is copied into a local so that the recorder's callback owns it and does not refer
    // back to this view value, which may be gone when a key is picked.
    auto pick = in.actions.pickDictationKey;
    ui::View recorder =
        ui::View(ShortcutRecorderButton{
                     key, false, conflicts(in.st->commandKey.get(), in.st->polishKey.get()),
                     plain.materialWarm(), text.ink(), plain.materialWarm().opacity(skin.dark ? 0.08 : 0.075),
                     plain.materialWarm().opacity(0.16),
                     [pick](std::optional<ShortcutBinding> picked) {
                         // An empty pick is dropped here, so the action is only called with a real
                         // key and the dictation key cannot be cleared from this step.
                         if (picked) {
                             pick(*picked);
                         }
                     }})
            .fixedSize();
    ui::View keyRow = ui::HStack({.spacing = 12},
                                 {ui::Text(InterfaceText(TableText{"onboard.key.caption", "Диктовка — %1$@"},
                                                         {ShortcutBinding::displayLabel(key)}))
                                      .font(ui::Font::system(14, ui::FontWeight::semibold))
                                      .foreground(text.ink())
                                      .accessibilityIdentifier("onboarding-key-caption"),
                                  recorder});
    // The widths add up to the tour's canvas: 468 for the column, 38 between and 422 for the card
    // make 928, and the side paddings of 56 bring it to 1040, the width of
    // `OnboardingViewport::designSize`. Changing one of them means adjusting another.
    return ui::VStack(
               {.spacing = 0},
               {ui::HStack(
                    {.alignment = ui::VerticalAlignment::top, .spacing = 38},
                    {column.frame({.minWidth = 468, .maxWidth = 468, .alignment = ui::Alignment::leading()}),
                     OnboardingVoiceDemoCard{in}}),
                ui::View(
                    OnboardingKeyboard{
                        key, in.st->voiceDemoPhase.get() == OnboardingVoiceDemoPhase::listening, skin.dark})
                    .padding(ui::EdgeInsets{22, 0, 0, 0}),
                keyRow.padding(ui::EdgeInsets{14, 0, 0, 0})})
        .padding(ui::EdgeInsets{8, 56, 0, 56})
        .frame({.maxHeight = ui::infinity, .alignment = ui::Alignment::top()});
}

} // namespace marlet
