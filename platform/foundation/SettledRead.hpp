#pragma once

#include "platform/foundation/Files.hpp"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace marlet::platform {

// A store's file as the store reads and writes it while other programs may write it too (a sync
// client, an editor, a script that empties the file and then writes it, another copy of the app).
// A store writes over only what it has read, and a read that finds the file empty or undecodable is
// no "no values":
// - Before a write the store looks at the file as it is now, identity and content (`changed`): a
//   version another program made since the store last read or wrote it is read again, for the store
//   to take as the base of its write.
// - A text that does not decode is a file that has not settled: the store keeps what it holds, or the
//   last good copy, and writes nothing over the file until it settles. That is watched off the main
//   thread, on the active clock: the file settles once it decodes, or once it stays as it is for
//   `quiet` seconds (`heldQuiet` while a process holds it open to write). Only a file that settles
//   undecodable is set aside (`Files::setAside`), for its store to tell, or left to its store to.
// - Each version of its own file that the store read and found decoding, or wrote and read back, is
//   kept beside the file as the last good copy ("<stem>.last-good<ext>"), which a read takes where the
//   file does not decode, so that a launch never starts empty while one exists.
// Nothing here waits on the main thread. The calls of one object may come from any thread.
class SettledRead {
public:
    // How long a file that does not decode must stay as it is to count as settled.
    static constexpr double quiet = 2.0;
    // The same while a process holds it open to write: a writer that pauses within its write.
    static constexpr double heldQuiet = 30.0;

    struct Options {
        std::filesystem::path file;
        std::size_t maxBytes = 0;
        // Whether a text is a whole file of the store's.
        std::function<bool(std::string_view text)> decodes;
        Files::Accept accept = Files::Accept::anyFile;
        // Whether a file that settles undecodable is set aside here; otherwise it stays, read as
        // undecodable until it changes, for its store to set aside with its own words.
        bool setsAside = true;
        // Whether versions that decode are kept as the last good copy: not for a file whose going is
        // its store's word that nothing is held (a lease).
        bool keepsLastGood = true;
    };

    // Whose file a read is of: the store's own (kept as the last good copy, watched until it settles,
    // set aside once it settles undecodable), or another application's, which is only read.
    enum class Whose { own, others };

    // What a look at the file found.
    struct Found {
        enum class Kind {
            decoded,     // `text` decodes
            missing,     // nothing is at the path
            unsettled,   // `text` (perhaps empty) does not decode, and the file has not settled
            unreadable,  // `error` says why; nothing may be written over it
            setAside,    // it settled undecodable: `text` went to `setAside` (empty with `error` when it
                         // could not be moved, and stays)
            undecodable, // it settled undecodable and stays where it is (`setsAside` off)
        };
        Kind kind = Kind::missing;
        std::string text;
        // Unsettled or set aside: the last good copy's text, when it decodes.
        std::optional<std::string> lastGood;
        std::filesystem::path setAside;
        std::optional<FileError> error;

        bool is(Kind k) const { return kind == k; }
    };

    explicit SettledRead(Options options);
    ~SettledRead(); // ends the watch; a report under way finishes first
    SettledRead(const SettledRead&) = delete;
    SettledRead& operator=(const SettledRead&) = delete;

    const std::filesystem::path& file() const;
    // Where the last good copy of `file` is kept.
    static std::filesystem::path lastGoodCopyOf(const std::filesystem::path& file);

    // The file as it is now, without waiting. An unsettled own file is watched from here on.
    Found read(Whose whose = Whose::own);
    // None when the file is the version this object last read or wrote; otherwise what `read` gives
    // now. Called before a write, under the store's lock.
    std::optional<Found> changed();
    // The store wrote `text` as the file whose identity is `identity`: it is what the next `changed`
    // compares with, and, once read back as written, the last good copy.
    void wrote(const FileIdentity& identity, std::string_view text);
    // Removes the last good copy: the person deleted what the store held.
    void forgetLastGood();

    // `read`, and for a file that has not settled, waits until it does: decoded, missing, unreadable or
    // set aside. On the main thread, or once the platform ends, it gives what it found without waiting.
    Found settle();
    // Calls `then` on the watch's queue once the file settles (at once when it already has, at the
    // next look). Each call is answered once.
    void whenSettled(std::function<void(const Found&)> then);

    // Ends the watch: no report comes once it returned (one under way finishes first). A store that
    // goes while what it reads lives on calls it.
    void endWatch();

    // Whether a process holds the regular file at `path` open to write (this process's own
    // descriptors count too). False when it cannot be known: the volume takes no leases, or the file
    // is another user's.
    static bool isBeingWritten(const std::filesystem::path& path);

private:
    struct State;
    std::shared_ptr<State> state_;
};

} // namespace marlet::platform
