#include "common/DeveloperRoot.hpp"

#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/Environment.hpp"
#include "platform/runtime/Platform.hpp"

#include <filesystem>
#include <mutex>

namespace marlet::DeveloperRoot {
namespace {

std::optional<std::string> nonEmpty(const Variables& environment, std::string_view name) {
    auto it = environment.find(name);
    if (it == environment.end() || it->second.empty()) {
        return std::nullopt;
    }
    return it->second;
}

struct Roots {
    std::once_flag once;
    std::optional<std::string> developer;
    std::optional<std::string> repository;

    void compute() {
        std::call_once(once, [&] {
            auto environment = platform::Environment::current().all();
            developer = root(environment, platform::Bundle::main().infoDictionary(), isEnabled());
            repository = repositoryRoot(environment, isEnabled());
        });
    }
};

Roots& roots() {
    Roots& r = platform::Platform::current().shared<Roots>();
    r.compute();
    return r;
}

std::optional<std::string> under(const std::optional<std::string>& base, std::string_view component) {
    if (!base) {
        return std::nullopt;
    }
    return (std::filesystem::path(*base) / component).string();
}

} // namespace

bool isEnabled() {
#ifdef MARLET_DEVELOPMENT_SWITCH
    return true;
#else
    return false;
#endif
}

std::optional<std::string> root(const Variables& environment, const platform::Json& info, bool enabled) {
    if (!enabled) {
        return std::nullopt;
    }
    if (auto value = nonEmpty(environment, developerRootVariable)) {
        return value;
    }
    if (auto value = platform::jsonString(info, developerRootKey); value && !value->empty()) {
        return value;
    }
    return repositoryRoot(environment, enabled);
}

std::optional<std::string> repositoryRoot(const Variables& environment, bool enabled) {
    if (!enabled) {
        return std::nullopt;
    }
    for (std::string_view key : repositoryRootKeys) {
        if (auto value = nonEmpty(environment, key)) {
            return value;
        }
    }
    return std::nullopt;
}

std::optional<std::string> appending(std::string_view component) {
    return under(roots().developer, component);
}

std::optional<std::string> repositoryAppending(std::string_view component) {
    return under(roots().repository, component);
}

} // namespace marlet::DeveloperRoot
