#pragma once

#include "platform/desktop/AXApplicationNode.hpp"
#include "platform/desktop/Event.hpp"
#include "platform/desktop/RunningApplication.hpp"
#include "platform/desktop/TextField.hpp"
#include "platform/desktop/TextKeyCommand.hpp"
#include "platform/desktop/WindowInfo.hpp"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace marlet::platform {

class Desktop;

// Another application on the stand-in desktop: its accessibility tree with windows and text fields,
// where its keyboard focus is, how it answers accessibility questions, and how it takes the keys and
// clicks the window server hands it: a key equivalent of its standard menus first (StandardMenus),
// then its focused field. Its state is guarded by the desktop's model lock.
class StandInApp : public std::enable_shared_from_this<StandInApp> {
public:
    struct Profile {
        std::optional<std::string> bundleIdentifier;
        std::optional<std::string> localizedName;
        ActivationPolicy activationPolicy = ActivationPolicy::regular;
        std::optional<std::string> bundlePath;
        // What its bundle holds: Info dictionary values and the entries of Contents/Frameworks.
        std::map<std::string, std::string> info;
        std::vector<std::string> frameworks;
        // The entries of a framework's Versions/Current/Helpers, by the framework's entry name.
        std::map<std::string, std::vector<std::string>> frameworkHelpers;
        // An application whose accessibility tree sleeps until this attribute is set to true.
        std::optional<std::string> wakeAttribute;
        bool treeAsleep = false;
        // How long after Command-V it reads the pasteboard (remote-desktop clients take a while).
        double pasteReadDelay = 0;
        // The workspace reports no launch date for it, as for some processes it cannot date.
        bool hasLaunchDate = true;
        // It loses every n-th Backspace posted by a program (0: none), as some editors drop keys
        // that arrive faster than they redraw.
        int losesEveryPostedBackspace = 0;
    };

    StandInApp(Desktop& desktop, int pid, Profile profile);

    int pid() const { return pid_; }
    const Profile& profile() const { return profile_; }
    std::shared_ptr<AXApplicationNode> accessibilityRoot() const { return root_; }

    // Building its interface.
    std::shared_ptr<AXNode> addWindow(std::string title, Rect frame);
    // A window's title bar across its top 28 points: the four window buttons at its left, the title
    // element (the window's "AXTitleUIElement") in its middle and a toolbar at its right.
    void addWindowChrome(const std::shared_ptr<AXNode>& window);
    // A field in `parent` (its first window when none is given).
    std::shared_ptr<TextField> addField(TextField::Options options, std::shared_ptr<AXNode> parent = nullptr);
    void focus(const std::shared_ptr<AXNode>& node);
    // An accessibility write of "AXFocused" takes effect only this many seconds after it was made.
    void setFocusDelay(double seconds);
    std::shared_ptr<AXNode> focusedElement() const;
    std::shared_ptr<TextField> focusedField() const;
    // Runs a change of its tree or fields under the model lock, so other threads see it whole.
    void modify(const std::function<void()>& change);
    // The focused field's value, or "" without one.
    std::string fieldValue() const;

    // How it answers accessibility questions: each takes this long, and a refusal answers every
    // question with its error.
    void setAccessibilityLatency(double seconds);
    double accessibilityLatency() const;
    void refuseAccessibility(std::optional<AXError> error);
    std::optional<AXError> accessibilityRefusal() const;

    // A terminal's secure keyboard entry: secure event input while the application is active.
    void setSecureKeyboardEntry(bool on);

    // Keys that reached it while no field had the focus (what a remote session receives).
    std::string typedWithoutField() const;
    // The titles of the menu items its key equivalents chose, in order; the stand-in carries out none.
    std::vector<std::string> menuChoices() const;

    // The window server's side (no lock held by the caller). `done` runs once the key is handled,
    // which for a paste is after the pasteboard answered.
    void handleKeyEvent(const Event& event, std::function<void()> done);
    void handleMouseDown(Point location, int clickCount = 1);
    bool hasWindowAt(Point location) const;
    std::vector<WindowInfo> windowInfos() const;
    void setActive(bool active);

private:
    std::shared_ptr<AXNode> fieldAt(Point location) const;
    void runCommand(const std::shared_ptr<TextField>& field, const TextKeyCommand& command,
                    const Event& event, std::function<void()>& done);
    void paste(const std::shared_ptr<TextField>& field, std::function<void()> done);
    void updateSecureInput();

    Desktop& desktop_;
    const int pid_;
    const Profile profile_;
    std::shared_ptr<AXApplicationNode> root_;
    double latency_ = 0;
    std::optional<AXError> refusal_;
    bool active_ = false;
    bool secureKeyboardEntry_ = false;
    bool holdsSecureInput_ = false;
    std::string typedWithoutField_;
    std::vector<std::string> menuChoices_;
    int postedBackspaces_ = 0;
};

} // namespace marlet::platform
