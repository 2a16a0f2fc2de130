#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace marlet {

class DictationFocusRequest;

// At delivery: is the field acquired at the key press provably untouched and still focused, with no
// physical input during the proof and a quick read? Main queue.
namespace DictationDeliveryFieldProof {

inline constexpr double slowReadLimit = 0.4;

// None when the proof holds, else its refusal word.
std::optional<std::string> refusal(const DictationFocusRequest& request);
// The proof's core over its checks.
std::optional<std::string> evaluate(const std::function<double()>& clock,
                                    const std::function<std::optional<std::int64_t>()>& inputEpoch,
                                    const std::function<bool()>& fieldUnchanged,
                                    const std::function<bool()>& focusUnchanged);

} // namespace DictationDeliveryFieldProof
} // namespace marlet
