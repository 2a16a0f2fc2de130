/*
 * Supplies what the notes feature needs around a send: the names of the two kinds, the wording of
 * errors, the cloud setting, the request's address and body, and the header of the written file.
 * header and wasOffered read the folder's meta afresh on each call, so they reflect what was last
 * saved there. correctedTerms works the other way round and reads a line back out of a finished
 * text.
 */
#include "meetings/MeetingNotes.hpp"

#include "ai/AIRoute.hpp"
#include "ai/CloudConsent.hpp"
#include "common/FileErrorText.hpp"
#include "common/Localization.hpp"
#include "meetings/MeetingTranscriberText.hpp"
#include "meetings/store/MeetingMeta.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/Text.hpp"

#include <algorithm>

namespace marlet::MeetingNotes {

std::string_view rawValue(Kind kind) {
    return kind == Kind::notes ? "notes" : "summary";
}

// Inverse of rawValue. The match is exact and case-sensitive, and other text gives nullopt, so a
// new kind needs an entry in both functions.
std::optional<Kind> kind(std::string_view raw) {
    if (raw == "notes") {
        return Kind::notes;
    }
    if (raw == "summary") {
        return Kind::summary;
    }
    return std::nullopt;
}

std::string_view fileName(Kind kind) {
    return kind == Kind::notes ? MeetingStore::notesFileName : MeetingStore::summaryFileName;
}

std::string title(Kind kind) {
    return kind == Kind::notes ? Localization::string("meeting.kind.notes", "Заметки")
                               : Localization::string("meeting.kind.summary", "Резюме");
}

InterfaceText Failure::text() const {
    switch (kind) {
    case Kind::notReady:
        return reason;
    case Kind::cloudOff:
        return TableText{"meeting.panel.blocked",
                         "Отправка в облако выключена в Настройках. Включите её там, чтобы делать заметки."};
    case Kind::noTranscript:
        return TableText{"meeting.notes.err.transcript",
                         "Нет расшифровки — заметки делать не из чего. Сначала расшифруйте встречу."};
    case Kind::emptyAnswer:
        // Leaves the switch so that the return below it serves this case and also ends the
        // function.
        break;
    }
    return TableText{"meeting.notes.err.empty", "Модель вернула пустой ответ. Попробуйте ещё раз."};
}

InterfaceText errorText(const Error& error) {
    if (const auto* failure = std::get_if<Failure>(&error)) {
        return failure->text();
    }
    if (const auto* ai = std::get_if<AIError>(&error)) {
        return marlet::errorText(*ai);
    }
    // The two other alternatives are ruled out by now, so std::get cannot throw here. A new
    // alternative in Error needs its own branch above this line.
    return FileErrorText::reason(std::get<platform::FileError>(error));
}

std::string logText(const Error& error) {
    if (const auto* failure = std::get_if<platform::FileError>(&error)) {
        return failure->message();
    }
    return errorText(error).resolved();
}

bool cloudAllowed() {
    // Everything-local wins over the stored setting without changing it, so the person's choice
    // applies again once that mode is off.
    return !CloudConsent::isEverythingLocal() && cloudSetting();
}

bool cloudSetting() {
    // A setting that was never stored reads as off, so the cloud needs an explicit yes.
    return platform::Defaults::standard().boolValue(cloudSettingKey).value_or(false);
}

void setCloudSetting(bool allowed) {
    (void)platform::Defaults::standard().set(cloudSettingKey, allowed);
}

std::optional<std::string> endpointURL() {
    auto base = AIRouteStore::backendURL();
    if (!base) {
        return std::nullopt;
    }
    std::string url = *base;
    // The operation path has no leading slash, so one is added when the base lacks it and not
    // doubled when it is there.
    if (!url.ends_with('/')) {
        url += '/';
    }
    return url + std::string(operationPath);
}

bool wasOffered(const MeetingStore::Folder& folder) {
    const auto meta = MeetingStore::readMeta(folder);
    return meta && meta->notesOffered;
}

std::string header(const MeetingStore::Folder& folder, Kind kind, std::string_view shortServiceName) {
    const auto meta = MeetingStore::readMeta(folder);
    std::vector<std::string> details;
    std::string headline = folder.name();
    if (meta) {
        // Without a title the app's name becomes the headline below, so it is listed among the
        // details only when a title takes that place.
        if (meta->title && meta->app) {
            details.push_back(*meta->app);
        }
        details.push_back(MeetingTranscriber::dateText(meta->started));
        if (meta->seconds > 0) {
            details.push_back(MeetingTranscriber::durationText(meta->seconds));
        }
        // Falls back from title to app to the folder's name.
        headline = meta->title ? *meta->title : meta->app.value_or(headline);
    }
    std::string text = "# " + title(kind) + " · " + headline + "\n\n";
    if (!details.empty()) {
        text += "_" + platform::Text::joined(details, " · ") + "_\n\n";
    }
    text +=
        "> " +
        // One sentence in the order things happened, so the local transcript and the cloud's text
        // do not read as two opposite claims.
        Localization::format("meeting.notes.madeBy",
                             "Расшифровка сделана на этом компьютере, затем отправлена облачной модели %@ — "
                             "этот текст написала она. Проверяйте имена и числа; время в скобках — от "
                             "начала записи.",
                             {std::string(shortServiceName)}) +
        "\n\n";
    return text;
}

std::vector<std::string> correctedTerms(std::string_view notesText) {
    static constexpr std::string_view marker = "исправлено:";
    std::size_t start = 0;
    while (start <= notesText.size()) {
        // On the last line find gives npos, which min turns into the text's size; start then
        // becomes size + 1 and ends the loop.
        const auto end = std::min(notesText.find('\n', start), notesText.size());
        std::string_view line = notesText.substr(start, end - start);
        start = end + 1;
        const auto first = line.find_first_not_of(" \t");
        if (first == std::string_view::npos) {
            continue;
        }
        line = line.substr(first, line.find_last_not_of(" \t") - first + 1);
        std::string bare;
        // Asterisks are removed before comparing, so bold markup around the marker does not hide
        // it: "**Исправлено:** a, b" becomes "Исправлено: a, b" and yields the single text " a,
        // b", its leading space kept.
        std::ranges::copy_if(line, std::back_inserter(bare), [](char c) { return c != '*'; });
        // The marker's letters are two bytes in either case, so its length carries over.
        if (platform::Text::lowercased(bare.substr(0, marker.size())) == marker) {
            return {bare.substr(marker.size())};
        }
    }
    return {};
}

platform::Json requestBody(const Draft& draft) {
    return {{"kind", rawValue(draft.kind)},
            {"transcript", draft.transcript},
            {"context", draft.context},
            {"response_mode", "stream"}};
}

} // namespace marlet::MeetingNotes
