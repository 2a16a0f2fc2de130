/*
 * Decides whether the enabled input sources offer a language to fix typing in, and remembers the
 * answer in shared state. An environment switch can force it to false; otherwise the sources are
 * examined and the first such answer also subscribes to source changes. Their handler clears the
 * answer, so the next query works it out again.
 */
#include "layout/TypingFixLanguages.hpp"

#include "layout/LayoutLanguagePacks.hpp"
#include "layout/ManualInputSourceProfileV1.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/foundation/Environment.hpp"
#include "platform/runtime/Platform.hpp"

#include <mutex>
#include <optional>

namespace marlet::TypingFixLanguages {
namespace {

struct Availability {
    std::mutex mutex;
    // Empty means not worked out yet, which is different from a known false.
    std::optional<bool> answer;
    platform::NotificationCenter::Token observer;
};

Availability& availability() {
    return platform::Platform::current().shared<Availability>();
}

} // namespace

SourceIDs enabledSourceIDs() {
    SourceIDs ids;
    for (const platform::InputSource& source : platform::Desktop::current().inputSources().list(false)) {
        ids.insert(source.id);
    }
    return ids;
}

bool isDisabledByEnvironment() {
    return platform::Environment::current().is("MARLET_NO_CYRILLIC_LAYOUT", "1");
}

bool isAvailable() {
    Availability& state = availability();
    {
        std::lock_guard lock(state.mutex);
        if (state.answer) {
            return *state.answer;
        }
    }
    // No observer is registered on this path, because the answer does not depend on the sources.
    if (isDisabledByEnvironment()) {
        std::lock_guard lock(state.mutex);
        state.answer = false;
        return false;
    }
    SourceIDs enabled = enabledSourceIDs();
    bool russian = std::ranges::any_of(ManualInputSourceProfileV1::russianSourceIDs,
                                       [&](std::string_view id) { return enabled.contains(id); });
    // The language packs are consulted only when no Russian source is enabled.
    bool answer = russian || !LayoutLanguagePacks::machineForSources(enabled).packs.empty();
    std::lock_guard lock(state.mutex);
    state.answer = answer;
    // The token outlasts `invalidate`, so later recomputations do not subscribe again.
    if (!state.observer) {
        state.observer = platform::Desktop::current().inputSources().notificationCenter().observe(
            std::string(platform::InputSources::enabledSourcesChanged),
            [](const platform::Notification&) { invalidate(); });
    }
    return answer;
}

void invalidate() {
    Availability& state = availability();
    std::lock_guard lock(state.mutex);
    // Only forgets the answer; the work is left to the next `isAvailable` call.
    state.answer.reset();
}

} // namespace marlet::TypingFixLanguages
