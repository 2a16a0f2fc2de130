#include "accessibility/ComposeStage.hpp"

#include "platform/foundation/Text.hpp"
#include "platform/runtime/Platform.hpp"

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

} // namespace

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

std::string ComposeStage::virtualText() const {
    std::lock_guard lock(lock_);
    std::string text;
    for (const auto& cell : cells_) {
        text += cell;
    }
    return text;
}

std::int64_t ComposeStage::virtualCaretOffset() const {
    std::lock_guard lock(lock_);
    std::size_t units = 0;
    for (std::size_t i = 0; i < caret_; ++i) {
        units += Text::utf16Length(cells_[i]);
    }
    return static_cast<std::int64_t>(units);
}

std::size_t ComposeStage::cellIndex(std::int64_t utf16Offset) const {
    if (utf16Offset <= 0) {
        return 0;
    }
    std::size_t units = 0;
    for (std::size_t i = 0; i < cells_.size(); ++i) {
        units += Text::utf16Length(cells_[i]);
        if (units >= static_cast<std::size_t>(utf16Offset)) {
            return i + 1;
        }
    }
    return cells_.size();
}

void ComposeStage::setVirtualCaret(std::int64_t offset) {
    std::lock_guard lock(lock_);
    caret_ = cellIndex(offset);
}

void ComposeStage::insertCells(std::size_t at, std::string_view text) {
    auto cells = Text::graphemes(text);
    cells_.insert(cells_.begin() + static_cast<std::ptrdiff_t>(at), cells.begin(), cells.end());
    caret_ = at + cells.size();
}

void ComposeStage::insertText(std::string_view text, std::string_view origin) {
    std::lock_guard lock(lock_);
    if (text.empty()) {
        return;
    }
    insertCells(caret_, text);
    writes_.push_back(Write{std::string(origin), 0, std::string(text)});
}

bool ComposeStage::replaceVirtualRange(std::int64_t location, std::int64_t length, std::string_view text,
                                       std::string_view origin) {
    if (!forceAXDelivery) {
        return false;
    }
    std::lock_guard lock(lock_);
    std::size_t from = cellIndex(location);
    std::size_t to = cellIndex(location + length);
    if (to < from || length < 0) {
        return false;
    }
    cells_.erase(cells_.begin() + static_cast<std::ptrdiff_t>(from),
                 cells_.begin() + static_cast<std::ptrdiff_t>(to));
    insertCells(from, text);
    writes_.push_back(Write{std::string(origin), static_cast<std::int64_t>(to - from), std::string(text)});
    return true;
}

std::vector<ComposeStage::Write> ComposeStage::writes() const {
    std::lock_guard lock(lock_);
    return writes_;
}

} // namespace marlet
