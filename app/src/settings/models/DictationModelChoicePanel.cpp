/*
 * Puts one question at a time to the user and passes the answer to one of two callbacks.
 * showPlate() chooses the form: a dialog queued on the main queue when the anchor window is shown,
 * otherwise a plate whose content is DictationModelChoiceView. Both forms share the counter
 * question_, which goes up when a question is asked, answered or dismissed. A dialog compares its
 * own number with the counter to learn whether it still counts.
 */
#include "settings/models/DictationModelChoicePanel.hpp"

#include "common/AppLanguage.hpp"
#include "common/Log.hpp"
#include "design/F.hpp"
#include "design/MarletDialog.hpp"
#include "design/Water.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "platform/runtime/Platform.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/Stack.hpp"
#include "platform/ui/Text.hpp"
#include "settings/OrbLogo.hpp"
#include "settings/models/ModelPanelPlacement.hpp"

#include <algorithm>

namespace marlet {
DictationModelChoicePanel& DictationModelChoicePanel::shared() {
    return platform::Platform::current().shared<DictationModelChoicePanel>();
}

// Does nothing when no plate is up, so callers need not check first.
void DictationModelChoicePanel::orderOutPlate() {
    if (window_) {
        // Taken off the screen before the pointer is dropped: window() hands out the shared
        // pointer, and another holder could keep the window alive.
        window_->window().orderOut();
        window_.reset();
    }
}

void DictationModelChoicePanel::dismiss() {
    // The new number is what withdraws a dialog, whether still queued or already running:
    // showDialog() then finds a mismatch and calls neither callback. The plate is removed
    // directly.
    ++question_;
    orderOutPlate();
}

void DictationModelChoicePanel::showPlate(const InterfaceText& title, const std::vector<InterfaceText>& lines,
                                          const InterfaceText& primary, const InterfaceText& secondary,
                                          std::shared_ptr<platform::Window> anchor,
                                          std::function<void()> accept, std::function<void()> decline) {
    // The number is taken before the form is chosen, so that a dialog still waiting from an
    // earlier question is outdated in either case.
    const std::int64_t number = ++question_;
    orderOutPlate();
    if (ModelPanelPlacement::isShown(anchor)) {
        showDialog(number, title, lines, primary, secondary, anchor, std::move(accept), std::move(decline));
        return;
    }
    Log::write("model choice: question shown in the corner plate");
    // Wraps a callback for a plate button. The callback comes last: if it asks a new question,
    // that question gets a fresh number and its plate is not taken down by this answer. An empty
    // callback just closes the plate.
    auto answered = [this](std::function<void()> callback) {
        return [this, callback = std::move(callback)] {
            ++question_;
            orderOutPlate();
            if (callback) {
                callback();
            }
        };
    };
    ui::View content =
        ui::View(DictationModelChoiceView{title, lines, primary, secondary, answered(std::move(accept)),
                                          answered(std::move(decline))})
            .layoutDirection(RTL::isActive() ? ui::LayoutDirection::rightToLeft
                                             : ui::LayoutDirection::leftToRight);
    window_ = ModelPanelPlacement::makePanel(std::move(content), plateWidth);
    // The panel's size comes from its content, so the corner position can be worked out only after
    // the panel exists. The size itself is left as it was.
    auto frame = window_->window().frame();
    window_->window().setFrame({ModelPanelPlacement::cornerOrigin(frame.size), frame.size});
    window_->window().orderFrontRegardless();
}

void DictationModelChoicePanel::showDialog(std::int64_t number, const InterfaceText& title,
                                           const std::vector<InterfaceText>& lines,
                                           const InterfaceText& primary, const InterfaceText& secondary,
                                           std::weak_ptr<platform::Window> anchor,
                                           std::function<void()> accept, std::function<void()> decline) {
    std::vector<InterfaceText> paragraphs;
    // Each line becomes a paragraph of its own and empty ones are left out, so that they leave no
    // gap: three lines with an empty middle one give two paragraphs.
    std::ranges::copy_if(lines, std::back_inserter(paragraphs),
                         [](const InterfaceText& line) { return !line.empty(); });
    MarletDialogSpecification dialog = MarletDialogSpecification::fromButtons(
        title, "waveform", std::move(paragraphs),
        {{"accept", primary, MarletDialogRole::primary}, {"decline", secondary, MarletDialogRole::refuse}},
        {}, {}, true);
    // The caller's call returns before the dialog runs its own loop.
    platform::DispatchQueue::main().async([this, number, dialog, anchor, accept, decline] {
        // Another question or a dismissal may have come between queueing and this point; the
        // dialog is then not shown at all.
        if (question_ != number) {
            return;
        }
        Log::write("model choice: question shown as a dialog over Settings");
        // The anchor is held weakly while the question waits, so the queue does not keep the
        // settings window alive. If the window has gone, the dialog gets a null anchor.
        auto result = MarletDialog::run(dialog, anchor.lock());
        // Checked again because the dialog runs its own loop, in which showPlate() or dismiss()
        // can be called before it returns.
        if (question_ != number) {
            return;
        }
        // Marks the question as answered before the callback runs. With number 5 the counter
        // becomes 6, and a question asked from the callback gets 7.
        question_ = number + 1;
        // The action is the identifier given to the button above. Whatever else ends the dialog
        // counts as declining.
        if (result.action == "accept") {
            accept();
        } else {
            decline();
        }
    });
}

ui::View DictationModelChoiceView::body(ui::Context& context) const {
    Water water = Water::current(context.environment().colorScheme);
    // The lines are resolved inside the closure, not when the view is made.
    const InterfaceText text = InterfaceText::written([lines = lines] {
        std::string joined;
        for (const InterfaceText& line : lines) {
            const std::string words = line.resolved();
            // Emptiness is tested on the resolved words, so a line that resolves to nothing adds
            // no double space: "A", "" and "B" give "A B".
            if (!words.empty()) {
                joined += (joined.empty() ? "" : " ") + words;
            }
        }
        return joined;
    });
    // One shape serves for both the clipping and the border, so the two edges coincide. The border
    // lies over the buttons and therefore takes no clicks.
    auto card = ui::Shape::roundedRectangle(16, ui::CornerStyle::continuous);
    return ui::VStack(
               {.alignment = ui::HorizontalAlignment::leading, .spacing = 10},
               {ui::HStack({.alignment = ui::VerticalAlignment::top, .spacing = 10},
                           {OrbLogo{26, true},
                            ui::VStack({.alignment = ui::HorizontalAlignment::leading, .spacing = 2},
                                       {ui::Text(title).font(F::semibold13()).foreground(water.ink()),
                                        ui::Text(text)
                                            .font(F::system12())
                                            .foreground(water.ink3())
                                            .fixedSize(false, true)})}),
                ui::HStack({.spacing = 8}, {ModelPanelPlacement::button(water, true, std::nullopt, primary,
                                                                        accept, "plate-accept"),
                                            ModelPanelPlacement::button(water, false, std::nullopt, secondary,
                                                                        decline, "plate-decline")})})
        .padding({12, 14, 12, 14})
        .frame({.minWidth = DictationModelChoicePanel::plateWidth,
                .maxWidth = DictationModelChoicePanel::plateWidth,
                .alignment = ui::Alignment::leading()})
        .background(water.backdrop(1))
        .clipShape(card)
        .overlay(card.strokeBorder(water.fill(), {.lineWidth = 0.5}).allowsHitTesting(false));
}

} // namespace marlet
