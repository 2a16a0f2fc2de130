#pragma once

#include "ai/QuickReplyResult.hpp"
#include "ai/ReplyTaskKind.hpp"
#include "screenreply/ScreenContext.hpp"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace marlet::ScreenReplyFinalReply {

// The numbers a reply holds that its source does not (the quick replies' own comparison).
using NewNumbers = std::function<std::vector<std::string>(std::string_view reply, std::string_view source)>;

// Whether a live draft may type a reply drawn from this context: never with hidden secrets or from a
// snapshot, and from a cut context only when composing anew.
bool allowsLiveDraft(ScreenContextSource source, ReplyTaskKind kind, bool wasTruncated,
                     std::size_t redactions);

// The answer as delivered: trimmed, with the warnings of the model, the source, the cut, the hidden
// secrets and new numbers, and needing confirmation whenever one of them calls for a look first.
QuickReplyResult finalize(const QuickReplyResult& result, const ScreenContext& context,
                          std::string_view intent, ReplyTaskKind kind, std::size_t redactions,
                          const NewNumbers& newNumbers);

} // namespace marlet::ScreenReplyFinalReply
