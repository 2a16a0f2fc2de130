#pragma once

#include "common/InterfaceText.hpp"
#include "platform/desktop/Window.hpp"
#include "platform/ui/Context.hpp"
#include "platform/ui/HostingWindow.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace marlet {

namespace ui = platform::ui;

// The question before the dictation model changes for a speech language: a dialog over the settings
// window when it is on screen, otherwise a plate in the main screen's bottom-right corner. Only the
// latest question can be answered. Main thread.
class DictationModelChoicePanel {
public:
    static constexpr double plateWidth = 380;

    static DictationModelChoicePanel& shared();

    // Asks, replacing any question on screen; the answer comes later through one callback, or never
    // when the question is superseded or dismissed first.
    void showPlate(const InterfaceText& title, const std::vector<InterfaceText>& lines,
                   const InterfaceText& primary, const InterfaceText& secondary,
                   std::shared_ptr<platform::Window> anchor, std::function<void()> accept,
                   std::function<void()> decline);
    // Withdraws the current question; an answer that comes later is ignored.
    void dismiss();

    std::int64_t question() const { return question_; }
    const std::shared_ptr<ui::HostingWindow>& window() const { return window_; }

private:
    void orderOutPlate();
    void showDialog(std::int64_t number, const InterfaceText& title, const std::vector<InterfaceText>& lines,
                    const InterfaceText& primary, const InterfaceText& secondary,
                    std::weak_ptr<platform::Window> anchor, std::function<void()> accept,
                    std::function<void()> decline);

    std::shared_ptr<ui::HostingWindow> window_;
    std::int64_t question_ = 0;
};

// The plate's content; its lines read as one text.
struct DictationModelChoiceView {
    InterfaceText title;
    std::vector<InterfaceText> lines;
    InterfaceText primary;
    InterfaceText secondary;
    std::function<void()> accept;
    std::function<void()> decline;

    ui::View body(ui::Context& context) const;
};

} // namespace marlet
