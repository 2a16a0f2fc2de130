/*
 * Builds the header pieces of the selected meeting from its row and the shared state. subtitle
 * turns the row's meta into one line of facts, which statusLine puts between a coloured dot and
 * either the running work or the origin of the open tab. moreMenu binds its entries to copies of
 * the actions, and its fold toggle writes straight to the state, so the state must outlive the
 * menu. The label builders return plain views without an action; the caller wraps them in a
 * control.
 */
#include "meetings/window/MeetingDetailStatus.hpp"

#include "common/AppIdentity.hpp"
#include "common/Localization.hpp"
#include "design/F.hpp"
#include "meetings/MeetingTranscriberText.hpp"
#include "meetings/window/MeetingTabRow.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/PullDownMenu.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/Spinner.hpp"
#include "platform/ui/Stack.hpp"
#include "platform/ui/Text.hpp"

namespace marlet::MeetingDetailStatus {

namespace ui = platform::ui;

// Without meta the id stands alone, because the later parts all need meta. With meta the order is
// fixed: date, duration, then the two badges.
std::string subtitle(const MeetingsState::Row& row) {
    std::vector<std::string> parts;
    parts.push_back(row.meta ? MeetingTranscriber::dateText(row.meta->started) : row.id);
    // A duration of zero is left out instead of being shown as an empty length.
    if (row.meta && row.meta->seconds > 0) {
        parts.push_back(MeetingTranscriber::durationText(row.meta->seconds));
    }
    if (row.meta && row.meta->micOnly) {
        parts.push_back(Localization::string("meeting.badge.miconly", "только я"));
    }
    if (row.meta && row.meta->audioRemoved) {
        parts.push_back(Localization::string("meetings.mark.noaudio", "без аудио"));
    }
    std::string joined;
    for (const std::string& part : parts) {
        // The separator goes in front of a part once something has been written, so two parts give
        // "a · b" and a single part has no dot at either end.
        joined += (joined.empty() ? "" : " · ") + part;
    }
    return joined;
}

// The busy text and the origin share one place: while work runs, its spinner and text replace the
// origin mark.
ui::View statusLine(const MeetingsState& st, const MeetingsState::Row& row, const Water& w) {
    std::vector<ui::View> items{
        ui::Shape::circle()
            .fill(row.hasTranscript ? w.accent() : w.warm())
            .frame(7, 7)
            .accessibilityIdentifier("meetings-status-dot"),
        ui::Text(InterfaceText::written([=] { return subtitle(row) + " ·"; }))
            .font(F::system12())
            .foreground(w.ink3())
            .lineLimit(1),
    };
    if (const auto& busy = st.busy.get()) {
        items.push_back(ui::Spinner().scaleEffect(0.7, 0.7).frame(12, 12).foreground(w.ink3()));
        items.push_back(ui::Text(*busy)
                            .font(F::system12())
                            .foreground(w.ink3())
                            .lineLimit(1)
                            .accessibilityIdentifier("meetings-busy"));
    } else {
        // The origin follows the open tab, not the meeting: no kind means the transcript tab,
        // which is marked as made on this computer, while a notes or summary kind is marked as
        // cloud.
        bool local = !st.kind.get();
        ui::Color tint = local ? w.accent() : w.warm();
        const InterfaceText text =
            local ? InterfaceText(TableText{"meetings.origin.local", "на этом компьютере"})
                  : InterfaceText(TableText{"meetings.origin.cloud", "облако · %@"},
                                  {std::string(AppIdentity::productName)});
        items.push_back(
            ui::HStack({.spacing = 4},
                       {ui::Image::system(local ? "desktopcomputer" : "cloud").font(F::system11()),
                        ui::Text(text).font(F::system12()).lineLimit(1)})
                .foreground(tint)
                .accessibilityIdentifier("meetings-origin"));
    }
    return ui::HStack({.spacing = 5}, std::move(items));
}

ui::View titleLabel(const MeetingsState::Row& row, const Water& w) {
    // The rectangular content shape makes the gap between title and pencil part of the clickable
    // area too.
    return ui::HStack({.spacing = 8},
                      {ui::Text(InterfaceText::written([&] { return row.displayTitle(); }))
                           .font(F::semibold17())
                           .foreground(w.ink())
                           .lineLimit(1),
                       ui::Image::system("pencil").font(F::system12()).foreground(w.ink2()).opacity(0.7)})
        .contentShape(ui::Shape::rectangle());
}

// The whole menu is disabled while busy holds a text, so neither a second transcription nor the
// fold toggle can be started from here during work.
ui::View moreMenu(MeetingsState& st, const MeetingsState::Row& row, const Water& w,
                  const MeetingDetailActions& actions) {
    std::vector<ui::MenuEntry> entries{
        ui::MenuEntry::button("meetings-reveal", Localization::string("meetings.reveal", "В Finder"),
                              [actions] { actions.revealInFinder(); })};
    // Redoing needs both an old transcript to replace and the audio to make it from. The true
    // passed to transcribe forces the run although a transcript exists.
    if (row.hasTranscript && row.hasAudio) {
        entries.push_back(ui::MenuEntry::button(
            "meetings-redo", Localization::string("meetings.redo", "Переделать расшифровку"),
            [actions, row] { actions.transcribe(row, true); }));
    }
    entries.push_back(ui::MenuEntry::divider());
    // The toggle shows the fold value read when the menu is built; a change goes through
    // setFoldChatter, not into the entry.
    entries.push_back(ui::MenuEntry::toggle(
        "meetings-fold", Localization::string("meetings.chatter.fold", "Короткие реплики в строку"),
        st.foldChatter().get(), [state = &st](bool on) { state->setFoldChatter(on); }));
    auto shape = ui::Shape::roundedRectangle(7, ui::CornerStyle::continuous);
    ui::View label = ui::Image::system("ellipsis")
                         .foreground(w.ink2())
                         .frame(MeetingPillShape::side, MeetingPillShape::side)
                         .background(shape.fill(w.hairline()))
                         .overlay(shape.strokeBorder(w.wash(), {.lineWidth = 0.5}));
    std::string more = Localization::string("quickActions.action.more", "Ещё");
    return ui::PullDownMenu(label, std::move(entries))
        .disabled(st.busy.get().has_value())
        .help(more)
        .accessibilityLabel(more)
        .accessibilityIdentifier("meetings-more");
}

ui::View iconLabel(const std::string& symbol, const Water& w) {
    return MeetingPillShape{w, false, std::nullopt, true}.body(ui::Image::system(symbol).font(F::system12()));
}

ui::View iconTextLabel(const std::string& symbol, const InterfaceText& text, const Water& w) {
    return MeetingPillShape{w, false}.body(ui::HStack(
        {.spacing = 5}, {ui::Image::system(symbol).font(F::system12()), ui::Text(text).font(F::system12())}));
}

} // namespace marlet::MeetingDetailStatus
