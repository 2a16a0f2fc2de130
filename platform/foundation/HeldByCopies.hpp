#pragma once

#include <algorithm>
#include <cstdint>
#include <set>

namespace marlet::platform {

// Several copies of the app over one store's file (a handover, a second launch) hold their changes
// not yet in it in one list beside it (SettledRead::keepHeld), each change with the copy that made it
// and its number there, and whichever copy writes the file writes the whole list into it and takes
// the list away. A copy looking at the list again takes back its own changes that went from it:
// `own` are its changes, each with `serial` and `held` (it kept the change in the list), and
// `stillHeld` the numbers of its changes the list holds now. A change gone while the file became
// another version since it was held (`fileWritten`) was written in by another copy, and leaves
// `own`; one gone while the file is the same was lost from beside it (the list was written over or
// deleted), and is to be held again. A change the file names as taken in (`takenIn`) left `own`
// however the list looks: the write that took it in was cut off before it took the list away. Whether
// any left `own`.
template <class Changes>
bool takeBackHeld(Changes& own, const std::set<std::int64_t>& stillHeld, bool fileWritten,
                  const std::set<std::int64_t>& takenIn = {}) {
    const auto written = std::erase_if(own, [&](auto& change) {
        if (takenIn.contains(change.serial)) {
            return true;
        }
        if (!change.held || stillHeld.contains(change.serial)) {
            return false;
        }
        change.held = false;
        return fileWritten;
    });
    return written > 0;
}

} // namespace marlet::platform
