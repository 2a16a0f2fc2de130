#include "platform/foundation/Handover.hpp"

#include "platform/foundation/Environment.hpp"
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
#include <ctime>
#include <memory>
#include <mutex>
#include <poll.h>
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

// One new copy's word, read while its copy is held, so that a copy that did not come up can be ended.
struct Word {
    PipeCapture capture;
    std::shared_ptr<Process> copy;
};

// The reads of the new copies' words, each on a thread of its own so that no caller waits for one. A
// read still under way when the platform goes is stopped, and its copy ended: it never came up.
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
            word->copy->kill();
            outcome =
                std::unexpected(heard.stopped ? silence() : "it ended its output without saying it came up");
        }
        // The handle goes, so the copy is reaped as soon as it ends.
        word->copy.reset();
        queue->async([told, outcome] { told(outcome); });
    });
}

std::optional<Handover::Arrival> Handover::Arrival::take(std::vector<std::string>& arguments) {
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
    if (!old || !wait) {
        return std::nullopt;
    }
    arrival.old_ = *old;
    arrival.wait_ = *wait;
    arrival.process_ = FileDescriptor(static_cast<int>(::syscall(SYS_pidfd_open, *old, 0)));
    arrival.gone_ = !arrival.process_.valid() && errno == ESRCH;
    return arrival;
}

namespace {

// Whether the process ended within `seconds`: watched through its descriptor where the system has one,
// else asked after every tenth of a second.
bool endedWithin(int process, pid_t pid, double seconds) {
    if (process >= 0) {
        pollfd watched{process, POLLIN, 0};
        int ready = 0;
        do {
            ready = ::poll(&watched, 1, static_cast<int>(std::ceil(seconds * 1000)));
        } while (ready < 0 && errno == EINTR);
        return ready > 0;
    }
    const timespec step{0, 100'000'000};
    for (double waited = 0; ::kill(pid, 0) == 0 || errno == EPERM; waited += 0.1) {
        if (waited >= seconds) {
            return false;
        }
        ::nanosleep(&step, nullptr);
    }
    return true;
}

} // namespace

void Handover::Arrival::comeUp() {
    if (said_) {
        return;
    }
    said_ = true;
    // An old copy that no longer reads (it ended, or gave up on this one) fails the write with EPIPE;
    // the wait below tells which.
    (void)!::write(STDOUT_FILENO, cameUp.data(), cameUp.size());
    (void)::dup2(STDERR_FILENO, STDOUT_FILENO);
    const bool ended = gone_ || endedWithin(process_.get(), old_, wait_);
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

} // namespace marlet::platform
