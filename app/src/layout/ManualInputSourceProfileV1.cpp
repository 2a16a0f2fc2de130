#include "layout/ManualInputSourceProfileV1.hpp"

#include "common/Log.hpp"
#include "layout/LayoutClock.hpp"
#include "layout/LayoutLanguagePacks.hpp"
#include "layout/SystemInputSourcePrefs.hpp"
#include "layout/TypingFixLanguages.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/runtime/Platform.hpp"

#include <algorithm>
#include <limits>
#include <mutex>
#include <vector>

namespace marlet::ManualInputSourceProfileV1 {
namespace {

struct EnglishSource {
    std::once_flag chosen;
    std::string id;
};

struct RussianSource {
    std::mutex mutex;
    std::optional<std::string> id;
    double chosenAt = -std::numeric_limits<double>::infinity();
    double timeToLive = 0;
    platform::NotificationCenter::Token observer;
};

struct Alphabets {
    std::set<char32_t> english;
    std::set<char32_t> russian;
    Alphabets() {
        fill(english, "abcdefghijklmnopqrstuvwxyz");
        fill(russian, "абвгдеёжзийклмнопрстуфхцчшщъыьэюя");
    }
    static void fill(std::set<char32_t>& set, std::string_view letters) {
        std::string capitals = platform::Text::uppercased(letters);
        for (std::string_view text : {letters, std::string_view(capitals)}) {
            for (char32_t c : platform::Text::codePoints(text)) {
                set.insert(c);
            }
        }
    }
};

using LayoutClock::now;

bool contains(const auto& list, std::string_view id) {
    return std::ranges::find(list, id) != list.end();
}

std::string chooseRussian(std::size_t& enabledCount) {
    TypingFixLanguages::SourceIDs enabled = TypingFixLanguages::enabledSourceIDs();
    std::vector<std::string> candidates;
    for (std::string_view id : russianSourceIDs) {
        if (enabled.contains(id)) {
            candidates.emplace_back(id);
        }
    }
    enabledCount = candidates.size();
    if (candidates.empty()) {
        return std::string(russianSourceIDs[0]);
    }
    if (candidates.size() == 1) {
        return candidates.front();
    }
    std::optional<std::string> selected = SystemInputSourcePrefs::selectedSourceID();
    if (selected && contains(candidates, *selected)) {
        return *selected;
    }
    std::optional<std::string> remembered = platform::Defaults::standard().string(russianSourceKey);
    if (remembered && contains(candidates, *remembered)) {
        return *remembered;
    }
    return candidates.front();
}

} // namespace

const std::set<std::string, std::less<>>& supportedSourceIDs() {
    struct Supported {
        std::set<std::string, std::less<>> ids;
        Supported() {
            ids.insert(englishSourceIDs.begin(), englishSourceIDs.end());
            ids.insert(russianSourceIDs.begin(), russianSourceIDs.end());
            for (const std::string& id : LayoutLanguagePacks::allSourceIDs()) {
                ids.insert(id);
            }
        }
    };
    return platform::Platform::current().shared<Supported>().ids;
}

bool isSupportedSourceID(const std::optional<std::string>& id) {
    return id && supportedSourceIDs().contains(*id);
}

const std::set<char32_t>& alphabet(std::string_view language) {
    static const std::set<char32_t> none;
    auto& alphabets = platform::Platform::current().shared<Alphabets>();
    return language == "en" ? alphabets.english : language == "ru" ? alphabets.russian : none;
}

std::optional<std::string> languageForSourceID(const std::optional<std::string>& id) {
    if (!id) {
        return std::nullopt;
    }
    if (contains(englishSourceIDs, *id)) {
        return "en";
    }
    if (contains(russianSourceIDs, *id)) {
        return "ru";
    }
    return LayoutLanguagePacks::languageForSourceID(id);
}

std::optional<std::string> sourceIDForLanguage(std::string_view language) {
    if (language == "en") {
        return englishSourceID();
    }
    if (language == "ru") {
        return russianSourceID();
    }
    return LayoutLanguagePacks::sourceIDForLanguage(language);
}

std::optional<std::string> otherSourceID(const std::optional<std::string>& id) {
    if (!id) {
        return std::nullopt;
    }
    if (contains(englishSourceIDs, *id)) {
        return russianSourceID();
    }
    if (contains(russianSourceIDs, *id) || LayoutLanguagePacks::languageForSourceID(id)) {
        return englishSourceID();
    }
    return std::nullopt;
}

std::string englishSourceID() {
    auto& english = platform::Platform::current().shared<EnglishSource>();
    std::call_once(english.chosen, [&] {
        TypingFixLanguages::SourceIDs enabled = TypingFixLanguages::enabledSourceIDs();
        auto found =
            std::ranges::find_if(englishSourceIDs, [&](std::string_view id) { return enabled.contains(id); });
        english.id = std::string(found == englishSourceIDs.end() ? englishSourceIDs[0] : *found);
        Log::write("layout/source: English - " + english.id +
                   (english.id == englishSourceIDs[0] ? "" : " (no U.S. in the switcher)"));
    });
    return english.id;
}

std::string russianSourceID() {
    auto& cache = platform::Platform::current().shared<RussianSource>();
    {
        std::lock_guard lock(cache.mutex);
        if (cache.id && now() - cache.chosenAt < cache.timeToLive) {
            return *cache.id;
        }
    }
    std::size_t enabledCount = 0;
    std::string choice = chooseRussian(enabledCount);
    bool changed;
    {
        std::lock_guard lock(cache.mutex);
        changed = cache.id != choice;
        cache.id = choice;
        cache.chosenAt = now();
        cache.timeToLive = enabledCount >= 2 ? 0.25 : std::numeric_limits<double>::max();
        if (!cache.observer) {
            cache.observer = platform::Desktop::current().inputSources().notificationCenter().observe(
                std::string(platform::InputSources::enabledSourcesChanged),
                [](const platform::Notification&) { invalidateRussianSource(); });
        }
    }
    if (changed) {
        if (enabledCount >= 2) {
            (void)platform::Defaults::standard().set(russianSourceKey, choice);
        }
        Log::write("layout/source: Russian - " + choice +
                   (enabledCount >= 2 ? " (both enabled, took the selected one)" : ""));
    }
    return choice;
}

void invalidateRussianSource() {
    auto& cache = platform::Platform::current().shared<RussianSource>();
    std::lock_guard lock(cache.mutex);
    cache.id.reset();
    cache.chosenAt = -std::numeric_limits<double>::infinity();
    cache.timeToLive = 0;
}

} // namespace marlet::ManualInputSourceProfileV1
