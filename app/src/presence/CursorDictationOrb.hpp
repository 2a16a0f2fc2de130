#pragma once

#include <optional>

namespace marlet {

enum class CursorOrbMode { dictation, command, recognizing };

// The orb that follows the caret while the person dictates. Main thread.
class CursorDictationOrb {
public:
    static CursorDictationOrb& shared();
    void show(CursorOrbMode mode);
    void hide();
    // The mode it was last shown in; none while hidden.
    std::optional<CursorOrbMode> shownMode() const { return mode_; }
    bool isVisible() const { return mode_.has_value(); }

private:
    std::optional<CursorOrbMode> mode_;
};

} // namespace marlet
