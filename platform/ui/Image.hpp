#pragma once

#include "platform/ui/View.hpp"

#include <string>

namespace marlet::platform::ui {

// An image: a symbol of the platform's symbol set by name (the stand-in draws a placeholder in the
// foreground colour, a square as large as the font, and keeps the exact name in the tree dump), or a
// PNG file (its pixels at one point each, or two for a name ending "@2x.png"). Resizable, it takes the
// space offered.
class Image : public View {
public:
    static Image system(std::string name);
    static Image file(std::string path);

    Image resizable() const;
    const std::string& name() const { return name_; }

private:
    Image(std::string name, bool symbol, bool resizable);

    std::string name_;
    bool symbol_;
    bool resizable_;
};

} // namespace marlet::platform::ui
