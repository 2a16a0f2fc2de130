#include "wordforms/Channel.hpp"

#include "wordforms/TextLines.hpp"

#include <algorithm>
#include <charconv>
#include <limits>
#include <optional>
#include <string>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace marlet::fst::channel {
namespace {

constexpr float infinity = std::numeric_limits<float>::infinity();

// The line split at runs of white space; nothing when it is not UTF-8.
std::optional<std::vector<std::string_view>> fields(std::string_view line) {
    std::vector<std::string_view> found;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(line.data());
    auto length = static_cast<std::int32_t>(line.size());
    std::int32_t start = -1;
    for (std::int32_t i = 0; i < length;) {
        std::int32_t at = i;
        UChar32 scalar;
        U8_NEXT(bytes, i, length, scalar);
        if (scalar < 0) {
            return std::nullopt;
        }
        bool space = u_isUWhiteSpace(scalar);
        if (space && start >= 0) {
            found.push_back(line.substr(start, at - start));
            start = -1;
        } else if (!space && start < 0) {
            start = at;
        }
    }
    if (start >= 0) {
        found.push_back(line.substr(start));
    }
    return found;
}

std::optional<float> number(std::string_view field) {
    float value = 0;
    auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    if (error != std::errc() || end != field.data() + field.size()) {
        return std::nullopt;
    }
    return value;
}

// The index of the field's first character in the alphabet.
std::optional<std::size_t> letterIndex(std::string_view field, const enc::Alphabet& alphabet) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(field.data());
    std::int32_t i = 0;
    UChar32 letter;
    U8_NEXT(bytes, i, static_cast<std::int32_t>(field.size()), letter);
    auto code = letter < 0 ? std::nullopt : alphabet.code(static_cast<char32_t>(letter));
    if (!code) {
        return std::nullopt;
    }
    return *code - enc::Alphabet::firstCode;
}

void apply(Channel& channel, const std::vector<std::string_view>& line, const enc::Alphabet& alphabet) {
    if (line.size() < 3) {
        return;
    }
    auto cost = number(line.back());
    auto letter = letterIndex(line[1], alphabet);
    if (!cost || !letter) {
        return;
    }
    std::string_view rule = line[0];
    if (rule == "eq") {
        channel.eq[*letter] = *cost;
    } else if (rule == "del") {
        channel.del[*letter] = *cost;
    } else if (rule == "ins") {
        channel.ins[*letter] = *cost;
    } else if (rule == "sub" && line.size() >= 4) {
        if (auto typed = letterIndex(line[2], alphabet)) {
            channel.sub[*letter * channel.n + *typed] = *cost;
        }
    }
}

} // namespace

Channel Channel::prior(std::size_t n) {
    return Channel{std::vector<float>(n * n, 3.0f), std::vector<float>(n, 3.6f), std::vector<float>(n, 3.6f),
                   std::vector<float>(n, 0.01f), n};
}

Channel Channel::parse(std::string_view text, const enc::Alphabet& alphabet) {
    Channel channel = prior(alphabet.size());
    for (std::string_view line : textLines(text)) {
        if (auto split = fields(line)) {
            apply(channel, *split, alphabet);
        }
    }
    return channel;
}

float Channel::cost(std::string_view meant, std::string_view typed) const {
    auto index = [this](char code) -> std::optional<std::size_t> {
        auto i = static_cast<std::size_t>(static_cast<unsigned char>(code));
        if (i < enc::Alphabet::firstCode || i - enc::Alphabet::firstCode >= n) {
            return std::nullopt;
        }
        return i - enc::Alphabet::firstCode;
    };
    std::vector<std::size_t> a;
    std::vector<std::size_t> b;
    for (auto [text, out] : {std::pair{meant, &a}, std::pair{typed, &b}}) {
        for (char code : text) {
            auto i = index(code);
            if (!i) {
                return infinity;
            }
            out->push_back(*i);
        }
    }
    std::vector<float> previous(b.size() + 1, 0.0f);
    std::vector<float> current(b.size() + 1, 0.0f);
    for (std::size_t j = 1; j <= b.size(); ++j) {
        previous[j] = previous[j - 1] + ins[b[j - 1]];
    }
    for (std::size_t i = 1; i <= a.size(); ++i) {
        current[0] = previous[0] + del[a[i - 1]];
        for (std::size_t j = 1; j <= b.size(); ++j) {
            float step = a[i - 1] == b[j - 1] ? eq[a[i - 1]] : sub[a[i - 1] * n + b[j - 1]];
            current[j] = std::min(
                {previous[j] + del[a[i - 1]], current[j - 1] + ins[b[j - 1]], previous[j - 1] + step});
        }
        std::swap(previous, current);
    }
    return previous[b.size()];
}

} // namespace marlet::fst::channel
