#pragma once

#include "platform/runtime/ManualClock.hpp"
#include "tests/support/ForeignWriter.hpp"

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace marlet::testing {

// What another program's write of a store's file works with: the file, the whole file it writes,
// the store's empty file (a first step before the values), and a folder of the person's elsewhere
// (where a dotfiles manager keeps what it links).
struct ForeignScene {
    std::filesystem::path file;
    std::string text;
    std::string empty;
    std::filesystem::path elsewhere;
};

// The ways another program writes a store's file, each as the steps it takes: `begin` leaves the
// file as a reader in the middle of the write finds it, `finish` ends the write, moving the test's
// clock where the writer pauses.
struct ForeignWrite {
    using Step =
        std::function<bool(ForeignWriter& writer, const ForeignScene& scene, platform::ManualClock& clock)>;
    // What the store's file is once the writer is done.
    enum class Ends {
        theirs,  // the writer's whole file, which the store takes as the base of its changes
        garbage, // garbage of the writer's, which the store sets aside once and replaces
        refused, // a link of another user's, which the store neither reads nor writes through
    };

    std::string name;
    Step begin;
    Step finish;
    Ends ends = Ends::theirs;
    // The store's file is a link of the person's once the writer is done, and stays one.
    bool linked = false;
};

// The garbage the writers that end in garbage leave.
inline constexpr std::string_view foreignGarbage = "\x01\x02 not a file of this store {";

// Every way: emptied by name and then written or appended to, written in two halves with a pause
// and nothing held open, held open for 3 s of the clock mid-write, held open emptied for minutes,
// the store's empty file first and the values a moment later, replaced by a rename, saved as an
// editor saves (the file moved to a backup beside it and written anew in two steps), moved into the person's
// folder elsewhere and linked to it, a line appended to it (O_APPEND), garbage written with no end,
// and (where this process may make one) a link of another user's put in its place.
std::vector<ForeignWrite> foreignWrites();

} // namespace marlet::testing
