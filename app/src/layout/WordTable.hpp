#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace marlet {

// The words of a word table, for tables of hundreds of thousands of short words that are read once
// and looked up at every word boundary. As nodes of a hash map each word costs about a hundred bytes
// (node, string, bucket, allocator headers); here it costs its bytes in one shared text behind a
// length byte, a share of a 4-byte start kept for every 16 entries (a word is reached from its
// block's start over the lengths of the words before it) and four thirds of a 4-byte slot of an
// open-addressing index. A slot holds 8 bits of the word's hash beside its entry number, so a probe
// reads a word only when those bits agree. Entries keep the order in which their words first came;
// none is ever removed.
//
// The text holds each word in a short form, so that the Russian words, most of the big lists, take
// one byte a letter instead of two (see `Key`); the words are read back as the UTF-8 they came as.
class WordKeys {
public:
    using Entry = std::uint32_t;
    static constexpr Entry none = UINT32_MAX;
    // Entry numbers must fit beside the hash bits.
    static constexpr std::size_t maxEntries = (std::size_t{1} << 24) - 1;

    // A word's short form. In a word of only ASCII and Russian letters (А to я, Ё and ё) each letter
    // becomes one byte: 0x80 (А) to 0xBF (я), 0xC0 (Ё) and 0xC1 (ё); so a short form holds no byte
    // from 0xC2 up. Every other word with a byte above ASCII (another script, a damaged sequence) is
    // kept as it is behind a 0xFF, a byte neither UTF-8 nor a short form holds. So two words have
    // the same form only when they are the same.
    class Key {
    public:
        explicit Key(std::string_view word);
        Key(const Key&) = delete;
        Key& operator=(const Key&) = delete;
        std::string_view form() const { return form_; }

    private:
        char inline_[48];
        std::string spilled_; // a form longer than `inline_`
        std::string_view form_;
    };
    // The UTF-8 word of a short form.
    static std::string wordOf(std::string_view form);

    WordKeys() = default;
    WordKeys(const WordKeys&) = default;
    WordKeys& operator=(const WordKeys&) = default;
    // A table moved from is an empty one.
    WordKeys(WordKeys&& other) noexcept;
    WordKeys& operator=(WordKeys&& other) noexcept;

    // The word's entry, or `none`.
    Entry find(std::string_view word) const;
    // The word's entry, made when the word is new; `second` says whether it was. Throws
    // std::length_error past `maxEntries` words or 4 GiB of text.
    std::pair<Entry, bool> insert(std::string_view word);
    std::string word(Entry entry) const { return wordOf(form(entry)); }
    std::size_t size() const { return count_; }

    // Room for `words` words of `bytes` bytes in all without growing.
    void reserve(std::size_t words, std::size_t bytes = 0);
    // Gives back the room that growing left unused.
    void shrinkToFit();
    void clear();
    // The bytes the table holds, spare room included.
    std::size_t byteCount() const;

    // The same words, whatever the order of their entries.
    bool sameWords(const WordKeys& other) const;

private:
    static constexpr Entry blockSize = 16;

    std::string_view form(Entry entry) const;
    // The form whose length byte is at `at`, and where the next entry's starts.
    std::pair<std::string_view, std::size_t> formAt(std::size_t at) const;
    Entry findForm(std::string_view form) const;
    std::size_t slotFor(std::string_view form, std::size_t hash) const;
    void rebuildIndex(std::size_t capacity);

    // Each entry: its form's length as one byte, or 0xFF and four bytes from 255 up, then the form.
    std::string text_;
    std::vector<std::uint32_t> blockStarts_; // where entry blockSize * i starts in text_
    std::vector<std::uint32_t> slots_;       // 0 for a free slot, else hash bits << 24 | (entry + 1)
    Entry count_ = 0;
};

// The walk over a table's entries in their order, which the iterators of sets and maps share;
// `Derived` says what an entry reads as.
template <class Derived> class EntryWalk {
public:
    using iterator_category = std::forward_iterator_tag;
    using difference_type = std::ptrdiff_t;

    Derived& operator++() {
        ++entry_;
        return static_cast<Derived&>(*this);
    }
    Derived operator++(int) {
        Derived before = static_cast<Derived&>(*this);
        ++entry_;
        return before;
    }
    bool operator==(const EntryWalk& other) const { return entry_ == other.entry_; }

protected:
    EntryWalk() = default;
    explicit EntryWalk(WordKeys::Entry entry) : entry_(entry) {}

    WordKeys::Entry entry_ = 0;
};

// A set of words on `WordKeys`, with the members of std::unordered_set its readers use.
class WordSet {
public:
    class iterator : public EntryWalk<iterator> {
    public:
        using value_type = std::string;
        using pointer = const std::string*;
        using reference = std::string;

        iterator() = default;
        iterator(const WordKeys* keys, WordKeys::Entry entry) : EntryWalk(entry), keys_(keys) {}
        std::string operator*() const { return keys_->word(entry_); }

    private:
        const WordKeys* keys_ = nullptr;
    };
    using const_iterator = iterator;
    using value_type = std::string;
    using reference = std::string;
    using const_reference = std::string;
    using size_type = std::size_t;

    WordSet() = default;
    WordSet(std::initializer_list<std::string_view> words) {
        for (std::string_view word : words) {
            insert(word);
        }
    }

    bool contains(std::string_view word) const { return keys_.find(word) != WordKeys::none; }
    std::size_t count(std::string_view word) const { return contains(word) ? 1 : 0; }
    // Whether the word was new.
    bool insert(std::string_view word) { return keys_.insert(word).second; }
    bool emplace(std::string_view word) { return insert(word); }

    std::size_t size() const { return keys_.size(); }
    bool empty() const { return size() == 0; }
    iterator begin() const { return {&keys_, 0}; }
    iterator end() const { return {&keys_, static_cast<WordKeys::Entry>(keys_.size())}; }

    void reserve(std::size_t words, std::size_t bytes = 0) { keys_.reserve(words, bytes); }
    void shrinkToFit() { keys_.shrinkToFit(); }
    void clear() { keys_.clear(); }
    std::size_t byteCount() const { return keys_.byteCount(); }

    // The same words, in whatever order.
    bool operator==(const WordSet& other) const { return keys_.sameWords(other.keys_); }

private:
    WordKeys keys_;
};

// A map from words to values on `WordKeys`, with the members of std::unordered_map its readers use.
// An iterator reads as a pair of the word and a reference to its value.
template <class Value> class WordTable {
public:
    template <bool constant> class Iterator : public EntryWalk<Iterator<constant>> {
    public:
        using Table = std::conditional_t<constant, const WordTable, WordTable>;
        using Reference = std::conditional_t<constant, const Value&, Value&>;
        using value_type = std::pair<std::string, Reference>;
        using reference = value_type;
        struct pointer {
            value_type pair;
            const value_type* operator->() const { return &pair; }
        };

        Iterator() = default;
        Iterator(Table* table, WordKeys::Entry entry) : EntryWalk<Iterator>(entry), table_(table) {}
        template <bool other>
        requires(constant && !other) Iterator(const Iterator<other>& from)
            : EntryWalk<Iterator>(from.entry_), table_(from.table_) {}

        value_type operator*() const {
            return {table_->keys_.word(this->entry_), table_->values_[this->entry_]};
        }
        pointer operator->() const { return {**this}; }

    private:
        template <bool> friend class Iterator;

        Table* table_ = nullptr;
    };
    using iterator = Iterator<false>;
    using const_iterator = Iterator<true>;
    using value_type = std::pair<std::string, const Value&>;
    using reference = value_type;
    using const_reference = value_type;
    using size_type = std::size_t;

    WordTable() = default;
    WordTable(std::initializer_list<std::pair<std::string_view, Value>> entries) {
        for (const auto& [word, value] : entries) {
            insert_or_assign(word, value);
        }
    }

    const_iterator find(std::string_view word) const { return {this, at(word)}; }
    iterator find(std::string_view word) { return {this, at(word)}; }
    bool contains(std::string_view word) const { return keys_.find(word) != WordKeys::none; }

    // The word's value, value-initialised when the word is new.
    Value& operator[](std::string_view word) { return values_[entryFor(word, Value{}).first]; }
    std::pair<iterator, bool> try_emplace(std::string_view word, Value value) {
        auto [entry, inserted] = entryFor(word, std::move(value));
        return {iterator(this, entry), inserted};
    }
    std::pair<iterator, bool> insert_or_assign(std::string_view word, Value value) {
        auto [entry, inserted] = entryFor(word, value);
        if (!inserted) {
            values_[entry] = std::move(value);
        }
        return {iterator(this, entry), inserted};
    }

    std::size_t size() const { return keys_.size(); }
    bool empty() const { return size() == 0; }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, endEntry()}; }
    iterator begin() { return {this, 0}; }
    iterator end() { return {this, endEntry()}; }

    void reserve(std::size_t words, std::size_t bytes = 0) {
        keys_.reserve(words, bytes);
        values_.reserve(words);
    }
    void shrinkToFit() {
        keys_.shrinkToFit();
        values_.shrink_to_fit();
    }
    void clear() {
        keys_.clear();
        values_.clear();
    }
    std::size_t byteCount() const { return keys_.byteCount() + values_.capacity() * sizeof(Value); }

    // The same words with equal values, in whatever order.
    bool operator==(const WordTable& other) const {
        if (!keys_.sameWords(other.keys_)) {
            return false;
        }
        for (WordKeys::Entry entry = 0; entry < endEntry(); ++entry) {
            if (!(other.values_[other.keys_.find(keys_.word(entry))] == values_[entry])) {
                return false;
            }
        }
        return true;
    }

private:
    WordKeys::Entry endEntry() const { return static_cast<WordKeys::Entry>(keys_.size()); }
    WordKeys::Entry at(std::string_view word) const {
        WordKeys::Entry entry = keys_.find(word);
        return entry == WordKeys::none ? endEntry() : entry;
    }
    std::pair<WordKeys::Entry, bool> entryFor(std::string_view word, Value value) {
        auto found = keys_.insert(word);
        if (found.second) {
            values_.push_back(std::move(value));
        }
        return found;
    }

    WordKeys keys_;
    std::vector<Value> values_; // by entry
};

} // namespace marlet
