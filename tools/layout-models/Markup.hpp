#pragma once

#include <string>
#include <string_view>

namespace marlet::tools {

// The running text inside documentation files, so that only words people write are counted:
// markup becomes spaces, character references and escapes become their characters where they
// stand for one.
enum class Markup { plain, roff, html };

std::string stripMarkup(std::string_view text, Markup markup);

} // namespace marlet::tools
