#include "quick/QuickMeetingItem.hpp"

#include "common/Localization.hpp"
#include "common/TimeOfDay.hpp"
#include "meetings/MeetingTranscriberText.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <sstream>

namespace marlet {
namespace {

// Whitespace runs become single spaces; nothing left is no name.
std::optional<std::string> meetingCleanedName(const std::optional<std::string>& text) {
    if (!text) {
        return std::nullopt;
    }
    std::istringstream words(*text);
    std::string word;
    std::string joined;
    while (words >> word) {
        joined += joined.empty() ? word : " " + word;
    }
    return joined.empty() ? std::nullopt : std::optional(joined);
}

std::string meetingJoined(const std::vector<std::string>& pieces, const std::string& separator) {
    std::string text;
    for (const auto& piece : pieces) {
        text += text.empty() ? piece : separator + piece;
    }
    return text;
}

std::string meetingSourceText(const std::optional<std::string>& app,
                              const std::optional<MeetingStore::Meta>& meta) {
    if (meta && meta->micOnly) {
        const std::string micOnly = Localization::string("meetings.source.microphoneOnly", "Только микрофон");
        return app ? *app + " · " + micOnly : micOnly;
    }
    return app ? *app : Localization::string("meetings.source.unknown", "Приложение не определено");
}

std::optional<std::string> meetingDurationPiece(double seconds) {
    if (!(seconds > 0) || !std::isfinite(seconds) || seconds >= std::numeric_limits<std::int32_t>::max()) {
        return std::nullopt;
    }
    return MeetingTranscriber::durationText(seconds);
}

} // namespace

QuickMeetingItem QuickMeetingItem::make(const MeetingStore::Folder& folder,
                                        const std::optional<MeetingStore::Meta>& meta, Facts facts,
                                        platform::Date now) {
    QuickMeetingItem item;
    item.id = folder.name();
    item.folder = folder;
    const auto app = meta ? meetingCleanedName(meta->app) : std::nullopt;
    const auto shownTitle = meta ? meetingCleanedName(meta->shownTitle()) : std::nullopt;
    item.title = shownTitle ? *shownTitle : app ? *app : Localization::string("meeting.title", "Встреча");

    const std::string date = meta ? TimeOfDay::text(meta->started, TimeOfDay::Day::shortDate) : folder.name();
    const std::string source = meetingSourceText(app, meta);

    std::string mark;
    if (facts.live) {
        mark = Localization::string("meetings.live.mark", "идёт запись");
        item.statusIcon = "record.circle";
    } else if (facts.busy) {
        mark = Localization::string("meetings.mark.making", "расшифровывается");
        item.statusIcon = "hourglass";
    } else if (facts.transcribed) {
        mark = Localization::string("meeting.result.transcript", "Расшифровка");
        item.statusIcon = "checkmark.circle";
    } else {
        mark = facts.hasAudio ? Localization::string("meetings.mark.orphan", "нет расшифровки")
                              : Localization::string("meetings.mark.noaudio", "без аудио");
    }

    double seconds = 0;
    if (meta) {
        seconds =
            facts.live ? std::max(now.sinceReference - meta->started.sinceReference, 0.0) : meta->seconds;
    }
    std::vector<std::string> pieces;
    if (const auto duration = meetingDurationPiece(seconds)) {
        pieces.push_back(*duration);
    }
    pieces.push_back(mark);

    item.context = meetingJoined({date, source}, " · ");
    std::vector<std::string> detail{date, source};
    detail.insert(detail.end(), pieces.begin(), pieces.end());
    item.detail = meetingJoined(detail, " · ");
    item.progress = meetingJoined(pieces, " · ");

    const std::string spokenDate = meta ? MeetingTranscriber::dateText(meta->started) : date;
    std::vector<std::string> spoken{item.title, spokenDate, source};
    spoken.insert(spoken.end(), pieces.begin(), pieces.end());
    item.accessibilityText = meetingJoined(spoken, ", ");
    return item;
}

std::vector<QuickMeetingCandidate> quickMeetingCandidates(const std::vector<MeetingStore::Folder>& folders,
                                                          const std::optional<std::string>& liveFolderName) {
    std::vector<QuickMeetingCandidate> candidates;
    for (const auto& folder : folders) {
        auto meta = MeetingStore::readMeta(folder);
        const bool live = liveFolderName && *liveFolderName == folder.name();
        if (!MeetingStore::isShort(folder, meta ? &*meta : nullptr, live)) {
            candidates.emplace_back(folder, std::move(meta));
        }
    }
    return candidates;
}

} // namespace marlet
