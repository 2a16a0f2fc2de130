#pragma once

#include "platform/desktop/spelling/SpellRange.hpp"

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace marlet::platform {

// The system spelling checker. As on the real system, the dictionaries (hunspell with Debian's
// "en_US" and "ru_RU") live in a service process of their own, started on the first question and
// again after it died; this side holds none of their tables. Offsets and lengths count UTF-16 units.
class SpellChecker {
public:
    static constexpr std::int64_t notFound = SpellRange::notFound;
    using Range = SpellRange;

    explicit SpellChecker(std::string dictionaryFolder = "/usr/share/hunspell",
                          std::string servicePath = defaultServicePath());
    ~SpellChecker();
    SpellChecker(const SpellChecker&) = delete;
    SpellChecker& operator=(const SpellChecker&) = delete;

    static std::string defaultServicePath();

    // The languages whose dictionaries are installed, in name order.
    std::vector<std::string> availableLanguages() const;
    // The first misspelled word at or after `start`, wrapping to the beginning when asked; location
    // notFound when every word is known, the language has no dictionary or the service is out.
    Range checkSpelling(std::string_view text, std::int64_t start, std::string_view language, bool wrap);
    // Corrections for the word in `range`, most likely first; none when the service is out.
    std::vector<std::string> guesses(std::string_view text, Range range, std::string_view language);

    // The running service's process, if one is running.
    std::optional<pid_t> serviceProcess() const;

private:
    struct Service;

    // The answer line to one request; none when the service could not start or died twice.
    std::optional<std::string> ask(const std::string& request);
    bool startService();
    // Once per checker on standard error, so a missing service is seen but does not flood.
    void report(const std::string& what);

    const std::string folder_;
    const std::string servicePath_;
    mutable std::mutex mutex_;
    std::unique_ptr<Service> service_;
    bool reported_ = false;
};

} // namespace marlet::platform
