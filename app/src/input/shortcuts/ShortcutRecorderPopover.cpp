/*
 * Builds the recorder's popover around one `ShortcutRecorderState` and a tiny view that captures
 * keys. A captured event is applied to a copy of the state, the copy is set back, and a binding
 * that passes goes to `onCommit`. The rows are derived from that state and the struct's own
 * fields. Showing and hiding the popover turns the shared recording flag on and off.
 */
#include "input/shortcuts/ShortcutRecorderPopover.hpp"

#include "common/InterfaceText.hpp"
#include "common/Localization.hpp"
#include "design/F.hpp"
#include "input/shortcuts/ShortcutCaptureView.hpp"
#include "input/shortcuts/ShortcutRecorderSession.hpp"
#include "input/shortcuts/ShortcutRecorderState.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/FontMetrics.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/Stack.hpp"
#include "platform/ui/Text.hpp"

#include <cmath>

namespace marlet {

ui::Font ShortcutRecorderLayout::messageFont() {
    return F::system11().weighted(ui::FontWeight::medium);
}

double ShortcutRecorderLayout::messageHeight() {
    return std::ceil(ui::FontMetrics::of(messageFont()).lineHeight) * 2;
}

namespace {

ui::View plainButton(const InterfaceText& title, ui::Color color, std::function<void()> action) {
    return ui::Button(ui::Text(title).font(F::system12().weighted(ui::FontWeight::medium)).foreground(color),
                      std::move(action));
}

} // namespace

ui::View ShortcutRecorderPopover::body(ui::Context& context) const {
    ui::State<ShortcutRecorderState> state = context.state(ShortcutRecorderState{});
    const ShortcutRecorderState& now = state.get();
    std::optional<std::string> heard = now.heardText();
    // What was heard goes before the current binding, and the prompt shows only when there is
    // neither.
    bool waiting = !heard && !binding;
    const InterfaceText shown = heard ? InterfaceText::verbatim(*heard)
                                : binding
                                    ? InterfaceText::verbatim(ShortcutBinding::displayLabel(binding))
                                    : InterfaceText(TableText{"shortcut.recorder.waiting", "Жду нажатия…"});
    ui::Shape box = ui::Shape::roundedRectangle(12, ui::CornerStyle::continuous);
    std::vector<ui::View> rows{
        ui::VStack({.alignment = ui::HorizontalAlignment::leading, .spacing = 5},
                   {ui::Text(TableText{"shortcut.recorder.title", "Нажмите клавишу или сочетание"})
                        .font(F::system15().weighted(ui::FontWeight::semibold))
                        .foreground(foreground),
                    ui::Text(TableText{"shortcut.recorder.hint",
                                       "Одна клавиша: ⌘, ⌥, ⌃, ⇧ или Fn. Или ⌘, ⌥, ⌃ вместе с "
                                       "другой, например ⌃⌥ D."})
                        .font(F::system12())
                        .foreground(foreground.opacity(0.62))
                        .fixedSize(false, true)}),
        ui::Text(shown)
            .font(V4Type::medium19())
            .lineLimit(1)
            .multilineTextAlignment(ui::TextAlignment::center)
            .minimumScaleFactor(0.55)
            .foreground(waiting ? foreground.opacity(0.48) : foreground)
            .padding(ui::EdgeInsets::vertical(8))
            .frame({.maxWidth = ui::infinity, .minHeight = 54})
            .background(box.fill(accent.opacity(0.08)))
            .overlay(box.strokeBorder(accent.opacity(0.22), {.lineWidth = 1}))
            .accessibilityIdentifier("shortcut-recorder-heard")};
    // There is no message row before the first event. After it the row stays, holding a single
    // space when there is nothing to say, so the buttons do not jump as short refusals come and
    // go.
    if (now.heard) {
        rows.push_back(ui::Text(InterfaceText::written([&] { return now.message().value_or(" "); }))
                           .font(ShortcutRecorderLayout::messageFont())
                           .foreground(now.refusal ? ui::Color::systemOrange() : foreground.opacity(0.62))
                           .fixedSize(false, true)
                           .frame({.maxWidth = ui::infinity,
                                   .minHeight = ShortcutRecorderLayout::messageHeight(),
                                   .alignment = ui::Alignment::topLeading()}));
    }
    // The handlers below run after `body` has returned, so they hold copies of the callback, the
    // conflicts and `allowsOff` instead of a pointer to this struct.
    auto commit = onCommit;
    std::vector<ui::View> buttons;
    if (allowsOff) {
        buttons.push_back(plainButton(TableText{"shortcut.recorder.disable", "Выключить"},
                                      foreground.opacity(0.62), [commit] { commit(std::nullopt); }));
    }
    buttons.push_back(ui::Spacer());
    buttons.push_back(plainButton(TableText{"shortcut.recorder.cancel", "Отмена"}, accent, onCancel));
    rows.push_back(ui::HStack(buttons));
    rows.push_back(ui::View(ShortcutCaptureView{
                                allowsOff,
                                [state, conflicts = conflicts, commit](const ShortcutCaptureEvent& event) {
                                    // Reads the state anew, since `now` is what this build saw.
                                    // The result is set before the commit, because the commit can
                                    // lead the owner to close the popover.
                                    ShortcutRecorderState next = state.get();
                                    std::optional<ShortcutBinding> accepted = next.apply(event, conflicts);
                                    state.set(next);
                                    // An empty result here means nothing to save yet, but an empty
                                    // value given to `commit` means off. Without this check a
                                    // refused chord, or a modifier still held, would switch the
                                    // shortcut off.
                                    if (accepted) {
                                        commit(accepted);
                                    }
                                },
                                onCancel,
                                [allowsOff = allowsOff, commit] {
                                    if (allowsOff) {
                                        commit(std::nullopt);
                                    }
                                }})
                       .frame(1, 1)
                       .accessibilityHidden()
                       .id(ui::Id("capture"))); // the same control, and its gesture, across rebuilds
    // The padding lies inside the fixed width: 310 less 17 on both sides leaves 276 for the rows.
    // The flag follows appearing and disappearing, not the buttons, so it is cleared whether the
    // popover was committed, cancelled or closed in another way.
    return ui::VStack({.alignment = ui::HorizontalAlignment::leading, .spacing = 14}, rows)
        .padding(ShortcutRecorderLayout::padding)
        .frame(ShortcutRecorderLayout::width, std::nullopt)
        .onAppear([] { setShortcutRecordingActive(true); })
        .onDisappear([] { setShortcutRecordingActive(false); });
}

} // namespace marlet
