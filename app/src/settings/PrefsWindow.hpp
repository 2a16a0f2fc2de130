#pragma once

#include "settings/PrefsState.hpp"

#include <optional>

namespace marlet {

// The settings window. Main thread.
class PrefsWindow {
public:
    static PrefsWindow& shared();
    PrefsWindow();

    // The window's model, made with the window controller.
    PrefsState& state() { return state_; }
    const PrefsState& state() const { return state_; }

    // Whether its window exists and is visible.
    bool isVisible() const;
    // Whether the microphone meter can be seen: the window visible, not miniaturized, not occluded,
    // on the active space, the application not hidden, and the Dictation page shown.
    bool isMeterVisible() const;
    // Activates the application ignoring other applications and makes the window key and front.
    void bringToFront();

    enum class Page { home, commands, words, history, keys, dictation, stats, privacy };
    void show(Page page);
    // The statistics page on the current month.
    void showStatistics();
    // The page last asked for, none before the first showing.
    std::optional<Page> shownPage() const { return shownPage_; }
    // The history page with its clipboard tab.
    void showClipboardHistory();
    // The words page with the learned corrections revealed.
    void showLearnedCorrections();

private:
    PrefsState state_;
    std::optional<Page> shownPage_;
};

} // namespace marlet
