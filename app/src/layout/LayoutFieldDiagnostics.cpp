#include "layout/LayoutFieldDiagnostics.hpp"

#include "accessibility/AXCallSite.hpp"
#include "accessibility/AXText.hpp"
#include "common/Log.hpp"
#include "layout/LayoutClock.hpp"
#include "layout/LayoutFrontmostApp.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/desktop/Workspace.hpp"
#include "platform/foundation/Environment.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "platform/runtime/Platform.hpp"

#include <mutex>

namespace marlet {
namespace {

constexpr float diagnosticsReadTimeout = 0.5f;
constexpr double excludedProbeSpacing = 2.0;
constexpr std::string_view diagnosticsFile = "LayoutSwitcher+IO";

// The switch and the queue of one platform, made on first use.
struct FieldDiagnostics {
    std::once_flag once;
    bool enabled = false;
    platform::DispatchQueue queue{"com.marlet.layout.field-diagnostics", platform::QualityOfService::utility};
};

FieldDiagnostics& diagnostics() {
    FieldDiagnostics& shared = platform::Platform::current().shared<FieldDiagnostics>();
    std::call_once(shared.once, [&] {
        shared.enabled = platform::Environment::current().value("MARLET_LAYOUT_FIELD_PROBE") == "1";
    });
    return shared;
}

std::string applicationName(const std::optional<platform::RunningApplication>& application) {
    if (!application) {
        return "?";
    }
    return application->localizedName.value_or(application->bundleIdentifier.value_or("?"));
}

// Role, the value's length and writability; the selection too when asked.
std::string fieldDescription(const AXText::Element& element, bool withSelection) {
    std::string role = AXText::role(element);
    std::string line = "role " + (role.empty() ? std::string("?") : role);
    if (withSelection) {
        std::optional<platform::AXRange> range = AXText::selectedRange(element);
        line +=
            " | selection " + (range ? std::to_string(range->location) + "+" + std::to_string(range->length)
                                     : std::string("UNREADABLE"));
    }
    std::optional<std::string> value = AXText::readValue(element);
    line += " | value " + (value ? std::to_string(platform::Text::graphemeCount(*value)) + " chars"
                                 : std::string("UNREADABLE"));
    return line + " | " + AXText::writabilitySummary(element);
}

std::optional<AXText::Element> diagnosedElement(std::string_view function) {
    std::optional<AXText::Element> element = AXText::systemWideFocusedElement(
        AXCallSite{std::string(diagnosticsFile), std::string(function), __LINE__});
    if (element) {
        element->setMessagingTimeout(diagnosticsReadTimeout);
    }
    return element;
}

} // namespace

LayoutFieldDiagnostics::LayoutFieldDiagnostics(const LayoutFrontmostApp& frontmost,
                                               std::function<bool()> harnessAttached)
    : frontmost_(frontmost), harnessAttached_(std::move(harnessAttached)) {}

bool LayoutFieldDiagnostics::fieldProbeEnabled() {
    return diagnostics().enabled;
}

void LayoutFieldDiagnostics::probeFieldBeforeErase(std::int64_t count) const {
    if (!fieldProbeEnabled() || harnessAttached_()) {
        return;
    }
    const std::string byWorkspace =
        applicationName(platform::Desktop::current().workspace().frontmostApplication());
    diagnostics().queue.async([count, byWorkspace] {
        const std::string head = "layout/field: about to erase " + std::to_string(count);
        std::optional<AXText::Element> element = diagnosedElement("probeFieldBeforeErase(_:)");
        if (!element) {
            Log::write(head + " — NO focused AX element (NSWorkspace calls the frontmost «" + byWorkspace +
                       "»)");
            return;
        }
        std::optional<int> pid = AXText::pid(*element);
        const std::string byFocus = applicationName(
            pid ? platform::Desktop::current().workspace().runningApplication(*pid) : std::nullopt);
        Log::write(head + " | " + fieldDescription(*element, true) + " | app: by NSWorkspace «" +
                   byWorkspace + "», by focus «" + byFocus + "»");
    });
}

void LayoutFieldDiagnostics::probeExcludedFieldCapability() {
    if (!fieldProbeEnabled() || harnessAttached_()) {
        return;
    }
    const double at = LayoutClock::now();
    if (excludedProbeAt_ && at - *excludedProbeAt_ < excludedProbeSpacing) {
        return;
    }
    excludedProbeAt_ = at;
    const std::string app = frontmost_.frontmostApp().name;
    diagnostics().queue.async([app] {
        std::optional<AXText::Element> element = diagnosedElement("probeExcludedFieldCapability()");
        if (!element) {
            Log::write("layout/field-exception: no focused AX element");
            return;
        }
        Log::write("layout/field-exception: " + fieldDescription(*element, false) + " | app by focus «" +
                   app + "»");
    });
}

} // namespace marlet
