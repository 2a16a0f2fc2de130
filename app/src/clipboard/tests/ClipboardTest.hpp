#pragma once

#include "clipboard/ClipboardManager.hpp"
#include "platform/desktop/Pasteboard.hpp"
#include "tests/support/AppTest.hpp"

#include <string>
#include <vector>

namespace marlet::testing {

// The clipboard history polling the stand-in's pasteboard, which another application writes.
class ClipboardTest : public AppTest {
protected:
    static constexpr int writingApp = 4242;

    ClipboardManager& manager = ClipboardManager::shared();
    platform::Pasteboard& pasteboard = desktop.pasteboard();

    // Another application copies a text, and the next poll tick comes.
    void copy(const std::string& text) {
        pasteboard.writeStringFrom(writingApp, text);
        tick();
    }
    // Another application copies one item with these types, each holding its own name as data.
    void copyTypes(const std::vector<std::string>& types) {
        auto item = platform::PasteboardItem::make();
        for (const auto& type : types) {
            item->setData(type, type);
        }
        pasteboard.writeFrom(writingApp, {item});
        tick();
    }
    void tick() { clock.advance(ClipboardManager::pollInterval); }

    // The history's texts, newest first; a pinned one with a leading "*".
    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (const auto& item : manager.items()) {
            out.push_back((item.pinned ? "*" : "") + item.text);
        }
        return out;
    }
    const ClipboardItem& entry(const std::string& text) const {
        return *std::ranges::find(manager.items(), text, &ClipboardItem::text);
    }
};

} // namespace marlet::testing
