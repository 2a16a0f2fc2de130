#pragma once

#include <string>
#include <vector>

namespace marlet::testing {

// Texts that carry a secret as other software and services write them, gathered from their own
// configuration formats, command lines and sign-in messages, not from the reading's rules: in each
// text "⟦" and "⟧" mark a secret's value, and "⟨" where what goes with it before it starts (its key and
// sign) and "⟩" where it ends after the value (a closing quote or bracket), when they differ from the
// value's own edges. A text may hold lines.
struct SecretForm {
    const char* shape;
    std::string marked;
};

const std::vector<SecretForm> secretForms = {
    // JSON, as APIs and configuration files write it, compact, pretty and nested.
    {"json", R"({⟨"password": "⟦hunter2⟧"⟩, "user": "anna"})"},
    {"json", R"({⟨"db_password":"⟦s3cr3t-Pw⟧"⟩,"port":5432})"},
    {"json", "{\n  ⟨\"credentials\": ⟦{\n    \"user\": \"anna\",\n    \"value\": \"h8Tq2Lmz\"\n  }⟧⟩,\n"
             "  \"region\": \"eu\"\n}"},
    {"json", R"({⟨"auth": ⟦{"user": "anna", "secret": "h8Tq2Lmz"}⟧⟩})"},
    {"json", R"({⟨'password': '⟦pw one⟧'⟩})"},
    // YAML, as Docker Compose, Kubernetes and Rails write their settings.
    {"yaml", "database:\n  host: db.internal\n  ⟨password: \"⟦s3cr3t!⟧\"⟩\n  user: app"},
    {"yaml", "smtp:\n  ⟨password: ⟦correct horse battery staple⟧⟩\n  port: 587"},
    {"yaml", "environment:\n  ⟨POSTGRES_PASSWORD: ⟦Xk9mq2Lp⟧⟩\n  POSTGRES_USER: app"},
    {"yaml", "wifi:\n  ⟨passphrase: ⟦correct horse battery staple⟧⟩"},
    // INI and Java properties, as php.ini, my.cnf and Spring write them.
    {"ini", "[database]\n⟨password = ⟦correct horse battery staple⟧⟩\nuser = app"},
    {"ini", "[client]\n⟨passwd=⟦Xk9#mq2⟧⟩"},
    {"ini", "⟨spring.datasource.password=⟦s3cr3t⟧⟩\nspring.datasource.username=app"},
    // Shell: environment, database clients, curl, a .env file.
    {"shell", "export ⟨PGPASSWORD=⟦s3cr3t⟧⟩"},
    {"shell", "⟨DB_PASSWORD='⟦hunter two⟧'⟩"},
    {"shell", "mysql -u root ⟨-p'⟦s3cr3t⟧'⟩ -h db"},
    {"shell", "curl ⟨--password ⟦Xk9mq2Lp⟧⟩ -u anna"},
    {"shell", "⟨passphrase=⟦correct horse battery staple⟧⟩"},
    {"shell", "export ⟨PASS=⟦\"k9\"Lm⟧⟩ && run"}, // quotes a word joins
    {"shell", "⟨API_KEY=⟦'a(b]c'd9⟧⟩ ./run.sh"},
    // URLs: a user's password, and a query.
    {"url", "git clone https://anna:⟦hunter2⟧@example.test/repo.git"},
    {"url", "https://example.test/login?user=anna&⟨password=⟦hunter2⟧⟩&next=/home"},
    {"url", "DATABASE_URL=postgres://app:⟦h8Tq2Lmz⟧@db.internal/prod"},
    {"url", "REDIS_URL=redis://:⟦hunter22⟧@cache.internal:6379/0"},
    // A key and its value a tab apart, as a table copied from a form holds them.
    {"tab", "password\t⟦hunter2⟧\tsaved"},
    // Sign-in forms' labels and the messages with codes that services send, in each language the app
    // ships a strings table for, and Chinese.
    {"en", "Your temporary password is ⟦Xk9#mq2⟧."},
    {"en", "Your verification code is ⟦482 913⟧"},
    {"en", "Your password is \"⟦hunter2⟧\"."},
    {"en", "⟨PIN: ⟦4 8 2 1⟧⟩"},
    {"en", "⟨PIN: ⟦4821⟧⟩, Anna"},
    {"en", "⟨PIN: ⟦4821⟧⟩. Valid for 10 minutes"},
    {"de", "Ihr Bestätigungscode lautet ⟦482913⟧."},
    {"de", "⟨Passwort: ⟦mein geheimes Wort⟧⟩"},
    {"fr", "Votre code de vérification est ⟦482913⟧"},
    {"fr", "Votre ⟨mot de passe : ⟦Xk9#mq2⟧⟩"},
    {"fr", "Votre ⟨mot de\npasse : ⟦Xk9#mq2⟧⟩"},
    {"es", "Tu código de verificación es ⟦482913⟧"},
    {"es", "Tu contraseña temporal es ⟦Xk9#mq2⟧"},
    {"it", "Il codice di verifica è ⟦482 913⟧"},
    {"it", "⟨Password: ⟦Xk9#mq2⟧⟩"},
    {"pt", "O seu código de verificação é ⟦482913⟧"},
    {"pt", "⟨Senha: ⟦Xk9#mq2⟧⟩"},
    {"nl", "Uw verificatiecode is ⟦4 8 2 1⟧"},
    {"nl", "⟨Wachtwoord: ⟦geheim123⟧⟩"},
    {"pl", "Twój kod weryfikacyjny to ⟦482913⟧"},
    {"pl", "⟨Hasło: ⟦zaq1@WSX⟧⟩"},
    {"ru", "⟨Код подтверждения: ⟦482 913⟧⟩"},
    {"ru", "Ваш пароль — ⟦hunter2⟧"},
    {"uk", "⟨Пароль: ⟦кіт сидить тут⟧⟩"},
    {"el", "Ο ⟨κωδικός σας: ⟦hunter2⟧⟩"},
    {"tr", "Doğrulama kodunuz ⟦482913⟧"},
    {"tr", "⟨Şifre: ⟦Xk9#mq2⟧⟩"},
    {"id", "⟨Kata sandi Anda: ⟦hunter2⟧⟩"},
    {"vi", "Mã xác nhận của bạn là ⟦482913⟧"},
    {"vi", "⟨Mật khẩu: ⟦hunter2⟧⟩"},
    {"ar", "رمز التحقق هو ⟦482913⟧"},
    {"ar", "⟨كلمة المرور: ⟦hunter2⟧⟩"},
    {"ja", "認証コードは⟦482913⟧です"},
    {"ja", "⟨パスワード：⟦abc123⟧⟩"},
    {"zh", "⟨密码：⟦hunter2⟧⟩，⟨验证码：⟦4829⟧⟩"},
    // A private key's block of short lines, and a key's value in base64.
    {"pem", "⟨-----BEGIN OPENSSH PRIVATE KEY-----\n⟦b3BlbnNzaC1rZXktdjEAAAAA\nBG5vbmUAAAAEbm9uZQAAAAAAAAAB⟧\n"
            "-----END OPENSSH PRIVATE KEY-----⟩"},
    {"base64", "⟨password: ⟦aDhUcTJMbXo=⟧⟩"},
    // TOML, connection strings, .netrc, headers, code and markup, as programs keep their settings.
    {"toml", "[database]\n⟨password = \"⟦Xk9mq2Lp⟧\"⟩\nport = 5432"},
    {"conn", "Server=db;User Id=app;⟨Password=⟦s3cr3t⟧⟩;"},
    {"netrc", "machine example.test login anna password ⟦hunter2⟧"},
    {"header", "⟨Authorization: ⟦Basic YW5uYTpodW50ZXIy⟧⟩"},
    {"js", "const ⟨apiKey = \"⟦sk-Xk9mq2Lp4Rt⟧\"⟩;"},
    {"de", "Dein Code lautet ⟦482-913⟧"},
    {"es", "⟨Clave: ⟦Xk9#mq2⟧⟩"},
    {"ru", "Ваш код: ⟦4829⟧"},
    {"python", "connect(host=\"db\", ⟨password=\"⟦hunter2⟧\"⟩)"},
    {"yaml", "⟨api_key: '⟦Xk9mq2Lp⟧'⟩"},
    {"xml", "<add key=\"user\" value=\"anna\"/> ⟨<password>⟦hunter2⟧</password>⟩"},
    // A user's password on curl's command line, a line of PostgreSQL's password file, a YAML block, a
    // value on the line after its sentence, and a key a line wrap cut.
    {"curl", "curl -u bob:⟦h8Tq2Lmz⟧ https://example.test/"},
    {"pgpass", "db.internal:5432:prod:app:⟦h8Tq2Lmz⟧"},
    {"pgpass", "*:*:*:replicator:⟦hunter⟧"},
    {"log", "sync ⟨password: ⟦hunter two⟧⟩ user=anna"}, // a line's pairs
    {"yaml", "⟨password: >-\n  ⟦h8Tq2Lmz⟧⟩\nuser: app"},
    {"yaml", "⟨db_password: !vault |\n  ⟦$ANSIBLE_VAULT;1.1;AES256⟧⟩\n  ⟨⟦6231336539666234⟧⟩\nname: web"},
    {"yaml", "⟨token: &shared !!str >-\n  ⟦h8Tq2Lmz⟧⟩\nuser: app"},
    {"en", "Your new password is\n⟦h8Tq2Lmz⟧"},
    {"wrap", "⟨pass-\nword: ⟦h8Tq2Lmz⟧⟩"},
    // A made value in a table's cell and in bare items of a bracket, and a card's number in its groups.
    {"tab", "password\t⟦x9Lm2q⟧\tpam_unix.so"},
    {"ini", "⟨password = ⟦[k9=Lm, q2]⟧⟩"},
    {"made", "build ⟦Xkmq2Lpz⟧ ok"}, // words of no vowels and a number are made
    // A made run in a UUID's form that is none, a unit at either end no hex digit.
    {"made", "build ⟦z3f8a2c1-9b4e-4d7a-8c2f-1e6b5a9d3c7f⟧ ok"},
    {"made", "build ⟦3f8a2c1e-9b4e-4d7a-8c2f-1e6b5a9d3c7z⟧ ok"},
    {"spaced", "pin ⟦[k9=Lm, q2]⟧ ok"},
    {"ini", "⟨password = ⟦#hunter2⟧⟩"},
    {"ini", "⟨password = ⟦hunter2|false⟧⟩"},
    // Values that begin as a template's reference does and never close one.
    {"ini", "⟨password = ⟦%(hunter22⟧⟩"},
    {"ini", "⟨password = ⟦${k9Lm2q⟧⟩"},
    {"ini", "⟨password = ⟦<%k9Lm2q⟧⟩"},
    {"ini", "⟨password = ⟦$(k9Lm2q⟧⟩"},
    {"card", "card ⟦4111 1111 1111 1111⟧ ok"},
    {"card", "card ⟦3782 822463 10005⟧ ok"},
};

// Texts of the same shapes that hold no secret, however near their words come to one: rules a
// password must keep, prices, addresses, counts, sports, maps, status codes and discount codes, in the
// languages the app speaks; each stays as it is written.
const std::vector<std::string> ordinaryTexts = {
    // Rules of a password or a PIN, with a count and its unit.
    "Password: at least 12 characters, one digit",
    "Passwort: mindestens 8 Zeichen, eine Ziffer",
    "Mot de passe : 8 caractères minimum",
    "Contraseña: al menos 8 caracteres",
    "Пароль: не менее 8 символов",
    "Hasło: minimum 8 znaków",
    "パスワード：8文字以上",
    "密码：至少8个字符",
    "PIN: valid for 10 minutes",
    // Prices of a pass.
    "Monthly pass: 49 EUR",
    "Season pass: €129 per year",
    "Day pass: $9.99/day",
    "Ski pass: 1 299 ₽",
    // Addresses with a postal index number.
    "12 MG Road, Bengaluru, Karnataka, PIN: 560001",
    "Bengaluru, Karnataka\nPIN: 560001",
    "PIN: 110001, New Delhi, Delhi",
    "Bengaluru, Karnataka, PIN: 560001, India",
    // Sports and counts.
    "pass: the ball to the wing",
    "Pass: 12 completed, 3 intercepted",
    "Pass: 2 adults, 1 child",
    "Pass rate: 92%",
    "Sessions: 3 of 5",
    "Session: 45 minutes",
    "Token count: 1523",
    // Maps.
    "Dropped pin: 52.5200, 13.4050",
    "Pin: 48.8584° N, 2.2945° E",
    "Pin: the map to the wall",
    // Status codes and discount codes.
    "HTTP status code 403",
    "exit code: 127",
    "Status: 404 Not Found",
    "Discount code: SAVE20",
    "Use code SPRING25 for 20% off",
    "Promo code 482913 gives 10% off",
    "Meeting code: 482 913 193",
    // Words about a secret, and names and days after its key.
    "The password field is empty",
    "The password is \"required\" here",
    "Passwort vergessen? Klicken Sie hier",
    "Your session expired at 14:05",
    "Secret: the cake is a lie",
    "Signature: Anna Schmidt",
    "Session: Tuesday",
    // The same in the shapes of configuration.
    R"({"password_min_length": 12, "pass_rate": 0.92})",
    "session:\n  timeout: 30 minutes",
    "[ui]\npassword_hint = at least 12 characters",
    "https://maps.example.test/?pin=52.5200,13.4050",
    // More of the same shapes: rules, stays, codes of a service's answer, music keys, a pin west.
    "Password must contain 1 uppercase letter",
    "Passwort: 8 bis 64 Zeichen",
    "Pass: 3 Tage, 2 Nächte",
    "Token: expires in 3600 seconds",
    "Code: 200 OK",
    "Coupon code: WELCOME10",
    "Secret: Santa gift exchange on Friday",
    "Key: C minor",
    "Pass: 2 of 3 exams",
    "Ski pass: 45 CHF",
    "Pin: 51.5007, -0.1246",
    // Fields a colon parts that are no password file's: a time's, a version's.
    "10:20:30:40:50",
    // A count of many, a sentence where a password would stand, a room and its hours.
    "PINs: 3 of 5 set",
    "Password: use the one from the welcome letter",
    "Session: Room 4B, 14:00-15:30",
    // Configuration and code as Debian installs them, a secret's word for a key: a port and its
    // protocol, an algorithm's name, a PAM control, words and a host, words a slash joins, a version
    // and a date, colours and events named as words written together, a path under a variable before
    // its comment, and a program's dictionary of references.
    "auth\t\t113/tcp\t\tauthentication tap ident",
    "tokens\t\t5/day",
    "signature = RSA-PSS",
    "secret_alg: HMAC-SHA256",
    "password\tsufficient\tpam_unix.so",
    "auth\t[success=done ignore=ignore default=bad]\tpam_unix.so",
    "secret = [default=die]",
    "Pin: host packages.example.org",
    "the session input/output log",
    "# $Id: token.c 88 2019-04-01 10:20:30Z anna $",
    "112 128 144\t\tSlyGrey2",
    "DryMint9 and WinKey2Btn",
    "\t<Shift5Key>:\tRelabel(toggle)",
    "private_key = $dir/keys/server.pem# the key of the server",
    "api_keys = {'default': settings.API_KEY, 'backup': load_key('b')}",
    // A PAM control in its bracket a blank after the type, a key's quantity, a comment where a value
    // would stand, and choices a bar joins.
    "session [default=1] pam_permit.so",
    "token_max = 5000",
    "passwd_max: 20",
    "secret = # set by the installer",
    "# auth.password.hashed = true|false",
    "token: yes|no",
    // A request's identifier, and a value at a line's end, which begins no key the next line ends.
    "request 3f8a2c1e-9b4e-4d7a-8c2f-1e6b5a9d3c7f failed",
    "grade = pass\nword: hunter",
};

// Values with brackets of each kind inside them, at the start and at the end of their run, closed and
// not, after each sign a key takes and in a sentence: each goes whole, and what follows it stays.
inline std::vector<SecretForm> bracketForms() {
    const std::vector<std::string> values = {
        // Inside the run, closed and not.
        "k9(Lm)q2",
        "k9[Lm]q2",
        "k9{Lm}q2",
        "k9(Lmq2",
        "k9]Lmq2",
        "k9}Lm{q2",
        // At its start: closed where the run goes on past it, closed by another kind, never closed.
        "(Tr0ub4dor&3)x9",
        "[kL9$mZ2]qW8",
        "{9vT#q2}Lm!x",
        "{9vT#q2]Lm!x",
        "(abc]def9",
        "[x9(q2",
        // The whole run in its brackets, nested and with a blank.
        "[x9(q)]",
        "{a[b]c9}",
        "(hunter two)",
        // At its end.
        "x9Lm]",
        "x9Lm{",
        "x9Lm)",
    };
    // What goes with the value: its key and sign, or the value alone (a table's cell, a sentence's).
    enum class Goes { withKey, alone, inSentence };
    struct Sign {
        const char* key;
        const char* sign;
        const char* after; // what follows the value and stays
        Goes goes = Goes::withKey;
    };
    const Sign signs[] = {
        {"password", ": ", "\nuser: anna"}, // YAML, to its line's end
        {"пароль", ": ", "\nlogin: anna"},
        {"password", " = ", "\nuser = anna"}, // INI
        {"DB_PASSWORD", "=", " ./run.sh"},    // a shell's word
        {"password", " := ", " // set"},      // Go
        {"api_key", "=", "&next=/home"},      // a query
        {"password", "：", "\n-"},
        {"password", "\t", "\tsaved", Goes::alone}, // a table's cells
        {"my wifi password", " is ", ", ok", Goes::inSentence},
        {"Your new password", " is ", ". Keep it", Goes::inSentence},
    };
    std::vector<SecretForm> forms;
    for (const Sign& sign : signs) {
        for (const std::string& value : values) {
            // A sentence keeps a bracket that holds only words or a program's call: neither is a value.
            if (sign.goes == Goes::inSentence && (value == "[x9(q)]" || value == "(hunter two)")) {
                continue;
            }
            const std::string key = std::string(sign.key) + sign.sign;
            forms.push_back({sign.key, sign.goes == Goes::withKey
                                           ? "⟨" + key + "⟦" + value + "⟧⟩" + sign.after
                                           : key + "⟦" + value + "⟧" + sign.after});
        }
    }
    // A code in a sentence, in brackets and as the whole of a run that holds them.
    for (const char* marked : {"the code is (⟦482913⟧) now", "the code is [⟦482 913⟧].",
                               "the code is ⟦(Tr0ub4dor&3)x9⟧ now", "your code: ⟦[kL9mZ2qW8]x⟧"}) {
        forms.push_back({"code", marked});
    }
    return forms;
}

// A line of a program in a language people paste, once with a reference, a call or a word for no value
// as its secret's value, which stays as written, and once with a literal, marked as above, which goes
// whole whatever brackets and signs it holds.
struct CodeLine {
    const char* language;
    std::string reference;
    std::string literal;
};

inline const std::vector<CodeLine> codeLines = {
    {"python", "conn = psycopg2.connect(host=host, password=password)",
     "conn = psycopg2.connect(host=host, ⟨password=\"⟦hunter22⟧\"⟩)"},
    {"python", "login(username=username, password=password)",
     "login(username=username, ⟨password=b\"⟦hunter22⟧\"⟩)"},
    {"python", "my_password = request.json_body['hey']", "⟨my_password = '⟦Xk9#mq2⟧'⟩"},
    {"python", "api_key = settings.API_KEY", "⟨api_key = '⟦k9(Lm]q2⟧'⟩"},
    {"python", "secret = getpass.getpass(\"Secret: \")", "⟨password = r'⟦x9\\d{3}Lm⟧'⟩"},
    {"python", "password = None", "⟨password = \"⟦hunter22⟧\"⟩"},
    {"javascript", "apiKey: this.apiKey,", "⟨apiKey: \"⟦sk-Xk9mq2Lp4Rt⟧\"⟩,"},
    {"javascript", "apiKey: fs.readFileSync('foo',", "⟨apiKey: '⟦hunter22⟧'⟩,"},
    {"javascript", "const config = { apiKey: process.env.API_KEY, secret: process.env.SECRET };",
     "const config = { ⟨apiKey: \"⟦Xk9mq2Lp⟧\"⟩, ⟨secret: '⟦hunter22⟧'⟩ };"},
    {"javascript", "password: `${link}`,", "⟨token: `⟦hunter22⟧`⟩,"},
    {"javascript", "token: undefined,", "⟨token: '⟦x9Lm{q2⟧'⟩,"},
    {"javascript", "apiKey: props.apiKey ?? defaults.apiKey,", "⟨apiKey: ⟦props.key ?? \"k9]Lm(q2\"⟧⟩,"},
    {"php", "$password = $input;", "$⟨password = '⟦hunter22⟧'⟩;"},
    {"php", "'password' => env('DB_PASSWORD'),", "⟨'password' => '⟦hunter22⟧'⟩,"},
    {"php", "define('DB_PASSWORD', getenv('DB_PASSWORD'));", "define(⟨'DB_PASSWORD', '⟦hunter22⟧'⟩);"},
    {"php", "$apikey[] = $row['key'];", "⟨apikey[]= \"⟦Xk9mq2Lp4Rt⟧\"⟩"},
    {"go", "password := os.Getenv(\"DB_PASSWORD\")", "⟨password := \"⟦hunter22⟧\"⟩"},
    {"go", "Password: cfg.Password,", "⟨Password: \"⟦hunter22⟧\"⟩,"},
    {"go", "Token: token,", "⟨Token: `⟦x9Lm(q2⟧`⟩,"},
    {"objective-c", "NSString *password = [defaults stringForKey:@\"password\"];",
     "NSString *⟨password = @\"⟦hunter22⟧\"⟩;"},
    {"objective-c", "self.apiKey = apiKey;", "⟨self.apiKey = @\"⟦Xk9mq2Lp⟧\"⟩;"},
    {"shell", "export PGPASSWORD=\"$DB_PASS\"", "export ⟨PGPASSWORD=\"⟦hunter22⟧\"⟩"},
    {"shell", "PASSWORD=$(cat /run/secrets/db_password)", "⟨PASSWORD=⟦hunter22⟧⟩"},
    {"shell", "PASSWORD=\"${PASSWORD:-}\"", "PASSWORD=\"${PASSWORD:-⟦hunter22⟧}\""},
    {"shell", "curl -H \"Authorization: Bearer $TOKEN\" https://api.example.test",
     "curl -H \"⟨Authorization: ⟦Bearer hunter22x9⟧⟩\" https://api.example.test"},
    {"yaml", "password: \"{{ vault_db_password }}\"", "⟨password: \"⟦hunter22⟧\"⟩"},
    {"yaml", "password: ${link}", "⟨password: ⟦hunter22⟧⟩"},
    {"yaml", "password: null", "⟨password: ⟦[x9(q2]⟧⟩"},
    {"ini", "password = %(db_password)s", "⟨password = ⟦hunter22⟧⟩"},
    {"batch", "set PASSWORD=%DB_PASSWORD%", "set ⟨PASSWORD=⟦hunter22⟧⟩"},
    {"ini", "password = ${ENV_PASSWORD}", "⟨password = ⟦correct horse⟧⟩"},
    // Of our own: C, Ruby, Java, Rust, Terraform, C#.
    {"c", "status_pass = pass;", "char *⟨password = \"⟦hunter22⟧\"⟩;"},
    {"c", "werror(\"Failed writing signature: %s\\n\", name);", "⟨secret = \"⟦x9Lm{q2⟧\"⟩;"},
    {"ruby", "password: ENV['DB_PASSWORD'],", "⟨password: '⟦hunter22⟧'⟩,"},
    {"java", "String password = System.getenv(\"DB_PASSWORD\");", "String ⟨password = \"⟦hunter22⟧\"⟩;"},
    {"rust", "let token = env::var(\"TOKEN\")?;", "let ⟨token = \"⟦x9Lm(q2)z⟧\"⟩;"},
    {"terraform", "password = var.db_password", "⟨password = \"⟦hunter22⟧\"⟩"},
    {"c#", "var apiKey = Configuration[\"ApiKey\"];", "var ⟨apiKey = @\"⟦k9]Lm\\q2⟧\"⟩;"},
};

// The tables each path that sends text out is tried with: the forms, the values with brackets and the
// code lines, their references unmarked, as they stay.
inline std::vector<std::string> pathTexts() {
    std::vector<std::string> texts;
    for (const auto& form : secretForms) {
        texts.push_back(form.marked);
    }
    for (const auto& form : bracketForms()) {
        texts.push_back(form.marked);
    }
    for (const auto& line : codeLines) {
        texts.push_back(line.literal);
        texts.push_back(line.reference);
    }
    return texts;
}

} // namespace marlet::testing
