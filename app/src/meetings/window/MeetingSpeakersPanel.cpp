/*
 * Lists a meeting's voices with editable names and offers a new transcription when names have
 * changed. The rows come from the saved meta through orderedVoices, while the name fields read and
 * write MeetingsState through bindings, so an edit goes into the state first and commitNames
 * follows it. Losing focus, Return, picking a candidate and accepting a guess lead to that same
 * call. With fewer than two voices the panel shows one row bound to otherName instead. The
 * closures hold a plain pointer to the state, which therefore has to outlive the views.
 */
#include "meetings/window/MeetingSpeakersPanel.hpp"

#include "common/Localization.hpp"
#include "design/F.hpp"
#include "design/SpeakerPalette.hpp"
#include "meetings/MeetingTranscriberText.hpp"
#include "meetings/views/MeetingSpeakers.hpp"
#include "meetings/window/MeetingDetailStatus.hpp"
#include "platform/ui/Binding.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Hosted.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/PullDownMenu.hpp"
#include "platform/ui/ScrollView.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/Stack.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/TextFieldControl.hpp"

#include <algorithm>

namespace marlet {
namespace {

namespace ui = platform::ui;
using NameFocus = ui::State<std::optional<std::string>>;

// The label counts from one and the colour from zero: number 2 shows "3" in colour 2. Without a
// number the badge is "1" in the first colour, which is what the single-speaker row uses.
ui::View speakerBadge(const std::string& key, std::optional<long long> number, const Water& w) {
    ui::Color ink = SpeakerPalettes::color(number.value_or(0), w.dark);
    return ui::Text::verbatim(std::to_string(number.value_or(0) + 1))
        .font(F::system(11, ui::FontWeight::semibold))
        .monospacedDigits()
        .foreground(ink)
        .frame(16, 16)
        .background(ui::Shape::circle().fill(ink.opacity(0.16)))
        .overlay(ui::Shape::circle().strokeBorder(ink.opacity(0.45), {.lineWidth = 0.5}))
        .accessibilityIdentifier("meetings-badge-" + key);
}

// A name field whose focus is the panel's `focus` at `key`; every change of focus and Return commit.
ui::View nameField(MeetingsState& st, ui::Binding<std::string> text, const std::string& key, NameFocus focus,
                   const Water& w) {
    MeetingsState* state = &st;
    // Focus is one optional key for the whole panel, and a field is focused while that key is its
    // own. The empty key of the single-speaker row is still different from no key.
    ui::Binding<bool> focused([focus, key] { return focus.get() == key; },
                              [focus, key, state](bool on) {
                                  if (on) {
                                      focus.set(key);
                                  } else if (focus.get() == key) {
                                      focus.set(std::nullopt);
                                  }
                                  // The commit runs on gaining focus as well as on losing it, so
                                  // names typed elsewhere are committed when another field is
                                  // entered.
                                  state->commitNames();
                              });
    // The text is read while the view is built, so the update step below works from the value of
    // this pass.
    std::string shown = text.get();
    auto shape = ui::Shape::roundedRectangle(6, ui::CornerStyle::continuous);
    return ui::Hosted<ui::TextFieldControl>(
               [key] {
                   auto field = std::make_unique<ui::TextFieldControl>(ui::TextFieldControl::Options{});
                   field->font = F::system12();
                   field->identifier = "meetings-name-" + key;
                   return field;
               },
               [shown, text, state, ink = w.ink()](ui::TextFieldControl& field) {
                   // The text is set when it differs and otherwise left alone, so typing that has
                   // come back through the binding does not rewrite the field under the cursor.
                   if (field.text() != shown) {
                       field.setText(shown);
                   }
                   field.placeholder = Localization::string("meetings.names.hint", "имя");
                   field.textColor = ink;
                   // Typing writes to the binding at once but does not commit; that waits for
                   // Return or a change of focus.
                   field.onChange = [text](const std::string& typed) { text.set(typed); };
                   field.onSubmit = [state] { state->commitNames(); };
               })
        .focused(focused)
        .fixedSize(false, true)
        .padding({4, 8, 4, 8})
        .background(shape.fill(w.hairline()))
        .overlay(shape.strokeBorder(w.wash(), {.lineWidth = 0.5}).allowsHitTesting(false));
}

// Binds one voice's entry in the state's map of names. A voice without an entry reads as an empty
// string, and reading does not create one.
ui::Binding<std::string> voiceNameBinding(MeetingsState& st, const std::string& key) {
    MeetingsState* state = &st;
    return {[state, key] {
                const auto& names = state->voiceNames.get();
                auto found = names.find(key);
                return found == names.end() ? std::string() : found->second;
            },
            [state, key](std::string name) {
                // This is a copy of the map, changed and put back whole through set, so the change
                // passes through the state instead of being made behind it. Names of other voices
                // are carried over.
                auto names = state->voiceNames.get();
                names[key] = std::move(name);
                state->voiceNames.set(std::move(names));
            }};
}

} // namespace

// The longest speaking time comes first, and equal times are ordered by key. Voices A 120, B 300
// and C 120 come out as B, A, C, so rows do not change places between passes over the same data.
// Without meta the list is empty.
std::vector<std::pair<std::string, double>> MeetingSpeakersPanel::orderedVoices(const MeetingsState::Row& row) {
    std::vector<std::pair<std::string, double>> voices;
    if (row.meta) {
        voices.assign(row.meta->voices.begin(), row.meta->voices.end());
    }
    std::stable_sort(voices.begin(), voices.end(), [](const auto& a, const auto& b) {
        return a.second != b.second ? a.second > b.second : a.first < b.first;
    });
    return voices;
}

// Looks at the names saved in the meta, not at what is being typed. A stored empty name counts as
// unnamed.
bool MeetingSpeakersPanel::isVoiceNamed(const std::string& voice, const MeetingsState::Row& row) {
    if (!row.meta) {
        return false;
    }
    auto found = row.meta->voiceNames.find(voice);
    return found != row.meta->voiceNames.end() && !found->second.empty();
}

long long MeetingSpeakersPanel::namedCount(const MeetingsState::Row& row) {
    // With no voices or a single one, the name to count is otherName, so the answer is 1 or 0.
    // This is the same limit by which body chooses between the voice list and the single row.
    if (!row.meta || row.meta->voices.size() < 2) {
        return row.meta && row.meta->otherName && !row.meta->otherName->empty() ? 1 : 0;
    }
    return std::ranges::count_if(row.meta->voices, [&row](const auto& voice) { return isVoiceNamed(voice.first, row); });
}

ui::View MeetingSpeakersPanel::body(ui::Context& context) const {
    NameFocus focus = context.state(std::optional<std::string>());
    MeetingsState* state = &st;
    auto voices = orderedVoices(row);
    // True implies that the row has meta, because orderedVoices returns nothing without it; the
    // branch below relies on this when it dereferences meta.
    bool multi = voices.size() >= 2;
    bool busy = st.busy.get().has_value();
    std::string closeText = Localization::string("quickActions.close", "Закрыть");
    ui::View header = ui::HStack(
        {.spacing = 4},
        {ui::Text(TableText{"meetings.speakers", "Спикеры"}).foreground(w.ink3()),
         (ui::Text::verbatim("· ") +
          ui::Text(InterfaceText(
              TableText{"meetings.speakers.named", "с именем %1$d из %2$d"},
              {namedCount(row), std::max<std::int64_t>(static_cast<std::int64_t>(voices.size()), 1)})))
             .foreground(w.ink2())
             .lineLimit(1)
             .accessibilityIdentifier("meetings-speakers-named"),
         ui::Spacer(4),
         ui::Button(ui::Image::system("xmark").foreground(w.ink2()).frame(16, 16),
                    [state] { state->setSpeakersOpen(false); })
             .help(closeText)
             .accessibilityLabel(closeText)
             .accessibilityIdentifier("meetings-speakers-close")});

    std::vector<ui::View> entries;
    if (multi) {
        const auto& candidates = row.meta->nameCandidates;
        for (const auto& [key, seconds] : voices) {
            std::vector<ui::View> nameLine{nameField(st, voiceNameBinding(st, key), key, focus, w)};
            // The menu of names is added when the meta has candidates. They belong to the meeting,
            // so each voice is offered the same list.
            if (!candidates.empty()) {
                std::vector<ui::MenuEntry> picks;
                for (const std::string& candidate : candidates) {
                    // The closure keeps its own copies of key and candidate, since the list of
                    // voices is local to this pass and the click comes later. Choosing from the
                    // menu is not an edit in the field, so it has to commit by itself.
                    picks.push_back(ui::MenuEntry::button(candidate, candidate, [state, key = key, candidate] {
                        voiceNameBinding(*state, key).set(candidate);
                        state->commitNames();
                    }));
                }
                nameLine.push_back(ui::PullDownMenu(ui::Image::system("person.crop.circle")
                                                        .font(F::system12())
                                                        .foreground(w.ink2())
                                                        .frame(22, std::nullopt),
                                                    std::move(picks))
                                       .disabled(busy)
                                       .accessibilityIdentifier("meetings-candidates-" + key));
            }
            std::vector<ui::View> lines{
                ui::HStack({.spacing = 6},
                           {speakerBadge(key, MeetingSpeakers::voiceNumber(key), w),
                            ui::Text::verbatim(key).font(F::system12()).foreground(w.ink3()).lineLimit(1),
                            ui::Spacer(4),
                            ui::Text(InterfaceText::written(
                                         [&] { return MeetingTranscriber::durationText(seconds); }))
                                .font(F::system11())
                                .foreground(w.ink2())}),
                ui::HStack({.spacing = 4}, std::move(nameLine))};
            auto guess = row.meta->recognisedVoices.find(key);
            // The guess is offered while the name in the state is empty. Typing a name or
            // accepting the guess fills it, and the button is gone on the next pass.
            if (guess != row.meta->recognisedVoices.end() && voiceNameBinding(st, key).get().empty()) {
                // On a line of its own under the name field, so that the name it offers shows whole.
                lines.push_back(
                    ui::Button(ui::Text(InterfaceText(TableText{"meetings.voices.guess", "узнан: %@"},
                                                      {guess->second}))
                                   .font(F::system11())
                                   .foreground(w.warm())
                                   .lineLimit(1),
                               [state, key = key, name = guess->second] {
                                   voiceNameBinding(*state, key).set(name);
                                   state->commitNames();
                               })
                        .help(Localization::string(
                            "meetings.voices.guess.hint",
                            "Узнан по голосу с прошлых встреч. Нажмите, чтобы принять имя."))
                        .accessibilityIdentifier("meetings-guess-" + key));
            }
            entries.push_back(ui::VStack({.alignment = ui::HorizontalAlignment::leading, .spacing = 3}, std::move(lines)));
        }
    } else {
        // The single row has no key, time or candidates. The empty string serves as its focus key,
        // and its field edits otherName directly instead of the map of voices.
        entries.push_back(
            ui::HStack({.spacing = 6}, {speakerBadge("", std::nullopt, w),
                                        ui::Text(TableText{"meeting.speaker.them", "Собеседник"})
                                            .font(F::system12())
                                            .foreground(w.ink3()),
                                        nameField(st, st.otherName.binding(), "", focus, w)}));
    }

    // The header and the rerun offer stay outside the scroll view, so a long list of voices does
    // not push them out of reach.
    std::vector<ui::View> column{header.font(F::system11()),
                                 ui::ScrollView(ui::VStack({.alignment = ui::HorizontalAlignment::leading, .spacing = 9},
                                                           std::move(entries)))};
    // New names reach the transcript file through a new transcription, which needs the audio;
    // without it the offer is left out even when the state asks for a rerun.
    if (st.nameNeedsRerun.get() && row.hasAudio) {
        // The actions and the row are copied into the click's closure; naming the members there
        // would capture `this`, and the view may be gone by then.
        auto act = actions;
        column.push_back(ui::VStack(
            {.alignment = ui::HorizontalAlignment::leading, .spacing = 6},
            {ui::Text(TableText{"meetings.names.file", "В файле расшифровки имя появится после повтора"})
                 .font(F::system11())
                 .foreground(w.warm()),
             ui::Button(MeetingDetailStatus::iconTextLabel(
                            "arrow.clockwise", TableText{"meetings.names.apply", "Переделать"}, w),
                        [act, row = row] { act.transcribe(row, true); })
                 .disabled(busy)
                 .accessibilityIdentifier("meetings-names-apply")}));
    }
    return ui::VStack({.alignment = ui::HorizontalAlignment::leading, .spacing = 8}, std::move(column));
}

} // namespace marlet
