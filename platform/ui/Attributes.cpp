/*
 * Defaults the members the header only declares, all memberwise: a copied layout value shares its
 * object through the shared_ptr.
 */
#include "platform/ui/Attributes.hpp"

namespace marlet::platform::ui {

Attributes::Attributes() = default;
Attributes::Attributes(const Attributes&) = default;
Attributes::Attributes(Attributes&&) noexcept = default;
Attributes& Attributes::operator=(const Attributes&) = default;
Attributes& Attributes::operator=(Attributes&&) noexcept = default;
Attributes::~Attributes() = default;

} // namespace marlet::platform::ui
