#pragma once

#include "feedback/FeedbackLogSanitizer.hpp"
#include "platform/foundation/Text.hpp"
#include "tests/support/OffMain.hpp"

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace marlet::testing {

using Lines = std::vector<std::string>;

// Keys that hold a secret as other software names them, each as its words, gathered from that
// software's own configuration and documentation, not from the sanitizer's vocabulary:
const std::vector<std::vector<std::string>> keysOfCommonSoftware = {
    // Environment variables of database servers and their clients (PostgreSQL's libpq, MySQL, the
    // official Docker images of MySQL, PostgreSQL, MongoDB, RabbitMQ and Redis).
    {"pg", "password"}, {"mysql", "pwd"}, {"mysql", "root", "password"}, {"postgres", "password"},
    {"mongo", "initdb", "root", "password"}, {"rabbitmq", "default", "pass"}, {"redis", "password"},
    // Configuration files: redis.conf, OpenLDAP's slapd.conf and ldap.conf, wpa_supplicant.conf,
    // hostapd.conf, OpenVPN, Ansible's connection variables.
    {"requirepass"}, {"masterauth"}, {"rootpw"}, {"bindpw"}, {"psk"}, {"wpa", "passphrase"},
    {"auth", "user", "pass"}, {"ansible", "become", "pass"}, {"ansible", "ssh", "pass"},
    // Cloud and service credentials as their command-line tools and SDKs read them (AWS, Azure, Google
    // service accounts, GitHub, npm's .npmrc, Heroku, Stripe, OpenAI, Slack, Twilio, Sentry, Discord).
    {"aws", "secret", "access", "key"}, {"aws", "session", "token"}, {"azure", "client", "secret"},
    {"account", "key"}, {"shared", "access", "key"}, {"private", "key"}, {"github", "token"},
    {"gh", "token"}, {"npm", "token"}, {"auth", "token"}, {"heroku", "api", "key"},
    {"stripe", "secret", "key"}, {"openai", "api", "key"}, {"slack", "signing", "secret"},
    {"twilio", "auth", "token"}, {"sentry", "auth", "token"}, {"discord", "token"}, {"bot", "token"},
    // OAuth 2.0 and OpenID Connect (RFC 6749, RFC 7636, OpenID Connect Core), and HTTP.
    {"client", "secret"}, {"access", "token"}, {"refresh", "token"}, {"id", "token"}, {"code", "verifier"},
    {"authorization"}, {"cookie"}, {"set", "cookie"},
    // Web frameworks and servers: Django, Rails, WordPress's wp-config.php, PHP's and Java servlets'
    // session cookies, ASP.NET's.
    {"secret", "key"}, {"email", "host", "password"}, {"rails", "master", "key"},
    {"db", "password"}, {"auth", "key"}, {"secure", "auth", "key"}, {"phpsessid"}, {"jsessionid"},
    {"asp", "net", "session", "id"},
    // Java and Spring properties, .NET connection strings, SSH and TLS key stores.
    {"key", "store", "password"}, {"spring", "datasource", "password"}, {"password"}, {"pwd"},
    {"ssl", "key", "password"}, {"passphrase"},
    // Sign-in with a second factor, as authenticators and identity services name its fields.
    {"totp", "secret"}, {"otp"}, {"mfa", "code"}, {"verification", "code"}, {"one", "time", "password"},
    {"recovery", "code"}, {"backup", "codes"}, {"pin"}, {"passcode"},
};

// The label of the password field (and in some languages of the sign-in code) on the sign-in forms of
// common software in each language the app ships a strings table for, and Chinese: what a key of the
// person's language is called.
struct SignInLabel {
    const char* language;
    std::vector<std::string> words;
    bool runsTogether = true; // a phrase whose head comes first is not written run together
};
const std::vector<SignInLabel> signInLabels = {
    {"en", {"password"}},
    {"de", {"passwort"}},
    {"de", {"kennwort"}},
    {"fr", {"mot", "de", "passe"}},
    {"es", {"contraseña"}},
    {"it", {"password"}},
    {"pt", {"senha"}},
    {"nl", {"wachtwoord"}},
    {"pl", {"hasło"}},
    {"ru", {"пароль"}},
    {"uk", {"пароль"}},
    {"el", {"κωδικός"}},
    {"el", {"κωδικός", "πρόσβασης"}, false},
    {"tr", {"şifre"}},
    {"tr", {"parola"}},
    {"id", {"kata", "sandi"}},
    {"vi", {"mật", "khẩu"}},
    {"ar", {"كلمة", "المرور"}},
    {"ja", {"パスワード"}},
    {"ja", {"暗証番号"}},
    {"zh", {"密码"}},
    {"de", {"bestätigungscode"}},
    {"fr", {"code", "de", "vérification"}, false},
    {"es", {"código", "de", "verificación"}, false},
    {"ru", {"код", "подтверждения"}, false},
    {"zh", {"验证码"}},
};

// The same labels as they are inflected in the languages that inflect them: plurals and cases.
const std::vector<std::string> inflectedLabels = {
    "passwords", "tokens", "secrets", "Passwörter", "Kennwörter", "mots de passe", "contraseñas", "senhas",
    "wachtwoorden", "hasła", "пароли", "паролем", "паролі", "κωδικού", "κωδικοί", "şifreniz", "şifreler",
    "kata sandinya", "كلمات المرور", "токены", "ключи", "codes de vérification",
};

// The report's lines, scrubbed off the main thread as the report is.
inline Lines scrubbed(const Lines& lines) {
    return offMain([&] {
        FeedbackLogSanitizer::Context context;
        context.homeDirectory = "";
        FeedbackLogSanitizer sanitizer(std::move(context));
        sanitizer.learn(lines);
        return sanitizer.sanitize(lines);
    });
}

inline std::string joined(const std::vector<std::string>& parts, std::string_view separator) {
    return platform::Text::joined(parts, separator);
}

inline std::string capitalized(const std::string& word) {
    const std::string first = platform::Text::graphemes(word).front();
    return platform::Text::uppercased(first) + word.substr(first.size());
}

inline std::vector<std::string> capitalizedAll(const std::vector<std::string>& words) {
    std::vector<std::string> out;
    for (const auto& word : words) {
        out.push_back(capitalized(word));
    }
    return out;
}

// Every byte but the unreserved ones percent-escaped, as a form or a query string carries text.
inline std::string urlEncoded(std::string_view text) {
    std::string out;
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) != 0 || c == '-' || c == '_' || c == '.' || c == '~') {
            out += c;
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", byte);
            out += escaped;
        }
    }
    return out;
}

// A key of these words in each convention a line may spell it in.
inline std::vector<std::string> keySpellings(const std::vector<std::string>& words) {
    const std::string prefix = "user";
    return {
        joined(words, ""),                                                           // lower, run together
        platform::Text::uppercased(joined(words, "_")),                              // UPPER
        prefix + joined(capitalizedAll(words), ""),                                  // camelCase compound
        prefix + "_" + joined(words, "_"),                                           // snake
        capitalized(prefix) + "-" + joined(capitalizedAll(words), "-"),              // kebab, as headers have it
        prefix + "." + joined(words, "."),                                           // dotted
        joined(words, " "),                                                          // spaced
        prefix + " " + joined(words, " "),                                           // with a word before
        joined(capitalizedAll(words), " "),                                          // capitalised, as labels are
    };
}

struct Shape {
    std::string name;
    std::function<Lines(const std::string& key, const std::string& value)> lines;
};

// Each form a line carries a value in after its key: plain with each separator and quoting, on the
// next line, as JSON, as JSON escaped into a string, in a query string, in a URL-encoded body, as a
// header.
inline std::vector<Shape> shapes(bool quotedValues) {
    std::vector<Shape> all;
    const std::vector<std::string> quotes =
        quotedValues ? std::vector<std::string>{"", "\"", "'"} : std::vector<std::string>{"", "'"};
    for (const std::string separator : {"=", ":", ": ", " = ", " => "}) {
        for (const auto& quote : quotes) {
            all.push_back(
                {"plain " + separator + quote, [=](const std::string& key, const std::string& value) {
                     return Lines{"09:14:02 account: retry with " + key + separator + quote + value + quote +
                                  " in 3 s"};
                 }});
            all.push_back(
                {"next line " + separator + quote, [=](const std::string& key, const std::string& value) {
                     return Lines{"09:14:02 account: settings " + key + separator,
                                  "    " + quote + value + quote};
                 }});
        }
    }
    all.push_back({"query", [](const std::string& key, const std::string& value) {
                       return Lines{"09:14:02 GET /v1/items?page=2&" + urlEncoded(key) + "=" +
                                    urlEncoded(value) + "&lang=en"};
                   }});
    all.push_back({"url-encoded body", [](const std::string& key, const std::string& value) {
                       return Lines{"09:14:02 POST /v1/grant form=" +
                                    urlEncoded("grant=refresh&" + key + "=" + value + "&scope=all")};
                   }});
    all.push_back({"header", [](const std::string& key, const std::string& value) {
                       return Lines{"09:14:02 " + key + ": " + value};
                   }});
    return all;
}

inline std::vector<Shape> jsonShapes() {
    return {{"json",
             [](const std::string& key, const std::string& value) {
                 return Lines{R"(09:14:02 reply {"status": "ok", ")" + key + R"(": ")" + value +
                              R"(", "n": 2})"};
             }},
            {"compact json",
             [](const std::string& key, const std::string& value) {
                 return Lines{R"(09:14:02 reply {"status":"ok",")" + key + R"(":")" + value + R"("})"};
             }},
            {"escaped json", [](const std::string& key, const std::string& value) {
                 return Lines{R"(09:14:02 body "{\"id\":1,\")" + key + R"(\":\")" + value + R"(\"}")"};
             }}};
}

// The forms a line carries a value in after its key in running text or where the key governs the
// rest: after a tab, after a blank, in brackets after a blank, with a fullwidth colon, the rest of a
// line the key begins, the rest of a bracket the key begins.
inline std::vector<Shape> spacedShapes() {
    return {
        {"tab", [](const std::string& key, const std::string& value) {
             return Lines{"09:14:02 config dump: " + key + "\t" + value + "\tsaved"};
         }},
        {"blank", [](const std::string& key, const std::string& value) {
             return Lines{"09:14:02 account: retry with " + key + " " + value + " in 3 s"};
         }},
        {"brackets", [](const std::string& key, const std::string& value) {
             return Lines{"09:14:02 account: refused " + key + " (" + value + ") twice"};
         }},
        {"fullwidth colon", [](const std::string& key, const std::string& value) {
             return Lines{"09:14:02 form: " + key + "：" + value};
         }},
        {"rest of the line", [](const std::string& key, const std::string& value) {
             return Lines{"09:14:02 " + key + ": " + value + " and more words of it"};
         }},
        {"rest of the bracket", [](const std::string& key, const std::string& value) {
             return Lines{"09:14:02 account: saved (" + key + ": " + value + " and more) at once"};
         }},
    };
}

// Runs of four characters of the value, as it stands and escaped for a URL.
inline std::vector<std::string> runsOf(const std::string& value) {
    std::vector<std::string> runs;
    for (const std::string& form : {value, urlEncoded(value)}) {
        for (std::size_t at = 0; at + 4 <= form.size(); ++at) {
            runs.push_back(form.substr(at, 4));
        }
    }
    return runs;
}

} // namespace marlet::testing
