#pragma once

#include "platform/runtime/ManualClock.hpp"
#include "tests/support/ForeignWriter.hpp"

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace marlet::testing {

// The ways another program writes a store's file, each as the steps it takes: `begin` leaves the
// file as a reader in the middle of the write finds it, `finish` ends the write, moving the test's
// clock where the writer pauses. The text is the writer's whole file; one that `endsInGarbage`
// leaves garbage of its own instead and stops.
struct ForeignWrite {
    using Step = std::function<bool(ForeignWriter& writer, const std::filesystem::path& file,
                                    std::string_view text, platform::ManualClock& clock)>;

    std::string name;
    Step begin;
    Step finish;
    bool endsInGarbage = false;
};

// The garbage the last of them leaves.
inline constexpr std::string_view foreignGarbage = "\x01\x02 not a file of this store {";

// Every way: emptied by name and then written or appended to, written in two halves with a pause
// and nothing held open, held open for 3 s of the clock mid-write, replaced by a rename, and garbage
// written with no end.
std::vector<ForeignWrite> foreignWrites();

} // namespace marlet::testing
