#pragma once

#include "common/InterfaceText.hpp"
#include "input/DictationInputMode.hpp"
#include "platform/ui/Published.hpp"

#include <cstdint>
#include <functional>
#include <string>

namespace marlet {

// What the settings pages keep from one drawing to the next without a store of its own (an open
// list, the new-replacement editor's texts, a counter that forces a rebuild), and mirrors of the
// cursor orb switch and the dictation key's gesture, read when it is made and written straight
// through to their owners' keys on every write, also of an equal value. The settings root owns one
// for its life. Main thread.
class V4Local {
public:
    // What a write-through does besides storing the key.
    struct Effects {
        std::function<void()> refreshCursorOrb;
        std::function<void()> syncEarlyCaptureKeys;

        static Effects live();
    };

    explicit V4Local(Effects effects = Effects::live());
    V4Local(const V4Local&) = delete;
    V4Local& operator=(const V4Local&) = delete;

    bool cursorOrb() const { return cursorOrb_.get(); }
    // Stores "cursorDictationOrbEnabled" and refreshes the orb, which fades out at once when off.
    void setCursorOrb(bool on);
    DictationInputMode mode() const { return mode_.get(); }
    // Stores "dictation.inputMode", then hands the keys to the early capture, which reads it.
    void setMode(DictationInputMode mode);

    // Raised after the learned corrections change, so their page reads them again.
    platform::ui::Published<std::int64_t> learnedRevision{0};
    // The General page's "What's new" list is open.
    platform::ui::Published<bool> news{false};
    // The person asked for live typing while it was off; never set back.
    platform::ui::Published<bool> liveTextAsked{false};
    platform::ui::Published<std::string> replaceFrom{std::string()};
    platform::ui::Published<std::string> replaceTo{std::string()};
    // Why the editor's last press stored nothing; empty when there is nothing to say.
    platform::ui::Published<InterfaceText> replaceRefusal{InterfaceText()};

private:
    Effects effects_;
    platform::ui::Published<bool> cursorOrb_;
    platform::ui::Published<DictationInputMode> mode_;
};

} // namespace marlet
