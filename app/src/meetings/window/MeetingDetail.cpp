/*
 * Builds the detail column for one meeting: a header row, the tabs and the reading area. Each
 * build reads the shared MeetingsState for the title being edited, the chosen kind, a running step
 * and the speakers panel, and turns them into view values. Clicks go the other way: their
 * callbacks either write to that state or call MeetingDetailActions, which does the longer work.
 * The title switches between a button that begins a rename and a field that commits or cancels it.
 */
#include "meetings/window/MeetingDetail.hpp"

#include "common/Localization.hpp"
#include "design/F.hpp"
#include "meetings/window/MeetingDetailStatus.hpp"
#include "meetings/window/MeetingReadingArea.hpp"
#include "meetings/window/MeetingSourceIcon.hpp"
#include "meetings/window/MeetingSpeakersPanel.hpp"
#include "platform/desktop/KeyCodes.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Hosted.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/KeyPress.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/Stack.hpp"
#include "platform/ui/TextFieldControl.hpp"

namespace marlet {
namespace {

namespace ui = platform::ui;

// The rename field: it takes the keyboard one main-queue turn after it shows; Return or the focus
// going elsewhere stores the title, Escape drops it.
struct MeetingTitleField {
    // Not owned. The callbacks below copy this pointer, so the state has to outlive the field.
    MeetingsState* st;
    std::string placeholder;
    Water w;

    ui::View body(ui::Context& context) const {
        ui::State<bool> focused = context.state(false);
        (void)focused.get(); // the focus follows the state after each rebuild
        MeetingsState* state = st;
        ui::Binding<bool> focus([focused] { return focused.get(); },
                                [focused, state](bool on) {
                                    // The new value is stored before the title is committed, so a
                                    // rebuild caused by the commit already sees the field without
                                    // focus.
                                    focused.set(on);
                                    if (!on) {
                                        state->commitTitle();
                                    }
                                });
        // The draft lives in MeetingsState and not in the control, so typed text survives a
        // rebuild of this view.
        std::string draft = st->titleDraft.get();
        ui::View field = ui::Hosted<ui::TextFieldControl>(
            [] {
                auto field = std::make_unique<ui::TextFieldControl>(ui::TextFieldControl::Options{});
                field->font = F::semibold17();
                field->identifier = "meetings-title-field";
                return field;
            },
            [state, draft, placeholder = placeholder, ink = w.ink()](ui::TextFieldControl& field) {
                // Typed text goes to the draft through onChange and comes back here unchanged, so
                // the control is left alone while the user types. Only a draft that differs from
                // the control's text is written into it.
                if (field.text() != draft) {
                    field.setText(draft);
                }
                field.placeholder = placeholder;
                field.textColor = ink;
                field.onChange = [state](const std::string& text) { state->titleDraft.set(text); };
                field.onSubmit = [state] { state->commitTitle(); };
            });
        auto shape = ui::Shape::roundedRectangle(6, ui::CornerStyle::continuous);
        // The focus binding sits on the field's own node, under the layout wrappers.
        return field.focused(focus)
            .fixedSize(false, true)
            .onKeyPress([state](const ui::KeyPress& key) {
                // Only Escape is consumed. Other keys are reported as ignored, so typing and
                // Return are left to the field.
                if (key.keyCode != platform::KeyCode::escape) {
                    return ui::KeyResult::ignored;
                }
                state->cancelRename();
                return ui::KeyResult::handled;
            })
            .onAppear([focused] { platform::DispatchQueue::main().async([focused] { focused.set(true); }); })
            .padding({1, 7, 1, 7})
            .background(shape.fill(w.hairline()))
            .overlay(shape.strokeBorder(w.accent().opacity(0.34), {.lineWidth = 1}).allowsHitTesting(false))
            .padding({0, -7, 0, 0});
    }
};

} // namespace

// Shows the app's own icon when the source is an app and an icon file is found; otherwise it falls
// through to a symbol on a tile. Both are 30 by 30, so the title starts at the same place either
// way.
ui::View MeetingDetail::sourceIcon() const {
    // A meeting without metadata is passed on as having no app and not being microphone-only.
    auto kind = MeetingSourceIcon::kind(meeting.meta ? meeting.meta->app : std::nullopt,
                                        meeting.meta && meeting.meta->micOnly);
    if (kind.source == MeetingSourceIcon::Kind::Source::app) {
        if (auto icon = MeetingSourceIcon::icon(kind.app)) {
            return ui::Image::file(icon->string())
                .resizable()
                .frame(30, 30)
                .accessibilityLabel(kind.app)
                .accessibilityIdentifier("meetings-source-icon");
        }
    }
    auto shape = ui::Shape::roundedRectangle(8, ui::CornerStyle::continuous);
    return ui::Image::system(std::string(MeetingSourceIcon::symbolName(kind)))
        .font(F::system(15))
        .foreground(w.ink2())
        .frame(30, 30)
        .background(shape.fill(w.hairline()))
        .overlay(shape.strokeBorder(w.wash(), {.lineWidth = 0.5}))
        .accessibilityIdentifier("meetings-source-tile");
}

// While a rename is open the current title serves as the placeholder, so it shows through when the
// draft is emptied. Otherwise the button keeps a copy of the row, and the rename begins on the
// meeting that was shown when the button was built. A meeting still being recorded cannot be
// renamed here.
ui::View MeetingDetail::titleLine() const {
    if (st.editingTitle.get()) {
        return ui::View(MeetingTitleField{&st, meeting.displayTitle(), w});
    }
    return ui::Button(MeetingDetailStatus::titleLabel(meeting, w), [state = &st, row = meeting] { state->beginRename(row); })
        .disabled(MeetingDetailActions::isRecording(meeting))
        .help(Localization::string("meetings.title.rename", "Переименовать"))
        .accessibilityIdentifier("meetings-title");
}

ui::View MeetingDetail::titleBlock() const {
    return ui::VStack({.alignment = ui::HorizontalAlignment::leading, .spacing = 2},
                      {titleLine(), ui::HStack({.spacing = 5}, {MeetingDetailStatus::statusLine(st, meeting, w)})});
}

ui::View MeetingDetail::header() const {
    auto act = actions();
    // `busy` holds the label of the running step; an empty optional means that nothing is running.
    // Both buttons below are disabled meanwhile.
    bool busy = st.busy.get().has_value();
    bool recording = MeetingDetailActions::isRecording(meeting);
    std::string copy = Localization::string("meeting.result.copy", "Скопировать");
    std::string remove = Localization::string("meetings.delete", "Удалить");
    std::string live = Localization::string("meetings.delete.live", "Сначала остановите запись");
    std::vector<ui::View> items;
    // The toggle is optional, and calling an empty std::function throws, so without one the row
    // simply begins with the source icon.
    if (listToggle) {
        items.push_back(listToggle());
    }
    items.push_back(sourceIcon());
    items.push_back(titleBlock());
    items.push_back(ui::Spacer(8));
    // The actions are captured by value because the click comes after this function has returned.
    // Copying also needs a current file, so a tab without one has its button disabled.
    items.push_back(ui::Button(MeetingDetailStatus::iconLabel("doc.on.doc", w), [act] { act.copyResult(); })
                        .disabled(busy || !st.currentFileURL())
                        .help(copy)
                        .accessibilityLabel(copy)
                        .accessibilityIdentifier("meetings-copy"));
    // During a recording the button keeps its label, while the help text and the accessibility
    // hint change to say why it is disabled.
    items.push_back(ui::Button(MeetingDetailStatus::iconLabel("trash", w), [act] { act.deleteSelected(); })
                        .disabled(busy || recording)
                        .help(recording ? live : remove)
                        .accessibilityLabel(remove)
                        .accessibilityHint(recording ? live : "")
                        .accessibilityIdentifier("meetings-delete"));
    items.push_back(MeetingDetailStatus::moreMenu(st, meeting, w, act));
    return ui::HStack({.spacing = 10}, std::move(items));
}

MeetingTabRow MeetingDetail::tabRow() const {
    auto act = actions();
    auto kind = st.kind.get();
    MeetingsState* state = &st;
    // The lambdas below capture `row` by copy, which copies the Row itself and not the reference,
    // so they do not depend on this view after it is gone.
    const MeetingsState::Row& row = meeting;
    // No kind means the transcript tab: with `kind` empty, `!kind` is true and both comparisons
    // are false. A click on that tab only switches the view when a transcript exists; otherwise it
    // starts a transcription without force.
    std::vector<MeetingTabRow::Tab> tabs{
        {"transcript", TableText{"meeting.result.transcript", "Расшифровка"}, "text.alignleft", !kind,
         row.hasTranscript,
         [state, act, row] {
             if (row.hasTranscript) {
                 state->kind.set(std::nullopt);
             } else {
                 act.transcribe(row, false);
             }
         }},
        {"notes", TableText{"meeting.kind.notes", "Заметки"}, "list.bullet.rectangle",
         kind == MeetingNotes::Kind::notes, row.hasNotes,
         [act, row] { act.makeResult(row, MeetingNotes::Kind::notes); }},
        {"summary", TableText{"meeting.kind.summary", "Резюме"}, "text.quote",
         kind == MeetingNotes::Kind::summary, row.hasSummary,
         [act, row] { act.makeResult(row, MeetingNotes::Kind::summary); }},
    };
    std::optional<MeetingTabRow::Speakers> speakers;
    // The speakers pill appears only with a transcript; without one `speakers` stays empty.
    if (row.hasTranscript) {
        const auto* meta = row.meta ? &*row.meta : nullptr;
        std::size_t voices = meta ? meta->voices.size() : 0;
        MeetingTabRow::Speakers pill;
        // Never below one: 0 or 1 voices give 1, and 3 voices give 3.
        pill.all = voices < 2 ? 1 : static_cast<long long>(voices);
        pill.named = MeetingSpeakersPanel::namedCount(row);
        if (meta) {
            // One recognised voice that is still unnamed is enough to set `waiting`; later voices
            // cannot clear it.
            for (const auto& [voice, name] : meta->recognisedVoices) {
                pill.waiting = pill.waiting || MeetingSpeakersPanel::isVoiceUnnamed(voice, row);
            }
        }
        pill.open = st.speakersOpen().get();
        // Reads the state at the click instead of using the value stored in the pill, so it flips
        // what is open at that moment.
        pill.toggle = [state] { state->setSpeakersOpen(!state->speakersOpen().get()); };
        speakers = std::move(pill);
    }
    return {std::move(tabs), std::move(speakers), w, st.busy.get().has_value()};
}

ui::View MeetingDetail::body(ui::Context&) const {
    return ui::VStack({.alignment = ui::HorizontalAlignment::leading, .spacing = 12},
                      {header(), ui::View(tabRow()), ui::View(MeetingReadingArea{st, meeting, w, actions()})});
}

} // namespace marlet
