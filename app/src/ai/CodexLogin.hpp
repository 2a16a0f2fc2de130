#pragma once

#include "ai/CodexLoginState.hpp"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace marlet {

namespace platform {
class DispatchQueue;
class Process;
} // namespace platform

// Asks the person's `codex` whether and how it is signed in, and signs it in and out.
namespace CodexLogin {

// How long a stopped status child has before it is killed.
inline constexpr double stopGrace = 0.5;
inline constexpr double logoutWait = 5;

using StateCompletion = std::function<void(CodexLoginState)>;

// The serial queue the status check and the sign-out wait on.
platform::DispatchQueue& statusQueue();

// On the main queue; at once on this thread with `unavailable` when there is no `codex`.
void checkStatus(double timeout, StateCompletion completion);
// The sign-in child, which the caller may terminate to cancel; none (the completion already told
// false) when it could not start. The completion hears on the main queue whether it exited with 0.
std::shared_ptr<platform::Process> login(std::function<void(bool)> completion);
// On the main queue whatever happened; at once on this thread when there is no `codex`.
void logout(std::function<void()> completion);

// What `codex login status` said, from its exit status and both its streams together.
CodexLoginState classify(int exitStatus, std::string_view output);

} // namespace CodexLogin
} // namespace marlet
