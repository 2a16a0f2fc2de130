#pragma once

#include <optional>

namespace marlet {

// The mark at the caret while the person dictates. Main thread.
class CaretMark {
public:
    enum class Phase { listening, recognising };

    static CaretMark& shared();
    void show(Phase phase);
    void hide();
    // The phase it was last shown in; none while hidden.
    std::optional<Phase> shownPhase() const { return phase_; }
    // Something was written at the caret: while shown, the mark's last activity is now.
    void noteWrite();
    // Seconds of uptime of the last write noted while shown.
    std::optional<double> lastActivity() const { return lastActivity_; }

private:
    std::optional<Phase> phase_;
    std::optional<double> lastActivity_;
};

} // namespace marlet
