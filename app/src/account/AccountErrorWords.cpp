#include "account/AccountErrorWords.hpp"

#include "common/Localization.hpp"
#include "common/Log.hpp"

namespace marlet::AccountErrorWords {
namespace {

using Code = platform::Http::Error::Code;

Kind kindOf(MarletSupabaseAccountError error) {
    switch (error) {
    case MarletSupabaseAccountError::authorizationFailed:
        return Kind::session;
    case MarletSupabaseAccountError::transportUnavailable:
        return Kind::network;
    case MarletSupabaseAccountError::invalidResponse:
        return Kind::server;
    default:
        return Kind::unknown;
    }
}

// By the system loading error each code stands for. Of those the words name, the exchange never
// meets a roaming or cellular-data refusal, and it gives no credentials, so none are cancelled; an
// absent network shows as a host not found or a connection refused. A proxy on the way that wants
// credentials is the person's network failing, not their sign-in: signing in again changes nothing.
Kind kindOf(const platform::Http::Error& error) {
    switch (error.code) {
    case Code::timedOut:
    case Code::cannotFindHost:
    case Code::connectionRefused:
    case Code::connectionLost:
    case Code::authenticationRequired:
        return Kind::network;
    case Code::badResponse:
        return Kind::server;
    case Code::badURL:
    case Code::cancelled:
    case Code::tooManyRedirects:
    case Code::badRequest:
    case Code::responseTooLarge:
    case Code::transport:
        return Kind::unknown;
    }
    return Kind::unknown;
}

Kind kindOf(const OtherError&) {
    return Kind::unknown;
}

// The type's name and description the log line shows.
std::pair<std::string, std::string> cause(const Error& error) {
    struct Describe {
        std::pair<std::string, std::string> operator()(MarletSupabaseAccountError e) const {
            return {"MarletSupabaseAccountError", std::string(errorDescription(e))};
        }
        std::pair<std::string, std::string> operator()(const platform::Http::Error& e) const {
            return {"URLError", e.message};
        }
        std::pair<std::string, std::string> operator()(const OtherError& e) const {
            return {e.typeName, e.description};
        }
    };
    return std::visit(Describe{}, error);
}

} // namespace

InterfaceText describe(const Error& error) {
    const auto [typeName, description] = cause(error);
    Log::write("account: failure shown in own words - " + typeName + ": " + description);
    return text(kind(error));
}

Kind kind(const Error& error) {
    return std::visit([](const auto& e) { return kindOf(e); }, error);
}

InterfaceText text(Kind kind) {
    switch (kind) {
    case Kind::network:
        return TableText{"account.err.network",
                         "Нет связи с интернетом. Проверьте подключение и попробуйте снова."};
    case Kind::server:
        return TableText{"account.err.server", "Сервис Marlet сейчас не отвечает. Попробуйте чуть позже."};
    case Kind::session:
        return TableText{"account.err.session", "Вход истёк. Войдите в аккаунт снова."};
    case Kind::unknown:
        break;
    }
    return TableText{"account.err.unknown",
                     "Не получилось. Попробуйте ещё раз — причину я записала в журнал."};
}

} // namespace marlet::AccountErrorWords
