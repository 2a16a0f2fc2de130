// The join of neighbouring windows: both must hear the same words around their seam, at the same
// times, and the texts are joined at the last of those words that starts before the seam.
#include "dictation/ParakeetLongAudio.hpp"
#include "platform/foundation/Text.hpp"

#include <cmath>

namespace marlet::ParakeetLongAudio {

namespace {

// How far from the seam a word counts as a seam word, and how far apart two hearings of a word may be.
constexpr double seamReach = 3;
constexpr double seamTolerance = 0.75;

// Where the text before a seam ends and the text after it starts.
struct Join {
    std::size_t end = 0;  // in the earlier window's text
    std::size_t next = 0; // in the later window's text
};

std::vector<const Word*> seamWords(const std::vector<Word>& words, double offset, double seam) {
    std::vector<const Word*> out;
    for (const auto& word : words) {
        if (!matchKey(word.text).empty() && std::abs(word.start + offset - seam) <= seamReach) {
            out.push_back(&word);
        }
    }
    return out;
}

// Pairs the seam words of both sides, a word of one side with one or more words of the other that
// spell the same; none when they cannot all be paired or their times differ.
std::optional<Join> pairedJoin(const std::vector<const Word*>& before, const std::vector<const Word*>& after,
                               double a, double b, double seam) {
    struct Pair {
        const Word* p;
        const Word* c;
        double time;
    };
    std::vector<Pair> pairs;
    std::size_t i = 0;
    std::size_t j = 0;
    while (j < before.size() && i < after.size()) {
        const Word* p = before[j++];
        const Word* c = after[i++];
        const Word* fp = p;
        const Word* fc = c;
        std::string kp = matchKey(p->text);
        std::string kc = matchKey(c->text);
        while (kp != kc) {
            if (kp.starts_with(kc) && i < after.size()) {
                c = after[i++];
                kc += matchKey(c->text);
            } else if (kc.starts_with(kp) && j < before.size()) {
                p = before[j++];
                kp += matchKey(p->text);
            } else {
                return std::nullopt;
            }
        }
        if (std::abs((a + fp->start) - (b + fc->start)) > seamTolerance ||
            std::abs((a + p->end) - (b + c->end)) > seamTolerance) {
            return std::nullopt;
        }
        pairs.push_back({p, c, a + fp->start});
    }
    if (j < before.size() || i < after.size() || pairs.empty()) {
        return std::nullopt;
    }
    const Pair* cut = &pairs.front();
    for (const auto& pair : pairs) {
        if (pair.time <= seam) {
            cut = &pair;
        }
    }
    return Join{cut->p->upper, cut->c->upper};
}

// Where the first word at or after the seam begins, or the text's end.
std::optional<std::size_t> quietJoin(const Recognition& recognition, double offset, double seam) {
    std::optional<std::size_t> first;
    for (const auto& word : *recognition.words) {
        if (offset + word.start < seam && seam < offset + word.end) {
            return std::nullopt;
        }
        if (!first && offset + word.start >= seam) {
            first = word.lower;
        }
    }
    return first.value_or(recognition.text.size());
}

std::optional<Join> seamJoin(const Recognition& before, const Recognition& after, double a, double b,
                             double m) {
    if (!before.words || !after.words) {
        return std::nullopt;
    }
    const auto p = seamWords(*before.words, a, m);
    const auto c = seamWords(*after.words, b, m);
    if (p.empty() != c.empty()) {
        return std::nullopt;
    }
    if (!p.empty()) {
        return pairedJoin(p, c, a, b, m);
    }
    const auto end = quietJoin(before, a, m);
    const auto next = quietJoin(after, b, m);
    if (!end || !next) {
        return std::nullopt;
    }
    return Join{*end, *next};
}

} // namespace

std::optional<std::string> merge(const std::vector<Recognition>& recognitions,
                                 const std::vector<Window>& windows, int sampleRate) {
    const std::size_t n = recognitions.size();
    if (n <= 1 || windows.size() != n || sampleRate <= 0) {
        return std::nullopt;
    }
    const auto seconds = [sampleRate](std::int64_t sample) {
        return static_cast<double>(sample) / sampleRate;
    };
    std::vector<std::string> pieces;
    std::size_t h = 0;
    for (std::size_t k = 1; k < n; ++k) {
        const auto join = seamJoin(recognitions[k - 1], recognitions[k], seconds(windows[k - 1].audio.lower),
                                   seconds(windows[k].audio.lower), seconds(windows[k].core.lower));
        if (!join || join->end < h) {
            return std::nullopt;
        }
        pieces.push_back(recognitions[k - 1].text.substr(h, join->end - h));
        h = join->next;
    }
    const std::string& last = recognitions.back().text;
    if (h > last.size()) {
        return std::nullopt;
    }
    pieces.push_back(last.substr(h));
    std::vector<std::string> kept;
    for (const auto& piece : pieces) {
        if (const auto trimmed = platform::Text::trimmed(std::string_view(piece)); !trimmed.empty()) {
            kept.emplace_back(trimmed);
        }
    }
    return platform::Text::joined(kept, " ");
}

} // namespace marlet::ParakeetLongAudio
