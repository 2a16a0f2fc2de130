#include "layout/KeyboardTruth.hpp"

#include "layout/LayoutLanguagePacks.hpp"
#include "layout/ManualInputSourceProfileV1.hpp"
#include "layout/SystemLayouts.hpp"
#include "platform/desktop/Event.hpp"
#include "platform/runtime/Platform.hpp"

#include <map>
#include <mutex>

namespace marlet::KeyboardTruth {
namespace {

using SystemLayouts::LayoutData;

// The layouts of one platform: the built-in pair's, filled once, and the packs' under their lock.
struct Layouts {
    std::once_flag builtInOnce;
    std::map<std::string, LayoutData, std::less<>> builtIn;
    std::mutex packLock;
    std::map<std::string, LayoutData, std::less<>> packs; // an entry without data is not read again

    const std::map<std::string, LayoutData, std::less<>>& builtInLayouts() {
        std::call_once(builtInOnce, [this] {
            for (std::string_view language : {"ru", "en"}) {
                std::optional<std::string> id = ManualInputSourceProfileV1::sourceIDForLanguage(language);
                if (LayoutData data = id ? SystemLayouts::keyLayoutData(*id) : nullptr) {
                    builtIn.emplace(*id, std::move(data));
                }
            }
        });
        return builtIn;
    }

    LayoutData packLayout(const std::string& id) {
        std::lock_guard lock(packLock);
        auto [entry, added] = packs.try_emplace(id, nullptr);
        if (added) {
            entry->second = SystemLayouts::keyLayoutData(id);
        }
        return entry->second;
    }
};

Layouts& layouts() {
    return platform::Platform::current().shared<Layouts>();
}

LayoutData layoutOf(std::string_view language) {
    std::optional<std::string> id = ManualInputSourceProfileV1::sourceIDForLanguage(language);
    if (!id) {
        return nullptr;
    }
    Layouts& all = layouts();
    const auto& builtIn = all.builtInLayouts();
    if (auto it = builtIn.find(*id); it != builtIn.end()) {
        return it->second;
    }
    return LayoutLanguagePacks::allSourceIDs().contains(*id) ? all.packLayout(*id) : nullptr;
}

SystemLayouts::Level level(std::uint64_t flags) {
    const bool shift = (flags & platform::EventFlags::shift) != 0;
    const bool option = (flags & platform::EventFlags::option) != 0;
    using Level = SystemLayouts::Level;
    if (option) {
        return shift ? Level::optionShift : Level::option;
    }
    return shift ? Level::shift : Level::base;
}

} // namespace

const std::vector<std::string>& defaultCandidates() {
    static const std::vector<std::string> candidates{"ru", "en"};
    return candidates;
}

std::optional<std::string> character(std::uint16_t keyCode, std::uint64_t flags, std::string_view language) {
    LayoutData data = layoutOf(language);
    return data ? SystemLayouts::translate(keyCode, level(flags), *data) : std::nullopt;
}

std::optional<std::string> language(std::uint16_t keyCode, std::uint64_t flags, std::string_view typed,
                                    const std::vector<std::string>& candidates) {
    if (typed.empty()) {
        return std::nullopt;
    }
    std::optional<std::string> found;
    for (const std::string& candidate : candidates) {
        if (character(keyCode, flags, candidate) == typed) {
            if (found) {
                return std::nullopt;
            }
            found = candidate;
        }
    }
    return found;
}

} // namespace marlet::KeyboardTruth
