#pragma once

#include "platform/foundation/Http.hpp"

#include <cstddef>
#include <expected>
#include <functional>
#include <memory>

namespace marlet::platform {
class DispatchQueue;
} // namespace marlet::platform

// One request of the account to its service. It never follows a redirect: a redirect is the answer,
// so a refresh token, a code and its verifier or a bearer never reach another address. Of the
// answer's body it reads at most `readLimit` bytes and stops there, so an answer too large for its
// check is refused without being read whole, while its status still decides by itself.
namespace marlet::AccountExchange {

// One more than the largest answer the account accepts: more is told apart from exactly as much.
inline constexpr std::size_t answerReadLimit = 65537;

using Answer = std::expected<platform::Http::Response, platform::Http::Error>;
using Completion = std::function<void(Answer)>;

// The completion comes once, on `queue` (serial); a cancelled exchange ends with `cancelled`.
std::shared_ptr<platform::Http::Task> send(platform::Http& http, platform::Http::Request request,
                                           platform::DispatchQueue& queue, std::size_t readLimit,
                                           Completion completion);

// The queue on which the account's answers arrive, one at a time, and where its session is stored
// and removed.
platform::DispatchQueue& networkQueue();
// Waits for what was asked of that queue before the call, as a sign-out: a quit does. Not from the
// queue itself.
void drain();

} // namespace marlet::AccountExchange
