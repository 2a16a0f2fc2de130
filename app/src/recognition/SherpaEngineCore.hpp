#pragma once

// The state behind SherpaEngine and the steps its files share; SherpaEngine's own files only.

#include "platform/runtime/DispatchQueue.hpp"
#include "recognition/SherpaEngine.hpp"
#include "sherpa-onnx/c-api.h"

#include <limits>
#include <mutex>
#include <optional>
#include <string>

namespace marlet::SherpaEngine::detail {

struct Engine {
    std::once_flag libraryOnce;
    void* library = nullptr; // opened once, never closed

    std::mutex loadLock; // before stateLock, never after
    SherpaOnnxOfflineRecognizer* recognizer = nullptr;
    std::optional<std::string> loadedFolder;

    std::mutex stateLock;
    bool loaded = false;
    bool parked = false;
    double longestDecodedSeconds = 0;
    double lastUse = -std::numeric_limits<double>::infinity(); // uptime seconds

    // Last, so that it stops before the rest goes.
    platform::DispatchQueue queue{std::string(queueLabel)};
};

Engine& engine();

// A function of the library; none with the missing-symbol line logged.
void* requiredSymbol(const char* name);
template <class F> F requiredFunction(const char* name) {
    return reinterpret_cast<F>(requiredSymbol(name));
}

// Under the load lock.
bool load(Engine& e, const std::string& folder);
void release(Engine& e);

// Under the state lock: a decode of `seconds` happened now.
void recordUse(Engine& e, double seconds);

} // namespace marlet::SherpaEngine::detail
