#pragma once

#include <optional>
#include <string>

namespace marlet {

// A Return typed during a dictation: the field it was meant for, to be submitted after delivery.
struct DictationSubmitIntent {
    int pid = 0;
    std::string textBefore;
    std::string prefix;

    // Snapshots the frontmost application's focused field; none without a stable readable field.
    static std::optional<DictationSubmitIntent> capture(const std::optional<std::string>& livePrefix);
};

} // namespace marlet
