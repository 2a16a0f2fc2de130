#pragma once

#include <string_view>

namespace marlet {

// What a value after a secret's key is when it holds no secret whatever its key: a reference in a
// program, a placeholder an earlier scrub wrote, a word that only says whether a secret is there. The
// value's shape decides, not the line it stands in:
//   - a name written as a program writes names: the key's own ("password=password"), words an
//     underscore joins ("true_bit_depth", "API_KEY"), a small letter's word and a capital's
//     ("allHosts"), or a secret's key with its words apart ("db-password"); a word run together
//     ("mypassword") or with digits ("password1") is a literal;
//   - a member path of names ("this.apiKey", "config.db.password", "Config::TOKEN", "$this->password"),
//     C's pointer or address of a name ("*key", "&token");
//   - a variable ("$input", "@token", "%DB_PASSWORD%"), a template's reference ("${link}",
//     "{{ .Values.token }}", "%(password)s", "<%= ENV['X'] %>", "#{token}", "$(cat file)", C's "%s"),
//     with a path under it ("$HOME/.xsession");
//   - a call or an index after a name, a path or a variable ("getpass()", "x['hey']", "ENV[:token]",
//     C's "ECDSA_do_sign (ctx"), or one whose arguments go on past the value's line (`argumentsGoOn`:
//     "fs.readFileSync('foo',"); one that stays open inside its line is no call ("[password=k9(Lm]");
//   - references a fallback joins ("props.apiKey ?? defaults.apiKey", "a || b", "x or y");
//   - the words for no value: "True", "null", "nil", "undefined"; and "yes", "none", "missing" and
//     the like, which say only whether a secret is there.
// Closers the value ends with that close nothing in it are its line's ("*key)"). A quoted literal is
// judged as any value, but one that is a template's reference alone.
namespace SecretReferences {

bool isReference(std::u16string_view value, std::u16string_view key, bool argumentsGoOn);
// A quoted literal or a bracket that is only a template's reference: "${DB_PASSWORD}", "$PASS",
// "{{ vault_password }}".
bool isTemplate(std::u16string_view value);
// An Objective-C message in its brackets: "[defaults stringForKey:@"token"]".
bool isMessage(std::u16string_view value);

// What an earlier scrub writes in place of a value: the whole value ("<email>", "«…»", "[12 chars]"),
// or where one starts.
bool isPlaceholder(std::u16string_view value);
bool startsWithPlaceholder(std::u16string_view text);
// A value that only says whether or how a secret is there, or that there is none ("null", "yes|no").
bool saysNothing(std::u16string_view value);
// A value that may hold a secret: not empty, no placeholder, not one that says nothing.
bool isMeaningful(std::u16string_view value);

} // namespace SecretReferences
} // namespace marlet
