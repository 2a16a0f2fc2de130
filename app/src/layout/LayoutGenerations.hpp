#pragma once

#include <cstdint>
#include <limits>

namespace marlet {

// The counters late work compares with what it captured: a key the person typed, or a caret the
// person moved, since the work was scheduled makes its result stale; and when the app last wrote
// into the field, which makes what was read of the field before stale. Main thread.
class LayoutGenerations {
public:
    // One more for each physical key-down the router passes on, and before a tap gap.
    std::int64_t typed() const { return typed_; }
    void noteTypedKey() { ++typed_; }
    // One more for each click into a field.
    std::uint64_t cursor() const { return cursor_; }
    void noteCursorMove() { ++cursor_; }
    // Uptime seconds of the app's last write into the focused field; the distant past before one.
    double lastWriteAt() const { return lastWriteAt_; }
    void noteWrite(double at) { lastWriteAt_ = at; }

private:
    std::int64_t typed_ = 0;
    std::uint64_t cursor_ = 0;
    double lastWriteAt_ = -std::numeric_limits<double>::infinity();
};

} // namespace marlet
