#pragma once

#include <filesystem>
#include <optional>
#include <string_view>
#include <sys/types.h>

namespace marlet {

// The side processes that must not outlive the app, one pid slot each, and the one file to delete.
// Every operation is a plain store, safe from any thread at any time.
class DeathChild {
public:
    enum Slot { whisperServer = 0, corrector = 1 };

    // Replaces the slot's pid ("register" in other words; that is a reserved word here).
    static void registerPid(Slot child, pid_t pid);
    // Empties the slot only while it holds `pid`, so a late notice of an old process never
    // unregisters its successor.
    static void clear(Slot child, pid_t pid);
    static pid_t registered(Slot child);
    // Arms a path of at most 1023 bytes; a longer one disarms.
    static void armFileUnlink(std::string_view path);
    static void disarmFileUnlink();
    // The file a fatal signal would delete now.
    static std::optional<std::filesystem::path> armedFile();
};

} // namespace marlet
