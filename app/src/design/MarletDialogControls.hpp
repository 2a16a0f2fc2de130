#pragma once

#include "platform/ui/Binding.hpp"
#include "platform/ui/ButtonControl.hpp"
#include "platform/ui/View.hpp"

#include <functional>
#include <string>
#include <vector>

namespace marlet {

namespace ui = platform::ui;

// The real controls of a dialog. Each carries an identifier beginning "marlet-dialog-" as view and
// accessibility identifier, takes the first click of an inactive panel and never drags the panel.

// An invisible push button laid over a visible button, link or close mark: it draws only its pressed
// highlight, and its focus ring follows the visible button's corners.
class MarletDialogActionButton final : public ui::ButtonControl {
public:
    MarletDialogActionButton();
    std::function<void()> invoke{};

    void draw(ui::Canvas& canvas) override;
    std::optional<ui::Path> focusRingPath() const override;
};

struct MarletDialogNativeAction {
    std::string id; // the full identifier, "marlet-dialog-…"
    std::string title;
    std::function<void()> invoke;
    ui::View body() const;
};

// The don't-ask-again box.
class MarletDialogCheckboxButton final : public ui::ButtonControl {
public:
    MarletDialogCheckboxButton();
    std::function<void(bool)> changed{};
};

struct MarletDialogNativeCheckbox {
    std::string title;
    ui::Binding<bool> selected;
    ui::Color ink;
    std::function<void(bool)> changed;
    ui::View body() const;
};

// A multi-line plain-text editor; the text the person typed is never replaced by an update.
struct MarletDialogNativeTextEditor {
    std::string initial;
    ui::Color ink;
    std::function<void(const std::string&)> changed;
    ui::View body() const;
};

// A pop-up choice whose items and selection are set once: equal titles stay separate items, and the
// first selection is clamped to the options.
struct MarletDialogNativeChoice {
    std::vector<std::string> options;
    int selected = 0;
    std::function<void(int)> changed;
    ui::View body() const;
};

} // namespace marlet
