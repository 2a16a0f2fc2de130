#pragma once

#include "platform/desktop/RunningApplication.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string_view>

namespace marlet::platform {
class Pasteboard;
}

namespace marlet {

class ClipboardManager;
class PlainTextPasteFeedback;

// Pastes the clipboard's plain string, without its formatting, into the application the person
// was working in, and gives the clipboard back with all its items afterwards. The plain write is
// made under a lease of the clipboard manager, so the history records neither it nor the restore.
// Main thread.
class PlainTextPasteController : public std::enable_shared_from_this<PlainTextPasteController> {
public:
    static constexpr double targetDelay = 0.15;   // for the target to come in front
    static constexpr double commandVDelay = 0.07; // between the plain write and Command-V
    static constexpr double restoreDelay = 3.0;   // between Command-V and the restore

    // What the paste asks of the areas above it, which the shell wires.
    struct Effects {
        std::function<void()> sendCommandV;

        static Effects live();
    };

    static PlainTextPasteController& shared();
    PlainTextPasteController();
    PlainTextPasteController(Effects effects, ClipboardManager& manager, PlainTextPasteFeedback& feedback);

    // Runs the whole paste; every outcome is logged, and a changed clipboard or a success also
    // shows the badge.
    void pastePlainText(const std::optional<platform::RunningApplication>& target);

private:
    struct Run;

    void continueWhenFrontmost(const std::shared_ptr<Run>& run);
    void writePlainText(const std::shared_ptr<Run>& run);
    void postCommandV(const std::shared_ptr<Run>& run);
    void restoreOriginal(const Run& run);
    void refuse(std::string_view reason);

    Effects effects_;
    ClipboardManager& manager_;
    PlainTextPasteFeedback& feedback_;
    platform::Pasteboard& pasteboard_;
};

} // namespace marlet
