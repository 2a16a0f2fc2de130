/*
 * Draws the card shown after a recording from the panel's published state and turns its buttons
 * into calls to the callbacks the panel supplied. It keeps nothing between drawings: body() reads
 * each value afresh, picks the row of actions from the two model flags, puts the hint row together
 * and lays both out under the header. A running job disables the actions but leaves the close mark
 * usable.
 */
#include "meetings/panel/MeetingChoiceView.hpp"

#include "common/Localization.hpp"
#include "design/F.hpp"
#include "design/Water.hpp"
#include "models/MeetingModelInstaller.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/Spinner.hpp"
#include "platform/ui/Stack.hpp"
#include "platform/ui/Text.hpp"
#include "settings/OrbLogo.hpp"
#include "settings/models/ModelPanelPlacement.hpp"

namespace marlet {
namespace {

namespace ui = platform::ui;
using NotesKind = MeetingNotes::Kind;

} // namespace

// st is read at once and has no target by default, so it must be set before the card is first
// drawn.
ui::View MeetingChoiceView::body(ui::Context& context) const {
    const Water water = Water::current(context.environment().colorScheme);
    const bool busy = st->busy.get();
    // Each action goes through this helper, which is what ties it to busy. The close mark is built
    // separately below and so still works during a job.
    auto button = [&](bool primary, const char* symbol, const InterfaceText& title,
                      std::function<void()> action, const char* identifier) {
        return ModelPanelPlacement::button(water, primary, std::string(symbol), title, std::move(action),
                                           identifier)
            .disabled(busy);
    };
    // The closure holds its own copy of act rather than a pointer to this view, so a button does
    // not depend on the view value that built it.
    auto asking = [this](std::optional<NotesKind> kind) { return [act = act, kind] { act(kind); }; };
    std::vector<ui::View> actions;
    // While the model downloads there is nothing to do but wait.
    const bool modelBusy = st->modelBusy.get();
    // Downloading is tested first and wins: with both flags true neither branch is taken and the
    // row stays empty.
    if (!modelBusy && st->modelMissing.get()) {
        actions.push_back(button(true, "arrow.down.circle",
                                 InterfaceText(TableText{"meeting.panel.getModel", "Скачать модель · %1$@"},
                                               {MeetingModelInstaller::downloadSizeText()}),
                                 fetchModel, "meeting-choice-model"));
    } else if (!modelBusy) {
        // Only the label depends on the state. Both forms call act without a kind, and it is for
        // the receiver to open the transcript or make one.
        actions.push_back(button(true, "text.alignleft",
                                 st->offersTranscript.get()
                                     ? TableText{"meeting.panel.transcribe", "Расшифровать"}
                                     : TableText{"meeting.result.transcript", "Расшифровка"},
                                 asking(std::nullopt), "meeting-choice-transcript"));
        actions.push_back(button(false, "list.bullet.rectangle",
                                 InterfaceText::written([] { return MeetingNotes::title(NotesKind::notes); }),
                                 asking(NotesKind::notes), "meeting-choice-notes"));
        actions.push_back(button(false, "text.quote", InterfaceText::written([] {
                                     return MeetingNotes::title(NotesKind::summary);
                                 }),
                                 asking(NotesKind::summary), "meeting-choice-summary"));
    }
    std::vector<ui::View> hintRow;
    // Pushed before the text, so the spinner stands in front of the hint.
    if (busy) {
        hintRow.push_back(ui::Spinner().frame(16, 16).accessibilityIdentifier("meeting-choice-progress"));
    }
    // The width stays flexible while the height follows the text, so a long progress or error
    // message wraps instead of being cut.
    hintRow.push_back(ui::Text(st->hint.get())
                          .font(F::system11())
                          .foreground(water.ink3())
                          .fixedSize(false, true)
                          .accessibilityIdentifier("meeting-choice-hint"));
    // One shape both clips the card and draws its border, so the line follows the rounded corners.
    auto card = ui::Shape::roundedRectangle(16, ui::CornerStyle::continuous);
    // Equal minimum and maximum widths hold the card at 380 whatever the texts are. The spacer
    // pushes the close mark to the far edge. The border lies over the whole card and must not take
    // hits, or it could catch clicks meant for the buttons.
    return ui::VStack(
               {.alignment = ui::HorizontalAlignment::leading, .spacing = 10},
               {ui::HStack(
                    {.spacing = 10},
                    {OrbLogo{26, true},
                     ui::VStack({.alignment = ui::HorizontalAlignment::leading, .spacing = 2},
                                {ui::Text(st->title.get()).font(F::semibold13()).foreground(water.ink()),
                                 ui::Text(st->meta.get())
                                     .font(F::system12())
                                     .foreground(water.ink3())
                                     .lineLimit(1)
                                     .accessibilityIdentifier("meeting-choice-meta")}),
                     ui::Spacer(8),
                     ui::Button(ui::Image::system("xmark").font(F::system11()).foreground(water.ink3()),
                                close)
                         .accessibilityIdentifier("meeting-choice-close")}),
                ui::HStack({.spacing = 8}, std::move(actions)),
                ui::HStack({.spacing = 6}, std::move(hintRow))})
        .padding({12, 14, 12, 14})
        .frame({.minWidth = width, .maxWidth = width, .alignment = ui::Alignment::leading()})
        .background(water.backdrop(1))
        .clipShape(card)
        .overlay(card.strokeBorder(water.fill(), {.lineWidth = 0.5}).allowsHitTesting(false))
        .accessibilityIdentifier("meeting-choice");
}

} // namespace marlet
