#pragma once

#include "platform/desktop/PasteboardItem.hpp"

#include <functional>
#include <memory>
#include <string>

namespace marlet {

// The lazy data provider of a published paste: it hands the text over only when some application
// reads the pasteboard, and reports that read.
class DictationPasteCanary : public std::enable_shared_from_this<DictationPasteCanary> {
public:
    DictationPasteCanary(std::string text, std::function<void()> onRead)
        : text_(std::move(text)), onRead_(std::move(onRead)) {}

    // Publishes the text on the item for the string type; false when the item refuses the provider.
    bool install(platform::PasteboardItem& item);
    void provideData(platform::PasteboardItem& item, const std::string& type);

private:
    std::string text_;
    std::function<void()> onRead_;
};

} // namespace marlet
