/*
 * Decides whether the enabled keyboard layouts form a pair the switcher can work with, and words
 * the answer for the log and the preflight report. The enabled source IDs are gathered, grouped by
 * the script their keys produce, and reduced to one verdict; the text is built from that verdict.
 * The evaluation takes its classifier as a parameter, and the live path passes one that remembers
 * results in a cache shared through the platform.
 */
#include "layout/LayoutReadiness.hpp"

#include "common/Log.hpp"
#include "layout/LayoutLanguagePacks.hpp"
#include "layout/LayoutSwitcher.hpp"
#include "layout/ManualInputSourceProfileV1.hpp"
#include "layout/SystemLayouts.hpp"
#include "layout/TypingFixLanguages.hpp"
#include "platform/foundation/Files.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/runtime/Platform.hpp"

#include <algorithm>
#include <map>
#include <mutex>

namespace marlet::LayoutReadiness {
namespace {

// The mutex guards the map. std::less<> lets a string_view be looked up without building a string.
// Entries are not removed here, so a layout is classified once for the life of the cache.
struct ScriptCache {
    std::mutex mutex;
    std::map<std::string, Script, std::less<>> scripts;
};

Script cachedScript(std::string_view id) {
    auto& cache = platform::Platform::current().shared<ScriptCache>();
    {
        std::lock_guard lock(cache.mutex);
        if (auto it = cache.scripts.find(id); it != cache.scripts.end()) {
            return it->second;
        }
    }
    // Classified outside the lock, so reading a layout does not hold up other threads. Two threads
    // may then classify the same ID, and the second simply stores over the first. An unreadable
    // layout is remembered as other.
    Script script = classify(id);
    std::lock_guard lock(cache.mutex);
    cache.scripts.insert_or_assign(std::string(id), script);
    return script;
}

std::string joined(const std::vector<std::string>& items, std::string_view separator) {
    std::string out;
    for (const std::string& item : items) {
        // A separator is added only once there is some text, so empty items at the front leave no
        // trace. The report starts with a non-empty line, which is why its blank lines survive.
        out += (out.empty() ? "" : std::string(separator)) + item;
    }
    return out;
}

std::string listOrNone(const std::vector<std::string>& items) {
    return items.empty() ? "none" : joined(items, ", ");
}

bool isRussianSource(std::string_view id) {
    return std::ranges::find(ManualInputSourceProfileV1::russianSourceIDs, id) !=
           ManualInputSourceProfileV1::russianSourceIDs.end();
}

// Returns separate lines, which report joins. The layouts it names are read from the input-source
// profile, so the advice follows the profile's lists.
std::vector<std::string> verdictBlock(Verdict verdict) {
    const std::string fix = "  Fix: System Settings -> Keyboard -> Input Sources -> add one of them.";
    switch (verdict) {
    case Verdict::ready:
        return {"✓ ready - the exact pair is enabled, both directions work"};
    case Verdict::cyrillicNotApple: {
        std::vector<std::string> russian(ManualInputSourceProfileV1::russianSourceIDs.begin(),
                                         ManualInputSourceProfileV1::russianSourceIDs.end());
        return {"✗ none of the Cyrillic layouts the layer knows is enabled.",
                "  it knows: " + joined(russian, ", "),
                "  A Cyrillic layout IS enabled, but the layer is fail-closed: a script",
                "  it has no language model for would be judged as Russian.", fix};
    }
    case Verdict::latinUnsupported: {
        std::vector<std::string> english;
        for (const std::string& id : ManualInputSourceProfileV1::supportedSourceIDs()) {
            if (ManualInputSourceProfileV1::languageForSourceID(id) == "en") {
                english.push_back(id);
            }
        }
        return {"✗ none of the Latin layouts the layer knows is enabled.",
                "  it knows: " + joined(english, ", "),
                "  Text conversion still works; the system layout will never move,",
                "  because the pair the switch is fail-closed to cannot form.", fix};
    }
    case Verdict::noCyrillic:
        return {"- no Cyrillic layout enabled: the layer is off and says nothing.",
                "  This is not a fault. It is the supported-language rule of 16.08."};
    }
    return {};
}

} // namespace

std::string_view rawValue(Verdict verdict) {
    switch (verdict) {
    case Verdict::ready:
        return "ready";
    case Verdict::cyrillicNotApple:
        return "cyrillicNotApple";
    case Verdict::latinUnsupported:
        return "latinUnsupported";
    case Verdict::noCyrillic:
        return "noCyrillic";
    }
    return "";
}

std::string_view rawValue(Script script) {
    switch (script) {
    case Script::cyrillic:
        return "cyrillic";
    case Script::latin:
        return "latin";
    case Script::other:
        return "other";
    }
    return "";
}

// Judges by the letters on the unshifted keys alone; digits and punctuation do not count. A layout
// that cannot be read, or that has no letters of either kind, is other.
Script classify(std::string_view sourceID) {
    std::optional<KLayout> map = SystemLayouts::readKeyMap(sourceID, "other");
    if (!map) {
        return Script::other;
    }
    int cyrillic = 0;
    int latin = 0;
    for (const auto& [label, character] : map->base) {
        if (!LayoutText::isLetter(character)) {
            continue;
        }
        char32_t first = platform::Text::codePoints(character).front();
        // Each comparison adds 0 or 1. The first range is Unicode's Cyrillic and Cyrillic
        // Supplement blocks; the second is ASCII, so a letter such as "é" counts for neither side.
        cyrillic += first >= 0x0400 && first <= 0x052F;
        latin += first < 0x80;
    }
    if (cyrillic == 0 && latin == 0) {
        return Script::other;
    }
    // A tie goes to Latin: 33 Cyrillic letters against none give Cyrillic, but 10 against 10 give
    // Latin.
    return latin >= cyrillic ? Script::latin : Script::cyrillic;
}

Readiness evaluate(std::vector<std::string> sourceIDs,
                   const std::function<Script(std::string_view)>& classifier) {
    // Sorted so that the two lists, and the text made from them, do not depend on the order the
    // IDs came in.
    std::ranges::sort(sourceIDs);
    Readiness readiness;
    for (const std::string& id : sourceIDs) {
        Script script = classifier(id);
        if (script == Script::cyrillic) {
            readiness.cyrillic.push_back(id);
        } else if (script == Script::latin) {
            readiness.latin.push_back(id);
        }
    }
    LayoutLanguagePacks::SourceIDs set(sourceIDs.begin(), sourceIDs.end());
    // Support rests on known source IDs or an available language pack, not on the script found by
    // the classifier.
    bool supported = std::ranges::any_of(sourceIDs, isRussianSource) ||
                     !LayoutLanguagePacks::machineForSources(set).packs.empty();
    bool english = std::ranges::any_of(sourceIDs, [](const std::string& id) {
        return ManualInputSourceProfileV1::languageForSourceID(id) == "en";
    });
    // The script list matters only when nothing is supported: it tells a Cyrillic layout the layer
    // does not know from having none. A Russian source with no English one gives latinUnsupported,
    // and adding an English source makes it ready.
    if (supported) {
        readiness.verdict = english ? Verdict::ready : Verdict::latinUnsupported;
    } else {
        readiness.verdict = readiness.cyrillic.empty() ? Verdict::noCyrillic : Verdict::cyrillicNotApple;
    }
    return readiness;
}

Readiness current() {
    TypingFixLanguages::SourceIDs enabled = TypingFixLanguages::enabledSourceIDs();
    std::vector<std::string> ids(enabled.begin(), enabled.end());
    // Russian sources are taken out before the evaluation, so they are missing from the Cyrillic
    // list too. A language pack for another source can still make the pair supported.
    if (TypingFixLanguages::isDisabledByEnvironment()) {
        std::erase_if(ids, isRussianSource);
    }
    return evaluate(std::move(ids), cachedScript);
}

void logAtLaunch() {
    Readiness readiness = current();
    Log::write("layout/readiness: " + std::string(rawValue(readiness.verdict)) + " cyrillic=[" +
               joined(readiness.cyrillic, " ") + "] latin=[" + joined(readiness.latin, " ") + "]");
}

std::vector<std::string> missingModelFiles(const std::filesystem::path& folder) {
    std::vector<std::string> missing;
    for (std::string_view name : expectedModelFiles) {
        // An empty folder counts every file as missing. Without that test the bare names would be
        // looked up in the working directory.
        if (folder.empty() || !platform::Files::exists(folder / name)) {
            missing.emplace_back(name);
        }
    }
    return missing;
}

// Only formats what it is given. missingModels must hold names from expectedModelFiles without
// repeats, since its size is subtracted from theirs as an unsigned number: one missing of four
// reads "3 of 4".
std::string report(const Readiness& readiness, const std::vector<std::string>& layoutNames,
                   const std::vector<std::string>& missingModels) {
    std::vector<std::string> lines{
        "=== can this machine switch the keyboard ===", "enabled layouts: " + listOrNone(layoutNames),
        "cyrillic: " + listOrNone(readiness.cyrillic), "latin:    " + listOrNone(readiness.latin), ""};
    for (std::string& line : verdictBlock(readiness.verdict)) {
        lines.push_back(std::move(line));
    }
    if (!missingModels.empty()) {
        lines.emplace_back();
        lines.push_back("⚠ bundle carries " +
                        std::to_string(expectedModelFiles.size() - missingModels.size()) + " of " +
                        std::to_string(expectedModelFiles.size()) +
                        " layout models - this build is broken, not this machine");
        for (const std::string& name : missingModels) {
            lines.push_back("  missing: " + name);
        }
    }
    return joined(lines, "\n");
}

// Layout names come from the enabled sources as they are, while current leaves out the Russian
// ones when the environment disables them. A layout can therefore be listed as enabled and yet be
// absent from the Cyrillic line.
std::string preflightReport() {
    std::vector<std::string> names;
    TypingFixLanguages::SourceIDs enabled = TypingFixLanguages::enabledSourceIDs();
    for (const std::string& id : enabled) {
        std::optional<platform::InputSource> source = SystemLayouts::inputSource(id);
        // Sources that cannot be found, or that are not keyboard layouts, are not named.
        if (source && SystemLayouts::isKeyboardLayout(*source)) {
            names.push_back(SystemLayouts::displayName(id));
        }
    }
    return report(current(), names, missingModelFiles(LayoutWordData::modelsDirectory()));
}

} // namespace marlet::LayoutReadiness
