/*
 * Builds the feedback flyout, a short form that moves through the steps held in feedbackStep. In
 * compose the field writes into the state, and Send moves on to confirm without sending anything.
 * Confirm, sending and failed share one layout, which shows the trimmed text again and offers the
 * full form and, unless the draft needs the window, the real send. Sent shows a thank-you and a
 * reference. Text, step and diagnostics choice are kept in QuickPanelState, while Local holds the
 * field's focus.
 */
#include "common/V4Text.hpp"
#include "design/QuickPanelPrimitives.hpp"
#include "feedback/FeedbackFormSession.hpp"
#include "feedback/FeedbackService.hpp"
#include "feedback/FeedbackWindowController.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/ui/Hosted.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/Stack.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/TextFieldControl.hpp"
#include "quick/CompactActionDetails.hpp"
#include "quick/QuickFootButton.hpp"
#include "quick/QuickPanelController.hpp"

#include <algorithm>

namespace marlet {

namespace ui = platform::ui;
using FeedbackCase = QuickPanelState::FeedbackCardStep::Case;

namespace {

// Counted in graphemes after trimming, so blanks do not help: " ok " counts 2 and keeps Send
// disabled, "bug" counts 3 and enables it.
constexpr std::size_t feedbackMinimumLength = 3;

// The feedback text view, telling when it takes and gives up the keyboard focus.
class QuickFeedbackFieldControl : public ui::TextFieldControl {
public:
    QuickFeedbackFieldControl() : ui::TextFieldControl({.multiline = true}) {}
    std::function<void(bool)> onFocus;
    // As tall as its text, within these bounds.
    double minHeight = 0;
    double maxHeight = 0;

    // Asks for the natural height at the offered width with no height limit, then clamps it.
    // minHeight must not exceed maxHeight, or std::clamp is undefined; the update closure in
    // feedbackField sets both, and until then both are 0.
    ui::Size sizeThatFits(ui::ProposedSize proposal) const override {
        const ui::Size natural = ui::TextFieldControl::sizeThatFits({proposal.width, std::nullopt});
        return {natural.width, std::clamp(natural.height, minHeight, maxHeight)};
    }

    void becameFirstResponder() override {
        ui::TextFieldControl::becameFirstResponder();
        if (onFocus) {
            onFocus(true);
        }
    }
    void resignedFirstResponder() override {
        ui::TextFieldControl::resignedFirstResponder();
        if (onFocus) {
            onFocus(false);
        }
    }
};

std::string trimmedFeedback(const std::string& text) {
    return std::string(platform::Text::trimmed(text));
}

ui::View feedbackField(const CompactActionDetails::Pieces& pieces,
                       const std::shared_ptr<QuickPanelState>& state,
                       const std::shared_ptr<CompactActionDetails::Local>& local) {
    const double s = pieces.layout.geometryScale;
    const QuickPanelTypography type{pieces.layout.typographyScale};
    const bool focused = local->feedbackFocused.get();
    const std::string& text = state->feedbackText().get();
    const std::weak_ptr weak(state);
    // An estimate of one line's height. With both scales at 1 it is 18.75, so the bounds set below
    // are 3 × 18.75 + 16 = 72.25 and 6 × 18.75 + 16 = 128.5: three to six lines plus the insets
    // above and below.
    const double line = 15 * pieces.layout.typographyScale * 1.25;
    // Used twice: filled behind the field and stroked in front of it. The stroke takes no hits, so
    // clicks reach the text field under it.
    const auto shape = ui::Shape::roundedRectangle(7, ui::CornerStyle::continuous);
    // The first closure makes the control with the text of that moment, the second brings an
    // existing control up to date. Both hold copies of text, which here is a reference into the
    // state, so a later change there does not alter what they captured.
    return ui::Hosted<QuickFeedbackFieldControl>(
               [text] {
                   auto field = std::make_unique<QuickFeedbackFieldControl>();
                   field->setText(text);
                   field->identifier = "quick-feedback-field";
                   return field;
               },
               [=, w = pieces.w, focus = local->feedbackFocused](QuickFeedbackFieldControl& field) {
                   field.placeholder = V4Text("What happened or what to improve").resolved();
                   field.font = type.regular15();
                   field.textColor = w.ink6();
                   field.insets = {8 * s, 8 * s, 8 * s, 8 * s};
                   field.minHeight = 3 * line + 16 * s;
                   field.maxHeight = 6 * line + 16 * s;
                   // Typing has already put the same text into the state through onChange, so the
                   // field is rewritten just when the two differ, as when the state's text was set
                   // elsewhere.
                   if (field.text() != text) {
                       field.setText(text);
                   }
                   // Writing keeps the flyout open, and so does taking the focus; losing it does not.
                   field.onChange = [weak](const std::string& now) {
                       if (const auto held = weak.lock()) {
                           held->setFeedbackText(now);
                           held->pinFeedbackFlyout();
                       }
                   };
                   field.onFocus = [weak, focus](bool on) {
                       // The focus value decides the border colour; the check drops reports that
                       // change nothing.
                       if (focus.get() != on) {
                           focus.set(on);
                       }
                       if (const auto held = weak.lock(); held && on) {
                           held->pinFeedbackFlyout();
                       }
                   };
               })

        .background(shape.fill(pieces.w.hairline()))
        .overlay(shape.stroke(focused ? pieces.w.accent().opacity(0.42) : pieces.w.wash(), {.lineWidth = 0.5})
                     .allowsHitTesting(false))
        .accessibilityIdentifier("quick-feedback-field");
}

ui::View trailingButton(ui::View button, double s) {
    return ui::HStack({.alignment = ui::VerticalAlignment::center, .spacing = 0},
                      {ui::Spacer(0), std::move(button)})
        .padding({.top = 4 * s, .bottom = 4 * s});
}

ui::View sentLine(const CompactActionDetails::Pieces& pieces) {
    const double s = pieces.layout.geometryScale;
    const QuickPanelTypography type{pieces.layout.typographyScale};
    return ui::HStack(
               {.alignment = ui::VerticalAlignment::center, .spacing = 8 * s},
               {ui::Image::system("checkmark.circle").font(type.regular13()).foreground(pieces.w.accent()),
                ui::Text(V4Text("Sent, thank you.")).font(type.regular15()).foreground(pieces.w.ink6())})
        .padding({.top = 4 * s, .bottom = 4 * s});
}

} // namespace

ui::View CompactActionDetails::feedbackRows(const Pieces& pieces, const std::shared_ptr<Local>& local) const {
    const double s = screenLayout.geometryScale;
    const QuickPanelTypography type{screenLayout.typographyScale};
    const auto& st = *state;
    const std::weak_ptr weak(state);
    QuickPanelController* owner = controller;
    const QuickPanelState::FeedbackCardStep step = st.feedbackStep.get();
    const std::string trimmed = trimmedFeedback(st.feedbackText().get());
    if (step.step == FeedbackCase::compose) {
        const bool sendable = platform::Text::graphemeCount(trimmed) >= feedbackMinimumLength;
        ui::View send = ui::View(QuickFootButton{V4Text("Send"), "paperplane", true, pieces.w, screenLayout,
                                                 [weak, owner] {
                                                     // Nothing is sent yet: the text is shown for review
                                                     // first.
                                                     if (const auto held = weak.lock()) {
                                                         // The step's text stays empty here; the sent step
                                                         // uses it for the reference and the failed step for
                                                         // the message.
                                                         held->feedbackStep.set({FeedbackCase::confirm, {}});
                                                     }
                                                     // Queued after the step is set, so the relayout
                                                     // measures the review rows rather than the field.
                                                     scheduleRelayout(owner);
                                                 }})
                            .opacity(sendable ? 1 : 0.45)
                            .disabled(!sendable)
                            .accessibilityIdentifier("quick-feedback-send");
        return ui::Group({pieces.makeTitle(V4Text("Report a problem or suggest an improvement.")),
                          feedbackField(pieces, state, local), trailingButton(std::move(send), s)});
    }
    if (step.step == FeedbackCase::sent) {
        return ui::Group({sentLine(pieces).accessibilityIdentifier("quick-feedback-sent"),
                          pieces.makeTitle(V4Text("Reference: %@").filled({step.text.resolved()}))});
    }
    // Confirm, sending and failed get here. The quoted text is limited to three lines and keeps
    // the full height of the lines shown.
    std::vector<ui::View> rows{ui::Text(V4Text("“%@”").filled({trimmed}))
                                   .font(type.regular12())
                                   .foreground(pieces.w.ink6())
                                   .lineLimit(3)
                                   .fixedSize(false, true)
                                   .padding({.top = 4 * s, .bottom = 4 * s})
                                   .accessibilityIdentifier("quick-feedback-review")};
    // A draft that needs the window is not sent from here: the diagnostics switch and the send
    // button are both left out, and the full form is the one way on.
    const bool needsWindow = st.feedbackNeedsWindow();
    if (needsWindow) {
        rows.push_back(pieces.makeTitle(V4Text("The form's draft has a file — send it from the full form.")));
    } else {
        // The choice is read from and written to the state, so it does not depend on these rows,
        // which are built anew at each pass.
        auto diagnostics = ui::Binding<bool>(
            [weak] {
                const auto held = weak.lock();
                return held && held->feedbackDiagnostics().get();
            },
            [weak](bool on) {
                if (const auto held = weak.lock()) {
                    held->setFeedbackDiagnostics(on);
                }
            });
        rows.push_back(pieces.toggleRow(V4Text("Technical details"), "info.circle", V4Text("recommended"),
                                        std::move(diagnostics), "quick-feedback-diagnostics"));
    }
    // Failed keeps the review and the send button in place, so trying again needs no step back;
    // the message is added above the full form row.
    if (step.step == FeedbackCase::failed) {
        rows.push_back(pieces.makeTitle(step.text, pieces.w.warm()));
    }
    rows.push_back(pieces.actionRow(
        V4Text("Add more in the full form"), "square.and.pencil", false, true,
        [weak, owner] {
            if (const auto held = weak.lock()) {
                // The window is shown from the callback given to handOffFeedback, after the panel
                // is closed. With no controller the close is skipped and the window is shown all
                // the same.
                held->handOffFeedback([owner] {
                    if (owner) {
                        owner->close(false, "feedback opened");
                    }
                    FeedbackWindowController::shared().show();
                });
            }
        },
        "quick-feedback-full-form"));
    if (!needsWindow) {
        // While sending, the button stays in place under another title but is disabled, so a
        // second press cannot start another send.
        const bool sending = step.step == FeedbackCase::sending;
        const InterfaceText title = sending ? InterfaceText(V4Text("Sending…").withContext("quick feedback"))
                                            : InterfaceText(V4Text("Send as is"));
        rows.push_back(
            trailingButton(ui::View(QuickFootButton{title, "paperplane", true, pieces.w, screenLayout,
                                                    [weak, owner] {
                                                        if (const auto held = weak.lock()) {
                                                            // Unlike Send in the compose step, this press starts
                                                            // the sending; a service is made for it each time.
                                                            held->sendFeedback(makeFeedbackService());
                                                        }
                                                        scheduleRelayout(owner);
                                                    }})
                               .disabled(sending)
                               .accessibilityIdentifier("quick-feedback-send-as-is"),
                           s));
    }
    return ui::Group(std::move(rows));
}

} // namespace marlet
