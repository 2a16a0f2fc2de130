/*
 * Compares two texts word by word by position, without looking for inserted or removed words. Each
 * differing pair is classed by the mildest change that explains it, and texts that cannot be
 * paired become one edit of the whole. Punctuation is not compared itself: it is what remains when
 * the texts differ but all their words match.
 */
#include "polish/PolishDiff.hpp"

#include "common/Localization.hpp"
#include "platform/foundation/Text.hpp"
#include "polish/PunctuationMerge.hpp"

#include <algorithm>

namespace marlet::PolishDiff {
namespace {

using platform::Text;

// The search is for the composed letter, so the text must be in NFC first, as pairKind makes it.
std::string withoutYo(std::string text) {
    for (const auto& [yo, ye] : {std::pair{"ё", "е"}, std::pair{"Ё", "Е"}}) {
        for (std::size_t at = text.find(yo); at != std::string::npos; at = text.find(yo, at)) {
            text.replace(at, std::string_view(yo).size(), ye);
        }
    }
    return text;
}

// The order of the tests decides mixed cases: "Мир" and "мир" differ in case only, "все" and "Всё"
// count as ё although the case changed too, and "кот" and "код" are different words.
Kind pairKind(const std::string& before, const std::string& after) {
    const std::string b = Text::nfc(before);
    const std::string a = Text::nfc(after);
    const std::string lowerB = Text::lowercased(b);
    const std::string lowerA = Text::lowercased(a);
    if (lowerB == lowerA) {
        return Kind::caseOnly;
    }
    return Text::lowercased(withoutYo(b)) == Text::lowercased(withoutYo(a)) ? Kind::yo : Kind::word;
}

} // namespace

std::vector<std::string> words(std::string_view text) {
    std::vector<std::string> cut;
    for (auto& token : PunctuationMerge::words(text)) {
        cut.push_back(std::move(token.word));
    }
    return cut;
}

std::vector<Edit> edits(std::string_view before, std::string_view after) {
    if (Text::canonicallyEqual(before, after)) {
        return {};
    }
    const std::vector<std::string> b = words(before);
    const std::vector<std::string> a = words(after);
    // "не смотря на" has three words and "несмотря на" two, so pairing by index would compare the
    // wrong words. A text without words cannot be paired either.
    if (b.size() != a.size() || b.empty()) {
        return {Edit{std::string(before), std::string(after), Kind::word}};
    }
    std::vector<Edit> found;
    for (std::size_t i = 0; i < b.size(); ++i) {
        if (!Text::canonicallyEqual(b[i], a[i])) {
            found.push_back({b[i], a[i], pairKind(b[i], a[i])});
        }
    }
    if (found.empty()) {
        return {Edit{std::string(before), std::string(after), Kind::punctuation}};
    }
    return found;
}

std::string summary(const std::vector<Edit>& edits) {
    // Word edits are not counted, so a list of nothing else gives an empty string. Punctuation
    // carries no number because edits reports it at most once per polish.
    auto count = [&](Kind kind) { return std::ranges::count(edits, kind, &Edit::kind); };
    std::vector<std::string> parts;
    if (count(Kind::punctuation) > 0) {
        parts.push_back(Localization::string("polish.card.punct", "знаки препинания"));
    }
    if (const auto n = count(Kind::caseOnly); n > 0) {
        parts.push_back(Localization::format("polish.card.case", "регистр: %d", {static_cast<std::int64_t>(n)}));
    }
    if (const auto n = count(Kind::yo); n > 0) {
        parts.push_back(Localization::format("polish.card.yo", "ё: %d", {static_cast<std::int64_t>(n)}));
    }
    return Text::joined(parts, " · ");
}

} // namespace marlet::PolishDiff
