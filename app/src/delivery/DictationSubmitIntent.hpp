#pragma once

#include "platform/desktop/AXElement.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace marlet {

// When the dictated text counts as arrived in the field that was focused when Return ended the
// dictation, and when that is checked.
namespace DictationAutoSubmitPolicy {

inline constexpr double checkDelays[] = {0.18, 0.38, 0.72, 1.25};

bool insertionVerified(std::string_view before, std::string_view current, std::string_view inserted,
                       const std::optional<std::string>& verifiedLivePrefix);

} // namespace DictationAutoSubmitPolicy

// A Return that ended a dictation: the field it was meant for. After the delivery the text is checked
// in that very field a few times, and one Return is posted only once it is verified there. Copies
// share the field. Main thread.
struct DictationSubmitIntent {
    std::int32_t pid = 0;
    platform::AXElement field;
    std::string before;
    std::optional<std::string> verifiedLivePrefix;
    std::int64_t typedGeneration = 0;

    // None without a stable, readable, editable and non-secure focused field.
    static std::optional<DictationSubmitIntent> arm(const std::optional<std::string>& verifiedLivePrefix);
    // Starts the checks for the delivered text; an empty text does nothing.
    void submit(std::string text) const;

private:
    void check(std::string text, std::size_t index) const;
    bool unchanged() const;
};

} // namespace marlet
