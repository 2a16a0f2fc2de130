// The layout exception card as it tells of a word taken into the exceptions and of one taken out of
// them, in light and dark.
#include "layout/LayoutExceptionCardBody.hpp"
#include "layout/LayoutExceptionCardController.hpp"
#include "platform/ui/Shape.hpp"
#include "tools/render-windows/SceneList.hpp"

namespace marlet::tools {
namespace {

namespace ui = platform::ui;
using Change = LayoutExceptionCardController::Change;

ui::View card(std::string_view word, Change change) {
    return ui::View(LayoutExceptionCardBody{LayoutExceptionCardController::message(word, change)})
        .clipShape(ui::Shape::roundedRectangle(LayoutExceptionCardBody::cornerRadius));
}

} // namespace

void addLayoutScenes(SceneList& scenes) {
    scenes.add({.name = "layout-exception-card",
                .size = {260, 60},
                .view = [] { return card("пжлст", Change::added); },
                .background = ui::Color::hex(0x8A9BB0)});
    scenes.add({.name = "layout-exception-card-dark",
                .size = {260, 60},
                .view = [] { return card("кмк", Change::removed); },
                .scheme = ui::ColorScheme::dark,
                .background = ui::Color::hex(0x1E2229)});
}

} // namespace marlet::tools
