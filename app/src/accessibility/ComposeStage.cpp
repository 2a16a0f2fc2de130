#include "accessibility/ComposeStage.hpp"

#include "platform/foundation/Text.hpp"
#include "platform/runtime/Platform.hpp"

#include <algorithm>

namespace marlet {
namespace {

using platform::Text;

struct Slot {
    std::mutex lock;
    std::shared_ptr<ComposeStage> current;
    bool active = false;
};

Slot& slot() {
    return platform::Platform::current().shared<Slot>();
}

std::int64_t count(std::string_view text) {
    return static_cast<std::int64_t>(Text::graphemeCount(text));
}

} // namespace

ComposeStage::ComposeStage(std::string sourceID) : realSourceID(sourceID), hidSource(std::move(sourceID)) {}

bool ComposeStage::isActive() {
    Slot& s = slot();
    std::lock_guard lock(s.lock);
    return s.active;
}

void ComposeStage::setActive(bool active) {
    Slot& s = slot();
    std::lock_guard lock(s.lock);
    s.active = s.active || active;
}

std::shared_ptr<ComposeStage> ComposeStage::current() {
    Slot& s = slot();
    std::lock_guard lock(s.lock);
    return s.current;
}

void ComposeStage::setCurrent(std::shared_ptr<ComposeStage> stage) {
    Slot& s = slot();
    std::lock_guard lock(s.lock);
    s.current = std::move(stage);
}

std::shared_ptr<ComposeStage> ComposeStage::active() {
    Slot& s = slot();
    std::lock_guard lock(s.lock);
    return s.active ? s.current : nullptr;
}

std::string ComposeStage::text() const {
    std::lock_guard lock(lock_);
    std::string text;
    for (const Cell& cell : cells_) {
        text += cell.ch;
    }
    return text;
}

std::string ComposeStage::fieldText() const {
    return fieldRead ? fieldRead() : text();
}

std::int64_t ComposeStage::caretUTF16() const {
    std::lock_guard lock(lock_);
    std::size_t units = 0;
    for (std::size_t i = 0; i < caret_; ++i) {
        units += Text::utf16Length(cells_[i].ch);
    }
    return static_cast<std::int64_t>(units);
}

std::size_t ComposeStage::cellIndex(std::int64_t utf16Offset) const {
    if (utf16Offset <= 0) {
        return 0;
    }
    std::size_t units = 0;
    for (std::size_t i = 0; i < cells_.size(); ++i) {
        units += Text::utf16Length(cells_[i].ch);
        if (units >= static_cast<std::size_t>(utf16Offset)) {
            return i + 1;
        }
    }
    return cells_.size();
}

void ComposeStage::setCaretUTF16(std::int64_t offset) {
    std::lock_guard lock(lock_);
    caret_ = cellIndex(offset);
}

void ComposeStage::moveCaretToEnd() {
    std::lock_guard lock(lock_);
    caret_ = cells_.size();
}

bool ComposeStage::insertCells(std::string_view text, std::string_view origin) {
    std::vector<std::string> characters = Text::graphemes(text);
    for (std::string& ch : characters) {
        cells_.insert(cells_.begin() + static_cast<std::ptrdiff_t>(caret_),
                      Cell{std::move(ch), false, std::string(origin)});
        ++caret_;
    }
    return !characters.empty();
}

void ComposeStage::typeKeys(std::string_view text, std::string_view origin) {
    std::lock_guard lock(lock_);
    const std::int64_t n = ++machineWriteCount_;
    if (sawDrop_) {
        ++writesAfterFirstDrop_;
    }
    const Write record{std::string(origin), 0, std::string(text), 0};
    if (dropEveryNthWrite >= 1 && n % dropEveryNthWrite == 0) {
        sawDrop_ = true;
        droppedChars_ += count(text);
        writes_.push_back(record);
        return;
    }
    if (fieldInsert) {
        fieldInsert(text);
        writes_.push_back(record);
    } else if (insertCells(text, origin)) {
        writes_.push_back(record);
    }
}

void ComposeStage::insertText(std::string_view text, std::string_view origin) {
    std::lock_guard lock(lock_);
    if (sawDrop_) {
        ++writesAfterFirstDrop_;
    }
    const Write record{std::string(origin), 0, std::string(text), 0};
    if (fieldInsert) {
        fieldInsert(text);
        writes_.push_back(record);
    } else if (insertCells(text, origin)) {
        writes_.push_back(record);
    }
}

void ComposeStage::erase(std::int64_t count, std::string_view origin) {
    std::lock_guard lock(lock_);
    if (fieldErase) {
        fieldErase(count);
        writes_.push_back(Write{std::string(origin), count, "", 0});
        return;
    }
    const std::int64_t m = std::min(static_cast<std::int64_t>(caret_), count);
    if (m <= 0) {
        return;
    }
    auto from = cells_.begin() + static_cast<std::ptrdiff_t>(caret_ - static_cast<std::size_t>(m));
    auto to = cells_.begin() + static_cast<std::ptrdiff_t>(caret_);
    const auto human = std::count_if(from, to, [](const Cell& cell) { return cell.human; });
    cells_.erase(from, to);
    caret_ -= static_cast<std::size_t>(m);
    writes_.push_back(Write{std::string(origin), m, "", human});
}

bool ComposeStage::replaceRange(std::int64_t location, std::int64_t length, std::string_view text,
                                std::string_view origin) {
    if (!forceAXDelivery) {
        return false;
    }
    std::lock_guard lock(lock_);
    const std::size_t from = cellIndex(location);
    const std::size_t to = cellIndex(location + length);
    if (to < from || to > cells_.size()) {
        return false;
    }
    auto first = cells_.begin() + static_cast<std::ptrdiff_t>(from);
    auto last = cells_.begin() + static_cast<std::ptrdiff_t>(to);
    const auto human = std::count_if(first, last, [](const Cell& cell) { return cell.human; });
    cells_.erase(first, last);
    caret_ = from;
    insertCells(text, origin);
    writes_.push_back(
        Write{std::string(origin), static_cast<std::int64_t>(to - from), std::string(text), human});
    return true;
}

void ComposeStage::humanKey(std::string_view character, bool plainOnly) {
    std::lock_guard lock(lock_);
    ++humanKeystrokes_;
    plainChars_.emplace_back(character);
    if (plainOnly) {
        return;
    }
    if (fieldInsert) {
        fieldInsert(character);
        return;
    }
    cells_.insert(cells_.begin() + static_cast<std::ptrdiff_t>(caret_),
                  Cell{std::string(character), true, "human"});
    ++caret_;
}

void ComposeStage::humanBackspace() {
    std::lock_guard lock(lock_);
    ++humanBackspaces_;
    if (!plainChars_.empty()) {
        plainChars_.pop_back();
    }
    if (fieldErase) {
        fieldErase(1);
        return;
    }
    if (caret_ > 0) {
        cells_.erase(cells_.begin() + static_cast<std::ptrdiff_t>(caret_ - 1));
        --caret_;
    }
}

std::vector<ComposeStage::Write> ComposeStage::writes() const {
    std::lock_guard lock(lock_);
    return writes_;
}

std::vector<ComposeStage::Cell> ComposeStage::cells() const {
    std::lock_guard lock(lock_);
    return cells_;
}

std::int64_t ComposeStage::humanCellCount() const {
    std::lock_guard lock(lock_);
    return std::ranges::count_if(cells_, [](const Cell& cell) { return cell.human; });
}

std::int64_t ComposeStage::humanErasedTotal() const {
    std::lock_guard lock(lock_);
    std::int64_t total = 0;
    for (const Write& write : writes_) {
        total += write.humanErased;
    }
    return total;
}

std::string ComposeStage::plainText() const {
    std::lock_guard lock(lock_);
    std::string text;
    for (const std::string& ch : plainChars_) {
        text += ch;
    }
    return text;
}

std::int64_t ComposeStage::machineWriteCount() const {
    std::lock_guard lock(lock_);
    return machineWriteCount_;
}

std::int64_t ComposeStage::droppedChars() const {
    std::lock_guard lock(lock_);
    return droppedChars_;
}

std::int64_t ComposeStage::writesAfterFirstDrop() const {
    std::lock_guard lock(lock_);
    return writesAfterFirstDrop_;
}

bool ComposeStage::sawDrop() const {
    std::lock_guard lock(lock_);
    return sawDrop_;
}

std::int64_t ComposeStage::humanKeystrokes() const {
    std::lock_guard lock(lock_);
    return humanKeystrokes_;
}

std::int64_t ComposeStage::humanBackspaces() const {
    std::lock_guard lock(lock_);
    return humanBackspaces_;
}

void ComposeStage::selectSource(std::string_view id) {
    ++tisSelects;
    realSourceID = std::string(id);
    const std::int64_t lag = lagKeystrokes();
    if (lag <= 0) {
        hidSource = std::string(id);
        pending.reset();
    } else {
        pending = PendingSource{std::string(id), lag};
    }
}

void ComposeStage::reselectSource(std::string_view id) {
    ++idleReselects;
    if (staleTapTable) {
        ++tisSelects;
        realSourceID = hidSource = std::string(id);
        pending.reset();
        return;
    }
    selectSource(id);
}

void ComposeStage::tickKeystroke() {
    if (!pending) {
        return;
    }
    // A lag of k keeps k keystrokes in the old source; the next one is the first in the new.
    if (pending->countdown > 0) {
        --pending->countdown;
        return;
    }
    hidSource = pending->id;
    pending.reset();
}

void ComposeStage::resetSource(std::string_view id) {
    realSourceID = hidSource = std::string(id);
    pending.reset();
}

std::string ComposeStage::typedUnder(std::string_view sourceID, std::string_view key,
                                     const KeyConversion& convert) {
    std::optional<std::string> converted = convert(sourceID, key);
    std::vector<std::string> characters =
        converted ? Text::graphemes(*converted) : std::vector<std::string>{};
    return characters.empty() ? std::string(key) : characters.front();
}

std::string ComposeStage::typedUnderHIDSource(std::string_view key, const KeyConversion& convert) const {
    return typedUnder(hidSource, key, convert);
}

std::string ComposeStage::typedUnderAnsweredSource(std::string_view key, const KeyConversion& convert) const {
    return typedUnder(staleTapTable ? tisAnswer() : hidSource, key, convert);
}

} // namespace marlet
