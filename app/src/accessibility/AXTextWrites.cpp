#include "accessibility/AXText.hpp"
#include "accessibility/AXTypedRead.hpp"
#include "accessibility/ComposeStageAnswer.hpp"
#include "accessibility/TextWriteTrace.hpp"
#include "common/Log.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/desktop/ScriptedDelay.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/runtime/Platform.hpp"

#include <map>
#include <set>

namespace marlet {
namespace {

using platform::Text;

constexpr int confirmationReads = 4;
constexpr double confirmationPause = 0.015;

// Which applications do not take accessibility writes; created empty on first use and never
// cleared while the process runs. Main thread only.
struct WriteMemory {
    std::set<int> refusedPids;
    std::optional<std::set<std::string>> refusedApps; // loaded from the setting on first use
    std::map<int, std::int64_t> writeMisses;
};

WriteMemory& writeMemory() {
    return platform::Platform::current().shared<WriteMemory>();
}

std::set<std::string>& refusedApps() {
    auto& apps = writeMemory().refusedApps;
    if (!apps) {
        auto stored = platform::Defaults::standard().stringArray(AXText::refusedAppsKey);
        apps.emplace(stored ? std::set<std::string>(stored->begin(), stored->end())
                            : std::set<std::string>{});
    }
    return *apps;
}

std::optional<platform::RunningApplication> runningApplication(int pid) {
    return platform::Desktop::current().workspace().runningApplication(pid);
}

std::string nameOf(int pid) {
    auto app = runningApplication(pid);
    return app && app->localizedName ? *app->localizedName : "pid " + std::to_string(pid);
}

// A confirmed write. An application that is listed in the stored refusals took this one, so the
// person may clear its entry: say so, since nothing removes entries on its own.
void noteConfirmedWrite(std::optional<int> pid) {
    AXText::clearWriteMisses(pid);
    auto app = pid ? runningApplication(*pid) : std::nullopt;
    auto stored = platform::Defaults::standard().stringArray(AXText::refusedAppsKey);
    if (!app || !app->bundleIdentifier || !stored ||
        std::ranges::find(*stored, *app->bundleIdentifier) == stored->end()) {
        return;
    }
    Log::write("ax/write: " + nameOf(*pid) + " took an accessibility write although " +
               *app->bundleIdentifier + " is listed in " + std::string(AXText::refusedAppsKey) +
               "; its entry can be cleared");
}

// One write attempt of a route, traced and confirmed by reading back.
struct Attempt {
    const AXText::Element& element;
    std::int64_t location;
    std::int64_t length;
    std::string_view text;
    std::string_view expected;
    TextWriteOrigin origin;
    std::optional<int> pid;

    bool write(TextWriteRoute route, std::string_view attribute, std::string_view value) const {
        auto token = TextWriteTrace::begin(text, route, origin, length, pid);
        auto code = platform::code(platform::Desktop::current().accessibility().setAttributeValue(
            element, attribute, platform::AXValue(std::string(value))));
        if (code == 0 && AXText::confirmValueWrite(element, expected, location, text)) {
            TextWriteTrace::end(
                token, [] { return std::string("confirmed"); }, false);
            return true;
        }
        TextWriteTrace::end(
            token, [code] { return AXText::failedWriteOutcome(code); }, false);
        return false;
    }

    bool replaceSelection() const {
        if (AXText::setSelectedRangeStatus(element, location, length) != 0 ||
            !write(TextWriteRoute::accessibilitySelectedText, "AXSelectedText", text)) {
            return false;
        }
        noteConfirmedWrite(pid);
        return true;
    }

    bool replaceWholeValue() const {
        if (!write(TextWriteRoute::accessibilityValue, "AXValue", expected)) {
            return false;
        }
        AXText::setSelectedRange(element, location + static_cast<std::int64_t>(Text::utf16Length(text)), 0);
        noteConfirmedWrite(pid);
        Log::write("ax/write: field rejected the selection replace, wrote the whole value");
        return true;
    }
};

bool refusal(std::optional<int> pid) {
    if (pid) {
        AXText::recordWriteMiss(*pid, "field accepts neither a selection replace nor a value");
    }
    return false;
}

} // namespace

bool AXText::replaceRange(const Element& element, std::int64_t location, std::int64_t length,
                          std::string_view text, bool allowWholeValue, TextWriteOrigin origin) {
    if (auto stage = ComposeStageAnswer::stage()) {
        return stage->replaceRange(location, length, text, origin.rawValue());
    }
    if (isSecureField(element)) {
        return false;
    }
    auto pid = AXText::pid(element);
    if (pid && isAXWriteRefused(*pid)) {
        return false;
    }
    auto value = readValue(element);
    if (!value) {
        return false;
    }
    std::u16string units = Text::toUtf16(*value);
    if (location < 0 || length < 0 || static_cast<std::int64_t>(units.size()) < location + length) {
        return false;
    }
    std::u16string replaced = units;
    replaced.replace(static_cast<std::size_t>(location), static_cast<std::size_t>(length),
                     Text::toUtf16(text));
    std::string expected = Text::toUtf8(replaced);
    auto previous = selectedRange(element);

    bool canSelect = AXTypedRead::isSettable(element, "AXSelectedText");
    bool canValue = allowWholeValue && static_cast<std::int64_t>(units.size()) <= wholeValueLimit &&
                    AXTypedRead::isSettable(element, "AXValue");
    if (!canSelect && !canValue) {
        return refusal(pid);
    }
    Attempt attempt{element, location, length, text, expected, origin, pid};
    if (canSelect && attempt.replaceSelection()) {
        return true;
    }
    if (canValue && attempt.replaceWholeValue()) {
        return true;
    }
    if (previous) {
        setSelectedRange(element, previous->location, previous->length);
    }
    if (pid) {
        recordWriteMiss(*pid, "write not confirmed by re-read");
    }
    return false;
}

bool AXText::confirmValueWrite(const Element& element, std::string_view expected, std::int64_t location,
                               std::string_view inserted) {
    std::u16string wanted = Text::toUtf16(inserted);
    for (int read = 0; read < confirmationReads; ++read) {
        if (read > 0) {
            // The calling thread waits on the platform clock, as a field takes a moment to update.
            platform::passScriptedTime(confirmationPause);
        }
        auto stage = ComposeStageAnswer::stage();
        auto value =
            stage ? std::optional(stage->text()) : AXTypedRead::attribute<std::string>(element, "AXValue");
        if (!value) {
            continue;
        }
        if (*value == expected) {
            return true;
        }
        std::u16string units = Text::toUtf16(*value);
        if (location >= 0 && units.size() >= static_cast<std::size_t>(location) + wanted.size() &&
            units.compare(static_cast<std::size_t>(location), wanted.size(), wanted) == 0) {
            return true;
        }
    }
    return false;
}

bool AXText::isAXWriteRefused(int pid) {
    auto& refusedPids = writeMemory().refusedPids;
    if (refusedPids.contains(pid)) {
        return true;
    }
    auto app = runningApplication(pid);
    if (!app || !app->bundleIdentifier || !refusedApps().contains(*app->bundleIdentifier)) {
        return false;
    }
    refusedPids.insert(pid);
    return true;
}

void AXText::recordWriteMiss(int pid, std::string_view reason) {
    WriteMemory& m = writeMemory();
    if (m.refusedPids.contains(pid)) {
        return;
    }
    std::int64_t misses = ++m.writeMisses[pid];
    std::string name = nameOf(pid);
    if (misses < missesToRefuse) {
        Log::write("ax/write: " + name + " — " + std::string(reason) + " (miss " + std::to_string(misses) +
                   " of " + std::to_string(missesToRefuse) + ")");
        return;
    }
    m.refusedPids.insert(pid);
    std::string suffix;
    auto app = runningApplication(pid);
    if (app && app->bundleIdentifier && refusedApps().insert(*app->bundleIdentifier).second) {
        platform::Defaults::Array stored(refusedApps().begin(), refusedApps().end());
        (void)platform::Defaults::standard().set(refusedAppsKey, std::move(stored));
        suffix = "; remembered the app — synthetic keys straight away next time";
    }
    Log::write("ax/write: " + name + " — " + std::string(reason) +
               " twice in a row; no longer trying to write via AX " + "(clipboard remains)" + suffix);
}

void AXText::clearWriteMisses(std::optional<int> pid) {
    if (pid) {
        writeMemory().writeMisses[*pid] = 0;
    }
}

std::string AXText::failedWriteOutcome(std::int32_t code) {
    return code == 0 ? "unconfirmed" : "rejected-" + std::to_string(code);
}

} // namespace marlet
