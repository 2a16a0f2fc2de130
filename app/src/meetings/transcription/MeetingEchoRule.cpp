/*
 * Finds the stretches of microphone words that repeat the far side, and scores how alike two texts
 * are. The echo rule works in three passes: it marks own words that have a far word with the same
 * key close in time, joins marked neighbours into runs, and copies what lies outside the long
 * runs. It does not consult the setting itself, so the caller combines it with dropBleedEnabled.
 */
#include "meetings/transcription/MeetingEchoRule.hpp"

#include "common/Log.hpp"
#include "delivery/NativeLiveTypingAudit.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/Text.hpp"

#include <algorithm>
#include <cmath>
#include <optional>

namespace marlet::MeetingTranscriber {

bool dropBleedEnabled() {
    return platform::Defaults::standard().boolValue(dropBleedKey).value_or(true);
}

std::vector<MeetingWord> echoRule(const std::vector<MeetingWord>& own, const std::vector<MeetingWord>& far) {
    if (own.empty() || far.empty()) {
        return own;
    }
    std::vector<std::string> farKeys;
    farKeys.reserve(far.size());
    for (const auto& word : far) {
        farKeys.push_back(word.normalized());
    }
    std::vector<bool> matching(own.size(), false);
    for (std::size_t i = 0; i < own.size(); ++i) {
        const auto key = own[i].normalized();
        // Without this, two words whose keys are both empty would count as an echo. The skipped
        // word stays unmarked and so also ends a run.
        if (key.empty()) {
            continue;
        }
        for (std::size_t j = 0; j < far.size(); ++j) {
            // Starts are compared in both directions, and one far word may match several own
            // words.
            if (farKeys[j] == key && std::abs(far[j].start - own[i].start) <= echoWindow) {
                matching[i] = true;
                break;
            }
        }
    }
    std::vector<bool> removed(own.size(), false);
    std::optional<std::size_t> runStart;
    auto closeRun = [&](std::size_t end) {
        // The end is exclusive: a run from 2 to 5 has three words and is removed, one from 2 to 4
        // has two and is kept.
        if (runStart && end - *runStart >= echoMinimumRun) {
            std::fill(removed.begin() + static_cast<std::ptrdiff_t>(*runStart),
                      removed.begin() + static_cast<std::ptrdiff_t>(end), true);
        }
        runStart.reset();
    };
    for (std::size_t i = 0; i < own.size(); ++i) {
        if (!matching[i]) {
            closeRun(i);
        } else if (!runStart) {
            runStart = i;
        } else if (own[i].start - own[i - 1].end > echoRunGap) {
            closeRun(i);
            runStart = i;
        }
    }
    // A run that reaches the last word is closed only here.
    closeRun(own.size());
    std::vector<MeetingWord> kept;
    for (std::size_t i = 0; i < own.size(); ++i) {
        if (!removed[i]) {
            kept.push_back(own[i]);
        }
    }
    if (const auto count = own.size() - kept.size(); count > 0) {
        Log::userTextLazy([&] {
            return "meeting: echo rule picked " + std::to_string(count) + " words of " +
                   std::to_string(own.size()) + " (whether it applies is up to dropBleedEnabled)";
        });
    }
    return kept;
}

double similarity(std::string_view a, std::string_view b) {
    if (a == b) {
        return 1.0;
    }
    if (a.empty() || b.empty()) {
        return 0.0;
    }
    const auto left = platform::Text::graphemes(a);
    const auto right = platform::Text::graphemes(b);
    const auto distance = NativeLiveTypingAudit::editDistance(left, right);
    // "cat" and "cart" are one edit apart and the longer has four characters, which gives 0.75.
    return 1.0 - static_cast<double>(distance) / static_cast<double>(std::max(left.size(), right.size()));
}

} // namespace marlet::MeetingTranscriber
