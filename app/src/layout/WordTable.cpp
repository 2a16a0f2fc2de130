#include "layout/WordTable.hpp"

#include <algorithm>
#include <functional>
#include <limits>
#include <optional>
#include <stdexcept>

namespace marlet {
namespace {

constexpr std::uint32_t entryBits = (std::uint32_t{1} << 24) - 1;

std::size_t hashOf(std::string_view word) {
    return std::hash<std::string_view>{}(word);
}

// The hash's top 8 bits where a slot keeps them; its low 32 bits choose the first slot to probe.
std::uint32_t tagOf(std::size_t hash) {
    return static_cast<std::uint32_t>(hash >> (std::numeric_limits<std::size_t>::digits - 8)) << 24;
}

std::size_t firstSlot(std::size_t hash, std::size_t capacity) {
    return static_cast<std::size_t>(
        (static_cast<std::uint64_t>(static_cast<std::uint32_t>(hash)) * capacity) >> 32);
}

// The slots for `words` words with at least a quarter of them free (and one at least), so that a
// probe for a missing word ends within a few slots. Any number of slots serves: no power of two
// wastes up to half.
std::size_t capacityFor(std::size_t words) {
    return (words * 4 + 2) / 3;
}

constexpr unsigned char firstLetter = 0x80; // А, U+0410
constexpr unsigned char capitalYo = 0xC0;   // Ё, U+0401
constexpr unsigned char smallYo = 0xC1;     // ё, U+0451
constexpr unsigned char keptAsItIs = 0xFF;
// The length byte of a form of 255 bytes or more, whose length follows in four bytes.
constexpr std::size_t longLength = 0xFF;

// The short byte of the Russian letter whose UTF-8 is `lead` `next`, or 0.
unsigned char shortLetter(unsigned char lead, unsigned char next) {
    if (lead == 0xD0 && next >= 0x90 && next <= 0xBF) { // А to п
        return static_cast<unsigned char>(firstLetter + (next - 0x90));
    }
    if (lead == 0xD1 && next >= 0x80 && next <= 0x8F) { // р to я
        return static_cast<unsigned char>(firstLetter + 0x30 + (next - 0x80));
    }
    if (lead == 0xD0 && next == 0x81) {
        return capitalYo;
    }
    return lead == 0xD1 && next == 0x91 ? smallYo : 0;
}

// The short form of the word into `out`, with its length; nothing when the word is not all ASCII
// and Russian letters.
std::optional<std::size_t> shortForm(std::string_view word, char* out) {
    std::size_t length = 0;
    for (std::size_t at = 0; at < word.size(); ++at) {
        auto byte = static_cast<unsigned char>(word[at]);
        if (byte < 0x80) {
            out[length++] = static_cast<char>(byte);
            continue;
        }
        unsigned char letter =
            at + 1 < word.size() ? shortLetter(byte, static_cast<unsigned char>(word[at + 1])) : 0;
        if (letter == 0) {
            return std::nullopt;
        }
        out[length++] = static_cast<char>(letter);
        ++at;
    }
    return length;
}

} // namespace

WordKeys::Key::Key(std::string_view word) {
    if (std::ranges::all_of(word, [](char byte) { return static_cast<unsigned char>(byte) < 0x80; })) {
        form_ = word;
        return;
    }
    // Neither form is longer than the word and its mark.
    char* out = inline_;
    if (word.size() + 1 > sizeof(inline_)) {
        spilled_.resize(word.size() + 1);
        out = spilled_.data();
    }
    if (std::optional<std::size_t> length = shortForm(word, out)) {
        form_ = std::string_view(out, *length);
        return;
    }
    out[0] = static_cast<char>(keptAsItIs);
    std::copy(word.begin(), word.end(), out + 1);
    form_ = std::string_view(out, word.size() + 1);
}

std::string WordKeys::wordOf(std::string_view form) {
    if (!form.empty() && static_cast<unsigned char>(form.front()) == keptAsItIs) {
        return std::string(form.substr(1));
    }
    std::string word;
    word.reserve(form.size() * 2);
    for (char byte : form) {
        auto code = static_cast<unsigned char>(byte);
        char32_t letter = code < firstLetter  ? code
                          : code == capitalYo ? U'\u0401'
                          : code == smallYo   ? U'\u0451'
                                              : U'\u0410' + (code - firstLetter);
        if (letter < 0x80) {
            word += static_cast<char>(letter);
        } else {
            word += static_cast<char>(0xC0 | (letter >> 6));
            word += static_cast<char>(0x80 | (letter & 0x3F));
        }
    }
    return word;
}

WordKeys::WordKeys(WordKeys&& other) noexcept
    : text_(std::move(other.text_)), blockStarts_(std::move(other.blockStarts_)),
      slots_(std::move(other.slots_)), count_(other.count_) {
    other.clear();
}

WordKeys& WordKeys::operator=(WordKeys&& other) noexcept {
    if (this != &other) {
        text_ = std::move(other.text_);
        blockStarts_ = std::move(other.blockStarts_);
        slots_ = std::move(other.slots_);
        count_ = other.count_;
        other.clear();
    }
    return *this;
}

std::pair<std::string_view, std::size_t> WordKeys::formAt(std::size_t at) const {
    std::size_t length = static_cast<unsigned char>(text_[at]);
    std::size_t header = 1;
    if (length == longLength) {
        length = 0;
        for (std::size_t i = 0; i < 4; ++i) {
            length |= std::size_t{static_cast<unsigned char>(text_[at + 1 + i])} << (8 * i);
        }
        header = 5;
    }
    return {std::string_view(text_).substr(at + header, length), at + header + length};
}

std::string_view WordKeys::form(Entry entry) const {
    std::size_t at = blockStarts_[entry / blockSize];
    for (Entry skipped = entry % blockSize; skipped > 0; --skipped) {
        at = formAt(at).second;
    }
    return formAt(at).first;
}

WordKeys::Entry WordKeys::find(std::string_view word) const {
    return slots_.empty() ? none : findForm(Key(word).form());
}

WordKeys::Entry WordKeys::findForm(std::string_view form) const {
    if (slots_.empty()) {
        return none;
    }
    std::uint32_t slot = slots_[slotFor(form, hashOf(form))];
    return slot == 0 ? none : (slot & entryBits) - 1;
}

// The slot that holds the form, else the free slot where it goes.
std::size_t WordKeys::slotFor(std::string_view form, std::size_t hash) const {
    const std::uint32_t tag = tagOf(hash);
    for (std::size_t at = firstSlot(hash, slots_.size());; at = at + 1 == slots_.size() ? 0 : at + 1) {
        std::uint32_t slot = slots_[at];
        if (slot == 0 || ((slot & ~entryBits) == tag && this->form((slot & entryBits) - 1) == form)) {
            return at;
        }
    }
}

std::pair<WordKeys::Entry, bool> WordKeys::insert(std::string_view word) {
    const Key key(word);
    const std::string_view form = key.form();
    if (Entry found = findForm(form); found != none) {
        return {found, false};
    }
    if (size() >= maxEntries || text_.size() + 5 + form.size() > std::numeric_limits<std::uint32_t>::max()) {
        throw std::length_error("word table full");
    }
    if ((size() + 1) * 4 > slots_.size() * 3) {
        rebuildIndex(std::max(capacityFor(size() + 1), 2 * slots_.size()));
    }
    const std::size_t hash = hashOf(form);
    const std::size_t at = slotFor(form, hash);
    const Entry entry = count_++;
    if (entry % blockSize == 0) {
        blockStarts_.push_back(static_cast<std::uint32_t>(text_.size()));
    }
    if (form.size() < longLength) {
        text_ += static_cast<char>(form.size());
    } else {
        text_ += static_cast<char>(longLength);
        for (std::size_t i = 0; i < 4; ++i) {
            text_ += static_cast<char>((form.size() >> (8 * i)) & 0xFF);
        }
    }
    text_.append(form);
    slots_[at] = tagOf(hash) | (entry + 1);
    return {entry, true};
}

void WordKeys::rebuildIndex(std::size_t capacity) {
    slots_.assign(capacity, 0);
    std::size_t at = 0;
    for (Entry entry = 0; entry < size(); ++entry) {
        auto [known, next] = formAt(at);
        std::size_t hash = hashOf(known);
        slots_[slotFor(known, hash)] = tagOf(hash) | (entry + 1);
        at = next;
    }
}

bool WordKeys::sameWords(const WordKeys& other) const {
    if (size() != other.size()) {
        return false;
    }
    for (Entry entry = 0; entry < size(); ++entry) {
        if (other.findForm(form(entry)) == none) {
            return false;
        }
    }
    return true;
}

void WordKeys::reserve(std::size_t words, std::size_t bytes) {
    blockStarts_.reserve(words / blockSize + 1);
    text_.reserve(bytes + words);
    if (capacityFor(words) > slots_.size()) {
        rebuildIndex(capacityFor(words));
    }
}

void WordKeys::shrinkToFit() {
    text_.shrink_to_fit();
    blockStarts_.shrink_to_fit();
    if (size() == 0) {
        slots_ = {};
    } else if (capacityFor(size()) < slots_.size()) {
        rebuildIndex(capacityFor(size()));
        slots_.shrink_to_fit();
    }
}

void WordKeys::clear() {
    text_.clear();
    blockStarts_.clear();
    slots_.clear();
    count_ = 0;
}

std::size_t WordKeys::byteCount() const {
    return text_.capacity() + (blockStarts_.capacity() + slots_.capacity()) * sizeof(std::uint32_t);
}

} // namespace marlet
