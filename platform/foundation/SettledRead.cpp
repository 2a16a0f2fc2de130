#include "platform/foundation/SettledRead.hpp"

#include "platform/foundation/FileDescriptor.hpp"
#include "platform/foundation/OwnFolder.hpp"
#include "platform/runtime/Clock.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "platform/runtime/Platform.hpp"
#include "platform/runtime/Thread.hpp"
#include "platform/runtime/Wait.hpp"

#include <atomic>
#include <csignal>
#include <cstdint>
#include <fcntl.h>
#include <mutex>
#include <vector>

namespace marlet::platform {
namespace {

namespace fs = std::filesystem;
using Kind = SettledRead::Found::Kind;
using Base = SettledRead::Answer::Base;
using Changes = SettledRead::Answer::Changes;

// The watches of every file share one queue, made at the first watch. The platform's end wakes
// whoever waits for a report, stops the queue, and tells whoever still waits that none will come.
struct WatchCore {
    std::mutex mutex; // guards everything here and each state's reports
    Condition reported;
    bool ending = false;
    std::unique_ptr<DispatchQueue> queue;
    // What tells an object's waiters at the end, kept while the object lives.
    std::vector<std::pair<std::weak_ptr<void>, std::function<void()>>> atEnd;

    // False once the platform is ending: the end's answers are under way or given.
    bool answerAtEnd(std::weak_ptr<void> waiter, std::function<void()> answer) {
        std::lock_guard lock(mutex);
        if (ending) {
            return false;
        }
        std::erase_if(atEnd, [](const auto& entry) { return entry.first.expired(); });
        atEnd.emplace_back(std::move(waiter), std::move(answer));
        return true;
    }
    // Once the queue stopped: no report can come after these.
    void answerWaiting() {
        decltype(atEnd) answers;
        {
            std::lock_guard lock(mutex);
            answers.swap(atEnd);
        }
        for (const auto& [waiter, answer] : answers) {
            answer();
        }
    }

    // False once the platform is ending: the block will never run.
    bool after(double delay, std::function<void()> block) {
        std::lock_guard lock(mutex);
        if (ending) {
            return false;
        }
        if (!queue) {
            queue =
                std::make_unique<DispatchQueue>("com.marlet.files.settledRead", QualityOfService::utility);
        }
        queue->asyncAfter(delay, std::move(block));
        return true;
    }
    // The queue, for the caller to stop outside the lock.
    std::unique_ptr<DispatchQueue> end() {
        std::lock_guard lock(mutex);
        ending = true;
        reported.notifyAll();
        return std::move(queue);
    }
};

struct Watches {
    std::shared_ptr<WatchCore> core = std::make_shared<WatchCore>();

    Watches() {
        Platform::current().whenEnding([core = core] {
            core->end().reset();
            core->answerWaiting();
        });
    }
    ~Watches() { core->end().reset(); }
    Watches(const Watches&) = delete;
    Watches& operator=(const Watches&) = delete;
};

// The file at one moment: enough to tell one version from another.
struct Look {
    FileIdentity identity;
    FileResult<std::string> text = std::unexpected(FileError{ENOENT, {}, "read"});
    bool beingWritten = false;
};

bool sameVersion(const Look& a, const Look& b) {
    if (!(a.identity == b.identity) || a.text.has_value() != b.text.has_value()) {
        return false;
    }
    if (a.text) {
        return *a.text == *b.text;
    }
    return a.text.error().code == b.text.error().code && a.text.error().refusal == b.text.error().refusal;
}

// Enough to tell a text from another; nothing here is kept from anyone.
std::size_t digestOf(std::string_view text) {
    return std::hash<std::string_view>{}(text);
}

// A version the store read or wrote.
struct Seen {
    FileIdentity identity;
    std::size_t digest = 0;
    bool missing = false;
};

// What the last good copy held when it was last looked at.
struct Copy {
    bool looked = false;
    FileIdentity identity;
    std::optional<std::string> text; // when it decodes
    std::optional<std::size_t> values;
};

fs::path siblingOf(const fs::path& file, std::string_view mark) {
    fs::path sibling = file;
    return sibling.replace_filename(file.stem().string() + std::string(mark) + file.extension().string());
}

} // namespace

struct SettledRead::State : std::enable_shared_from_this<SettledRead::State> {
    explicit State(Options given)
        : options(std::move(given)), copy(lastGoodCopyOf(options.file)),
          heldFile(heldChangesOf(options.file)),
          core(Platform::exists() && options.whose == Whose::own ? Platform::current().shared<Watches>().core
                                                                 : nullptr) {}

    const Options options;
    const fs::path copy;
    const fs::path heldFile;
    const std::shared_ptr<WatchCore> core; // none without a platform, or for another's file: no watch

    std::mutex reportMutex; // held while a report runs, so that the owner's end waits for it
    std::atomic<bool> stopped = false;

    std::mutex mutex; // guards the fields below
    std::optional<Seen> seen;
    Copy kept;
    bool heldTaken = false; // changes held beside the file are this object's to take away
    bool watching = false;
    bool toldAtEnd = false;        // the core tells this object's waiters at the end
    std::optional<Look> settledAs; // a version the watch found settled that a read alone would not take
    Look last;                     // of the watch: the version it last saw
    std::optional<Look> unsettled; // the last read's version when it had not settled, to watch from
    std::vector<std::function<void(const Found&)>> waiting;

    // Guarded by core->mutex.
    std::uint64_t reports = 0;
    Found lastReport;

    bool own() const { return options.whose == Whose::own; }

    // The store's own file is read through no link of another user's, and a link of the person's is
    // followed as it is written through; a file taken only as the store's own alone has no link.
    Files::Accept accept() const {
        return own() && options.accept == Files::Accept::anyFile ? Files::Accept::throughOwnLinks
                                                                 : options.accept;
    }
    Files::LinkInName linkInName() const {
        return options.accept == Files::Accept::ownFile ? Files::LinkInName::replaced
                                                        : Files::LinkInName::followedWhenOwn;
    }

    Look look(bool withWriters) const {
        Look now;
        now.identity = FileIdentity::of(options.file);
        now.text = Files::read(options.file, options.maxBytes, accept());
        now.beingWritten = withWriters && now.text && isBeingWritten(options.file);
        return now;
    }

    Found classify(const Look& now) const {
        Found found;
        if (!now.text) {
            found.kind = now.text.error().isNotFound() ? Kind::missing : Kind::unreadable;
            if (found.kind == Kind::unreadable) {
                found.error = now.text.error();
            }
            return found;
        }
        found.text = *now.text;
        found.kind = options.decodes(found.text) ? Kind::decoded : Kind::unsettled;
        return found;
    }

    std::optional<std::size_t> valuesOf(std::string_view text) const {
        return options.values ? std::optional(options.values(text)) : std::nullopt;
    }

    // The last good copy, read again only when it is another version than last looked at. Mutex held.
    const Copy& copyLocked() {
        if (!options.keepsLastGood || !own()) {
            kept = Copy{true, {}, std::nullopt, std::nullopt};
            return kept;
        }
        const FileIdentity identity = FileIdentity::of(copy);
        if (kept.looked && kept.identity == identity) {
            return kept;
        }
        kept = Copy{true, identity, std::nullopt, std::nullopt};
        if (auto text = Files::read(copy, options.maxBytes, accept()); text && options.decodes(*text)) {
            kept.values = valuesOf(*text);
            kept.text = std::move(*text);
        }
        return kept;
    }

    // Whether a version that decodes holds fewer values than the last good copy, and the watch has not
    // yet found it settled so: a writer's first step, perhaps. Mutex held.
    bool fewerLocked(const Look& now, std::string_view text) {
        if (!options.values || !options.keepsLastGood || (settledAs && sameVersion(now, *settledAs))) {
            return false;
        }
        // Only a version smaller than the copy is counted against it, so most reads read no copy.
        const FileIdentity copied = FileIdentity::of(copy);
        if (!copied.exists || static_cast<off_t>(text.size()) >= copied.size) {
            return false;
        }
        const Copy& kept = copyLocked();
        return kept.values && *kept.values > options.values(text);
    }

    // Takes what a look found: a version to compare with, and the watch of an own file that has not
    // settled.
    Found take(const Look& now) {
        Found found = classify(now);
        std::lock_guard lock(mutex);
        unsettled.reset();
        if (found.is(Kind::decoded) && own() && fewerLocked(now, found.text)) {
            found.kind = Kind::unsettled;
            found.lastGood = copyLocked().text;
            unsettled = now;
        } else if (found.is(Kind::decoded)) {
            seen = Seen{now.identity, digestOf(found.text), false};
        } else if (found.is(Kind::missing)) {
            seen = Seen{now.identity, 0, true};
        } else if (found.is(Kind::unreadable) && own()) {
            found.lastGood = copyLocked().text; // what answers while the file is left as it is
        } else if (found.is(Kind::unsettled) && own()) {
            found.lastGood = copyLocked().text;
            if (settledAs && sameVersion(now, *settledAs)) {
                found.kind = Kind::undecodable;
            } else {
                unsettled = now;
            }
        }
        return found;
    }

    // False when no watch can run.
    bool watchLocked(const Look& now) {
        if (!core || stopped) {
            return false;
        }
        if (watching) {
            return true;
        }
        last = now;
        watching = core->after(quiet, [weak = weak_from_this()] { poll(weak); });
        return watching;
    }

    static void poll(const std::weak_ptr<State>& weak) {
        auto state = weak.lock();
        if (!state) {
            return;
        }
        std::lock_guard report(state->reportMutex);
        {
            std::lock_guard lock(state->core->mutex);
            if (state->stopped || state->core->ending) {
                return;
            }
        }
        Look now = state->look(true);
        std::optional<Found> found = state->settled(now);
        if (!found) {
            if (!state->core->after(quiet, [weak] { poll(weak); })) {
                std::lock_guard lock(state->mutex);
                state->watching = false;
            }
            return;
        }
        state->report(*found);
    }

    // What the watch's look makes of the file: none while it has not settled.
    std::optional<Found> settled(const Look& now) {
        Found found = classify(now);
        {
            std::lock_guard lock(mutex);
            const bool fewer = found.is(Kind::decoded) && fewerLocked(now, found.text);
            const bool waits = found.is(Kind::unsettled) || fewer;
            if (waits && !sameVersion(now, last)) {
                last = now;
                return std::nullopt;
            }
            if (waits && now.beingWritten) {
                return std::nullopt; // a writer's pause, however long, is no settled file
            }
            if (fewer) {
                settledAs = now; // it stayed so: the values it holds are the file's
            } else if (found.is(Kind::unsettled)) {
                found.lastGood = copyLocked().text;
                if (!options.setsAside) {
                    settledAs = now;
                    found.kind = Kind::undecodable;
                    return found;
                }
                seen = Seen{FileIdentity{}, 0, false};
            }
        }
        if (!found.is(Kind::unsettled)) {
            return take(now); // it settled: decoded, missing or unreadable
        }
        found.kind = Kind::setAside;
        if (auto aside = Files::setAside(options.file, linkInName())) {
            found.setAside = *aside;
        } else {
            found.error = aside.error();
        }
        return found;
    }

    void report(const Found& found) {
        std::vector<std::function<void(const Found&)>> told;
        {
            std::lock_guard lock(mutex);
            watching = false;
            told.swap(waiting);
        }
        {
            std::lock_guard lock(core->mutex);
            ++reports;
            lastReport = found;
            core->reported.notifyAll();
        }
        for (const auto& then : told) {
            then(found);
        }
    }

    // The platform's end came before the file settled: each waiter hears so once, as it was last
    // seen (unless its owner ended the watch, which wants no word).
    void reportUnsettled() {
        std::lock_guard report(reportMutex);
        if (stopped) {
            return;
        }
        std::vector<std::function<void(const Found&)>> told;
        Found found;
        found.kind = Kind::unsettled;
        {
            std::lock_guard lock(mutex);
            watching = false;
            told.swap(waiting);
            if (told.empty()) {
                return;
            }
            found.text = last.text.value_or("");
            found.lastGood = copyLocked().text;
        }
        for (const auto& then : told) {
            then(found);
        }
    }
};

SettledRead::Answer SettledRead::answer(const Found& found, bool firstRead) {
    Answer answer;
    switch (found.kind) {
    case Kind::decoded:
        answer.base = Base::text;
        answer.text = found.text;
        break;
    case Kind::missing:
        // A file gone after it was read is no "no values": what is held is written at the next save.
        answer.base = firstRead ? Base::empty : Base::held;
        break;
    case Kind::unsettled:
        // Nothing of a file mid-write is taken; a first read starts from the last good copy.
        answer.changes = Changes::held;
        break;
    case Kind::unreadable:
    case Kind::undecodable:
        answer.changes = Changes::refused;
        break;
    case Kind::setAside:
        answer.restore = !found.error;
        answer.changes = found.error ? Changes::refused : Changes::written;
        break;
    }
    if (firstRead && !found.is(Kind::decoded) && !found.is(Kind::missing)) {
        answer.base = found.lastGood ? Base::text : Base::unknown;
        answer.text = found.lastGood ? std::string_view(*found.lastGood) : std::string_view();
    }
    return answer;
}

SettledRead::SettledRead(Options options) : state_(std::make_shared<State>(std::move(options))) {}

SettledRead::~SettledRead() {
    endWatch();
}

void SettledRead::endWatch() {
    std::lock_guard report(state_->reportMutex);
    state_->stopped = true;
    if (state_->core) {
        std::lock_guard lock(state_->core->mutex);
        state_->core->reported.notifyAll();
    }
}

const fs::path& SettledRead::file() const {
    return state_->options.file;
}

fs::path SettledRead::lastGoodCopyOf(const fs::path& file) {
    return siblingOf(file, ".last-good");
}

fs::path SettledRead::heldChangesOf(const fs::path& file) {
    return siblingOf(file, ".held");
}

SettledRead::Found SettledRead::read() {
    return state_->take(state_->look(false));
}

std::optional<SettledRead::Found> SettledRead::changed() {
    // The same file in every part of its status is the same version: nothing is read.
    {
        const FileIdentity identity = FileIdentity::of(state_->options.file);
        std::lock_guard lock(state_->mutex);
        const auto& seen = state_->seen;
        if (seen && identity.exists && !seen->missing && seen->identity == identity) {
            return std::nullopt;
        }
    }
    Look now = state_->look(false);
    {
        std::lock_guard lock(state_->mutex);
        const auto& seen = state_->seen;
        if (seen && seen->identity == now.identity &&
            (now.text ? !seen->missing && digestOf(*now.text) == seen->digest
                      : now.text.error().isNotFound() && seen->missing)) {
            return std::nullopt;
        }
    }
    return state_->take(now);
}

FileResult<FileIdentity> SettledRead::write(std::string_view text) {
    State& state = *state_;
    if (!state.own()) {
        return std::unexpected(FileError{EPERM, state.options.file, "write"});
    }
    const fs::path* copy = state.options.keepsLastGood ? &state.copy : nullptr;
    auto identity = state.options.writer
                        ? state.options.writer(state.options.file, text, copy)
                        : Files::writeAtomically(state.options.file, text, Files::privateFileMode, copy,
                                                 state.linkInName());
    if (!identity) {
        return identity;
    }
    std::lock_guard lock(state.mutex);
    state.seen = Seen{*identity, digestOf(text), false};
    if (copy) {
        state.kept = Copy{}; // looked at again when it is wanted
    }
    if (state.heldTaken) {
        (void)Files::remove(state.heldFile);
        state.heldTaken = false;
    }
    return identity;
}

void SettledRead::forgetLastGood() {
    std::lock_guard lock(state_->mutex);
    (void)Files::remove(state_->copy);
    state_->kept = Copy{true, {}, std::nullopt, std::nullopt};
}

FileResult<void> SettledRead::keepHeld(std::string_view text) {
    State& state = *state_;
    if (!state.own()) {
        return std::unexpected(FileError{EPERM, state.heldFile, "write"});
    }
    auto kept = Files::writeAtomically(state.heldFile, text);
    if (!kept) {
        return std::unexpected(kept.error());
    }
    std::lock_guard lock(state.mutex);
    state.heldTaken = true;
    return {};
}

std::optional<std::string> SettledRead::held() const {
    State& state = *state_;
    if (!state.own()) {
        return std::nullopt;
    }
    auto text = Files::read(state.heldFile, state.options.maxBytes, state.accept());
    if (!text) {
        return std::nullopt;
    }
    std::lock_guard lock(state.mutex);
    state.heldTaken = true;
    return std::move(*text);
}

SettledRead::Found SettledRead::settle() {
    // Held for the wait: the object may end meanwhile, which ends the wait.
    const std::shared_ptr<State> held = state_;
    State& state = *held;
    std::uint64_t before = 0;
    if (state.core) {
        std::lock_guard lock(state.core->mutex);
        before = state.reports;
    }
    const Look now = state.look(false);
    Found found = state.take(now);
    if (!found.is(Kind::unsettled) || Thread::isMainThread()) {
        return found;
    }
    {
        std::lock_guard lock(state.mutex);
        if (!state.watchLocked(now)) {
            return found;
        }
    }
    std::unique_lock lock(state.core->mutex);
    state.core->reported.wait(lock,
                              [&] { return state.reports > before || state.core->ending || state.stopped; });
    return state.reports > before ? state.lastReport : found;
}

bool SettledRead::whenSettled(std::function<void(const Found&)> then) {
    State& state = *state_;
    std::optional<Look> recent;
    {
        std::lock_guard lock(state.mutex);
        recent = state.unsettled;
    }
    // From the version the last read found unsettled, which the store asks about: not read again.
    const Look now = recent ? std::move(*recent) : state.look(false);
    std::lock_guard lock(state.mutex);
    if (!state.watchLocked(now)) {
        return false;
    }
    if (!state.toldAtEnd) {
        state.toldAtEnd = state.core->answerAtEnd(state.weak_from_this(), [weak = state.weak_from_this()] {
            if (auto waiter = weak.lock()) {
                waiter->reportUnsettled();
            }
        });
        if (!state.toldAtEnd) {
            return false;
        }
    }
    state.waiting.push_back(std::move(then));
    return true;
}

bool SettledRead::isBeingWritten(const fs::path& path) {
    auto entry = OwnFolder::fileEntryOf(path);
    if (!entry) {
        return false;
    }
    FileDescriptor file(
        ::openat(entry->folder.get(), entry->name.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
    // A read lease is granted only while no descriptor anywhere holds the file open to write. Should a
    // writer open it within the lease, the break is told with a signal whose default is to ignore it.
    if (!file.valid() || ::fcntl(file.get(), F_SETSIG, SIGURG) != 0) {
        return false;
    }
    if (::fcntl(file.get(), F_SETLEASE, F_RDLCK) == 0) {
        (void)::fcntl(file.get(), F_SETLEASE, F_UNLCK);
        return false;
    }
    return errno == EAGAIN;
}

} // namespace marlet::platform
