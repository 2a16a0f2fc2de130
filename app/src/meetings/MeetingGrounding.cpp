/*
 * Picks likely names out of generated notes and reports those the reference text does not contain.
 * ungrounded walks the notes line by line, takes the capitalised words of each line from
 * candidates and asks isGrounded about each distinct one. The reference is the transcript plus the
 * extra text, lowercased once up front; isGrounded depends on that, because it lowercases only the
 * candidate. Nothing is kept between calls.
 */
#include "meetings/MeetingGrounding.hpp"

#include "platform/foundation/Text.hpp"

#include <algorithm>
#include <map>
#include <set>

namespace marlet::MeetingGrounding {

using platform::Text;

namespace {

bool isLatinLetter(char32_t c) {
    return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
}

std::u32string withoutDots(std::u32string token) {
    std::size_t first = token.find_first_not_of(U'.');
    if (first == std::u32string::npos) {
        return {};
    }
    std::size_t last = token.find_last_not_of(U'.');
    return token.substr(first, last - first + 1);
}

} // namespace

std::vector<std::string> candidates(std::string_view line) {
    std::vector<std::string> found;
    // Only words that do not begin with A-Z depend on this flag: their capital may merely open a
    // sentence, so they are skipped there, while a Latin capital counts anywhere.
    bool sentenceStart = true;
    std::u32string token;
    auto judge = [&] {
        std::u32string word = withoutDots(token);
        token.clear();
        if (word.size() < 3) {
            return;
        }
        char32_t first = word.front();
        bool candidate =
            isLatinLetter(first) ? Text::isUppercase(first) : Text::isUppercase(first) && !sentenceStart;
        if (candidate) {
            found.push_back(Text::toUtf8(word));
        }
    };
    for (char32_t c : Text::codePoints(line)) {
        if (Text::isLetter(c) || Text::isDecimalDigit(c) || Text::isNumber(c)) {
            token += c;
            continue;
        }
        // A dot after a single Latin letter stays in the token, so "U.S." is gathered as "U.S" and
        // meets the three-character minimum, while the initial in "J. Smith" becomes "J.", shrinks
        // to "J" and is dropped.
        if (c == U'.' && token.size() == 1 && isLatinLetter(token[0])) {
            token += c;
            continue;
        }
        if (!token.empty()) {
            judge();
            sentenceStart = false;
        }
        if (c == U'.' || c == U'!' || c == U'?' || c == U':') {
            sentenceStart = true;
        }
    }
    if (!token.empty()) {
        judge();
    }
    return found;
}

bool isGrounded(std::string_view candidate, std::string_view lowercasedReference) {
    auto points = Text::codePoints(Text::lowercased(candidate));
    std::u32string word = withoutDots(std::u32string(points.begin(), points.end()));
    if (word.empty()) {
        return true;
    }
    // Any stem of at least four characters found means its first four are found too, so those alone
    // are looked for.
    if (!(word.front() >= U'a' && word.front() <= U'z')) {
        // Word endings change with grammatical case: "Москвой" is cut to "моск", which a reference
        // holding "москва" contains. Words of up to four characters are looked for whole.
        word.resize(std::min<std::size_t>(word.size(), 4));
    }
    return lowercasedReference.find(Text::toUtf8(word)) != std::string_view::npos;
}

std::vector<std::string> ungrounded(std::string_view generated, std::string_view transcript,
                                    std::string_view extra) {
    // The newline keeps the transcript's last word and the extra text's first from running
    // together into a false match.
    std::string reference = Text::lowercased(std::string(transcript) + "\n" + std::string(extra));
    std::vector<std::string> result;
    std::set<std::string> reported;
    // Notes name the same people again and again; each is looked for in the reference once.
    std::map<std::string, bool> grounded;
    std::size_t start = 0;
    while (start <= generated.size()) {
        auto end = generated.find('\n', start);
        std::string_view line =
            generated.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        // Heading lines are skipped, so their capitalised words are not reported.
        if (!line.starts_with("#")) {
            for (auto& candidate : candidates(line)) {
                std::string lower = Text::lowercased(candidate);
                auto known = grounded.find(lower);
                if (known == grounded.end()) {
                    known = grounded.emplace(lower, isGrounded(candidate, reference)).first;
                }
                if (!known->second && reported.insert(std::move(lower)).second) {
                    result.push_back(std::move(candidate));
                }
            }
        }
        if (end == std::string_view::npos) {
            break;
        }
        start = end + 1;
    }
    return result;
}

} // namespace marlet::MeetingGrounding
