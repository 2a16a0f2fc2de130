#include "layout/RuForms.hpp"

namespace marlet {

bool RuForms::isOpen() {
    return false;
}

bool RuForms::contains(std::string_view) {
    return false;
}

} // namespace marlet
