#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>

namespace marlet {

// What occupies the recognition worker when a dictation cannot have it.
class DictationWorkerBusy {
public:
    enum Kind { liveFinal, savedFilePass, secondOpinion, openSession };

    constexpr DictationWorkerBusy(Kind kind) : kind_(kind) {}
    constexpr operator Kind() const { return kind_; }

    // "live-final", "saved-file-pass", "second-opinion", "open-session".
    std::string_view rawValue() const;
    // Exactly one of the raw values; anything else is none.
    static std::optional<DictationWorkerBusy> parse(std::string_view raw);

    // The pass that holds the worker, the one that waits longest first; an open session otherwise.
    static DictationWorkerBusy current(bool liveFinalInProgress, bool savedFilePass, bool secondOpinionPass);

private:
    Kind kind_;
};

} // namespace marlet

template <> struct std::hash<marlet::DictationWorkerBusy> {
    std::size_t operator()(marlet::DictationWorkerBusy busy) const noexcept {
        return std::hash<std::string_view>{}(busy.rawValue());
    }
};
