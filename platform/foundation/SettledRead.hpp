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
// Whose the file is is fixed when the object is made, and every call follows it: another
// application's file is only read, whole, and never copied, watched, set aside or written. Of the
// store's own file:
// - A read writes nothing. Before a write the store looks at the file as it is now (`changed`): its
//   status, and the file itself only where that says another program made a version since the
//   store last read or wrote it, for the store to take as the base of its write. A save reads the
//   file at most once and writes it once.
// - The file is reached through a link of the person's own in its name (a dotfiles manager's),
//   written through it and set aside in the folder of the file it names; another user's link is
//   refused. A store that takes only a file of its own alone (`Files::Accept::ownFile`) follows none.
// - A text that does not decode is a file that has not settled: the store keeps what it holds, or the
//   last good copy, and writes nothing over the file until it settles. So is a version with fewer
//   values than the last good copy, which may be a writer's first step (`{}` before the settings).
//   Once the store asks (`settle`, `whenSettled`) that is watched off the main thread, on the active
//   clock: the file settles once it decodes, or once it stays as it is for `quiet` seconds while no
//   process holds it open to write; a file a writer holds open never settles undecodable under it,
//   however long. Only a file that settles undecodable is set aside (`Files::setAside`), for its
//   store to tell, or left to its store to.
// - The last good copy ("<stem>.last-good<ext>") is what the store last wrote, kept by each write
//   beside the file as a file of its own (a writer that empties the file in place or appends to it
//   changes no copy): a clone where the volume clones, else the text written again from memory,
//   never read back or flushed to disk on its own. It holds no value the store took away (a
//   sign-out), and no read makes one.
// - What the store changes while the file has not settled is held beside it ("<stem>.held<ext>") and
//   laid over the file by the next run that finds it, so that no quit loses it.
// Nothing here waits on the main thread. The calls of one object may come from any thread.
class SettledRead {
public:
    // How long a file that does not decode must stay as it is, with no writer holding it open, to
    // count as settled.
    static constexpr double quiet = 2.0;

    // Whose file it is: the store's own, or another application's, which is only read.
    enum class Whose { own, others };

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
        Whose whose = Whose::own;
        // How many values a text that decodes holds (settings, items, months, a record's members);
        // none where the store counts none. Only a version smaller than the last good copy is
        // counted against it.
        std::function<std::size_t(std::string_view text)> values = nullptr;
        // How the file is replaced, where its store has a way of its own (records written many times
        // a second are not flushed to disk each time); Files::writeAtomically otherwise.
        std::function<FileResult<FileIdentity>(const std::filesystem::path& file, std::string_view text,
                                               const std::filesystem::path* copy)>
            writer = nullptr;
    };

    // What a look at the file found.
    struct Found {
        enum class Kind {
            decoded,     // `text` decodes
            missing,     // nothing is at the path
            unsettled,   // `text` (perhaps empty) does not decode, or holds fewer values than the last
                         // good copy, and the file has not settled
            unreadable,  // `error` says why; nothing may be written over it
            setAside,    // it settled undecodable: `text` went to `setAside` (empty with `error` when it
                         // could not be moved, and stays)
            undecodable, // it settled undecodable and stays where it is (`setsAside` off)
        };
        Kind kind = Kind::missing;
        std::string text;
        // Unsettled, unreadable or set aside: the last good copy's text, when it decodes.
        std::optional<std::string> lastGood;
        std::filesystem::path setAside;
        std::optional<FileError> error;

        bool is(Kind k) const { return kind == k; }
    };

    // What a store makes of what a look found, the same for every store: where its values come from
    // now, and what becomes of its changes.
    struct Answer {
        enum class Base {
            text,    // the values are those of `text`, the store's changes not yet written laid over them
            empty,   // no values: nothing is at the path at a first read
            held,    // the store keeps what it holds: a file gone, unsettled or broken after a read
            unknown, // nothing is known yet: a first read in the middle of a write, with no good copy
        };
        enum class Changes {
            written, // a change is saved
            held,    // a change is held beside the file until it settles, and its caller told so
            refused, // nothing is written over the file, which stays as it is
        };
        Base base = Base::held;
        std::string_view text;
        Changes changes = Changes::written;
        // The file settled undecodable and was set aside: what the store holds takes its place.
        bool restore = false;
    };
    // `firstRead`: the store holds nothing of the file yet (a launch).
    static Answer answer(const Found& found, bool firstRead);

    explicit SettledRead(Options options);
    ~SettledRead(); // ends the watch; a report under way finishes first
    SettledRead(const SettledRead&) = delete;
    SettledRead& operator=(const SettledRead&) = delete;

    const std::filesystem::path& file() const;
    // Where the last good copy of `file` is kept, and where changes are held while it has not settled.
    static std::filesystem::path lastGoodCopyOf(const std::filesystem::path& file);
    static std::filesystem::path heldChangesOf(const std::filesystem::path& file);

    // The file as it is now, without waiting; it writes nothing, and starts no watch (which may set
    // the file aside): `settle` and `whenSettled` do.
    Found read();
    // None when the file is the version this object last read or wrote; otherwise what `read` gives
    // now. Called before a write, under the store's lock.
    std::optional<Found> changed();
    // Replaces the store's own file with `text` (Files::writeAtomically, private, or the store's own
    // writer), keeping it as the last good copy too, and takes away the changes this object held or
    // took from beside it, which `text` holds: it is what the next `changed` compares with. Another
    // application's file is refused (EPERM).
    FileResult<FileIdentity> write(std::string_view text);
    // Removes the last good copy: the person deleted what the store held.
    void forgetLastGood();

    // Keeps `text`, the store's changes not yet in the file, beside it until a `write` takes them in.
    FileResult<void> keepHeld(std::string_view text);
    // What a run before, or another copy of the app, kept so, if anything; this object's next
    // `write` takes it away.
    std::optional<std::string> held() const;

    // `read`, and for an own file that has not settled, waits until it does: decoded, missing,
    // unreadable or set aside. On the main thread it gives what it found without waiting, and so it
    // does where no watch runs; at the platform's end it gives `unsettled`.
    Found settle();
    // Calls `then` on the watch's queue once the file settles (at the next look when it already has).
    // Should the platform end first, `then` is called once at its end, on the thread that ends it, with
    // `unsettled`: the file did not settle and nothing may be written over it, so its store keeps
    // holding its changes beside it for the next run. False, and `then` is never called, where no
    // watch runs (no platform, its end, the watch ended): the file is as `read` found it.
    bool whenSettled(std::function<void(const Found&)> then);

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
