#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace marlet {

// What the person did right after a live flip, for one log line: typed on, erased letters, erased
// the whole word, or came to the word's end. Main thread.
class LayoutFlipThenProbe {
public:
    void openFlipProbe(std::int64_t wordLength);
    void flipProbeLetter();
    void flipProbeBackspace();
    void closeFlipProbe(std::string_view outcome);

private:
    void markFlipProbeFirstEvent();
    void finishFlipProbe(std::string_view outcome);

    std::optional<double> openedAt_;
    std::int64_t letters_ = 0;
    std::int64_t backspaces_ = 0;
    std::int64_t wordLength_ = 0;
    std::int64_t firstMs_ = -1;
};

} // namespace marlet
