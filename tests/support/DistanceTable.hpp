#pragma once

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace marlet::testing {

// The whole edit-distance table over characters, one row at a time: the answer that the fast
// distances must give, and the baseline of their benchmarks. With `anywhere`, a match may begin in
// any column of `b` and the answer is the least cell of the bottom row.
inline std::int64_t tableDistance(const std::vector<std::string>& a, const std::vector<std::string>& b,
                                  bool anywhere = false) {
    std::vector<std::int64_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) {
        row[j] = anywhere ? 0 : static_cast<std::int64_t>(j);
    }
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::int64_t diagonal = row[0];
        row[0] = static_cast<std::int64_t>(i);
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::int64_t above = row[j];
            row[j] = std::min({above + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return anywhere ? *std::ranges::min_element(row) : row.back();
}

// The text after `edits` random deletions, insertions and substitutions from the alphabet.
inline std::vector<std::string> withRandomEdits(std::vector<std::string> text, int edits,
                                                std::mt19937& random,
                                                const std::vector<std::string>& alphabet) {
    for (; edits > 0 && !text.empty(); --edits) {
        const std::size_t at = random() % text.size();
        switch (random() % 3) {
        case 0:
            text.erase(text.begin() + static_cast<std::ptrdiff_t>(at));
            break;
        case 1:
            text.insert(text.begin() + static_cast<std::ptrdiff_t>(at), alphabet[random() % alphabet.size()]);
            break;
        default:
            text[at] = alphabet[random() % alphabet.size()];
        }
    }
    return text;
}

} // namespace marlet::testing
