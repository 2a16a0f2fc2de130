/*
 * Keeps a bounded list of titled texts in memory and mirrors it as one JSON array in the defaults.
 * The constructor loads the list; after that `record` is what changes it: it cleans the input,
 * drops an equal entry, inserts at the front, cuts the tail, writes the whole list and then calls
 * `onChange`. A stored value that did not fully decode is held from loading until the next
 * `record`, which hands it on before overwriting it.
 */
#include "quick/CloudActionHistory.hpp"

#include "platform/foundation/Crypto.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/runtime/Platform.hpp"

#include <algorithm>

namespace marlet {
namespace {

constexpr std::size_t cloudHistoryTitleLimit = 60;

// `shared` asks the current platform for this type, so the one history belongs to that platform
// object and not to a static variable here.
struct SharedCloudActionHistory {
    CloudActionHistory history;
};

// All four fields must be present with the right type, or the entry is dropped whole: one with id,
// title and text but no date gives nullopt.
std::optional<CloudActionHistoryItem> decodeHistoryItem(const platform::Json& entry) {
    if (!entry.is_object()) {
        return std::nullopt;
    }
    const auto id = entry.find("id");
    const auto title = entry.find("title");
    const auto text = entry.find("text");
    const auto date = entry.find("date");
    // Each comparison with end() stands before the type check of the same field, because a missing
    // field has nothing to dereference.
    if (id == entry.end() || !id->is_string() || title == entry.end() || !title->is_string() ||
        text == entry.end() || !text->is_string() || date == entry.end() || !date->is_number()) {
        return std::nullopt;
    }
    return CloudActionHistoryItem{id->get<std::string>(), title->get<std::string>(), text->get<std::string>(),
                                  date->get<double>()};
}

bool isHistoryLineBreak(char32_t c) {
    return c == 0x0A || c == 0x0B || c == 0x0C || c == 0x0D || c == 0x85 || c == 0x2028 || c == 0x2029;
}

bool isHistoryTitleTrim(char32_t c) {
    return c == '.' || c == ',' || c == ':' || c == ';' || c == 0x2014 || c == 0x2013 || c == '-' || c == ' ';
}

} // namespace

CloudActionHistory& CloudActionHistory::shared() {
    return platform::Platform::current().shared<SharedCloudActionHistory>().history;
}

CloudActionHistory::CloudActionHistory() {
    const auto stored = platform::Defaults::standard().object(key);
    if (!stored) {
        return;
    }
    const auto* data = stored->asData();
    if (!data) {
        // There are no raw bytes to keep for a value of another type, so its JSON dump is held
        // instead, and the list starts empty.
        damagedValue_ = platform::dumpJson(stored->json());
        damage_.unreadable = true;
        return;
    }
    auto decoded = StoredList::decode(data->bytes, decodeHistoryItem);
    items_ = std::move(decoded.items);
    if (items_.size() > maxItems) {
        items_.resize(maxItems);
    }
    damage_ = decoded.damage;
    // Counted after the cut to `maxItems`, so it is the number of items the list holds, not the
    // number that decoded.
    damage_.kept = items_.size();
    if (damage_.any()) {
        damagedValue_ = data->bytes;
    }
}

bool CloudActionHistory::isEnabled() {
    // With nothing stored, the history counts as enabled.
    return platform::Defaults::standard().boolValue(enabledKey).value_or(true);
}

void CloudActionHistory::setEnabled(bool enabled) {
    (void)platform::Defaults::standard().set(enabledKey, enabled);
}

void CloudActionHistory::record(std::string_view title, std::string_view text, platform::Date date) {
    if (!isEnabled()) {
        return;
    }
    const std::string cleanTitle = normalizedTitle(title);
    const std::string cleanText(platform::Text::trimmed(text));
    if (cleanTitle.empty() || cleanText.empty()) {
        return;
    }
    // Recording the same title and text again moves the entry to the front with a new id and date.
    // The same text under another title stays a separate entry.
    std::erase_if(items_,
                  [&](const auto& item) { return item.title == cleanTitle && item.text == cleanText; });
    items_.insert(items_.begin(), {platform::Crypto::uuidString(), cleanTitle, cleanText, date.unix()});
    if (items_.size() > maxItems) {
        items_.resize(maxItems);
    }
    // This has to come before the save below, which replaces the stored value under `key`.
    if (damagedValue_) {
        setAsideDamagedValue();
    }
    platform::Json list = platform::Json::array();
    for (const auto& item : items_) {
        list.push_back({{"id", item.id}, {"title", item.title}, {"text", item.text}, {"date", item.date}});
    }
    (void)platform::Defaults::standard().set(key, platform::Defaults::Data{platform::dumpJson(list)});
    if (onChange) {
        onChange();
    }
}

void CloudActionHistory::setAsideDamagedValue() {
    (void)StoredList::setAside("cloud history", "history", "cloudActionHistory", *damagedValue_, damage_);
    damagedValue_.reset();
}

// For example, "\n— Fix:  the text. \nmore" first loses its leading break and everything from the
// second one, then becomes "— Fix: the text." with single spaces, and ends as "Fix: the text".
std::string CloudActionHistory::normalizedTitle(std::string_view title) {
    const auto points = platform::Text::codePoints(title);
    auto lineStart = std::ranges::find_if_not(points, isHistoryLineBreak);
    auto lineEnd = std::find_if(lineStart, points.end(), isHistoryLineBreak);
    std::u32string line;
    bool gap = false;
    for (auto at = lineStart; at != lineEnd; ++at) {
        if (platform::Text::isWhitespace(*at)) {
            // White space before the first character leaves `gap` false, and a gap at the end is
            // never written out, so only inner runs turn into a space.
            gap = !line.empty();
            continue;
        }
        if (gap) {
            line += U' ';
            gap = false;
        }
        line += *at;
    }
    const auto first = std::ranges::find_if_not(line, isHistoryTitleTrim);
    // The backward search stops at `first`. For a line such as "..." both ends meet, the length is
    // 0 and the title comes out empty.
    const auto last =
        std::find_if_not(line.rbegin(), std::u32string::reverse_iterator(first), isHistoryTitleTrim);
    const std::string trimmed = platform::Text::toUtf8(std::u32string_view(line).substr(
        static_cast<std::size_t>(first - line.begin()), static_cast<std::size_t>(last.base() - first)));
    // The limit counts graphemes, so the cut cannot split a character made of several code points.
    const auto graphemes = platform::Text::graphemes(trimmed);
    std::string kept;
    for (std::size_t i = 0; i < std::min(graphemes.size(), cloudHistoryTitleLimit); ++i) {
        kept += graphemes[i];
    }
    return kept;
}

std::string CloudActionHistory::actionTitle(const platform::Json& answer, const std::string& fallback) {
    const auto found = answer.find("action_title");
    if (found != answer.end() && found->is_string()) {
        // A title of punctuation alone normalises to nothing and falls through to `fallback`,
        // which is returned as it is.
        if (auto title = normalizedTitle(found->get<std::string>()); !title.empty()) {
            return title;
        }
    }
    return fallback;
}

} // namespace marlet
