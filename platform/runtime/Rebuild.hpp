#pragma once

#include <cstdint>

namespace marlet::platform {

// One stretch of view bodies built together on a thread: a view graph's update (its rebuilds, its
// layout and the pass after it), a new root or environment. What a body reads of the world that
// cannot change while bodies are built (the interface language) is read once per rebuild and kept
// for the rest of it. A rebuild begun inside another is part of it. The view layer makes them; it
// lies here so that what the bodies read from below the views can ask for the one going on.
class Rebuild {
public:
    Rebuild();
    ~Rebuild();
    Rebuild(const Rebuild&) = delete;
    Rebuild& operator=(const Rebuild&) = delete;

    // The rebuild going on on this thread, each with a number of its own; 0 outside one.
    static std::uint64_t current();

private:
    bool outermost_;
};

} // namespace marlet::platform
