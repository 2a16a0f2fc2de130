#include "delivery/WebBrowsers.hpp"

#include "platform/foundation/Text.hpp"

#include <set>
#include <string>

namespace marlet::WebBrowsers {
namespace {

const std::set<std::string, std::less<>>& bundleIDs() {
    static const std::set<std::string, std::less<>> ids = [] {
        std::set<std::string, std::less<>> lowered;
        for (std::string_view id : {"com.apple.Safari",
                                    "com.apple.SafariTechnologyPreview",
                                    "com.google.Chrome",
                                    "com.google.Chrome.beta",
                                    "com.google.Chrome.dev",
                                    "com.google.Chrome.canary",
                                    "org.chromium.Chromium",
                                    "company.thebrowser.Browser",
                                    "company.thebrowser.dia",
                                    "com.microsoft.edgemac",
                                    "com.microsoft.edgemac.Beta",
                                    "com.microsoft.edgemac.Dev",
                                    "com.microsoft.edgemac.Canary",
                                    "com.brave.Browser",
                                    "com.brave.Browser.beta",
                                    "com.brave.Browser.nightly",
                                    "org.mozilla.firefox",
                                    "org.mozilla.firefoxdeveloperedition",
                                    "org.mozilla.nightly",
                                    "com.operasoftware.Opera",
                                    "com.operasoftware.OperaGX",
                                    "com.vivaldi.Vivaldi",
                                    "ru.yandex.desktop.yandex-browser"}) {
            lowered.insert(platform::Text::lowercased(id));
        }
        return lowered;
    }();
    return ids;
}

} // namespace

bool contains(std::string_view bundleIdentifier) {
    return bundleIDs().contains(platform::Text::lowercased(bundleIdentifier));
}

} // namespace marlet::WebBrowsers
