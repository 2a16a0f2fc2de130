#include "platform/foundation/Handover.hpp"

#include "platform/foundation/Environment.hpp"
#include "platform/foundation/HandoverKeeper.hpp"
#include "platform/foundation/OwnFile.hpp"
#include "platform/foundation/OwnFolder.hpp"
#include "platform/foundation/PipeCapture.hpp"
#include "platform/foundation/Process.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "platform/runtime/Platform.hpp"
#include "platform/runtime/Thread.hpp"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace marlet::platform {
namespace {

// The longest wait a new copy takes from its arguments.
constexpr double longestWait = 3600;

std::optional<pid_t> processIdentifier(std::string_view text) {
    int pid = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), pid);
    return error == std::errc{} && end == text.data() + text.size() && pid > 0 ? std::optional<pid_t>(pid)
                                                                               : std::nullopt;
}

std::optional<double> seconds(const std::string& text) {
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    return end != text.c_str() && *end == '\0' && std::isfinite(value) && value >= 0 && value <= longestWait
               ? std::optional(value)
               : std::nullopt;
}

// One new copy's word, read while its keeper is held, so that a copy that did not come up can be ended.
struct Word {
    PipeCapture capture;
    std::shared_ptr<Process> copy;
};

// The reads of the new copies' words, each on a thread of its own so that no caller waits for one. A
// read still under way when the platform goes is stopped, and its keeper asked to end all it holds: it
// never came up.
class Listeners {
public:
    ~Listeners() {
        std::vector<Entry> entries;
        {
            std::lock_guard lock(mutex_);
            entries.swap(entries_);
        }
        for (auto& entry : entries) {
            entry.word->capture.stop();
        }
        entries.clear(); // joins
    }

    void listen(std::shared_ptr<Word> word, std::function<void()> read) {
        std::lock_guard lock(mutex_);
        std::erase_if(entries_, [](const Entry& entry) { return entry.finished->load(); });
        auto finished = std::make_shared<std::atomic<bool>>(false);
        auto thread = std::make_unique<Thread>("com.marlet.handover", [read = std::move(read), finished] {
            read();
            *finished = true;
        });
        entries_.push_back(Entry{std::move(word), std::move(thread), std::move(finished)});
    }

private:
    struct Entry {
        std::shared_ptr<Word> word;
        std::unique_ptr<Thread> thread;
        std::shared_ptr<std::atomic<bool>> finished;
    };

    std::mutex mutex_;
    std::vector<Entry> entries_;
};

std::string silence() {
    return "it did not say it came up within " + std::to_string(static_cast<int>(Handover::answerSeconds)) +
           " s";
}

} // namespace

void Handover::start(const Start& request, DispatchQueue& queue, Told told) {
    Process::Options options;
    options.executable = request.executable.string();
    options.arguments = {std::string(argument), std::to_string(request.old),
                         std::to_string(request.waitSeconds), request.failureFile.string()};
    if (request.place) {
        options.arguments.push_back(request.place->string());
    }
    options.environment = Environment::current().all();
    options.standardOutput = Process::Stdio::pipe();
    options.outlivesPlatform = true;
    // Read-only: the keeper starts it again from this descriptor, whatever is at its path by then.
    FileDescriptor kept(request.kept ? ::open(request.kept->c_str(), O_RDONLY | O_CLOEXEC) : -1);
    if (kept.valid()) {
        options.passedDescriptor = kept.get();
    }
    auto launched = Process::launch(options);
    if (!launched) {
        queue.async([told = std::move(told), why = launched.error().message()] {
            told(std::unexpected("it could not be started: " + why));
        });
        return;
    }
    auto word = std::make_shared<Word>();
    word->copy = launched->process;
    auto output = std::make_shared<FileHandle>(std::move(launched->output));
    // The answer's time is the clock's.
    auto silent = WorkItem::make([word] { word->capture.stop(); });
    DispatchQueue::global().asyncAfter(answerSeconds, silent);
    Platform::current().shared<Listeners>().listen(word, [word, output, silent, queue = &queue,
                                                          told = std::move(told)] {
        const auto heard = word->capture.read(std::move(*output), FileHandle(), {cameUp.size(), 0});
        silent->cancel();
        std::expected<void, std::string> outcome;
        if (heard.output != cameUp) {
            // Its keeper ends everything below it; its group goes should the keeper not. The handle is
            // held here only while the keeper runs, so that it is reaped as soon as it ends.
            word->copy->terminate();
            DispatchQueue::global().asyncAfter(endingGrace, [keeper = std::weak_ptr(word->copy)] {
                if (auto running = keeper.lock()) {
                    running->kill();
                }
            });
            outcome =
                std::unexpected(heard.stopped ? silence() : "it ended its output without saying it came up");
        }
        // The handle goes, so the keeper is reaped as soon as it ends.
        word->copy.reset();
        queue->async([told, outcome] { told(outcome); });
    });
}

namespace {

// Whether descriptor 3, which the old copy passes, is open on a program the keeper may start again.
bool passedProgram() {
    struct stat info {};
    return ::fstat(3, &info) == 0 && S_ISREG(info.st_mode) && (info.st_mode & 0111) != 0;
}

} // namespace

std::vector<std::string> Handover::Failure::arguments() const {
    return {std::string(argument), std::string(kindNames.rawValue(kind)), std::to_string(code)};
}

std::string Handover::Failure::description() const {
    switch (kind) {
    case Kind::ended:
        return "it ended with status " + std::to_string(code);
    case Kind::signalled:
        return "it died of signal " + std::to_string(code);
    case Kind::hung:
        return "it had not run " + std::to_string(code) + " s after it came up";
    }
    return {};
}

std::optional<Handover::Failure> Handover::Failure::take(std::vector<std::string>& arguments) {
    if (arguments.size() != 4 || arguments[1] != argument) {
        return std::nullopt;
    }
    const auto kind = kindNames.parse(arguments[2]);
    int code = 0;
    const std::string& number = arguments[3];
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), code);
    const bool reads = kind && error == std::errc{} && end == number.data() + number.size();
    const Failure failure{kind.value_or(Kind::ended), code};
    arguments.resize(1);
    return reads ? std::optional(failure) : std::nullopt;
}

std::optional<Handover::Arrival> Handover::Arrival::take(std::vector<std::string>& arguments,
                                                         const Timing& timing) {
    if ((arguments.size() != 5 && arguments.size() != 6) || arguments[1] != argument) {
        return std::nullopt;
    }
    const auto old = processIdentifier(arguments[2]);
    const auto wait = seconds(arguments[3]);
    Arrival arrival;
    arrival.name_ = arguments[0];
    arrival.failureFile_ = arguments[4];
    if (arguments.size() == 6) {
        arrival.place_ = std::filesystem::path(arguments[5]);
    }
    arguments.resize(1);
    const bool kept = passedProgram();
    if (!old || !wait) {
        if (kept) {
            ::close(3);
        }
        return std::nullopt;
    }
    arrival.old_ = *old;
    arrival.wait_ = *wait;
    arrival.process_ = FileDescriptor(static_cast<int>(::syscall(SYS_pidfd_open, *old, 0)));
    arrival.gone_ = !arrival.process_.valid() && errno == ESRCH;

    int words[2] = {-1, -1};
    const bool split = ::pipe2(words, O_CLOEXEC) == 0 && ::prctl(PR_SET_CHILD_SUBREAPER, 1) == 0;
    const pid_t copy = split ? ::fork() : -1;
    if (copy > 0) {
        ::close(words[1]);
        HandoverKeeper::keep({.copy = copy,
                              .words = words[0],
                              .old = arrival.process_.get(),
                              .oldPid = *old,
                              .oldWait = *wait,
                              .kept = kept ? 3 : -1,
                              .timing = timing});
    }
    if (copy == 0) {
        ::close(words[0]);
        // The keeper's standard output is the old copy's pipe; the copy writes its words to the keeper.
        (void)::dup2(STDERR_FILENO, STDOUT_FILENO);
        arrival.words_ = FileDescriptor(words[1]);
    } else {
        // No keeper could be made: the copy tells the old one itself, and nothing holds it.
        ::prctl(PR_SET_CHILD_SUBREAPER, 0);
        for (int end : words) {
            if (end >= 0) {
                ::close(end);
            }
        }
        arrival.words_ = FileDescriptor(::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0));
        (void)::dup2(STDERR_FILENO, STDOUT_FILENO);
    }
    if (kept) {
        ::close(3);
    }
    return arrival;
}

void Handover::Arrival::say(std::string_view word) {
    // A reader that is gone fails the write with EPIPE, which the launch goes past.
    if (words_.valid()) {
        (void)!::write(words_.get(), word.data(), word.size());
    }
}

void Handover::Arrival::comeUp() {
    if (said_) {
        return;
    }
    said_ = true;
    say(cameUp);
    const bool ended = gone_ || HandoverKeeper::endedWithin(process_.get(), old_, wait_);
    process_ = FileDescriptor(-1);
    if (ended) {
        return;
    }
    char waited[32];
    std::snprintf(waited, sizeof waited, "%g", wait_);
    // Its folder may not be there yet, in a home no copy wrote its log in.
    (void)OwnFolder::open(failureFile_.parent_path(), OwnFolder::Missing::make);
    (void)OwnFile::append(failureFile_, name_ + " came up, but the copy it replaces (pid " +
                                            std::to_string(old_) + ") still ran after " + waited + " s\n");
}

void Handover::Arrival::ran() {
    say(HandoverKeeper::ranWord);
    words_ = FileDescriptor(-1);
}

void Handover::Arrival::quits() {
    say(HandoverKeeper::quitsWord);
    words_ = FileDescriptor(-1);
}

} // namespace marlet::platform
