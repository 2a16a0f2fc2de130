/*
 * Projects a stream of text to the form it has once some of its line breaks are refused: each
 * refused run becomes at most one space, and capitals that followed a refused paragraph break go
 * back to their original. Alongside the text it builds a map from projected characters to stream
 * characters, which lets the other functions turn the length of the written text into a place in
 * the stream. Offsets count graphemes, not bytes. A new refusal is tried on a copy and kept only
 * if the written text is still a prefix of the result.
 */
#include "delivery/NativeLiveTypingFormattingProjection.hpp"

#include "platform/foundation/Text.hpp"

#include <algorithm>
#include <map>
#include <numeric>

namespace marlet {
namespace {

using platform::Text;
using Projection = NativeLiveTypingFormattingProjection;
using Run = Projection::RefusedRun;

char32_t leadingScalar(const std::string& character) {
    const auto points = Text::codePoints(std::string_view(character).substr(0, 4));
    return points.empty() ? 0 : points.front();
}

bool isBreakCharacter(const std::string& character) {
    return Text::isLineBreak(std::string_view(character));
}

bool isSpaceNotBreak(const std::string& character) {
    return Text::beginsWithWhitespace(character) && !isBreakCharacter(character);
}

std::string joinedCharacters(const std::vector<std::string>& characters, std::size_t from, std::size_t to) {
    std::string text;
    for (std::size_t k = from; k < to; ++k) {
        text += characters[k];
    }
    return text;
}

bool runsHold(const std::vector<std::string>& characters, const std::vector<Run>& sorted) {
    std::size_t previousEnd = 0;
    for (const Run& run : sorted) {
        // Runs may touch but not overlap, must not be empty and must lie inside the stream. The
        // stored prefix ties a run to the text it was refused in: if the stream before it has
        // changed, the whole set is rejected.
        if (run.start < previousEnd || run.start >= run.end || run.end > characters.size() ||
            !Text::canonicallyEqual(joinedCharacters(characters, 0, run.start), run.prefix)) {
            return false;
        }
        for (std::size_t k = run.start; k < run.end; ++k) {
            if (!isBreakCharacter(characters[k])) {
                return false;
            }
        }
        previousEnd = run.end;
    }
    return true;
}

// The capitals a refused paragraph break caused, by offset.
std::map<std::size_t, const ParagraphCapital*> capitalsToUndo(const std::vector<std::string>& characters,
                                                              const std::vector<ParagraphCapital>& capitals,
                                                              const std::vector<Run>& sorted) {
    std::map<std::size_t, const ParagraphCapital*> undo;
    for (const ParagraphCapital& capital : capitals) {
        // A capital counts only while the stream still holds the upper-cased original at its
        // offset; otherwise the stream's own text stays.
        if (capital.length < 1 || capital.offset + capital.length > characters.size() ||
            joinedCharacters(characters, capital.offset, capital.offset + capital.length) !=
                Text::uppercased(capital.original)) {
            continue;
        }
        const bool governed = std::ranges::any_of(sorted, [&](const Run& run) {
            // One break is no paragraph, so a run needs at least two. In "a\n\n Hello" the run is
            // 1 to 3 and the capital stands at 4, with just a space between, so it is undone; a
            // word in between would keep it.
            if (run.end - run.start < 2 || capital.offset < run.end) {
                return false;
            }
            for (std::size_t k = run.end; k < capital.offset; ++k) {
                const bool mark =
                    Projection::openingMarks.find(leadingScalar(characters[k])) != std::u32string_view::npos;
                if (!isSpaceNotBreak(characters[k]) && !mark) {
                    return false;
                }
            }
            return true;
        });
        if (governed) {
            // Points into the caller's vector, which must outlive the map.
            undo[capital.offset] = &capital;
        }
    }
    return undo;
}

bool endsWithSpace(const std::string& text) {
    return Text::beginsWithWhitespace(Text::lastGrapheme(text));
}

} // namespace

Projection::Result Projection::project(std::string_view stream, const std::vector<ParagraphCapital>& capitals,
                                       const std::vector<RefusedRun>& refused) {
    const auto characters = Text::graphemes(stream);
    std::vector<Run> sorted = refused;
    // Sorts a copy, since both the check and the walk below need ascending starts.
    std::ranges::stable_sort(sorted, {}, &Run::start);
    if (!runsHold(characters, sorted)) {
        // When the runs do not fit, the stream comes back unchanged with each character mapped to
        // itself, and valid is false so that callers can tell.
        std::vector<std::size_t> identity(characters.size());
        std::iota(identity.begin(), identity.end(), 0);
        return {std::string(stream), std::move(identity), false};
    }
    const auto undo = sorted.empty() ? std::map<std::size_t, const ParagraphCapital*>{}
                                     : capitalsToUndo(characters, capitals, sorted);
    Result result{{}, {}, true};
    std::size_t next = 0;
    // "one\n\nTwo" with run 3 to 5 and a capital at 5 whose original is "t" becomes "one two" with
    // the map 0, 1, 2, 3, 5, 6, 7: the space stands for the run's start, and stream character 4
    // has no entry.
    for (std::size_t p = 0; p < characters.size();) {
        if (next < sorted.size() && p == sorted[next].start) {
            // No space is added at the very start or after an existing one, so a refused run there
            // leaves no trace in the text or the map.
            if (!result.text.empty() && !endsWithSpace(result.text)) {
                result.text += ' ';
                result.map.push_back(p);
            }
            p = sorted[next].end;
            // Spaces after the run are swallowed, or they would double the joining space. This
            // cannot pass the start of the next run, because a run holds only breaks.
            while (p < characters.size() && isSpaceNotBreak(characters[p])) {
                ++p;
            }
            ++next;
        } else if (auto capital = undo.find(p); capital != undo.end()) {
            result.text += capital->second->original;
            result.map.push_back(p);
            p += capital->second->length;
        } else {
            result.text += characters[p];
            result.map.push_back(p);
            ++p;
        }
    }
    return result;
}

std::string Projection::projectedText(std::string_view stream, const std::vector<ParagraphCapital>& capitals,
                                      const std::vector<RefusedRun>& refused) {
    return project(stream, capitals, refused).text;
}

std::optional<std::size_t> Projection::streamOffset(std::string_view written, std::string_view stream,
                                                    const std::vector<ParagraphCapital>& capitals,
                                                    const std::vector<RefusedRun>& refused) {
    const Result result = project(stream, capitals, refused);
    // The comparison is byte for byte, and an invalid projection gives no offset even if its text
    // would match.
    if (!result.valid || !result.text.starts_with(written)) {
        return std::nullopt;
    }
    const std::size_t count = Text::graphemeCount(written);
    // In the example of project(), the written "one " has four characters and continues at stream
    // character 5. When all is written, the offset is the end of the stream.
    return count < result.map.size() ? result.map[count] : Text::graphemeCount(stream);
}

std::optional<std::string> Projection::refuseLineBreaks(std::string_view stream, std::string_view written,
                                                        const std::vector<ParagraphCapital>& capitals,
                                                        std::vector<RefusedRun>& refused) {
    const Result current = project(stream, capitals, refused);
    const std::size_t count = Text::graphemeCount(written);
    // There must be a next character to type, otherwise there is no break to refuse.
    if (!current.valid || !current.text.starts_with(written) || count >= current.map.size()) {
        return std::nullopt;
    }
    const auto characters = Text::graphemes(stream);
    const std::size_t d = current.map[count];
    // The next character must itself be a break. One inside a refused run is already projected as
    // a space, so refusing it again would change nothing.
    if (!isBreakCharacter(characters[d]) ||
        std::ranges::any_of(refused, [d](const Run& run) { return run.start <= d && d < run.end; })) {
        return std::nullopt;
    }
    // Takes the whole row of breaks at once, so that a paragraph break counts as one run of two.
    // For "one\n\nTwo" with "one" written, d is 3, e is 5 and the prefix is "one".
    std::size_t e = d;
    while (e < characters.size() && isBreakCharacter(characters[e])) {
        ++e;
    }
    std::vector<Run> extended = refused;
    extended.push_back(Run{d, e, joinedCharacters(characters, 0, d)});
    Result next = project(stream, capitals, extended);
    // What is already in the field cannot be rewritten here, so the refusal holds only if the new
    // projection still begins with it. On failure the caller's list is left as it was.
    if (!next.valid || !next.text.starts_with(written)) {
        return std::nullopt;
    }
    refused = std::move(extended);
    return std::move(next.text);
}

} // namespace marlet
