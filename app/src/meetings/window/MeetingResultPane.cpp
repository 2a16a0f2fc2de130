/*
 * Turns the open tab's text into one of three views inside a shared scrolling frame. A transcript
 * that parses into turns becomes the speaker rail, other non-empty text becomes markdown, and
 * empty text becomes the sentence from emptyText. For markdown of a notes kind, ungroundedTerms
 * compares the text with the meeting's transcript and the custom vocabulary, and its result feeds
 * both the warning banner and the markdown view. That result is kept between passes in a
 * GroundingCheck held by the view's state.
 */
#include "meetings/window/MeetingResultPane.hpp"

#include "common/DictationSettings.hpp"
#include "common/LanguageBundle.hpp"
#include "common/Localization.hpp"
#include "design/F.hpp"
#include "meetings/MeetingGrounding.hpp"
#include "meetings/MeetingNotes.hpp"
#include "meetings/views/MeetingMarkdown.hpp"
#include "meetings/views/MeetingRailView.hpp"
#include "meetings/views/MeetingSpeakers.hpp"
#include "meetings/views/MeetingTranscript.hpp"
#include "platform/foundation/Files.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/ScrollView.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/Stack.hpp"
#include "platform/ui/Text.hpp"

#include <algorithm>

namespace marlet {
namespace {

namespace ui = platform::ui;

// Each speaker once, in the order they first speak.
std::vector<std::string> speakersInOrder(const MeetingTranscript::Document& document) {
    std::vector<std::string> speakers;
    for (const auto& turn : document.turns) {
        // The search through the list keeps the order of first appearance, which a sorted set
        // would lose: turns by B, A, B give B, A.
        if (std::ranges::find(speakers, turn.speaker) == speakers.end()) {
            speakers.push_back(turn.speaker);
        }
    }
    return speakers;
}

// A failed read and bytes that are not valid UTF-8 both give an empty string, so callers handle a
// missing transcript and a broken one alike.
std::string transcriptText(const MeetingsState::Row& row) {
    auto text = platform::Files::read(row.folder.transcriptURL(), 64 * 1024 * 1024);
    return text && platform::Text::isValidUtf8(*text) ? std::move(*text) : std::string();
}

// The last check of the names: text and reference are the inputs it was made from, terms is its
// result. The result counts as current while both inputs compare equal.
struct GroundingCheck {
    std::string text;
    std::string reference;
    std::set<std::string> terms;
};

} // namespace

// Echo and voice count are copied out first, so the closure does not keep the meta pointer.
// Without meta both are zero and the line is just its opening words.
InterfaceText MeetingResultPane::aboutLine(const MeetingStore::Meta* meta) {
    const double echo = meta ? meta->echoShare : 0;
    const std::size_t voices = meta ? meta->voices.size() : 0;
    return InterfaceText::written([echo, voices] {
        std::string line = Localization::string("meetings.about", "О записи");
        // The share is a fraction and the cast drops the decimals: 0.157 shows as 15%, while 0.09
        // is under the threshold and is not mentioned.
        if (echo >= 0.1) {
            line += " · " + Localization::format("meetings.echo.short", "эхо %d%%",
                                                 {static_cast<std::int64_t>(echo * 100)});
        }
        if (voices > 1) {
            line += " · " + Localization::format("meetings.about.voices", "голосов: %d",
                                                 {static_cast<std::int64_t>(voices)});
        }
        return line;
    });
}

std::set<std::string> MeetingResultPane::ungroundedTerms(const MeetingsState::Row& row,
                                                         std::optional<MeetingNotes::Kind> kind, std::string_view text) {
    // The transcript tab has nothing to be compared with, since the transcript is itself the
    // reference.
    if (!kind) {
        return {};
    }
    std::string extra;
    // Terms the notes list as corrected may differ from the transcript's spelling, so they are
    // passed along with the user's vocabulary. The line break after a term keeps neighbours from
    // running together into one word.
    for (const std::string& term : MeetingNotes::correctedTerms(text)) {
        extra += term + "\n";
    }
    extra += DictationSettings::customVocabulary();
    auto terms = MeetingGrounding::ungrounded(text, transcriptText(row), extra);
    return {terms.begin(), terms.end()};
}

// body gives these lists to the roster beside the current labels for "me" and "them", because a
// transcript may carry labels written under another interface language. Languages that share a
// wording leave duplicates in the list.
std::vector<std::string> MeetingResultPane::labelsInAllLanguages(const TableText& label) {
    std::vector<std::string> labels;
    for (std::string_view code : InterfaceLocalization::supportedLanguageCodes) {
        if (auto bundle = Localization::bundleForLanguage(code)) {
            labels.push_back(bundle->string(label.key()).value_or(std::string(label.key())));
        }
    }
    return labels;
}

// On the transcript tab the sentence depends on the audio: with it the user is told to transcribe,
// without it there is nothing to start from. On the other tabs it depends on the cloud setting
// alone, not on the row.
std::string MeetingResultPane::emptyText(const MeetingsState::Row& row, std::optional<MeetingNotes::Kind> kind) {
    if (!kind) {
        return row.hasAudio
                   ? Localization::string("meetings.no.transcript",
                                          "Расшифровки нет — нажмите «Расшифровка», чтобы сделать её на "
                                          "этой машине.")
                   : Localization::string("meetings.no.audio", "Ни расшифровки, ни аудио.");
    }
    return MeetingNotes::cloudAllowed()
               ? Localization::string(
                     "meetings.no.notes",
                     "Этого вида ещё нет. Нажмите вкладку — расшифровка уйдёт облачной модели.")
               : Localization::string(
                     "meeting.panel.blocked",
                     "Отправка в облако выключена в Настройках. Включите её там, чтобы делать заметки.");
}

ui::View MeetingResultPane::body(ui::Context& context) const {
    // The check of the names reads the transcript and is slow on long ones: kept while its inputs stay.
    auto checked = context.state(std::make_shared<GroundingCheck>()).get();
    auto kind = st.kind.get();
    std::string text = st.currentText();
    std::string shown = MeetingTranscript::stripTitle(text);
    // Notes and summaries are not parsed, even if their lines look like turns. The empty document
    // sends them to the markdown branch, as it does a transcript in which no turns were found.
    MeetingTranscript::Document document = kind ? MeetingTranscript::Document{} : MeetingTranscript::parse(shown);
    ui::View content;
    // Emptiness is tested on the full text and not on the stripped one, so a file holding a title
    // alone does not bring up the sentence about a missing document.
    if (!text.empty() && !document.turns.empty()) {
        std::string me = Localization::string("meeting.speaker.me", "Я");
        std::string them = Localization::string("meeting.speaker.them", "Собеседник");
        // The roster takes its speakers from the document here, before the document is moved into
        // the rail below.
        auto roster = MeetingSpeakers::makeRoster(row.meta ? &*row.meta : nullptr, me, them, speakersInOrder(document),
                                                  labelsInAllLanguages(TableText{"meeting.speaker.me", "Я"}),
                                                  labelsInAllLanguages(TableText{"meeting.speaker.them", "Собеседник"}));
        content = ui::View(MeetingRailView{std::move(document), std::move(roster), w, st.foldChatter().get(),
                                           aboutLine(row.meta ? &*row.meta : nullptr),
                                           TableText{"meetings.voice.unknown", "голос не опознан"}})
                      .id(ui::Id(row.id))
                      .padding(14);
    } else if (!text.empty()) {
        // These are the inputs of ungroundedTerms other than the text. The corrected terms need no
        // place in the key because they are derived from the text itself. A new input to the check
        // has to be added here too, or an old result would stay.
        std::string reference = transcriptText(row) + "\n" + DictationSettings::customVocabulary();
        if (checked->text != text || checked->reference != reference) {
            *checked = {text, std::move(reference), ungroundedTerms(row, kind, text)};
        }
        const auto& terms = checked->terms;
        std::vector<ui::View> column;
        // A transcript without turns also comes through here, but its kind is empty, so the terms
        // are empty and no banner is shown.
        if (!terms.empty()) {
            std::string joined;
            for (const std::string& term : terms) {
                joined += (joined.empty() ? "" : ", ") + term;
            }
            column.push_back(
                ui::HStack(
                    {.alignment = ui::VerticalAlignment::firstTextBaseline, .spacing = 8},
                    {ui::Image::system("exclamationmark.triangle").font(F::system12()).foreground(w.warm()),
                     ui::Text(InterfaceText(TableText{"meeting.result.ungrounded", "Нет в расшифровке: %@"},
                                            {joined}))
                         .foreground(w.ink())
                         .fixedSize(false, true)})
                    .padding({7, 10, 7, 10})
                    .frame({.maxWidth = ui::infinity, .alignment = ui::Alignment::leading()})
                    .background(ui::Shape::roundedRectangle(8, ui::CornerStyle::continuous)
                                    .fill(w.warm().opacity(0.12)))
                    .accessibilityIdentifier("meetings-ungrounded"));
        }
        // The view gets the text without its title, while the check above ran on the whole text.
        // It also receives the same terms the banner lists.
        column.push_back(ui::View(MeetingMarkdownView{shown, w, terms}));
        content = ui::VStack({.alignment = ui::HorizontalAlignment::leading, .spacing = 14}, std::move(column)).padding(14);
    } else {
        content = ui::Text(InterfaceText::written([&] { return emptyText(row, kind); }))
                      .accessibilityIdentifier("meetings-empty-text")
                      .font(F::system13())
                      .foreground(w.ink3())
                      .frame({.maxWidth = ui::infinity, .alignment = ui::Alignment::leading()})
                      .padding(14);
    }
    auto shape = ui::Shape::roundedRectangle(10, ui::CornerStyle::continuous);
    return ui::ScrollView(std::move(content))
        .frame({.maxWidth = ui::infinity, .maxHeight = ui::infinity})
        .background(shape.fill(w.hairline()))
        .overlay(shape.strokeBorder(w.wash(), {.lineWidth = 0.5}))
        .accessibilityIdentifier("meetings-result");
}

} // namespace marlet
