#include "delivery/DictationPasteCanary.hpp"

#include "platform/desktop/Pasteboard.hpp"

namespace marlet {

bool DictationPasteCanary::install(platform::PasteboardItem& item) {
    return item.setDataProvider(
        {std::string(platform::Pasteboard::stringType)},
        [self = shared_from_this()](platform::PasteboardItem& asked, const std::string& type) {
            self->provideData(asked, type);
        });
}

void DictationPasteCanary::provideData(platform::PasteboardItem& item, const std::string& type) {
    item.setData(type, text_);
    if (onRead_) {
        onRead_();
    }
}

} // namespace marlet
