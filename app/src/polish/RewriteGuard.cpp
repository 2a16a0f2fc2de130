#include "polish/RewriteGuard.hpp"

namespace marlet {

// Least body: the comparison is not built yet; the rewrite is taken as it is.
std::string RewriteGuard::guarded(const std::string& rewritten, const std::string&, std::string_view) {
    return rewritten;
}

} // namespace marlet
