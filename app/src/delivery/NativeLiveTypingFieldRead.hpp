#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace marlet {

// The two moments at which a field-representation diagnostic could be taken; it is kept switched
// off, so naming a phase has no effect.
enum class NativeLiveTypingDiagnosticPhase { ordinaryPreflightRefusal, finalReceiptRefusal };
std::string_view rawValue(NativeLiveTypingDiagnosticPhase phase);

// The complete text of a field from its value, its declared length and the string of its range, for
// editors whose value is shortened or stale. Lengths are UTF-16 units. Pure; the readers are the
// caller's.
namespace NativeLiveTypingFieldRead {

inline constexpr std::int64_t maximumCharacters = 1'000'000;

using ReadValue = std::function<std::optional<std::string>()>;
using ReadCount = std::function<std::optional<std::int64_t>()>;
using ReadRange = std::function<std::optional<std::string>(std::int64_t location, std::int64_t length)>;
using ReportMismatch = std::function<void(std::int64_t valueUTF16, std::int64_t declaredUTF16)>;

std::optional<std::string> completeText(const ReadValue& readValue, const ReadCount& readCount,
                                        const ReadRange& readRange, const ReportMismatch& reportMismatch);
// The field-representation probe, switched off: it reads nothing.
std::string representationProbe();

} // namespace NativeLiveTypingFieldRead
} // namespace marlet
