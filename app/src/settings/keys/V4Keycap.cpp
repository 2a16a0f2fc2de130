#include "settings/keys/V4Keycap.hpp"

#include "common/InterfaceText.hpp"
#include "common/V4Text.hpp"
#include "design/V4Font.hpp"
#include "platform/foundation/Crypto.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/CustomLayout.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/Stack.hpp"
#include "settings/keys/V4KeyCapture.hpp"
#include "settings/keys/V4KeyFace.hpp"
#include "settings/keys/V4ShortcutRecorderFocus.hpp"

#include <string>
#include <utility>

namespace marlet {
namespace {

using Texts = ui::State<std::optional<std::string>>;

ui::View line(const InterfaceText& text, double size, ui::FontWeight weight, ui::Color color) {
    return V4Font::styled(ui::Text(text), {.size = size, .weight = weight}).foreground(color);
}

// The keycap's identity, made once for its place in the window.
class Recording {
public:
    Recording(const V4Keycap& keycap, ui::Context& context)
        : keycap_(keycap), identity_(context.state(platform::Crypto::uuidString())),
          problem_(context.state(std::optional<std::string>())),
          held_(context.state(std::optional<std::string>())) {}

    bool isRecording() const { return focus().owner() == identity_.get(); }

    std::function<void()> start() const {
        return [canRecord = keycap_.canRecord, hasRecorder = keycap_.recorder.has_value(),
                identity = identity_, problem = problem_, held = held_] {
            if (!hasRecorder) {
                return;
            }
            focus().claim(identity.get(), [&canRecord] { return !canRecord || canRecord(); });
            problem.set(std::nullopt);
            held.set(std::nullopt);
        };
    }
    std::function<void()> stop() const {
        return [identity = identity_] { focus().release(identity.get()); };
    }

    ui::View texts() const {
        std::vector<ui::View> lines;
        const V4Palette& p = keycap_.p;
        if (isRecording()) {
            const std::optional<std::string>& problem = problem_.get();
            const std::optional<std::string>& held = held_.get();
            // A refusal and a held chord are shown as the recorder wrote them while it records.
            lines.push_back(line(problem ? InterfaceText::verbatim(*problem)
                                 : held  ? InterfaceText::verbatim(*held)
                                         : InterfaceText(V4Text("Press a key…")),
                                 12.5, ui::FontWeight::medium, problem ? p.warn() : p.ink())
                                .multilineTextAlignment(ui::TextAlignment::trailing)
                                .fixedSize(false, true));
            lines.push_back(line(V4Text("Esc to cancel"), 10.5, ui::FontWeight::semibold, p.accentColor()));
        } else {
            const InterfaceText first =
                keycap_.unassigned ? InterfaceText(V4Text("Not assigned"))
                                   : InterfaceText::written([key = keycap_.key] { return key.qualifier(); });
            if (!first.resolved().empty()) {
                lines.push_back(line(first, 12.5, ui::FontWeight::medium, p.sec()).lineLimit(1));
            }
            if (keycap_.recorder) {
                lines.push_back(line(keycap_.unassigned ? V4Text("Assign") : V4Text("Change"), 10.5,
                                     ui::FontWeight::semibold, p.accentColor()));
            }
        }
        return ui::VStack({.alignment = ui::HorizontalAlignment::trailing, .spacing = 1}, std::move(lines))
            .frame({.maxWidth = ui::infinity, .alignment = ui::Alignment::trailing()})
            .layoutPriority(-1);
    }

    ui::View cap() const {
        const V4Palette& p = keycap_.p;
        ui::Shape shape = ui::Shape::roundedRectangle(8, ui::CornerStyle::continuous);
        if (isRecording()) {
            return shape.fill(p.sel())
                .overlay(shape.strokeBorder(p.accentColor(), {.lineWidth = 2}))
                .frame(V4Keycap::capWidth, 40)
                .overlay(line(InterfaceText::verbatim("…"), 14, ui::FontWeight::medium, p.accentColor()))
                .shadow(p.accentColor().opacity(0.35), 6);
        }
        if (keycap_.unassigned) {
            return shape.strokeBorder(p.ctlLine(), {.lineWidth = 1, .dash = {4, 3}})
                .frame(84, 40)
                .overlay(line(InterfaceText::verbatim("—"), 14, ui::FontWeight::medium, p.ter()));
        }
        return faces().opacity(keycap_.dimmed ? 0.45 : 1);
    }

    ui::View capture() const {
        if (!isRecording() || !keycap_.recorder) {
            return {};
        }
        // Its own identity keeps the button's place while the capture comes and goes behind it.
        return ui::View(V4KeyCapture{*keycap_.recorder, problem_.binding(), held_.binding(), stop()})
            .frame(1, 1)
            .id("capture");
    }

private:
    static V4ShortcutRecorderFocus& focus() { return V4ShortcutRecorderFocus::shared(); }

    ui::View faces() const {
        auto all = [this] {
            std::vector<ui::View> faces{V4KeyFace{keycap_.key, keycap_.p}};
            if (keycap_.key.doublePress) {
                faces.emplace_back(V4KeyFace{keycap_.key, keycap_.p});
            }
            return faces;
        };
        return ui::ViewThatFits(
            {ui::HStack({.spacing = 6}, all()),
             ui::VStack({.alignment = ui::HorizontalAlignment::trailing, .spacing = 6}, all())},
            ui::Axis::horizontal);
    }

    const V4Keycap& keycap_;
    ui::State<std::string> identity_;
    Texts problem_;
    Texts held_;
};

} // namespace

V4Keycap V4Keycap::doubleRightShift(const V4Palette& p) {
    return {V4Key{"⇧", "r", true, std::nullopt}, p, std::nullopt, false, false, nullptr};
}

ui::View V4Keycap::body(ui::Context& context) const {
    Recording recording(*this, context);
    ui::View label = ui::HStack({.spacing = spacing}, {recording.texts(), recording.cap()})
                         .frame(key.doublePress ? wideWidth : width, std::nullopt, ui::Alignment::trailing());
    return ui::Button(label.contentShape(ui::Shape::rectangle()), recording.start())
        .background(recording.capture())
        .onDisappear(recording.stop());
}

} // namespace marlet
