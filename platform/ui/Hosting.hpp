#pragma once

#include "platform/desktop/Event.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/ui/Color.hpp"
#include "platform/ui/Cursor.hpp"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace marlet::platform {
class Window;
}

namespace marlet::platform::ui {

class HostingWindow;

// This process's windows that host views: it takes the events the desktop hands the application for
// its windows and routes them (mouse-downs to the window under the pointer, drags and ups to the
// window that took the down, keys to the key window; while a modal loop runs, mouse-downs only to the
// modal window and windows that work while modal; moves over other applications' windows, seen through
// a global monitor, end the hover of ours). It also holds the system settings the interface
// reads (appearance, full keyboard access), the application's interface language, hands the workspace's
// display options (reduce motion) on to its windows, and records the pointer's cursor. One per platform, main
// thread.
class Hosting {
public:
    static Hosting& current();

    Hosting();
    ~Hosting();
    Hosting(const Hosting&) = delete;
    Hosting& operator=(const Hosting&) = delete;

    void add(const std::shared_ptr<HostingWindow>& host);
    void remove(const HostingWindow& host);
    std::shared_ptr<HostingWindow> hostOf(const Window& window) const;
    std::vector<std::shared_ptr<HostingWindow>> hosts() const;

    ColorScheme systemColorScheme() const { return scheme_; }
    // The person switches the system between light and dark: windows without their own follow.
    void setSystemColorScheme(ColorScheme scheme);
    // The application's own appearance (none: it follows the system), which every window without its
    // own takes at once.
    std::optional<ColorScheme> applicationAppearance() const { return applicationAppearance_; }
    void setApplicationAppearance(std::optional<ColorScheme> scheme);
    // What a window without its own appearance shows.
    ColorScheme effectiveColorScheme() const { return applicationAppearance_.value_or(scheme_); }
    // Whether a window shows the choice of the application's appearance, so the other scheme may be
    // next (HostingWindow::offersAppearanceChoice).
    bool appearanceMayChange() const;
    // The language of the application's texts, which every window takes at once: a change builds
    // every view of every window again (those kept while away as they come back, those of a closed
    // window as they are made anew), so no window goes on showing texts of the language before.
    const std::string& interfaceLanguage() const { return interfaceLanguage_; }
    void setInterfaceLanguage(std::string language);
    bool fullKeyboardAccess() const { return fullKeyboardAccess_; }
    void setFullKeyboardAccess(bool on) { fullKeyboardAccess_ = on; }

    Cursor cursor() const { return cursor_; }
    // Every change of the cursor, in order.
    const std::vector<Cursor>& cursorChanges() const { return cursorChanges_; }
    void setCursor(Cursor cursor);

    // The application's event handler.
    void route(const Event& event);
    // Expires with the hosting: windows that may outlive it check it before leaving it.
    std::weak_ptr<int> lifetime() const { return alive_; }

private:
    std::shared_ptr<HostingWindow> hostAt(Point location) const;

    std::vector<std::weak_ptr<HostingWindow>> hosts_;
    std::weak_ptr<HostingWindow> mouseTarget_;
    std::weak_ptr<HostingWindow> hovered_;
    ColorScheme scheme_ = ColorScheme::light;
    std::optional<ColorScheme> applicationAppearance_;
    std::string interfaceLanguage_;
    bool fullKeyboardAccess_ = false;
    Cursor cursor_ = Cursor::arrow;
    std::vector<Cursor> cursorChanges_;
    bool installed_ = false;
    NotificationCenter::Token displayOptions_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

} // namespace marlet::platform::ui
