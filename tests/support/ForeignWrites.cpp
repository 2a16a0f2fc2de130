/*
 * Builds the table of ways in which another program may change a store's file. An entry's `begin`
 * leaves the file partway or already done and `finish` completes it, so the two run in that order
 * on the same writer, which may hold a descriptor open in between. File contents go through the
 * writer's child process, while the move to a backup, links and owners are handled in the calling
 * process. Both steps report failure as false, and a pause is a move of the manual clock.
 */
#include "tests/support/ForeignWrites.hpp"

#include <system_error>
#include <unistd.h>

namespace marlet::testing {
namespace {

namespace fs = std::filesystem;
using platform::ManualClock;

// A user this process is not, whose link only root may make.
constexpr uid_t otherUser = 4242;

// Rounds down, and `secondHalf` cuts at the same place, so the two join to the whole text: "abcde"
// gives "ab" and "cde".
std::string_view firstHalf(std::string_view text) {
    return text.substr(0, text.size() / 2);
}

std::string_view secondHalf(std::string_view text) {
    return text.substr(text.size() / 2);
}

// The `finish` of writers whose `begin` does the whole job: it succeeds at once and leaves the
// clock alone.
bool nothing(ForeignWriter&, const ForeignScene&, ManualClock&) {
    return true;
}

// A link to `target` put in the file's place in one step, as a dotfiles manager puts it.
bool linkInPlace(const fs::path& file, const fs::path& target, std::optional<uid_t> owner = std::nullopt) {
    // The link is made under a name beside the file, such as ".link-a.json" for "a.json", because
    // create_symlink fails on a name that exists while a rename replaces it.
    const fs::path made = file.parent_path() / (".link-" + file.filename().string());
    std::error_code error;
    fs::create_symlink(target, made, error);
    // lchown changes the link and not its target, and runs before the rename so that the link
    // never stands in the file's place under the wrong owner.
    if (error || (owner && ::lchown(made.c_str(), *owner, *owner) != 0)) {
        return false;
    }
    fs::rename(made, file, error);
    return !error;
}

} // namespace

std::vector<ForeignWrite> foreignWrites() {
    using Ends = ForeignWrite::Ends;
    std::vector<ForeignWrite> writes = {
        {"empties it by name, then writes it",
         [](ForeignWriter& writer, const ForeignScene& scene, ManualClock&) {
             return writer.empty(scene.file);
         },
         [](ForeignWriter& writer, const ForeignScene& scene, ManualClock&) {
             return writer.write(scene.file, scene.text);
         }},
        {"empties it by name, then appends to it",
         [](ForeignWriter& writer, const ForeignScene& scene, ManualClock&) {
             return writer.empty(scene.file);
         },
         [](ForeignWriter& writer, const ForeignScene& scene, ManualClock&) {
             return writer.append(scene.file, scene.text);
         }},
        {"writes it in two halves with a pause, holding nothing open",
         [](ForeignWriter& writer, const ForeignScene& scene, ManualClock&) {
             return writer.write(scene.file, firstHalf(scene.text));
         },
         [](ForeignWriter& writer, const ForeignScene& scene, ManualClock& clock) {
             // The clock moves before the second half goes in, so for that second the file holds
             // the first half alone.
             clock.advance(1.0);
             return writer.append(scene.file, secondHalf(scene.text));
         }},
        {"holds it open for 3 s in the middle of its write",
         [](ForeignWriter& writer, const ForeignScene& scene, ManualClock&) {
             return writer.hold(scene.file) && writer.writeHeld(firstHalf(scene.text));
         },
         [](ForeignWriter& writer, const ForeignScene& scene, ManualClock& clock) {
             clock.advance(3.0);
             return writer.writeHeld(secondHalf(scene.text)) && writer.closeHeld();
         }},
        {"holds it open emptied for minutes before it writes",
         [](ForeignWriter& writer, const ForeignScene& scene, ManualClock&) {
             return writer.hold(scene.file);
         },
         [](ForeignWriter& writer, const ForeignScene& scene, ManualClock& clock) {
             clock.advance(5 * 60.0);
             return writer.writeHeld(scene.text) && writer.closeHeld();
         }},
        {"writes the store's empty file first, then the values",
         [](ForeignWriter& writer, const ForeignScene& scene, ManualClock&) {
             return writer.write(scene.file, scene.empty);
         },
         [](ForeignWriter& writer, const ForeignScene& scene, ManualClock& clock) {
             clock.advance(1.0);
             // Truncates, so the empty file's contents do not stay in front of the values.
             return writer.write(scene.file, scene.text);
         }},
        {"replaces it by a rename",
         [](ForeignWriter& writer, const ForeignScene& scene, ManualClock&) {
             return writer.replace(scene.file, scene.text);
         },
         nothing},
        {"saves it as an editor does, the file moved to a backup and written anew in two steps",
         [](ForeignWriter& writer, const ForeignScene& scene, ManualClock&) {
             std::error_code error;
             fs::rename(scene.file, scene.file.parent_path() / (scene.file.filename().string() + "~"), error);
             // The rename left no file under this name, so this creates a new one, and whoever had
             // the old one open still has the backup.
             return !error && writer.write(scene.file, firstHalf(scene.text));
         },
         [](ForeignWriter& writer, const ForeignScene& scene, ManualClock& clock) {
             clock.advance(1.0);
             return writer.append(scene.file, secondHalf(scene.text));
         }},
        {"moves it into the person's folder elsewhere and links it there, as a dotfiles manager does",
         [](ForeignWriter& writer, const ForeignScene& scene, ManualClock&) {
             const fs::path target = scene.elsewhere / scene.file.filename();
             std::error_code error;
             fs::create_directories(scene.elsewhere, error);
             // The target is complete before the link appears, so a reader following the link does
             // not find it missing or half written.
             return !error && writer.write(target, scene.text) && linkInPlace(scene.file, target);
         },
         nothing, Ends::theirs, true},
        {"appends a line to it",
         [](ForeignWriter& writer, const ForeignScene& scene, ManualClock&) {
             // What the file held stays in front of the line; `scene.text` is not used.
             return writer.append(scene.file, "\nappended by another program\n");
         },
         nothing, Ends::garbage},
        {"writes garbage and stops",
         [](ForeignWriter& writer, const ForeignScene& scene, ManualClock&) {
             return writer.write(scene.file, foreignGarbage);
         },
         nothing, Ends::garbage},
    };
    // Giving files to another user takes root, so the list has 12 entries for root and 11
    // otherwise.
    if (::geteuid() == 0) {
        writes.push_back({"puts a link of another user's to a file of theirs in its place",
                          [](ForeignWriter& writer, const ForeignScene& scene, ManualClock&) {
                              const fs::path target =
                                  scene.elsewhere / ("theirs-" + scene.file.filename().string());
                              std::error_code error;
                              fs::create_directories(scene.elsewhere, error);
                              return !error && writer.write(target, scene.text) &&
                                     ::chown(target.c_str(), otherUser, otherUser) == 0 &&
                                     linkInPlace(scene.file, target, otherUser);
                          },
                          nothing, Ends::refused});
    }
    return writes;
}

} // namespace marlet::testing
