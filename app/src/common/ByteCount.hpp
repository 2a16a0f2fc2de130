#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace marlet {

// The size of a file in bytes; 0 when its attributes cannot be read.
std::int64_t fileSizeOnDisk(const std::filesystem::path& file);

// A byte count as display text in the interface language's locale, its unit named as that language
// names it ("547.4 MB", "547,4 МБ"; "KB", never "kB"). Style 0 and 2 count in steps of 1000 (file
// and decimal), 1 and 3 in steps of 1024 (memory and binary); larger styles are the file style. Zero
// is spelled out in kilobytes ("Zero KB", "Ноль КБ") except in style 3; kilobytes and bytes show no
// fraction, megabytes one digit, larger units two.
std::string formatByteCount(std::int64_t bytes, int style);

// `value` in the locale `localeIdentifier` ("ru_RU") with at most `maxFractionDigits` fraction
// digits, its digits grouped or not.
std::string formatLocalizedNumber(double value, int maxFractionDigits, std::string_view localeIdentifier,
                                  bool grouping);

} // namespace marlet
