#include "delivery/NativeLiveTypingAudit.hpp"

#include "platform/foundation/Text.hpp"

#include <algorithm>
#include <numeric>

namespace marlet::NativeLiveTypingAudit {
namespace {

using platform::Text;

} // namespace

std::optional<std::string> insertedText(const FieldSnapshot& before, std::string_view fieldValue) {
    if (!before.selStart) {
        return std::nullopt;
    }
    const bool placeholderShown =
        before.placeholder && !before.placeholder->empty() && *before.placeholder == before.value;
    const std::u16string old = placeholderShown ? std::u16string() : Text::toUtf16(before.value);
    const std::int64_t start = placeholderShown ? 0 : *before.selStart;
    const std::int64_t length = placeholderShown ? 0 : before.selLength;
    if (start < 0 || length < 0 || static_cast<std::int64_t>(old.size()) < start + length) {
        return std::nullopt;
    }
    const std::u16string_view prefix = std::u16string_view(old).substr(0, static_cast<std::size_t>(start));
    const std::u16string_view suffix =
        std::u16string_view(old).substr(static_cast<std::size_t>(start + length));
    const std::u16string now = Text::toUtf16(fieldValue);
    if (now.size() < prefix.size() + suffix.size() || !now.starts_with(prefix) || !now.ends_with(suffix)) {
        return std::nullopt;
    }
    return Text::toUtf8(
        std::u16string_view(now).substr(prefix.size(), now.size() - prefix.size() - suffix.size()));
}

Verdict verdict(std::string_view typed, const std::optional<FieldSnapshot>& before,
                const std::optional<std::string>& fieldValue) {
    if (!fieldValue) {
        return Verdict::unreadable();
    }
    const auto typedCharacters = Text::graphemes(typed);
    const auto window = DeliveryRepair::presenceWindow(static_cast<std::int64_t>(typedCharacters.size()));
    if (before && before->selStart) {
        const auto inserted = insertedText(*before, *fieldValue);
        if (!inserted) {
            return Verdict::fieldChanged();
        }
        if (Text::canonicallyEqual(*inserted, typed)) {
            return Verdict::exact();
        }
        const auto insertedCharacters = Text::graphemes(*inserted);
        if (static_cast<std::int64_t>(insertedCharacters.size()) <= window) {
            return Verdict::mismatch(editDistance(typedCharacters, insertedCharacters));
        }
        return Verdict::fieldChanged();
    }
    if (Text::nfc(*fieldValue).find(Text::nfc(typed)) != std::string::npos) {
        return Verdict::exact();
    }
    const auto all = Text::graphemes(*fieldValue);
    const auto tail = std::min<std::int64_t>(window, static_cast<std::int64_t>(all.size()));
    const std::vector<std::string> last(all.end() - tail, all.end());
    return Verdict::mismatch(DeliveryRepair::substringDistance(typedCharacters, last));
}

std::int64_t editDistance(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    std::vector<std::int64_t> row(b.size() + 1);
    std::iota(row.begin(), row.end(), 0);
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::int64_t diagonal = row[0];
        row[0] = static_cast<std::int64_t>(i);
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::int64_t above = row[j];
            row[j] = std::min({above + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

} // namespace marlet::NativeLiveTypingAudit
