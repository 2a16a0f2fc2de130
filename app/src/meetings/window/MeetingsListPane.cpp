/*
 * Draws the list of meetings with its search field and footer, and turns stored rows into the
 * short texts shown for them. The pane's body keeps a memo of row texts between builds; rows()
 * asks the state for the rows the search keeps, takes their texts from the memo or makes them
 * anew, and hands each over as a MeetingsListRow value. A click on a row writes the selection to
 * the shared MeetingsState and then syncs it. The footer counts from the same state, but over all
 * rows and not just those the search keeps.
 */
#include "meetings/window/MeetingsListPane.hpp"

#include "common/HorizontalSpace.hpp"
#include "common/Localization.hpp"
#include "common/StatsLocale.hpp"
#include "common/TimeOfDay.hpp"
#include "design/F.hpp"
#include "meetings/MeetingTranscriberText.hpp"
#include "meetings/store/MeetingHousekeeping.hpp"
#include "meetings/views/MeetingLiveLinesView.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/CustomLayout.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/ScrollView.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/Stack.hpp"
#include "platform/ui/Text.hpp"
#include "settings/kit/V4Field.hpp"

#include <map>
#include <memory>
#include <numeric>
#include <string>
#include <string_view>

namespace marlet {

namespace ui = platform::ui;

namespace {

constexpr std::string_view separator = " · ";

} // namespace

// What a row's title and detail are made of, and the texts made of it by row id, for the locale and
// the clock they were made in. They are made again only when that changes: formatting the dates of
// every row is the dearest part of building the list again on a keystroke.
struct MeetingsListPane::RowTextMemo {
    // Everything a row's title and detail depend on, apart from the id, which is the key of the
    // map. A new input to displayTitle or rowDetail must be added here too, or the list goes on
    // showing the old text.
    struct Source {
        std::optional<std::string> shownTitle;
        std::optional<std::string> app;
        std::optional<platform::Date> started;
        double seconds = 0;
        bool hasTranscript = false;
        bool hasAudio = false;
        bool making = false;
        // The texts are made in the interface language: one of another is made anew.
        std::string language;

        static Source of(const MeetingsState::Row& row, bool making) {
            return {row.meta ? row.meta->shownTitle() : std::nullopt,
                    row.meta ? row.meta->app : std::nullopt,
                    row.meta ? std::optional(row.meta->started) : std::nullopt,
                    row.seconds(),
                    row.hasTranscript,
                    row.hasAudio,
                    making,
                    StatsLocale::language()};
        }
        // The default comparison takes in each field, so a field added above counts without
        // further work.
        bool operator==(const Source&) const = default;
    };
    struct Texts {
        Source source;
        std::string title;
        std::string detail;
    };

    // The locale and clock style the texts were made in, as one string; a change of either drops
    // the whole memo.
    std::string locale;
    std::map<std::string, Texts> byId;
};

// The memo lives in the context's state, because the pane itself is a value made anew for each
// build. The state keeps the shared pointer, so the plain pointer taken here is good for the
// length of this build.
ui::View MeetingsListPane::body(ui::Context& context) const {
    const Water w = Water::current(context.environment().colorScheme);
    const auto memo = context.state(std::make_shared<RowTextMemo>()).get();
    return ui::VStack({.spacing = 0},
                      {searchField(w).padding({34, 12, 10, 12}),
                       ui::ScrollView({.showsIndicators = true},
                                      ui::VStack({.spacing = 2}, rows(*memo)).padding({0, 8, 10, 8})),
                       ui::Shape::rectangle().fill(w.wash()).frame(std::nullopt, 1), footer(w)})
        .accessibilityIdentifier("meetings-list");
}

ui::View MeetingsListPane::searchRow(const Water& w) const {
    std::vector<ui::View> row{
        ui::Image::system("magnifyingglass").font(F::system12()).foreground(w.ink3()),
        v4PlainTextField(st.query.binding(), TableText{"meetings.search", "Поиск по записям"}, w.ink3(),
                         F::system13(), w.ink())
            .accessibilityIdentifier("meetings-search"),
    };
    // The clear button is there only while something is typed. Its action holds the state and not
    // the pane, since the click comes after this pane value may be gone; the state must outlive
    // the button.
    if (!st.query.get().empty()) {
        MeetingsState& state = st;
        row.push_back(
            ui::Button(ui::Image::system("xmark.circle.fill").font(F::system12()).foreground(w.ink3()),
                       [&state] { state.query.set(""); })
                .accessibilityIdentifier("meetings-search-clear"));
    }
    return ui::HStack({.spacing = 6}, std::move(row));
}

ui::View MeetingsListPane::searchField(const Water& w) const {
    auto shape = ui::Shape::roundedRectangle(7, ui::CornerStyle::continuous);
    // The border lies above the text field, so it lets clicks through to it.
    return searchRow(w)
        .padding({6, 9, 6, 9})
        .background(shape.fill(w.hairline()))
        .overlay(shape.strokeBorder(w.wash(), {.lineWidth = 0.5}).allowsHitTesting(false));
}

// Building the rows also runs the search. searchedRows() is called once, before the first pass of
// the loop, and fills matchedInText(), which the loop then reads for each row.
std::vector<ui::View> MeetingsListPane::rows(RowTextMemo& memo) const {
    const auto& session = live.session().get();
    const auto& making = live.makingTranscript().get();
    const auto& selected = st.selected.get();
    const auto& deleteFailed = st.deleteFailed.get();
    if (const std::string locale = StatsLocale::locale() + " " + TimeOfDay::style(); locale != memo.locale) {
        memo = RowTextMemo{locale, {}};
    }
    std::vector<ui::View> rows;
    for (const auto& row : st.searchedRows()) {
        const auto source = RowTextMemo::Source::of(row, making.contains(row.id));
        // One lookup both finds and makes the entry. A fresh entry has no texts yet, so it is
        // filled without regard to its source; a kept one is made again only when its source
        // differs.
        auto [kept, fresh] = memo.byId.try_emplace(row.id);
        RowTextMemo::Texts& texts = kept->second;
        if (fresh || !(texts.source == source)) {
            texts = {source, row.displayTitle(), rowDetail(row, source.making)};
        }
        // The start time is read from the session without a further check, so isRecordingFolder
        // must be true only while there is a session.
        const bool recording = MeetingLiveFeed::isRecordingFolder(row.id, session);
        MeetingsListRow shown{.st = &st,
                              .id = row.id,
                              .title = texts.title,
                              .detail = recording ? std::string() : texts.detail,
                              .recordingSince = recording ? std::optional(session->started) : std::nullopt,
                              .matchedInText = st.matchedInText().contains(row.id),
                              .deleteFailed = deleteFailed == row.id,
                              .selected = selected == row.id};
        // The row's id is its identity in the list, so a row stays the same one when the search or
        // a reload moves it.
        rows.push_back(ui::View(std::move(shown)).id(ui::Id(row.id)));
    }
    return rows;
}

ui::View MeetingsListRow::body(ui::Context& context) const {
    const Water w = Water::current(context.environment().colorScheme);
    std::vector<ui::View> lines{
        ui::Text::verbatim(title).font(F::semibold13()).foreground(w.ink()).lineLimit(1)};
    // A meeting being recorded shows the live mark in place of the detail, which rows() leaves
    // empty for it.
    if (recordingSince) {
        lines.push_back(ui::View(MeetingLiveMark{*recordingSince, w}));
    } else {
        // Made for the interface language in force (the memo of the rows keeps it with its source).
        lines.push_back(ui::Text::verbatim(detail).font(F::system11()).foreground(w.ink3()).lineLimit(1));
    }
    if (matchedInText) {
        lines.push_back(ui::Text(TableText{"meetings.found.inText", "найдено в тексте"})
                            .font(F::system11())
                            .foreground(w.accent()));
    }
    // The message may wrap: its width follows the row and its height grows with the text, while
    // the title and detail keep to one line.
    if (deleteFailed) {
        lines.push_back(
            ui::Text(TableText{"meetings.delete.failed",
                               "Не получилось удалить. Запись на месте, причину я записала в журнал."})
                .font(F::system11())
                .foreground(V4Palette(w.dark, w.material).danger())
                .fixedSize(false, true)
                .accessibilityIdentifier("meetings-delete-failed"));
    }
    auto shape = ui::Shape::roundedRectangle(7, ui::CornerStyle::continuous);
    // The label spreads over the full width and has a content shape of its own, so a click beside
    // the text selects the row too, even when its background is clear.
    ui::View label =
        ui::VStack({.alignment = ui::HorizontalAlignment::leading, .spacing = 2}, std::move(lines))
            .padding({7, 9, 7, 9})
            .frame({.maxWidth = ui::infinity, .alignment = ui::Alignment::leading()})
            .background(shape.fill(selected ? w.accentLine() : ui::Color::clear()))
            .contentShape(shape);
    // The action keeps its own copies of the state pointer and the id, since it runs after this
    // row value may be gone.
    return ui::Button(std::move(label),
                      [state = st, id = id] {
                          // The selection is set first because syncSelection() reads it to fill
                          // the name fields and choose the document.
                          state->selected.set(id);
                          state->syncSelection();
                      })
        .accessibilityIdentifier("meetings-row-" + id);
}

// The detail leaves out what displayTitle() already shows. With a title and an application it
// reads date, application, duration; with an application alone, which is then the title, date and
// duration; with neither the date is the title and only the duration is left. Without metadata the
// title is the id, and the transcript mark is all that can appear.
std::string MeetingsListPane::rowDetail(const MeetingsState::Row& row, bool makingTranscript) {
    std::vector<std::string> parts;
    if (row.meta) {
        bool titled = row.meta->shownTitle().has_value();
        if (titled || row.meta->app) {
            parts.push_back(row.shortDate());
        }
        if (titled && row.meta->app) {
            parts.push_back(*row.meta->app);
        }
        if (row.meta->seconds > 0) {
            parts.push_back(MeetingTranscriber::durationText(row.meta->seconds));
        }
    }
    // The mark needs audio without a transcript. A row with neither gets no mark, as there is
    // nothing to make a transcript from.
    if (!row.hasTranscript && row.hasAudio) {
        parts.push_back(makingTranscript ? Localization::string("meetings.mark.making", "расшифровывается")
                                         : Localization::string("meetings.mark.orphan", "нет расшифровки"));
    }
    std::string line;
    for (const auto& part : parts) {
        line += (line.empty() ? "" : std::string(separator)) + part;
    }
    return line;
}

// The size adds up the audio of all rows, short unlisted ones included, while the count is of
// listed rows, so the two can speak of different sets. 5242880 bytes divided by 1048576 show as 5.
std::string MeetingsListPane::footerSummary() const {
    const auto& rows = st.rows.get();
    std::int64_t bytes =
        std::accumulate(rows.begin(), rows.end(), std::int64_t{0},
                        [](std::int64_t sum, const auto& row) { return sum + row.audioBytes; });
    std::int64_t days = MeetingStore::audioRetentionDays();
    // Retention has three cases: below zero the audio is kept for good, zero means it is erased at
    // once, and above zero the number of days is shown.
    std::string keep = days < 0 ? Localization::string("meetings.keep.forever", "аудио навсегда")
                       : days == 0
                           ? Localization::string("meetings.keep.none", "аудио стирается сразу")
                           : Localization::format("meetings.keep.days", "Хранение аудио, дней: %d", {days});
    // The retention reads as one phrase: a narrow footer breaks before it, never inside it.
    return Localization::format("meetings.footer", "Встречи: %1$d · %2$.0f МБ · %3$@",
                                {static_cast<std::int64_t>(st.listedRows().size()),
                                 static_cast<double>(bytes) / 1048576.0, unbrokenSpaces(keep)});
}

ui::View MeetingsListPane::footer(const Water& w) const {
    const std::string summary = footerSummary();
    // The footer's counts, made in the interface language as the pane is built.
    auto line = [&](std::string text) {
        return ui::Text::verbatim(std::move(text)).font(F::system11()).foreground(w.ink3());
    };
    // A footer too narrow for its one line breaks at its last separator and leaves that out, so that
    // no line ends on a dangling "·".
    std::vector<ui::View> forms{line(summary)};
    // The cut is counted in bytes, and the separator takes four in UTF-8, as its dot is two bytes
    // long. "A · B · C" gives the lines "A · B" and "C". A translation without this exact
    // separator keeps just the one-line form.
    if (const std::size_t cut = summary.rfind(separator); cut != std::string::npos) {
        forms.push_back(
            ui::VStack({.alignment = ui::HorizontalAlignment::leading, .spacing = 0},
                       {line(summary.substr(0, cut)), line(summary.substr(cut + separator.size()))}));
    }
    std::vector<ui::View> lines{ui::ViewThatFits(std::move(forms), ui::Axis::horizontal)};
    // Listed rows are a part of all rows, so the unsigned difference cannot fall below zero. Of
    // ten rows with three short ones, one of them revealed, eight are listed and two are counted
    // here.
    auto hidden = static_cast<std::int64_t>(st.rows.get().size() - st.listedRows().size());
    if (hidden >= 1) {
        lines.push_back(
            ui::Text(
                InterfaceText(TableText{"meetings.short.hidden", "короче 10 с, не в списке: %d"}, {hidden}))
                .font(F::system11())
                .foreground(w.ink2()));
    }
    return ui::VStack({.alignment = ui::HorizontalAlignment::leading, .spacing = 2}, std::move(lines))
        .frame({.maxWidth = ui::infinity, .alignment = ui::Alignment::leading()})
        .padding({8, 12, 8, 12})
        .accessibilityIdentifier("meetings-footer");
}

} // namespace marlet
