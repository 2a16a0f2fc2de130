/*
 * Makes further readings of a line with its escapes decoded, and keeps for each decoded unit the
 * range of the original line it came from. SecretTextView::all starts with the line as it is and
 * runs three decoders, for backslashes, percent escapes and character references, over each view
 * it has, the new ones included, up to maxViews. Each decoder walks its text once and writes
 * through a ViewBuilder, which maps origins back through the view read from, so a text escaped
 * twice still points into the line. A decoder that changed nothing gives no view.
 */
#include "diagnostics/SecretTextViews.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <iterator>
#include <ranges>

namespace marlet {
namespace {

using platform::Text;
using platform::Utf16Range;

// The number all of `digits` writes in `base`, when they write one.
std::optional<std::uint32_t> numberIn(std::u16string_view digits, int base) {
    std::string ascii;
    for (char16_t unit : digits) {
        // Checked before the cast to char, which would otherwise cut U+0130 down to 0x30, the
        // digit "0".
        if (std::u16string_view(u"0123456789abcdefABCDEF").find(unit) == std::u16string_view::npos) {
            return std::nullopt;
        }
        ascii += static_cast<char>(unit);
    }
    std::uint32_t value{};
    const char* end = ascii.data() + ascii.size();
    const auto [stop, error] = std::from_chars(ascii.data(), end, value, base);
    // The whole text has to be a number: "1f" in base 10 stops at "f" and gives none, as do no
    // digits at all and a value beyond 32 bits.
    return error == std::errc() && stop == end ? std::optional(value) : std::nullopt;
}

// What a backslash before `letter` stands for, when it escapes anything.
std::optional<char16_t> escapedUnit(char16_t letter) {
    switch (letter) {
    case u'n':
        return u'\n';
    case u'r':
        return u'\r';
    case u't':
        return u'\t';
    case u'\\':
    case u'"':
    case u'\'':
    case u'`':
    case u'/':
    case u']':
        return letter;
    default:
        // The caller then keeps the backslash as an ordinary unit, so "\d" stays as it is.
        return std::nullopt;
    }
}

// Builds a view from another one, piece by piece.
class ViewBuilder {
public:
    // Only a reference is kept, so the view read from has to outlive the builder.
    explicit ViewBuilder(const SecretTextView& from) : from_(from) {}

    // Units `from` to `to` of the view read from stand for `text`.
    void add(std::u16string_view text, std::size_t from, std::size_t to) {
        // All units of the piece share the whole range they stand for, since part of an escape has
        // no meaning alone. The range must not be empty, as inLine reads its last unit.
        const Utf16Range origin = from_.inLine({from, to - from});
        for (char16_t unit : text) {
            view_.text += unit;
            view_.origin.push_back(origin);
        }
        // Compares the content, so pieces that are kept never count as a change.
        changed_ = changed_ || text != std::u16string_view(from_.text).substr(from, to - from);
    }
    void add(char32_t codePoint, std::size_t from, std::size_t to) {
        add(Text::toUtf16(Text::fromCodePoint(codePoint)), from, to);
    }
    void keep(std::size_t from, std::size_t to) {
        add(std::u16string_view(from_.text).substr(from, to - from), from, to);
    }

    std::optional<SecretTextView> result() {
        // Moves the view out, so it is to be called once, at the end.
        return changed_ ? std::optional(std::move(view_)) : std::nullopt;
    }

private:
    const SecretTextView& from_;
    SecretTextView view_;
    bool changed_ = false;
};

// The escape "\u{1F600}" as the app's log writes it, or "\u00e9" as JSON does, at the start of `text`:
// what it stands for and its length.
std::optional<std::pair<std::u16string, std::size_t>> unicodeEscape(std::u16string_view text) {
    if (text.starts_with(u"\\u{")) {
        const std::size_t close = text.find(u'}');
        const auto point =
            close == std::u16string_view::npos ? std::nullopt : numberIn(text.substr(3, close - 3), 16);
        if (!point) {
            return std::nullopt;
        }
        return std::pair(Text::toUtf16(Text::fromCodePoint(*point)), close + 1);
    }
    // The start is capped because substr throws when it lies beyond the end, and `text` may be a
    // single unit.
    const std::u16string_view digits = text.substr(std::min<std::size_t>(2, text.size()), 4);
    const auto unit = text.starts_with(u"\\u") && digits.size() == 4 ? numberIn(digits, 16) : std::nullopt;
    if (!unit) {
        return std::nullopt;
    }
    // A unit of its own, so that the two halves of a surrogate pair make one character again.
    return std::pair(std::u16string(1, static_cast<char16_t>(*unit)), std::size_t{6});
}

// The byte a percent escape at the start of `text` stands for.
std::optional<std::uint32_t> escapedByte(std::u16string_view text) {
    const std::u16string_view digits = text.substr(std::min<std::size_t>(1, text.size()), 2);
    return text.starts_with(u'%') && digits.size() == 2 ? numberIn(digits, 16) : std::nullopt;
}

} // namespace

SecretTextView SecretTextView::of(std::u16string_view line) {
    SecretTextView view{std::u16string(line), {}};
    // Each unit of the line itself stands for just itself, which is where every later mapping
    // ends.
    std::ranges::transform(std::views::iota(std::size_t{0}, line.size()), std::back_inserter(view.origin),
                           [](std::size_t at) {
                               return Utf16Range{at, 1};
                           });
    return view;
}

std::vector<SecretTextView> SecretTextView::all(std::u16string_view line) {
    std::vector<SecretTextView> views{of(line)};
    // Goes by index, since push_back may move the views. "%2522" gives "%22", and that one, read
    // in its turn, gives a quotation mark whose origin is all five units.
    for (std::size_t at = 0; at < views.size(); ++at) {
        for (auto reading : {&SecretTextView::backslashesTakenBack, &SecretTextView::percentEscapesTakenBack,
                             &SecretTextView::characterReferencesTakenBack}) {
            // Tested before each decoding, so the views found first are the ones kept.
            if (views.size() == maxViews) {
                return views;
            }
            if (auto view = (views[at].*reading)()) {
                views.push_back(std::move(*view));
            }
        }
    }
    return views;
}

Utf16Range SecretTextView::inLine(Utf16Range range) const {
    // From the start of the first unit's origin to the end of the last one's. The range has to
    // hold at least one unit.
    const std::size_t from = origin[range.location].location;
    return {from, origin[range.end() - 1].end() - from};
}

std::optional<SecretTextView> SecretTextView::backslashesTakenBack() const {
    if (text.find(u'\\') == std::u16string::npos) {
        return std::nullopt;
    }
    ViewBuilder view(*this);
    const std::u16string_view t = text;
    for (std::size_t at = 0; at < t.size();) {
        const std::u16string_view rest = t.substr(at);
        if (const auto escape = unicodeEscape(rest)) {
            view.add(escape->first, at, at + escape->second);
            at += escape->second;
            continue;
        }
        const auto unit = rest.starts_with(u'\\') && rest.size() > 1 ? escapedUnit(rest[1]) : std::nullopt;
        const std::size_t length = unit ? 2 : 1;
        if (unit) {
            view.add(std::u16string_view(&*unit, 1), at, at + length);
        } else {
            view.keep(at, at + length);
        }
        at += length;
    }
    return view.result();
}

std::optional<SecretTextView> SecretTextView::percentEscapesTakenBack() const {
    const std::u16string_view t = text;
    bool escaped = false;
    // At least one real percent escape is needed before anything is decoded. Without this, the "+"
    // in "a+b" would be read as a blank in texts that are not percent-encoded.
    for (std::size_t at = t.find(u'%'); at != std::u16string_view::npos && !escaped;
         at = t.find(u'%', at + 1)) {
        escaped = escapedByte(t.substr(at)).has_value();
    }
    if (!escaped) {
        return std::nullopt;
    }
    ViewBuilder view(*this);
    for (std::size_t at = 0; at < t.size();) {
        // A run of escaped bytes is read as UTF-8; in a run that is none, its ASCII bytes alone.
        std::string bytes;
        // An escape is three units long, so the next one is looked for three units further per
        // byte collected.
        for (auto byte = escapedByte(t.substr(at)); byte;
             byte = escapedByte(t.substr(at + 3 * bytes.size()))) {
            bytes += static_cast<char>(*byte);
        }
        if (bytes.empty()) {
            if (t[at] == u'+') {
                view.add(u" ", at, at + 1);
            } else {
                view.keep(at, at + 1);
            }
            ++at;
            continue;
        }
        std::size_t from = at;
        if (Text::isValidUtf8(bytes)) {
            for (char32_t point : Text::codePoints(bytes)) {
                // A character of n bytes in UTF-8 was written in 3n units: "%C3%A9" is one
                // character whose origin is all six.
                const std::size_t to = from + 3 * Text::fromCodePoint(point).size();
                view.add(point, from, to);
                from = to;
            }
        } else {
            for (char byte : bytes) {
                // The cast matters where char is signed, as bytes from 0x80 up would be negative
                // there and pass the test. "%FF%41" becomes "%FFA".
                if (static_cast<unsigned char>(byte) < 0x80) {
                    view.add(static_cast<char32_t>(byte), from, from + 3);
                } else {
                    view.keep(from, from + 3);
                }
                from += 3;
            }
        }
        at = from;
    }
    return view.result();
}

std::optional<SecretTextView> SecretTextView::characterReferencesTakenBack() const {
    if (text.find(u'&') == std::u16string::npos) {
        return std::nullopt;
    }
    constexpr std::array<std::pair<std::u16string_view, char16_t>, 5> named = {
        {{u"quot", u'"'}, {u"apos", u'\''}, {u"amp", u'&'}, {u"lt", u'<'}, {u"gt", u'>'}}};
    ViewBuilder view(*this);
    const std::u16string_view t = text;
    for (std::size_t at = 0; at < t.size();) {
        // Without a ";" ahead the name is empty, which fits no reference, and the "&" is kept.
        const std::size_t end = t[at] == u'&' ? t.find(u';', at) : std::u16string_view::npos;
        const std::u16string_view name =
            end == std::u16string_view::npos ? u"" : t.substr(at + 1, end - at - 1);
        std::optional<std::uint32_t> point;
        // "&#x41;" and "&#65;" both give 65. Digits that do not fit the base leave the reference
        // as it stands.
        if (name.starts_with(u"#x") || name.starts_with(u"#X")) {
            point = numberIn(name.substr(2), 16);
        } else if (name.starts_with(u'#')) {
            point = numberIn(name.substr(1), 10);
        }
        for (const auto& [word, meaning] : named) {
            if (name == word) {
                point = meaning;
            }
        }
        if (!point) {
            // Only the "&" is passed, not the text up to the ";", so in "&x&lt;" the second
            // reference is still read.
            view.keep(at, at + 1);
            ++at;
            continue;
        }
        view.add(*point, at, end + 1);
        // Goes on behind the ";", so the "&" just made is not read again: "&amp;lt;" becomes
        // "&lt;" here, and "<" only in a view made from this one.
        at = end + 1;
    }
    return view.result();
}

} // namespace marlet
