#pragma once

#include "common/InterfaceText.hpp"

#include <string>

namespace marlet {

// What the person's Codex route can fail with. The detail is for the log and tests only: the person
// reads the text of the kind.
struct CodexBridgeError {
    enum class Kind {
        launchFailed,
        protocolFailure,
        unsafeTool,
        executableNotFound,
        notSignedIn,
        invalidResponse,
        timedOut
    };
    Kind kind = Kind::invalidResponse;
    std::string detail; // of `launchFailed`, `protocolFailure` and `unsafeTool`

    static CodexBridgeError launchFailed(std::string detail) {
        return {Kind::launchFailed, std::move(detail)};
    }
    static CodexBridgeError protocolFailure(std::string detail) {
        return {Kind::protocolFailure, std::move(detail)};
    }
    static CodexBridgeError unsafeTool(std::string detail) { return {Kind::unsafeTool, std::move(detail)}; }
    static CodexBridgeError executableNotFound() { return {Kind::executableNotFound, {}}; }
    static CodexBridgeError notSignedIn() { return {Kind::notSignedIn, {}}; }
    static CodexBridgeError invalidResponse() { return {Kind::invalidResponse, {}}; }
    static CodexBridgeError timedOut() { return {Kind::timedOut, {}}; }

    bool operator==(const CodexBridgeError&) const = default;
    InterfaceText text() const;
};

} // namespace marlet
