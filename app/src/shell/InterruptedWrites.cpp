/*
 * Clears leftover temporary files from three places in turn and adds up what went, so that the
 * launch writes at most one log line.
 */
#include "shell/InterruptedWrites.hpp"

#include "common/AppIdentity.hpp"
#include "common/Log.hpp"
#include "platform/foundation/DefaultsStore.hpp"
#include "platform/foundation/Files.hpp"
#include "platform/foundation/SecretStore.hpp"

#include <filesystem>

namespace marlet::InterruptedWrites {
namespace {

// The app data folder holds meetings and models a level or two down.
constexpr int supportDepth = 3;

} // namespace

void sweep() {
    using platform::Files;
    Files::Swept swept;
    auto add = [&](const Files::Swept& more) {
        swept.files += more.files;
        swept.bytes += more.bytes;
    };
    add(Files::sweepTemporaries(platform::DefaultsStore::current().folder()));
    // The store gives its file, so the folder around it is swept.
    add(Files::sweepTemporaries(platform::SecretStore::shared().file().parent_path()));
    // Only this folder is swept with an explicit depth, because its files lie in nested folders.
    add(Files::sweepTemporaries(AppIdentity::supportDirectory(), supportDepth));
    if (swept.files > 0) {
        // Whole kilobytes, rounded down: 1500 bytes read as 1 KB and 900 as 0 KB.
        Log::write("launch: removed " + std::to_string(swept.files) +
                   " temporary files of interrupted writes (" + std::to_string(swept.bytes / 1024) + " KB)");
    }
}

} // namespace marlet::InterruptedWrites
