#pragma once

#include "common/InterfaceText.hpp"
#include "common/QuickPanelBuild.hpp"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marlet {

// What the card asks of the shell, which sits above the panel: pasting into the application that was
// in front, the build details window, keep-awake and quitting. The shell installs them at launch; a
// test installs its own. One per platform. Main thread.
struct QuickPanelCardServices {
    static QuickPanelCardServices& shared();

    // How an arming of keep-awake ended: armed, or failed with the line to show (none when the person
    // cancelled the administrator prompt).
    struct KeepAwakeArming {
        bool armed = false;
        std::optional<InterfaceText> failureText;
    };
    struct KeepAwake {
        std::function<void(bool)> setLidClosedEnabled;
        std::function<void(std::function<void(KeepAwakeArming)>)> arm;
        std::function<void()> disarm;
        std::function<void(bool)> holdSystemAwake;
        // Arming would install the launch daemon behind an administrator prompt.
        std::function<bool()> needsAdministratorPrompt;
        // The durations offered, in hours (0 for until turned off), and the one to keep.
        std::vector<int> hourChoices;
        std::function<void(int)> setHours;
    };

    // Refuses every source at a possible password field.
    std::function<void(const std::string& text, std::string_view source)> paste;
    // The clipboard's text without its formatting, into the same application.
    std::function<void()> plainPaste;
    QuickPanelBuildIdentity buildIdentity{"", std::nullopt, "", false};
    std::function<void(const QuickPanelBuildDetails&)> showBuildDetails;
    std::function<QuickPanelBuildDetails()> buildDetails;
    std::function<void()> quit;
    KeepAwake keepAwake;
    // A dictation recording is under way; none reads as none.
    std::function<bool()> dictationRecording;
};

} // namespace marlet
