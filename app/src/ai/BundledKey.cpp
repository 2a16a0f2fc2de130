/*
 * Reads the build key from the app's bundle and hands out a checked copy. load() does the file
 * work on its first call, under a lock, and keeps the result, so later calls give the same answer
 * without touching the disk.
 */
#include "ai/BundledKey.hpp"

#include "common/Log.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/Files.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/runtime/Platform.hpp"

#include <mutex>

namespace marlet::BundledKey {
namespace {

constexpr std::size_t bundledKeyFileLimit = 64 * 1024;

// Per platform, so each test reads its own bundle once.
struct BundledKeyOnce {
    std::mutex mutex;
    bool loaded = false;
    std::optional<std::string> key;
};

std::optional<std::string> readAndCheck() {
    auto path = platform::Bundle::main().resource("bundled-key", "txt");
    if (!path) {
        return std::nullopt;
    }
    auto bytes = platform::Files::read(*path, bundledKeyFileLimit);
    if (!bytes || !platform::Text::isValidUtf8(*bytes)) {
        return std::nullopt;
    }
    auto trimmed = platform::Text::trimmed(std::string_view(*bytes));
    if (!isAcceptable(trimmed)) {
        Log::write("build key: file present, but the value does not look like a key — ignoring");
        return std::nullopt;
    }
    Log::write("build key: embedded (" + std::to_string(trimmed.size()) + " chars)");
    return std::string(trimmed);
}

} // namespace

bool isAcceptable(std::string_view trimmed) {
    if (trimmed.size() < 20) {
        return false;
    }
    for (unsigned char c : trimmed) {
        // Values up to 0x20 take in the space, tab and line breaks, so text with a line break
        // inside is refused.
        if (c > 0x7F || c <= 0x20 || c == 0x7F) {
            return false;
        }
    }
    return true;
}

std::optional<std::string> load() {
    auto& once = platform::Platform::current().shared<BundledKeyOnce>();
    std::lock_guard lock(once.mutex);
    if (!once.loaded) {
        once.key = readAndCheck();
        // Set for an empty result too, so a missing or refused file is not tried again during the
        // run.
        once.loaded = true;
    }
    return once.key;
}

} // namespace marlet::BundledKey
