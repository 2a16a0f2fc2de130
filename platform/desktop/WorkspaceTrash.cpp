/*
 * Moves a file or folder into the Trash folder under the user's home, unless a refusal has been
 * set beforehand. A move writes an info record with the item's old path and the time, then renames
 * the item to the name that record reserved. If the rename fails the record is removed again, so
 * none is left without its item. The refusal is shared state and is read and written under the
 * desktop's model mutex.
 */
#include "platform/desktop/Desktop.hpp"
#include "platform/desktop/Workspace.hpp"
#include "platform/foundation/Files.hpp"
#include "platform/runtime/Clock.hpp"

#include <cctype>
#include <cmath>
#include <ctime>
#include <mutex>

namespace marlet::platform {

namespace {

// Encodes byte by byte, so a space becomes %20 and a two-byte letter becomes two escapes; slashes
// stay as separators. The unsigned char matters: a negative value would be invalid for isalnum and
// would index outside hexDigits.
std::string trashInfoPath(const std::filesystem::path& path) {
    static constexpr char hexDigits[] = "0123456789ABCDEF";
    std::string encoded;
    for (unsigned char c : path.string()) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            encoded += static_cast<char>(c);
        } else {
            encoded += '%';
            encoded += hexDigits[c >> 4];
            encoded += hexDigits[c & 15];
        }
    }
    return encoded;
}

// Local time without a zone, cut down to whole seconds.
std::string trashDeletionDate() {
    auto seconds = static_cast<std::time_t>(std::floor(Clock::active().now().unix()));
    std::tm local{};
    ::localtime_r(&seconds, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
    return text;
}

} // namespace

void Workspace::setTrashRefusal(std::optional<std::string> reason) {
    std::lock_guard lock(desktop_.modelMutex());
    trashRefusal_ = std::move(reason);
}

std::expected<std::filesystem::path, std::string> Workspace::moveToTrash(const std::filesystem::path& path) {
    {
        // The lock ends with this block, so the file work below does not hold up other users of
        // the model.
        std::lock_guard lock(desktop_.modelMutex());
        if (trashRefusal_) {
            return std::unexpected(*trashRefusal_);
        }
    }
    if (!Files::exists(path)) {
        return std::unexpected("no such file or folder: " + path.string());
    }
    std::filesystem::path trash = Files::home() / ".local/share/Trash";
    for (const char* part : {"files", "info"}) {
        if (auto made = Files::createPrivateFolder(trash / part); !made) {
            return std::unexpected(made.error().message());
        }
    }
    // The record needs a full path, since a relative one would depend on the working directory.
    std::filesystem::path absolute = std::filesystem::absolute(path).lexically_normal();
    std::string name = absolute.filename().string();
    std::string info =
        "[Trash Info]\nPath=" + trashInfoPath(absolute) + "\nDeletionDate=" + trashDeletionDate() + "\n";
    // For "notes.txt" the names tried are "notes.txt", "notes.txt.2", "notes.txt.3" and so on up
    // to "notes.txt.9999".
    for (int number = 1; number < 10000; ++number) {
        std::string candidate = number == 1 ? name : name + "." + std::to_string(number);
        auto infoFile = trash / "info" / (candidate + ".trashinfo");
        auto destination = trash / "files" / candidate;
        if (Files::exists(destination)) {
            continue;
        }
        // The info file is made exclusively first: it reserves the name against another mover.
        auto reserved = Files::createPrivate(infoFile, info);
        if (!reserved) {
            // Another record already has this name, so the next number is tried; any other error
            // ends the move.
            if (reserved.error().code == EEXIST) {
                continue;
            }
            return std::unexpected(reserved.error().message());
        }
        if (auto moved = Files::rename(absolute, destination); !moved) {
            (void)Files::remove(infoFile);
            return std::unexpected(moved.error().message());
        }
        return destination;
    }
    return std::unexpected("the Trash holds too many items named " + name);
}

} // namespace marlet::platform
