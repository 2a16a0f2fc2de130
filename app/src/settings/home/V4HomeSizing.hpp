#pragma once

namespace marlet {

// True inside the hidden measuring copies of the home stage: what is inside draws and records
// nothing of its own.
struct V4HomeSizingKey {
    using Value = bool;
    static bool defaultValue() { return false; }
};

} // namespace marlet
