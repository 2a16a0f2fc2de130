#pragma once

#include "dictation/DictationAppIdentity.hpp"
#include "dictation/cleanup/SmartCleanupMode.hpp"
#include "platform/runtime/Date.hpp"

#include <mutex>
#include <optional>
#include <string>

namespace marlet {

// What the app learns from delivered dictations. Any thread.
class DictationLearningStore {
public:
    struct Delivered {
        std::string source;
        std::string delivered;
        DictationAppIdentity context;
        SmartCleanupMode mode = SmartCleanupMode::literal;
        platform::Date at;
    };

    static DictationLearningStore& shared();
    void rememberDelivered(std::string source, std::string delivered, DictationAppIdentity context,
                           SmartCleanupMode mode);
    std::optional<Delivered> lastDelivered() const;

private:
    mutable std::mutex lock_;
    std::optional<Delivered> last_;
};

} // namespace marlet
