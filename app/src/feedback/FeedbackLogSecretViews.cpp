/*
 * Undoes backslash, percent and character-reference escapes in a line so that text written under
 * them can be read, keeping for each decoded unit the stretch of the line it came from. `all`
 * starts from the plain line and offers each view it holds to the three decoders, whose results
 * join the same list and are decoded in turn. A decoder copies or replaces units through a
 * `ViewBuilder`, which maps positions through the parent view, so origins refer to the first line
 * however deep the nesting. `inLine` turns a range found in a view back into one of that line.
 */
#include "feedback/FeedbackLogSecretViews.hpp"

#include <array>

namespace marlet {
namespace {

using platform::Text;
using platform::Utf16Range;
using View = FeedbackLogSecretView;

std::optional<unsigned> hexValue(char16_t unit) {
    if (unit >= u'0' && unit <= u'9') {
        return unit - u'0';
    }
    if (unit >= u'a' && unit <= u'f') {
        return unit - u'a' + 10;
    }
    if (unit >= u'A' && unit <= u'F') {
        return unit - u'A' + 10;
    }
    return std::nullopt;
}

// The number written in `digits` in base 16 or 10, when every unit is a digit of it and it names a
// code point.
std::optional<char32_t> codePointIn(std::u16string_view digits, unsigned base) {
    // Six digits at most keep `value` below 2^24, so the multiplication cannot overflow and the
    // range check can wait until the end.
    if (digits.empty() || digits.size() > 6) {
        return std::nullopt;
    }
    char32_t value = 0;
    for (char16_t unit : digits) {
        const auto digit = hexValue(unit);
        if (!digit || *digit >= base) {
            return std::nullopt;
        }
        value = value * base + *digit;
    }
    return value <= 0x10FFFF ? std::optional(value) : std::nullopt;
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
        return std::nullopt;
    }
}

// Builds a view from another one, piece by piece.
class ViewBuilder {
public:
    explicit ViewBuilder(const View& from) : from_(from) {}

    // Units `from` to `to` of the view read from stand for `text`.
    void add(std::u16string_view text, std::size_t from, std::size_t to) {
        const Utf16Range origin = from_.inLine({from, to - from});
        for (char16_t unit : text) {
            view_.text += unit;
            view_.origin.push_back(origin);
        }
        // Kept units compare equal to their source, so a pass that decodes nothing yields no view
        // and does not repeat its parent in `all`.
        changed_ = changed_ || text != std::u16string_view(from_.text).substr(from, to - from);
    }
    void add(char32_t codePoint, std::size_t from, std::size_t to) {
        add(Text::toUtf16(Text::fromCodePoint(codePoint)), from, to);
    }
    void keep(std::size_t at) { add(std::u16string_view(from_.text).substr(at, 1), at, at + 1); }

    std::optional<View> result() { return changed_ ? std::optional(std::move(view_)) : std::nullopt; }

private:
    const View& from_;
    View view_;
    bool changed_ = false;
};

} // namespace

View View::of(std::u16string_view line) {
    View view{std::u16string(line), {}};
    view.origin.reserve(line.size());
    for (std::size_t at = 0; at < line.size(); ++at) {
        view.origin.push_back({at, 1});
    }
    return view;
}

std::vector<View> View::all(std::u16string_view line) {
    std::vector<View> views{of(line)};
    // The growing list is also the queue, hence the index, which stays good when `push_back`
    // reallocates. `%2522` gives `%22` and, on a later turn, a quote whose origin is all five
    // units.
    for (std::size_t at = 0; at < views.size(); ++at) {
        for (auto reading : {&View::backslashesTakenBack, &View::percentEscapesTakenBack,
                             &View::characterReferencesTakenBack}) {
            // The cap bounds the work for a line escaped many times over; views come in order of
            // depth, so the deepest are the ones left out.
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

// The range must not be empty, as its last unit is read at `end() - 1`. Origins follow the line's
// order, so the first unit's start and the last unit's end span everything between.
Utf16Range View::inLine(Utf16Range range) const {
    const std::size_t from = origin[range.location].location;
    return {from, origin[range.end() - 1].end() - from};
}

std::optional<View> View::backslashesTakenBack() const {
    if (text.find(u'\\') == std::u16string::npos) {
        return std::nullopt;
    }
    ViewBuilder view(*this);
    const std::u16string_view t = text;
    for (std::size_t at = 0; at < t.size();) {
        const char16_t next = at + 1 < t.size() ? t[at + 1] : u'\0';
        if (t[at] != u'\\' || next == u'\0') {
            view.keep(at++);
            continue;
        }
        if (next == u'u') {
            // "\u{1F600}" as the app's log writes it, "\u00e9" as JSON does.
            const bool braced = at + 2 < t.size() && t[at + 2] == u'{';
            // The unbraced form takes exactly four digits, from `at + 2` up to `at + 6`; the
            // bounds test below rejects one cut off by the end of the text.
            const std::size_t close = braced ? t.find(u'}', at + 3) : at + 6;
            const std::size_t digitsFrom = braced ? at + 3 : at + 2;
            const auto point = close != std::u16string_view::npos && close <= t.size()
                                   ? codePointIn(t.substr(digitsFrom, close - digitsFrom), 16)
                                   : std::nullopt;
            if (point) {
                const std::size_t end = braced ? close + 1 : close;
                view.add(*point, at, end);
                at = end;
                continue;
            }
        }
        const std::optional<char16_t> unit = escapedUnit(next);
        if (!unit) {
            view.keep(at++);
            continue;
        }
        view.add(std::u16string_view(&*unit, 1), at, at + 2);
        at += 2;
    }
    return view.result();
}

std::optional<View> View::percentEscapesTakenBack() const {
    const auto escapedByte = [&](std::size_t at) -> std::optional<unsigned> {
        if (at + 2 >= text.size() || text[at] != u'%') {
            return std::nullopt;
        }
        const auto high = hexValue(text[at + 1]);
        const auto low = hexValue(text[at + 2]);
        return high && low ? std::optional(*high * 16 + *low) : std::nullopt;
    };
    // At least one real escape is required first, since a `+` below becomes a space and would
    // otherwise alter ordinary text such as `1+1`.
    bool any = false;
    for (std::size_t at = 0; at < text.size() && !any; ++at) {
        any = escapedByte(at).has_value();
    }
    if (!any) {
        return std::nullopt;
    }
    ViewBuilder view(*this);
    for (std::size_t at = 0; at < text.size();) {
        // A run of escaped bytes is read as UTF-8, one character at a time; a byte that starts none stays
        // as it was written.
        std::string bytes;
        for (std::size_t from = at; const auto byte = escapedByte(from); from += 3) {
            bytes += static_cast<char>(*byte);
        }
        if (bytes.empty()) {
            if (text[at] == u'+') {
                view.add(u" ", at, at + 1);
            } else {
                view.keep(at);
            }
            ++at;
            continue;
        }
        for (std::size_t byte = 0; byte < bytes.size();) {
            const auto lead = static_cast<unsigned char>(bytes[byte]);
            const std::size_t length = lead < 0x80    ? 1
                                       : lead >= 0xF0 ? 4
                                       : lead >= 0xE0 ? 3
                                       : lead >= 0xC0 ? 2
                                                      : 1;
            const std::string character = bytes.substr(byte, length);
            // Each escaped byte takes three units: in `%C3%A9` two bytes become one é, whose
            // source is six units long.
            const std::size_t from = at + 3 * byte;
            if (character.size() == length && Text::isValidUtf8(character)) {
                view.add(Text::toUtf16(character), from, from + 3 * length);
                byte += length;
            } else {
                // Only this byte is given up; the next is tried as a lead of its own, so `%FF%41`
                // becomes `%FFA`.
                for (std::size_t unit = from; unit < from + 3; ++unit) {
                    view.keep(unit);
                }
                ++byte;
            }
        }
        at += 3 * bytes.size();
    }
    return view.result();
}

std::optional<View> View::characterReferencesTakenBack() const {
    if (text.find(u'&') == std::u16string::npos) {
        return std::nullopt;
    }
    constexpr std::array<std::pair<std::u16string_view, char16_t>, 5> named = {
        {{u"quot", u'"'}, {u"apos", u'\''}, {u"amp", u'&'}, {u"lt", u'<'}, {u"gt", u'>'}}};
    ViewBuilder view(*this);
    const std::u16string_view t = text;
    for (std::size_t at = 0; at < t.size();) {
        const std::size_t end = t[at] == u'&' ? t.find(u';', at + 1) : std::u16string_view::npos;
        // At most eight units may stand between `&` and `;`, just enough for `#x10FFFF`.
        if (end == std::u16string_view::npos || end - at > 9) {
            view.keep(at++);
            continue;
        }
        const std::u16string_view name = t.substr(at + 1, end - at - 1);
        std::optional<char32_t> point;
        if (name.starts_with(u"#x") || name.starts_with(u"#X")) {
            point = codePointIn(name.substr(2), 16);
        } else if (name.starts_with(u"#")) {
            point = codePointIn(name.substr(1), 10);
        }
        for (const auto& [word, meaning] : named) {
            if (name == word) {
                point = meaning;
            }
        }
        if (!point) {
            // Just the `&` is passed over, so in `&&lt;` the second one is still read as the start
            // of a reference.
            view.keep(at++);
            continue;
        }
        view.add(*point, at, end + 1);
        at = end + 1;
    }
    return view.result();
}

} // namespace marlet
