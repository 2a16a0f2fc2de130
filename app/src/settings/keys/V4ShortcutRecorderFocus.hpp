#pragma once

#include "platform/ui/Published.hpp"

#include <functional>
#include <optional>
#include <string>

namespace marlet {

// Which shortcut recorder of the settings window listens now: at most one, across every page and the
// home page. Each recorder names itself by a random identity its view makes once. Every start and end
// of a recording marks the app's shortcut recording on or off, so that the global shortcuts and the
// early microphone capture stand aside while one listens. Main thread.
class V4ShortcutRecorderFocus {
public:
    struct Effects {
        // Told at every step, whether or not the value changes.
        std::function<void(bool)> setRecordingActive;
        static Effects live();
    };

    V4ShortcutRecorderFocus();
    explicit V4ShortcutRecorderFocus(Effects effects);

    static V4ShortcutRecorderFocus& shared();

    // The identity of the recorder that listens; none when none does. Views that read it are rebuilt
    // when it changes.
    const std::optional<std::string>& owner() const { return owner_.get(); }

    // Ends the recording under way, then starts `identity`'s when `condition` allows; claiming the
    // recorder that listens restarts it.
    void claim(const std::string& identity, const std::function<bool()>& condition);
    // Ends the recording only when it is `identity`'s.
    void release(const std::string& identity);
    // Ends whichever recording is under way, as when the settings window closes.
    void stop();
    // Makes `identity` the listener without asking anything and without ending the one before.
    void begin(const std::string& identity);

private:
    void end();

    Effects effects_;
    platform::ui::Published<std::optional<std::string>> owner_;
};

} // namespace marlet
