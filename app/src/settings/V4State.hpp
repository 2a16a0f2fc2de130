#pragma once

#include "platform/ui/Geometry.hpp"
#include "platform/ui/Published.hpp"
#include "settings/V4AccountInfo.hpp"
#include "settings/V4Overlay.hpp"
#include "settings/V4Page.hpp"
#include "settings/home/V4HomeFeature.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace marlet {

// The interface state of one settings window: the page shown, the rail's search and expansion, what
// stands in front of the page, the account summary, the rail's marks and the chrome geometry that
// lines the rail's title strip up with the window's buttons. It holds no setting of the app. The page
// and the search run a hook after every write (also of an equal value): either one expands the rail
// when it asks for more than home. Main thread.
class V4State {
public:
    static constexpr double railWidth = 216;
    static constexpr platform::ui::Size windowSize{900, 640};

    // Set when the window opens on the learned corrections; never cleared while the window lives.
    platform::ui::Published<bool> revealCorrections{false};

    V4Page page() const { return page_.get(); }
    // A page other than home or account expands the rail.
    void setPage(V4Page page);
    const std::string& query() const { return query_.get(); }
    // A search that is more than white space expands the rail.
    void setQuery(std::string query);
    platform::ui::Binding<std::string> queryBinding();
    bool navExpanded() const { return navExpanded_.get(); }

    platform::ui::Published<V4HomeFeature> homeFeature{V4HomeFeature::dictation};

    // A request counter: each change asks the rail to move the keyboard focus to its disclosure
    // control. Only the change counts.
    std::int64_t disclosureFocus() const { return disclosureFocus_.get(); }

    platform::ui::Published<double> chromeLeading{64};
    platform::ui::Published<double> chromeCenterY{20};
    platform::ui::Published<V4AccountInfo> info{V4AccountInfo{}};
    // The keep-awake switch and the unseen achievements, as the rail marks them.
    platform::ui::Published<bool> awake{false};
    platform::ui::Published<bool> statsNew{false};
    platform::ui::Published<std::optional<V4Overlay>> overlay{std::nullopt};
    // The pages' compact spacing; nothing changes it.
    bool compact = true;
    // The notices sheet is presented.
    platform::ui::Published<bool> licenses{false};
    // "phrases", "commands" or "clipboard".
    platform::ui::Published<std::string> historyTab{std::string("phrases")};

    // The search cleared, the page shown, and the rail expanded exactly when the page is neither home
    // nor account.
    void open(V4Page page);
    // The rail's home entry: the search cleared, home, and the rail expanded.
    void goHome();
    // The rail's disclosure control: collapsing clears the search first.
    void toggleNavigation();
    // The rail expanded, and the focus asked to its disclosure control.
    void revealDisclosure();
    void setOverlay(std::optional<V4Overlay> shown) { overlay.set(std::move(shown)); }

    // Every value of `other`'s, without the hooks of the writes: the window's state, to draw ahead what
    // it would show with another page or tab.
    void takeValuesOf(const V4State& other);

    // For code outside the views: called after every write of the page, or of the focus request.
    [[nodiscard]] platform::ui::Subscription observePage(std::function<void(V4Page)> changed) const;
    [[nodiscard]] platform::ui::Subscription observeDisclosureFocus(std::function<void()> changed) const;

private:
    void expandIfCollapsed();

    platform::ui::Published<V4Page> page_{V4Page::home};
    platform::ui::Published<std::string> query_{std::string()};
    platform::ui::Published<bool> navExpanded_{false};
    platform::ui::Published<std::int64_t> disclosureFocus_{0};
};

} // namespace marlet
