#include "common/Localization.hpp"
#include "design/F.hpp"
#include "meetings/MeetingTranscriberText.hpp"
#include "meetings/store/MeetingHousekeeping.hpp"
#include "meetings/views/MeetingLiveLinesView.hpp"
#include "meetings/window/MeetingsView.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/ScrollView.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/Stack.hpp"
#include "platform/ui/Text.hpp"
#include "settings/kit/V4Field.hpp"

#include <numeric>

namespace marlet {

namespace ui = platform::ui;

ui::View MeetingsView::listPane(const Water& w) const {
    return ui::VStack({.spacing = 0},
                      {searchField(w).padding({34, 12, 10, 12}), rowList(w),
                       ui::Shape::rectangle().fill(w.wash()).frame(std::nullopt, 1), footer(w)})
        .accessibilityIdentifier("meetings-list");
}

ui::View MeetingsView::clearIcon(const Water& w) const {
    return ui::Image::system("xmark.circle.fill").font(F::system12()).foreground(w.ink3());
}

ui::View MeetingsView::searchRow(const Water& w) const {
    std::vector<ui::View> row{
        ui::Image::system("magnifyingglass").font(F::system12()).foreground(w.ink3()),
        v4PlainTextField(st.query.binding(), Localization::string("meetings.search", "Поиск по записям"), w.ink3(),
                         F::system13(), w.ink())
            .accessibilityIdentifier("meetings-search"),
    };
    if (!st.query.get().empty()) {
        MeetingsState& state = st;
        row.push_back(ui::Button(clearIcon(w), [&state] { state.query.set(""); })
                          .accessibilityIdentifier("meetings-search-clear"));
    }
    return ui::HStack({.spacing = 6}, std::move(row));
}

ui::View MeetingsView::searchField(const Water& w) const {
    auto shape = ui::Shape::roundedRectangle(7, ui::CornerStyle::continuous);
    return searchRow(w)
        .padding({6, 9, 6, 9})
        .background(shape.fill(w.hairline()))
        .overlay(shape.strokeBorder(w.wash(), {.lineWidth = 0.5}).allowsHitTesting(false));
}

ui::View MeetingsView::rowList(const Water& w) const {
    return ui::ScrollView({.showsIndicators = true},
                          ui::VStack({.spacing = 2}, rowButtons(w)).padding({0, 8, 10, 8}));
}

std::vector<ui::View> MeetingsView::rowButtons(const Water& w) const {
    std::vector<ui::View> buttons;
    for (const auto& row : st.searchedRows()) {
        buttons.push_back(rowButton(row, w).id(ui::Id(row.id)));
    }
    return buttons;
}

ui::View MeetingsView::rowButton(const MeetingsState::Row& row, const Water& w) const {
    bool selected = st.selected.get() == row.id;
    MeetingsState& state = st;
    return ui::Button(rowLabel(row, selected, w),
                      [&state, id = row.id] {
                          state.selected.set(id);
                          state.syncSelection();
                      })
        .accessibilityIdentifier("meetings-row-" + row.id);
}

ui::View MeetingsView::rowLabel(const MeetingsState::Row& row, bool selected, const Water& w) const {
    auto shape = ui::Shape::roundedRectangle(7, ui::CornerStyle::continuous);
    return ui::VStack({.alignment = ui::HorizontalAlignment::leading, .spacing = 2}, rowLines(row, w))
        .padding({7, 9, 7, 9})
        .frame({.maxWidth = ui::infinity, .alignment = ui::Alignment::leading()})
        .background(shape.fill(selected ? w.accentLine() : ui::Color::clear()))
        .contentShape(shape);
}

std::vector<ui::View> MeetingsView::rowLines(const MeetingsState::Row& row, const Water& w) const {
    std::vector<ui::View> lines{
        ui::Text(row.displayTitle()).font(F::semibold13()).foreground(w.ink()).lineLimit(1)};
    const auto& session = live.session().get();
    if (MeetingLiveFeed::isRecordingFolder(row.id, session)) {
        lines.push_back(ui::View(MeetingLiveMark{session->started, w}));
    } else {
        lines.push_back(ui::Text(rowDetail(row)).font(F::system11()).foreground(w.ink3()).lineLimit(1));
    }
    if (st.matchedInText().contains(row.id)) {
        lines.push_back(ui::Text(Localization::string("meetings.found.inText", "найдено в тексте"))
                            .font(F::system11())
                            .foreground(w.accent()));
    }
    if (st.deleteFailed.get() == row.id) {
        lines.push_back(
            ui::Text(Localization::string("meetings.delete.failed",
                                          "Не получилось удалить. Запись на месте, причину я записала в журнал."))
                .font(F::system11())
                .foreground(V4Palette(w.dark, w.material).danger())
                .fixedSize(false, true)
                .accessibilityIdentifier("meetings-delete-failed"));
    }
    return lines;
}

std::string MeetingsView::rowDetail(const MeetingsState::Row& row) const {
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
    if (!row.hasTranscript && row.hasAudio) {
        parts.push_back(live.makingTranscript().get().contains(row.id)
                            ? Localization::string("meetings.mark.making", "расшифровывается")
                            : Localization::string("meetings.mark.orphan", "нет расшифровки"));
    }
    std::string line;
    for (const auto& part : parts) {
        line += (line.empty() ? "" : " · ") + part;
    }
    return line;
}

std::string MeetingsView::footerSummary() const {
    const auto& rows = st.rows.get();
    std::int64_t bytes = std::accumulate(rows.begin(), rows.end(), std::int64_t{0},
                                         [](std::int64_t sum, const auto& row) { return sum + row.audioBytes; });
    std::int64_t days = MeetingStore::audioRetentionDays();
    std::string keep = days < 0    ? Localization::string("meetings.keep.forever", "аудио навсегда")
                       : days == 0 ? Localization::string("meetings.keep.none", "аудио стирается сразу")
                                   : Localization::format("meetings.keep.days", "Хранение аудио, дней: %d", {days});
    return Localization::format("meetings.footer", "Встречи: %1$d · %2$.0f МБ · %3$@",
                                {static_cast<std::int64_t>(st.listedRows().size()),
                                 static_cast<double>(bytes) / 1048576.0, keep});
}

ui::View MeetingsView::footer(const Water& w) const {
    std::vector<ui::View> lines{ui::Text(footerSummary()).font(F::system11()).foreground(w.ink3())};
    auto hidden = static_cast<std::int64_t>(st.rows.get().size() - st.listedRows().size());
    if (hidden >= 1) {
        lines.push_back(ui::Text(Localization::format("meetings.short.hidden", "короче 10 с, не в списке: %d", {hidden}))
                            .font(F::system11())
                            .foreground(w.ink2()));
    }
    return ui::VStack({.alignment = ui::HorizontalAlignment::leading, .spacing = 2}, std::move(lines))
        .frame({.maxWidth = ui::infinity, .alignment = ui::Alignment::leading()})
        .padding({8, 12, 8, 12})
        .accessibilityIdentifier("meetings-footer");
}

} // namespace marlet
