// libFuzzer over the worker protocol's line parsing, both ways. An input is a control byte and then the
// bytes of one pipe, read as the worker reads its requests (up to a line that is too long or not a
// JSON object) and as the app reads the worker's events (with a ceiling for an unfinished line that
// the control byte sets, so that long lines are within reach of small inputs). Each side reads the
// bytes whole and cut into chunks whose size the control byte sets. Besides memory errors it checks
// what the readers promise: every request and event is a JSON object; the requests end with the
// shutdown the worker queues for itself; what is read, and where reading ends, does not depend on how
// the bytes were cut; and the worker and the app read a whole number in a message alike.
#include "NativeASRCommandQueue.hpp"
#include "platform/runtime/Clock.hpp"
#include "platform/runtime/Platform.hpp"
#include "recognition/NativePilotEventReader.hpp"
#include "recognition/NativePilotProtocol.hpp"

#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <sys/mman.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using marlet::NativeASRCommandQueue;
using marlet::NativePilotEventReader;
using Json = marlet::platform::Json;
namespace Command = marlet::NativeASRCommand;
namespace Protocol = marlet::NativePilotProtocol;

void require(bool holds) {
    if (!holds) {
        std::abort();
    }
}

// The members either side reads as whole numbers.
void checkNumbers(const Json& message) {
    for (const char* key : {"bytes", "offset", "first_audio_ms", "start", "end", "native_ms"}) {
        const auto worker = Command::integer(message, key);
        const auto app = Protocol::integer(message, key);
        require(!worker || (*worker >= 0 && Command::integerPart(message, key) == worker && app == worker));
        require(!app || *app < 0 || worker == app);
    }
    (void)Command::string(message, "op");
    (void)Command::isAbsolute(Command::string(message, "path"));
}

// The requests the worker queues from `fd`, which it closes.
std::vector<std::string> queuedRequests(int fd) {
    auto queue = std::make_shared<NativeASRCommandQueue>();
    NativeASRCommandQueue::readStandardInput(queue, fd);
    std::vector<std::string> requests;
    std::optional<Json> last;
    while (auto command = queue->take(0)) {
        require(command->is_object());
        checkNumbers(*command);
        requests.push_back(command->dump());
        last = std::move(command);
    }
    require(last && Command::string(*last, "op") == "shutdown");
    return requests;
}

// The requests read from a file that holds the bytes.
std::vector<std::string> readAsRequests(std::string_view bytes) {
    const int fd = ::memfd_create("requests", 0);
    require(fd >= 0);
    require(::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()));
    require(::lseek(fd, 0, SEEK_SET) == 0);
    return queuedRequests(fd);
}

// The requests read from a pipe the bytes come through `chunk` at a time.
std::vector<std::string> readAsRequests(std::string_view bytes, std::size_t chunk) {
    int ends[2];
    require(::pipe(ends) == 0);
    std::thread writer([&] {
        for (std::size_t at = 0; at < bytes.size(); at += chunk) {
            const auto piece = bytes.substr(at, chunk);
            // The reader stops at a bad line and closes its end; the rest is not wanted.
            if (::write(ends[1], piece.data(), piece.size()) != static_cast<ssize_t>(piece.size())) {
                break;
            }
        }
        ::close(ends[1]);
    });
    auto requests = queuedRequests(ends[0]);
    writer.join();
    return requests;
}

struct Reading {
    std::vector<std::string> events;
    bool overflow = false;

    bool operator==(const Reading&) const = default;
};

Reading readAsEvents(std::string_view bytes, std::size_t chunk, std::size_t ceiling) {
    NativePilotEventReader reader(ceiling);
    Reading reading;
    for (std::size_t at = 0; at < bytes.size() && !reading.overflow; at += chunk) {
        auto batch = reader.feed(bytes.substr(at, chunk));
        for (const Json& event : batch.events) {
            require(event.is_object());
            checkNumbers(event);
            reading.events.push_back(event.dump());
        }
        reading.overflow = batch.overflow;
    }
    return reading;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static marlet::platform::Platform platform(std::make_shared<marlet::platform::SystemClock>());
    static const bool pipesQuiet = std::signal(SIGPIPE, SIG_IGN) != SIG_ERR;
    require(pipesQuiet);
    if (size == 0) {
        return 0;
    }
    const std::uint8_t control = data[0];
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::size_t chunk = 1 + (control & 0x3F);
    require(readAsRequests(bytes, chunk) == readAsRequests(bytes));
    const std::size_t ceiling = std::size_t{64} << (control >> 6);
    require(readAsEvents(bytes, chunk, ceiling) == readAsEvents(bytes, bytes.size() + 1, ceiling));
    return 0;
}
