/*
 * Builds the transcript's Markdown: a title, a line with date and duration, quoted notes on how
 * far the text can be relied on, the spoken lines, and a closing remark on doubtful seams.
 * markdown() lays out the page and transcriptNotes() decides which notes apply, with voicesNote()
 * supplying the one on voice separation. Values come from the meeting's record and from the input
 * of this transcription, and the record may be absent. The wording goes through localization, with
 * Russian text passed beside each key.
 */
#include "meetings/MeetingTranscriptMarkdown.hpp"

#include "common/Localization.hpp"
#include "meetings/MeetingTranscriberText.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>

namespace marlet::MeetingTranscriber {

namespace {

std::string joinedWithCommas(const std::vector<std::string>& parts) {
    std::string text;
    for (const auto& part : parts) {
        text += (text.empty() ? "" : ", ") + part;
    }
    return text;
}

// Tells how many voices the far side was split into and what share of its words has no voice.
// Gives none when no names were supplied or fewer than two voices were told apart, as there is no
// split to explain then.
std::optional<std::string> voicesNote(const MarkdownInput& input, const MeetingStore::Meta& meta) {
    if (!input.farWordNames) {
        return std::nullopt;
    }
    const auto& names = *input.farWordNames;
    std::set<std::string> distinct;
    std::int64_t plain = 0;
    for (const auto& name : names) {
        // A word that still carries the general far-side label belongs to no recognized voice, so
        // it adds to the share and not to the number of voices.
        if (name == input.farLabel) {
            ++plain;
        } else {
            distinct.insert(name);
        }
    }
    if (distinct.size() < 2) {
        return std::nullopt;
    }
    auto words = names.size() < 2 ? std::int64_t{1} : static_cast<std::int64_t>(names.size());
    // Multiplied before the integer division, which would otherwise cut nearly every share to 0.
    // Ten words, four of one voice, three of another and three unlabelled, give 2 voices and 30
    // percent.
    std::vector<FormatArgument> arguments{static_cast<std::int64_t>(distinct.size()), plain * 100 / words};
    // Names set by the owner come first: if the record has both kinds, the note says the owner
    // assigned them and does not call them unconfirmed.
    if (!meta.voiceNames.empty()) {
        return Localization::format(
            "meeting.md.voices.named",
            "Дальняя сторона разделена по голосам: %1$d. Имена голосам проставил владелец "
            "записи вручную — из звука они не выводятся. Реплики без имени (%2$d%% слов) — "
            "там голос не опознан.",
            arguments);
    }
    if (!meta.recognisedVoices.empty()) {
        return Localization::format(
            "meeting.md.voices.byvoice",
            "Дальняя сторона разделена по голосам: %1$d. Имена узнаны по голосу с прошлых "
            "встреч, владелец их не подтверждал. Реплики без имени (%2$d%% слов) — там "
            "голос не опознан.",
            arguments);
    }
    return Localization::format(
        "meeting.md.voices",
        "Дальняя сторона разделена по голосам: %1$d. Имена им не присвоены. Реплики без "
        "номера (%2$d%% слов) — там голос не опознан.",
        arguments);
}

// Collects the notes in the order they appear on the page. The one on announcing the recording is
// added in either case, so the list is never empty.
std::vector<std::string> transcriptNotes(const MarkdownInput& input, const MeetingStore::Meta& meta) {
    std::vector<std::string> result;
    // Below a tenth of the words the echo is not mentioned. A share of 0.25 is shown as 25
    // percent, and the cap keeps an extreme value within the integer's range.
    if (input.echoShare >= 0.1) {
        result.push_back(Localization::format(
                             "meeting.md.echo.share",
                             "Микрофон слышал колонки: %d%% ваших слов оказались эхом собеседника и убраны.",
                             {static_cast<std::int64_t>(std::trunc(std::min(input.echoShare, 1e6) * 100))}) +
                         " " +
                         Localization::string("meeting.md.echo",
                                              "Убавьте громкость колонок: собеседник записывается напрямую и "
                                              "от этого не пострадает."));
    }
    if (auto voices = voicesNote(input, meta)) {
        result.push_back(*voices);
    }
    if (!meta.recognisedVoices.empty()) {
        std::vector<std::string> names;
        for (const auto& [label, name] : meta.recognisedVoices) {
            names.push_back(name);
        }
        // Sorted by name, so the order shown does not depend on the voice labels the names are
        // stored under.
        std::ranges::sort(names);
        result.push_back(Localization::format(
            "meeting.md.voices.recognised",
            "Узнаны по голосу с прошлых встреч: %@. Это сходство звучания, а не подпись участника.",
            {joinedWithCommas(names)}));
    }
    if (!meta.nameCandidates.empty()) {
        // Either source of names is enough to choose the wording that says some lines carry names;
        // without both, the note says that the speakers cannot be told apart.
        bool named = !meta.voiceNames.empty() || !meta.recognisedVoices.empty();
        result.push_back(
            named ? Localization::format("meeting.md.participants.named",
                                         "В окне звонка были: %@. Имена у реплик стоят там, где владелец "
                                         "записи связал их с голосом; остальные участники названы только "
                                         "этим списком.",
                                         {joinedWithCommas(meta.nameCandidates)})
                  : Localization::format("meeting.md.participants",
                                         "В окне звонка были: %@. Кто из них что сказал, запись не "
                                         "различает — дальняя сторона записана одним каналом.",
                                         {joinedWithCommas(meta.nameCandidates)}));
    }
    result.push_back(meta.announced
                         ? Localization::string("meeting.md.announced", "Участникам сообщили о записи.")
                         : Localization::string("meeting.md.not.announced",
                                                "Отметки о том, что участникам сообщили о записи, нет."));
    // No system track means the far side was heard through the microphone at best, which the
    // reader has to know before trusting the gaps.
    if (!input.systemURL) {
        result.push_back(Localization::string(
            "meeting.md.miconly",
            "Запись велась только с микрофона: разрешения «Запись экрана» не было. Речь "
            "собеседника попала в запись, только если звук шёл через колонки, и по голосам не "
            "разделена."));
    }
    return result;
}

} // namespace

std::string markdown(const MarkdownInput& input) {
    // An empty record stands in when there is none, so the notes can be built without testing for
    // it; title, date and duration still look at the original optional.
    MeetingStore::Meta meta = input.meta.value_or(MeetingStore::Meta{});
    std::string title =
        input.meta && input.meta->app ? *input.meta->app : Localization::string("meeting.title", "Встреча");
    std::string text = "# " + title + "\n\n";
    platform::Date date = input.meta ? input.meta->started : input.started;
    // The first positive length wins: this session's, then the record's, then the one measured
    // from the microphone file.
    double duration = input.seconds > 0                       ? input.seconds
                      : input.meta && input.meta->seconds > 0 ? input.meta->seconds
                                                              : wavSeconds(input.micURL);
    text += "_" + dateText(date) + " · " + durationText(duration) + "_\n\n";
    for (const auto& note : transcriptNotes(input, meta)) {
        // The blank line after each note keeps it a separate quotation; without it Markdown would
        // run neighbouring notes together.
        text += "> " + note + "\n\n";
    }
    for (const auto& line : input.lines) {
        // A line starting at 754 s comes out as "**12:34 Speaker:** text", in the order the input
        // gives.
        text += "**" + stampText(line.start) + " " + line.speaker + ":** " + line.text + "\n\n";
    }
    if (input.unreliableSeams > 0) {
        // The blank line before the dashes is needed: directly under a paragraph, Markdown would
        // read them as a heading underline instead of a rule.
        text += "\n---\n\n_" +
                Localization::format("meeting.md.seams",
                                     "Ненадёжных швов между окнами: %d. В этих местах текст мог "
                                     "потерять слово.",
                                     {static_cast<std::int64_t>(input.unreliableSeams)}) +
                "_\n";
    }
    return text;
}

} // namespace marlet::MeetingTranscriber
