#pragma once

#include "ai/BrowserContextExtractor.hpp"
#include "platform/desktop/AXElement.hpp"

namespace marlet {

namespace platform {
class Accessibility;
}

namespace AXTextHarvester {

// The browser page walker over another application's accessibility elements.
BrowserContextExtractor<platform::AXElement> browserNodeSource(platform::Accessibility& accessibility);

} // namespace AXTextHarvester
} // namespace marlet
