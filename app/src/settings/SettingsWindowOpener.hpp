#pragma once

#include "settings/V4Page.hpp"

#include <functional>
#include <optional>

namespace marlet {

// How the areas below the settings window open it and read what it shows of the model downloads
// under way. The window sits above them, so the shell sets these to the window's own at launch; a
// test sets its own. One per platform. Main thread.
struct SettingsWindowOpener {
    // What the window's model shows of the running model downloads.
    struct Downloads {
        bool streamingBusy = false;
        double streamingProgress = 0;
        bool progressShown = false;
        bool modelsEnabled = true; // false while a catalogue model downloads
        double progress = 0;
        bool operator==(const Downloads&) const = default;
    };

    static SettingsWindowOpener& shared();

    // On a page, or by the window's own rule without one.
    std::function<void(std::optional<V4Page>)> show;
    // The statistics page at the current month.
    std::function<void()> openStatistics;
    std::function<Downloads()> downloads;

    // Each logs, and does nothing, while the shell has not set it.
    void showPage(std::optional<V4Page> page) const;
    void showStatistics() const;
    // Nothing under way while unset.
    Downloads currentDownloads() const;
};

} // namespace marlet
