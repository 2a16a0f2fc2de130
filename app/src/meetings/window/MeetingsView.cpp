/*
 * Lays out the meetings window: the list pane with its divider, unless folded away, beside a
 * column with the selected meeting or an empty state. The view keeps no data of its own; it holds
 * references to the state and the live feed, so copies of it captured by closures act on the same
 * model. The column looks the selected id up among the rows on each build and falls back to the
 * empty state when there is no match. Escape passes through exitCommand, which changes the state
 * and leaves the redraw to it. The speaker roster is built apart from the layout, from a row and
 * its transcript's turns.
 */
#include "meetings/window/MeetingsView.hpp"

#include "common/Localization.hpp"
#include "common/V4Text.hpp"
#include "design/F.hpp"
#include "meetings/capture/MeetingStartRoute.hpp"
#include "meetings/window/MeetingDetail.hpp"
#include "meetings/window/MeetingTabRow.hpp"
#include "meetings/window/MeetingsLayout.hpp"
#include "meetings/window/MeetingsListPane.hpp"
#include "platform/desktop/KeyCodes.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/Stack.hpp"
#include "platform/ui/Text.hpp"

#include <algorithm>

namespace marlet {

namespace ui = platform::ui;

std::string MeetingsEmptyHint::text(bool enabled) {
    if (enabled) {
        return Localization::string("meetings.empty.how", "Запись начинается из меню Marlet");
    }
    return V4Text("Meeting transcripts is off").resolved();
}

ui::View MeetingsView::body(ui::Context& context) const {
    Water w = Water::current(context.environment().colorScheme);
    std::vector<ui::View> columns;
    // The pane and its one-point divider come and go together, so a folded list leaves no line at
    // the edge and the detail column takes the whole width.
    if (!st.listCollapsed().get()) {
        columns.push_back(ui::VStack({.spacing = 0}, {ui::View(MeetingsListPane{st, live})})
                              .frame(MeetingsLayout::listWidth, std::nullopt));
        columns.push_back(ui::Shape::rectangle().fill(w.wash()).frame(1, std::nullopt));
    }
    columns.push_back(detailColumn(w).frame({.maxWidth = ui::infinity, .maxHeight = ui::infinity}));
    return ui::HStack({.spacing = 0}, std::move(columns))
        .frame({.minWidth = MeetingsLayout::minWidth, .minHeight = MeetingsLayout::minHeight})
        // The backdrop's glows are the costliest drawing of the window and none of its clicks changes
        // them: kept as one image, composited again where a change is drawn and found again when the
        // appearance comes back to one it was drawn in.
        .background(ui::View(w.surfaceBackdrop()).blur(0))
        .accessibilityIdentifier("meetings-view")
        .onKeyPress([view = *this](const ui::KeyPress& key) {
            // The closure holds a copy of the view, so it does not depend on this value outliving
            // the build. Keys other than Escape are reported as ignored.
            return key.keyCode == platform::KeyCode::escape ? view.exitCommand() : ui::KeyResult::ignored;
        });
}

// Ends one thing per press: with a rename and the panel both open, the first Escape drops the
// draft and the second closes the panel. With neither open the key is ignored, which leaves it to
// others.
ui::KeyResult MeetingsView::exitCommand() const {
    if (st.editingTitle.get()) {
        st.cancelRename();
        return ui::KeyResult::handled;
    }
    if (st.speakersOpen().get()) {
        st.setSpeakersOpen(false);
        return ui::KeyResult::handled;
    }
    return ui::KeyResult::ignored;
}

ui::View MeetingsView::detailColumn(const Water& w) const {
    const auto& rows = st.rows.get();
    const auto& selected = st.selected.get();
    // No selection and a selected id no longer among the rows both end at rows.end(), so they
    // share the empty state.
    auto found = selected ? std::ranges::find(rows, *selected, &MeetingsState::Row::id) : rows.end();
    if (found == rows.end()) {
        // The toggle is laid over the empty state at the same 34 and 18 insets the detail uses.
        // Without it a folded list could not be opened again from here.
        return emptyState(w)
            .frame({.maxWidth = ui::infinity, .maxHeight = ui::infinity})
            .overlay(listToggle(w).padding({34, 18, 0, 0}), ui::Alignment::topLeading());
    }
    // The toggle goes in as a closure over copies of the view and the colours, so the detail
    // builds it where it wants it.
    MeetingDetail detail{st, *found, w, [view = *this, w] { return view.listToggle(w); }};
    return ui::VStack({.alignment = ui::HorizontalAlignment::leading, .spacing = 12},
                      {ui::View(std::move(detail))})
        .padding({34, 18, 16, 18})
        .frame(
            {.maxWidth = ui::infinity, .maxHeight = ui::infinity, .alignment = ui::Alignment::topLeading()});
}

ui::View MeetingsView::emptyState(const Water& w) const {
    // Tells an empty store from a missing selection: with no rows at all there are no recordings
    // yet, while rows without a match for the selection read as nothing found.
    const TableText title = st.rows.get().empty() ? TableText{"meetings.empty", "Записей пока нет"}
                                                  : TableText{"meetings.nothing.found", "Ничего не нашлось"};
    return ui::VStack({.spacing = 6}, {ui::Text(title).font(F::system15()).foreground(w.ink()),
                                       ui::Text(InterfaceText::written([&] {
                                           // Given as a closure, not a finished string, so the
                                           // feature switch is read when the text is asked for. It
                                           // uses no local of this function.
                                           return MeetingsEmptyHint::text(MeetingFeature::isEnabled());
                                       }))
                                           .font(F::system12())
                                           .foreground(w.ink3())})
        .accessibilityIdentifier("meetings-empty");
}

ui::View MeetingsView::listToggle(const Water& w) const {
    std::string name = Localization::string("meetings.list.toggle", "Список записей");
    ui::View pill = MeetingPillShape{w, false, std::nullopt, true}.body(
        ui::Image::system("sidebar.left").font(F::system12()));
    // Bound to a name of its own so that the closure refers to the state, which lives as long as
    // the process, and not to this view, which may be gone by the click.
    MeetingsState& state = st;
    // The switch is read inside the closure, so each click flips the value of that moment and not
    // the one the button was built with.
    return ui::Button(pill, [&state] { state.setListCollapsed(!state.listCollapsed().get()); })
        .help(name)
        .accessibilityLabel(name)
        .accessibilityIdentifier("meetings-list-toggle");
}

MeetingSpeakers::Roster MeetingsView::speakerRoster(const MeetingsState::Row& row,
                                                    const std::vector<MeetingTranscript::Turn>& turns) {
    std::vector<std::string> speakers;
    for (const auto& turn : turns) {
        // Canonical equality joins names that look the same but are encoded differently, such as
        // "й" as one code point or as "и" with a combining breve. The spelling met first is kept,
        // and the speakers stay in order of appearance.
        bool seen = std::ranges::any_of(speakers, [&](const std::string& known) {
            return platform::Text::canonicallyEqual(known, turn.speaker);
        });
        if (!seen) {
            speakers.push_back(turn.speaker);
        }
    }
    // The label in every interface language that translates it.
    auto aliases = [](const TableText& label) {
        std::vector<std::string> found;
        for (std::string_view code : InterfaceLocalization::supportedLanguageCodes) {
            auto bundle = Localization::bundleForLanguage(code);
            if (!bundle) {
                continue;
            }
            // A lookup that gives back the key itself counts as no translation; otherwise the raw
            // key would become an alias for a speaker.
            if (auto text = bundle->string(label.key()); text && *text != label.key()) {
                found.push_back(*text);
            }
        }
        return found;
    };
    // A row without meta passes a null pointer. Each label goes in twice: in the current language,
    // with a Russian fallback, and as the list of its translations.
    return MeetingSpeakers::makeRoster(row.meta ? &*row.meta : nullptr,
                                       Localization::string("meeting.speaker.me", "Я"),
                                       Localization::string("meeting.speaker.them", "Собеседник"), speakers,
                                       aliases(TableText{"meeting.speaker.me", "Я"}),
                                       aliases(TableText{"meeting.speaker.them", "Собеседник"}));
}

} // namespace marlet
