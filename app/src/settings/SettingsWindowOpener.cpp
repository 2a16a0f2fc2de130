/*
 * Forwards requests to callbacks held in one shared object, testing each before the call because
 * an empty `std::function` throws when called.
 */
#include "settings/SettingsWindowOpener.hpp"

#include "common/Log.hpp"
#include "platform/runtime/Platform.hpp"

#include <string>

namespace marlet {

SettingsWindowOpener& SettingsWindowOpener::shared() {
    return platform::Platform::current().shared<SettingsWindowOpener>();
}

void SettingsWindowOpener::showPage(std::optional<V4Page> page) const {
    if (!show) {
        Log::write("settings: no window to open on " + std::string(page ? rawValue(*page) : "its page"));
        return;
    }
    // An empty page is passed on as it is; the callback decides what to open.
    show(page);
}

void SettingsWindowOpener::showStatistics() const {
    if (!openStatistics) {
        Log::write("settings: no window to open on stats");
        return;
    }
    openStatistics();
}

SettingsWindowOpener::Downloads SettingsWindowOpener::currentDownloads() const {
    // The defaults mean idle: zero progress, nothing busy and `modelsEnabled` true.
    return downloads ? downloads() : Downloads{};
}

} // namespace marlet
