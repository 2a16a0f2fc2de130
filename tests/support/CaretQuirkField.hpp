#pragma once

#include "platform/desktop/TextField.hpp"

#include <limits>
#include <memory>
#include <string_view>

namespace marlet::testing {

// A stand-in text field whose caret rectangles go wrong as some applications' do: the collapsed
// range's rectangle one line above the caret, or every bounds answer empty, flat (1.5 points),
// 121 points high or with a position that is not a number.
class CaretQuirkField final : public platform::TextField {
public:
    enum class Quirk { none, collapsedOneLineUp, zero, flat, tall, notANumber };

    explicit CaretQuirkField(Options options) : TextField(std::move(options)) {}
    static std::shared_ptr<CaretQuirkField> make(Options options) {
        return std::make_shared<CaretQuirkField>(std::move(options));
    }

    // Under the desktop's model lock.
    Quirk quirk = Quirk::none;

    platform::AXResult<platform::AXValue> readParameterized(std::string_view name,
                                                            const platform::AXValue& parameter) override {
        auto answer = TextField::readParameterized(name, parameter);
        const auto* bounds = answer ? answer->get<platform::Rect>() : nullptr;
        if (!bounds || (name != "AXBoundsForRange" && name != "AXBoundsForTextMarkerRange")) {
            return answer;
        }
        platform::Rect rect = *bounds;
        const auto* range = parameter.get<platform::AXRange>();
        switch (quirk) {
        case Quirk::none:
            break;
        case Quirk::collapsedOneLineUp:
            if (range && range->length == 0) {
                rect.origin.y -= lineHeight;
            }
            break;
        case Quirk::zero:
            rect.size = {0, 0};
            break;
        case Quirk::flat:
            rect.size.height = 1.5;
            break;
        case Quirk::tall:
            rect.size.height = 121;
            break;
        case Quirk::notANumber:
            rect.origin.x = std::numeric_limits<double>::quiet_NaN();
            break;
        }
        return platform::AXValue(rect);
    }
};

} // namespace marlet::testing
