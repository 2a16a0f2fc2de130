#include "platform/foundation/SettledRead.hpp"

#include "platform/foundation/Crypto.hpp"
#include "platform/foundation/FileDescriptor.hpp"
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

// The watches of every file share one queue, made at the first watch. The platform's end wakes
// whoever waits for a report and stops the queue.
struct WatchCore {
    std::mutex mutex; // guards everything here and each state's reports
    Condition reported;
    bool ending = false;
    std::unique_ptr<DispatchQueue> queue;

    void after(double delay, std::function<void()> block) {
        std::lock_guard lock(mutex);
        if (ending) {
            return;
        }
        if (!queue) {
            queue =
                std::make_unique<DispatchQueue>("com.marlet.files.settledRead", QualityOfService::utility);
        }
        queue->asyncAfter(delay, std::move(block));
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
        Platform::current().whenEnding([core = core] { core->end().reset(); });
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

// A version the store read or wrote; the digest is empty for a missing file.
struct Seen {
    FileIdentity identity;
    std::string digest;
};

} // namespace

struct SettledRead::State : std::enable_shared_from_this<SettledRead::State> {
    explicit State(Options given)
        : options(std::move(given)), copy(lastGoodCopyOf(options.file)),
          core(Platform::exists() ? Platform::current().shared<Watches>().core : nullptr) {}

    const Options options;
    const fs::path copy;
    const std::shared_ptr<WatchCore> core; // none without a platform: nothing is watched

    std::mutex reportMutex; // held while a report runs, so that the owner's end waits for it
    std::atomic<bool> stopped = false;

    std::mutex mutex; // guards the fields below
    std::optional<Seen> seen;
    bool copyKnown = false;                // whether copyDigest says what the copy holds
    std::optional<std::string> copyDigest; // none: no copy
    bool watching = false;
    std::optional<Look> settledAs; // the undecodable version the watch left where it is
    Look last;                     // of the watch: the version it last saw
    double changedAt = 0;          // uptime at which the watch saw it first
    std::vector<std::function<void(const Found&)>> waiting;

    // Guarded by core->mutex.
    std::uint64_t reports = 0;
    Found lastReport;

    Look look(bool withWriters) const {
        Look now;
        now.identity = FileIdentity::of(options.file);
        now.text = Files::read(options.file, options.maxBytes, options.accept);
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

    // The last good copy's text when it decodes; learns what the copy holds. Mutex held.
    std::optional<std::string> lastGoodLocked() {
        if (!options.keepsLastGood) {
            return std::nullopt;
        }
        auto text = Files::read(copy, options.maxBytes, Files::Accept::ownFile);
        copyKnown = true;
        copyDigest = text ? std::optional(Crypto::sha256Hex(*text)) : std::nullopt;
        if (!text || !options.decodes(*text)) {
            return std::nullopt;
        }
        return std::move(*text);
    }

    // Keeps `text` as the last good copy unless it already is. Mutex held.
    void keepLocked(std::string_view text) {
        if (!options.keepsLastGood) {
            return;
        }
        std::string digest = Crypto::sha256Hex(text);
        if (!copyKnown) {
            (void)lastGoodLocked();
        }
        if (copyDigest == digest) {
            return;
        }
        // A copy that could not be written is tried again with the next version.
        copyDigest = Files::writeAtomically(copy, text) ? std::optional(std::move(digest)) : std::nullopt;
        copyKnown = copyDigest.has_value();
    }

    // Takes what a look found: a version to compare with, the copy, and the watch of an own file that
    // has not settled.
    Found take(const Look& now, Whose whose) {
        Found found = classify(now);
        std::lock_guard lock(mutex);
        if (found.is(Kind::decoded)) {
            seen = Seen{now.identity, Crypto::sha256Hex(found.text)};
            if (whose == Whose::own) {
                keepLocked(found.text);
            }
        } else if (found.is(Kind::missing)) {
            seen = Seen{now.identity, {}};
        } else if (found.is(Kind::unsettled) && whose == Whose::own) {
            found.lastGood = lastGoodLocked();
            if (settledAs && sameVersion(now, *settledAs)) {
                found.kind = Kind::undecodable;
            } else {
                watchLocked(now);
            }
        }
        return found;
    }

    void watchLocked(const Look& now) {
        if (watching || !core || stopped) {
            return;
        }
        watching = true;
        last = now;
        changedAt = Clock::active().uptime();
        schedule();
    }

    void schedule() {
        core->after(quiet, [weak = weak_from_this()] { poll(weak); });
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
            state->schedule();
            return;
        }
        state->report(*found);
    }

    // What the watch's look makes of the file: none while it has not settled.
    std::optional<Found> settled(const Look& now) {
        Found found = classify(now);
        if (!found.is(Kind::unsettled)) {
            return take(now, Whose::own);
        }
        {
            std::lock_guard lock(mutex);
            const double at = Clock::active().uptime();
            if (!sameVersion(now, last)) {
                last = now;
                changedAt = at;
                return std::nullopt;
            }
            if (now.beingWritten && at - changedAt < heldQuiet) {
                return std::nullopt;
            }
            found.lastGood = lastGoodLocked();
            if (!options.setsAside) {
                settledAs = now;
                found.kind = Kind::undecodable;
                return found;
            }
            seen = Seen{FileIdentity{}, {}};
        }
        found.kind = Kind::setAside;
        if (auto aside = Files::setAside(options.file)) {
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
};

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
    fs::path copy = file;
    return copy.replace_filename(file.stem().string() + ".last-good" + file.extension().string());
}

SettledRead::Found SettledRead::read(Whose whose) {
    return state_->take(state_->look(false), whose);
}

std::optional<SettledRead::Found> SettledRead::changed() {
    Look now = state_->look(false);
    {
        std::lock_guard lock(state_->mutex);
        const auto& seen = state_->seen;
        if (seen && seen->identity == now.identity &&
            (now.text ? Crypto::sha256Hex(*now.text) == seen->digest
                      : now.text.error().isNotFound() && seen->digest.empty())) {
            return std::nullopt;
        }
    }
    return state_->take(now, Whose::own);
}

void SettledRead::wrote(const FileIdentity& identity, std::string_view text) {
    auto back = Files::read(state_->options.file, state_->options.maxBytes, state_->options.accept);
    std::lock_guard lock(state_->mutex);
    state_->seen = Seen{identity, Crypto::sha256Hex(text)};
    if (back && *back == text) {
        state_->keepLocked(text);
    }
}

void SettledRead::forgetLastGood() {
    std::lock_guard lock(state_->mutex);
    (void)Files::remove(state_->copy);
    state_->copyKnown = true;
    state_->copyDigest.reset();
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
    Found found = read();
    if (!found.is(Kind::unsettled) || !state.core || Thread::isMainThread()) {
        return found;
    }
    std::unique_lock lock(state.core->mutex);
    state.core->reported.wait(lock,
                              [&] { return state.reports > before || state.core->ending || state.stopped; });
    return state.reports > before ? state.lastReport : found;
}

void SettledRead::whenSettled(std::function<void(const Found&)> then) {
    Look now = state_->look(false);
    std::lock_guard lock(state_->mutex);
    state_->waiting.push_back(std::move(then));
    state_->watchLocked(now);
}

bool SettledRead::isBeingWritten(const fs::path& path) {
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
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
