#include "polish/RewriteGuard.hpp"

namespace marlet {

// Least body: the comparison is not built yet; every rewrite is taken as it is.
std::optional<RewriteGuard::Rejection> RewriteGuard::check(std::string_view, std::string_view, Allowances) {
    return std::nullopt;
}

// Least body: no rejection is made yet, so none is described.
std::string RewriteGuard::Rejection::logDescription() const {
    return {};
}

// Least body: no rejection is made yet, so none is worded.
std::string RewriteGuard::Rejection::message() const {
    return {};
}

// Least body: the comparison is not built yet; the rewrite is taken as it is.
std::string RewriteGuard::guarded(const std::string& rewritten, const std::string&, std::string_view) {
    return rewritten;
}

} // namespace marlet
