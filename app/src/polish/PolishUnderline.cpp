#include "polish/PolishUnderline.hpp"

#include "accessibility/AXText.hpp"
#include "accessibility/TextWriteOrigin.hpp"
#include "common/Log.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/runtime/Clock.hpp"
#include "platform/runtime/Platform.hpp"
#include "platform/runtime/RunLoop.hpp"
#include "platform/ui/HostingWindow.hpp"
#include "polish/PolishTerms.hpp"
#include "polish/PolishUnderlineMarkView.hpp"

#include <algorithm>
#include <memory>
#include <set>

namespace marlet::PolishUnderline {
namespace {

namespace ui = platform::ui;
using platform::Text;

// A revert goes through the narrow range write alone: a whole-value write would put back a value
// read a moment earlier and lose what the person or the application added since.
constexpr TextWriteOrigin revertOrigin = TextWriteOrigin::polishRollback;
constexpr double minimumSide = 0.5;

struct UnderlineState {
    std::vector<Mark> marks;
    std::optional<platform::AXElement> element;
    std::shared_ptr<platform::Timer> timer;
    std::vector<std::shared_ptr<ui::HostingWindow>> panels;
    std::vector<std::int64_t> panelMarks; // the mark each visible panel shows
    std::set<std::string, std::less<>> reportedApps;
    std::int64_t nextID = 1;

    ~UnderlineState() {
        if (timer) {
            timer->invalidate();
        }
    }
};

UnderlineState& underline() {
    return platform::Platform::current().shared<UnderlineState>();
}

double underlineNow() {
    return platform::Clock::active().uptime();
}

std::u16string unitsOf(const std::string& text) {
    return Text::toUtf16(text);
}

bool holdsAt(const std::u16string& field, const std::u16string& text, const platform::AXRange& range) {
    return range.location >= 0 && range.length == std::ssize(text) && range.location + range.length <= std::ssize(field) &&
           field.compare(static_cast<std::size_t>(range.location), text.size(), text) == 0;
}

// Where the mark's text stands now, near its old place; none when it moved farther or was edited.
std::optional<platform::AXRange> followed(const std::u16string& field, const Mark& mark) {
    const std::u16string text = unitsOf(mark.text);
    if (holdsAt(field, text, mark.range)) {
        return mark.range;
    }
    const std::int64_t from = std::clamp<std::int64_t>(mark.range.location - followWithin, 0, std::ssize(field));
    const std::int64_t to =
        std::clamp<std::int64_t>(mark.range.location + mark.range.length + followWithin, from, std::ssize(field));
    const std::u16string_view window = std::u16string_view(field).substr(static_cast<std::size_t>(from),
                                                                         static_cast<std::size_t>(to - from));
    const std::size_t at = window.find(text);
    if (text.empty() || at == std::u16string_view::npos) {
        return std::nullopt;
    }
    return platform::AXRange{from + static_cast<std::int64_t>(at), std::ssize(text)};
}

std::shared_ptr<ui::HostingWindow> makePanel() {
    platform::Window::Options options{
        .panel = true,
        .nonactivating = true,
        .canBecomeMain = false,
        .level = platform::WindowLevel::statusBar,
        .collectionBehavior = platform::CollectionBehavior::canJoinAllSpaces |
                              platform::CollectionBehavior::stationary |
                              platform::CollectionBehavior::fullScreenAuxiliary,
    };
    auto panel = ui::HostingWindow::make(options, ui::View(PolishUnderlineMarkView{}),
                                         {.opaque = false,
                                          .backgroundColor = ui::Color::clear(),
                                          .hasShadow = false,
                                          .hidesOnDeactivate = false,
                                          .acceptsFirstMouse = true});
    panel->window().setBecomesKeyOnlyIfNeeded(true);
    return panel;
}

struct VisibleMark {
    std::int64_t id = 0;
    platform::Rect bounds; // accessibility coordinates, top-left origin of the first screen
};

void placePanels(UnderlineState& s, const std::vector<VisibleMark>& visible) {
    const auto screens = platform::Desktop::current().screens().screens();
    const double firstTop = screens.empty() ? 0 : screens.front().frame.maxY();
    while (s.panels.size() < visible.size()) {
        s.panels.push_back(makePanel());
    }
    s.panelMarks.clear();
    for (std::size_t i = 0; i < visible.size(); ++i) {
        const platform::Rect& r = visible[i].bounds;
        ui::HostingWindow& panel = *s.panels[i];
        panel.window().setFrame(
            {{r.minX(), firstTop - r.maxY() - underhang}, {r.size.width, r.size.height + underhang}});
        panel.setRootView(ui::View(PolishUnderlineMarkView{visible[i].id}));
        panel.window().orderFrontRegardless();
        s.panelMarks.push_back(visible[i].id);
    }
    for (std::size_t i = visible.size(); i < s.panels.size(); ++i) {
        s.panels[i]->window().orderOut();
    }
}

void hidePanels(UnderlineState& s) {
    for (const auto& panel : s.panels) {
        panel->window().orderOut();
    }
    s.panelMarks.clear();
}

void reportMissingCoordinates(UnderlineState& s) {
    const auto app = platform::Desktop::current().workspace().frontmostApplication();
    const std::string name = app && app->localizedName ? *app->localizedName : "?";
    if (s.reportedApps.insert(name).second) {
        Log::write("polish/underline: " + name + " does not give text coordinates — nothing to underline with " +
                   "(the correction is applied anyway)");
    }
}

void drop(UnderlineState& s, std::int64_t id) {
    std::erase_if(s.marks, [id](const Mark& m) { return m.id == id; });
}

} // namespace

bool isEnabled() {
    return platform::Defaults::standard().boolValue(settingKey).value_or(true);
}

void show(const platform::AXElement& element, std::int64_t offset, const std::string& before,
          const std::string& after) {
    if (!isEnabled()) {
        return;
    }
    const std::vector<Change> found = changes(before, after);
    if (found.empty()) {
        return;
    }
    UnderlineState& s = underline();
    if (s.element && !(*s.element == element)) {
        clear();
    }
    s.element = element;
    const double born = underlineNow();
    for (std::size_t i = 0; i < std::min(found.size(), marksPerCorrection); ++i) {
        const Change& c = found[i];
        s.marks.push_back(Mark{.id = s.nextID++,
                               .range = {offset + c.after.location, c.after.length},
                               .text = Text::substring(after, {static_cast<std::size_t>(c.after.location),
                                                               static_cast<std::size_t>(c.after.length)})
                                           .value_or(""),
                               .was = Text::substring(before, {static_cast<std::size_t>(c.before.location),
                                                               static_cast<std::size_t>(c.before.length)})
                                          .value_or(""),
                               .born = born});
    }
    if (!s.timer) {
        s.timer = platform::RunLoop::main().scheduleTimer(refreshInterval, true, [](platform::Timer&) { refresh(); });
    }
    refresh();
}

void clear() {
    UnderlineState& s = underline();
    if (s.timer) {
        std::exchange(s.timer, nullptr)->invalidate();
    }
    s.marks.clear();
    s.element.reset();
    hidePanels(s);
    s.panels.clear();
}

void refresh() {
    UnderlineState& s = underline();
    const std::optional<std::string> value = s.element ? AXText::readValue(*s.element) : std::nullopt;
    if (!value) {
        clear();
        return;
    }
    const std::u16string field = unitsOf(*value);
    std::vector<Mark> kept;
    for (Mark mark : s.marks) {
        if (auto range = followed(field, mark)) {
            mark.range = *range;
            kept.push_back(std::move(mark));
        }
    }
    if (kept.size() > maxMarks) {
        kept.erase(kept.begin(), kept.end() - static_cast<std::ptrdiff_t>(maxMarks));
    }
    s.marks = std::move(kept);
    if (s.marks.empty()) {
        clear();
        return;
    }
    const double now = underlineNow();
    std::vector<VisibleMark> visible;
    bool missingCoordinates = false;
    for (const Mark& mark : s.marks) {
        if (now - mark.born >= visibleFor) {
            continue;
        }
        const auto bounds = AXText::boundsForRange(*s.element, mark.range.location, mark.range.length);
        if (bounds && bounds->size.width > minimumSide && bounds->size.height > minimumSide) {
            visible.push_back({mark.id, *bounds});
        } else {
            missingCoordinates = true;
        }
    }
    if (!visible.empty()) {
        placePanels(s, visible);
        return;
    }
    hidePanels(s);
    if (missingCoordinates) {
        reportMissingCoordinates(s);
    }
}

void undo(std::int64_t markID) {
    UnderlineState& s = underline();
    const auto found = std::ranges::find(s.marks, markID, &Mark::id);
    if (!s.element || found == s.marks.end()) {
        return;
    }
    const Mark mark = *found;
    const platform::AXElement element = *s.element;
    const std::optional<std::string> value = AXText::readValue(element);
    if (!value || !holdsAt(unitsOf(*value), unitsOf(mark.text), mark.range)) {
        Log::write("polish/undo: the text under the correction has changed — nothing to undo");
        drop(s, markID);
        refresh();
        return;
    }
    if (!AXText::replaceRange(element, mark.range.location, mark.range.length, mark.was, false, revertOrigin)) {
        Log::write("polish/undo: the field rejected the revert");
        return;
    }
    if (const auto reverted = AXText::readValue(element)) {
        if (const auto word = wordAround(*reverted, mark.range.location)) {
            PolishTerms::rememberExceptions(*word);
        }
    }
    Log::write("polish/undo: " + Log::userText(mark.text) + " -> " + Log::userText(mark.was) + " (range " +
               std::to_string(mark.range.location) + ")");
    UnderlineState& after = underline();
    drop(after, markID);
    const std::int64_t shift = std::ssize(unitsOf(mark.was)) - std::ssize(unitsOf(mark.text));
    for (Mark& other : after.marks) {
        if (other.range.location > mark.range.location) {
            other.range.location += shift;
        }
    }
    refresh();
}

void undoFreshest() {
    const std::vector<Mark>& all = underline().marks;
    if (all.empty()) {
        Log::write("polish/undo: no fresh corrections — nothing to undo");
        return;
    }
    // The first of the newest correction's marks: the leftmost change.
    const auto freshest = std::ranges::max_element(all, [](const Mark& a, const Mark& b) { return a.born < b.born; });
    undo(freshest->id);
}

std::vector<Mark> marks() {
    return underline().marks;
}

std::optional<platform::AXElement> element() {
    return underline().element;
}

bool isRefreshing() {
    const auto& timer = underline().timer;
    return timer && timer->isValid();
}

std::vector<ShownPanel> shownPanels() {
    const UnderlineState& s = underline();
    std::vector<ShownPanel> shown;
    for (std::size_t i = 0; i < s.panelMarks.size(); ++i) {
        shown.push_back({s.panelMarks[i], s.panels[i]->window().frame()});
    }
    return shown;
}

} // namespace marlet::PolishUnderline
