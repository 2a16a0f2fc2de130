/*
 * Builds one hash map from folded word forms to their meanings out of a table of words per
 * language, and answers lookups in it. The constructor walks the table, numbers each language by
 * its place there, cuts entries into words and hands them to `add`, which numbers the entry,
 * inflects each word and files a `Meaning` under each form. A `Meaning` holds only numbers for its
 * entry and language, so `longEntries_`, `qualifiesAfter_` and `languages_` have to grow in step
 * with those numbers. `shared` does all this on its first call; the lookups after it change
 * nothing. Callers fold a word with `folded` before they ask for its meanings, since the map holds
 * folded forms only.
 */
#include "diagnostics/SecretVocabulary.hpp"

#include "platform/foundation/Text.hpp"

#include <algorithm>
#include <utility>

namespace marlet {
namespace {

using platform::Text;
using Role = SecretVocabulary::Role;
using WordList = std::vector<std::string_view>;

// One language's words, as a person writes them; each folded when the vocabulary is built. A loanword
// the English list holds ("token", "pin") is left to it, so that no other language's endings make an
// English word of it ("pine").
struct LanguageWords {
    // The language's number is its place in the table, not this code; the constructor copies the
    // code into `languages_` at that number.
    std::string_view code;
    // Each list is empty unless a language sets it, so an entry of the table names only what the
    // language has. Designated initializers must follow the order of declaration, so a new field
    // has to stand here in the same order as in the table's entries.
    WordList signInSecrets = {}, phrases = {}, secrets = {}, keys = {}, keyKinds = {}, codes = {},
             signIns = {}, properties = {}, quantities = {}, links = {}, copulas = {}, ordinary = {},
             everyday = {}, units = {};
    WordList endings = {};       // that a word of the language takes
    // These only mark endings; they make no forms of their own. An ending that makes many has to
    // stand in `endings` as well, or no word is built with it.
    WordList pluralEndings = {}; // among them, those that make many
    // Giving way is optional: the endings are put on the whole base too, so a language whose words
    // do both needs no second entry.
    WordList finals = {};   // of a base form, that give way to an ending ("пароль": "пароли")
    // The bare word needs no entry here, as the constructor adds an empty prefix for each
    // language.
    WordList prefixes = {}; // written onto a word: an article ("المرور")
    // False leaves the language with the qualifier before the word only, as in "api key"; true
    // allows both orders.
    bool qualifiesAfter = false;
    bool shortBasesTakeEveryEnding = false; // else a base of three letters takes one-letter endings only
};

// The table is built on the first call and kept for the life of the process, so references to its
// elements and views of its strings stay valid. Moving a language changes its number everywhere at
// once, because the numbers are given out by a single walk over this list.
const std::vector<LanguageWords>& languageWords() {
    // A word may stand in several lists of one language when it plays several parts. Spanish
    // "clave" is a sign-in secret, a key and an everyday word, and so gets three entries and three
    // meanings under the one form "clave".
    static const std::vector<LanguageWords> languages = {
        {.code = "en",
         .signInSecrets = {"password", "passwd", "pwd", "pw", "pswd", "psw", "pass", "passcode", "pin", "otp",
                           "totp", "hotp"},
         .phrases = {"passphrase", "pass phrase", "seed phrase", "recovery phrase", "secret phrase",
                     "mnemonic"},
         .secrets = {"token", "secret", "auth", "authorization", "credential", "cookie", "session",
                     "sessionid", "sessid", "sid", "signature", "sig", "jwt", "csrf", "xsrf", "bearer", "psk",
                     "code verifier"},
         .keys = {"key"},
         .keyKinds = {"api", "private", "access", "client", "signing", "license", "licence", "secret",
                      "master", "encryption", "app", "consumer", "session", "auth", "deploy", "account"},
         .codes = {"code"},
         .signIns = {"verification", "verify",   "confirmation", "confirm",   "login",          "logon",
                     "signin",       "sign in",  "log in",       "auth",      "authentication", "otp",
                     "mfa",          "2fa",      "two factor",   "twofactor", "one time",       "onetime",
                     "sms",          "security", "access",       "recovery",  "backup",         "reset",
                     "activation",   "unlock",   "pairing",      "sent",      "send",           "received",
                     "enter",        "entered",  "texted",       "emailed"},
         .properties = {"type",   "kind",     "count",     "length",     "len",        "size",
                        "ttl",    "expiry",   "expires",   "expiration", "age",        "status",
                        "format", "scheme",   "policy",    "strength",   "field",      "label",
                        "hint",   "mode",     "version",   "file",       "path",       "url",
                        "uri",    "endpoint", "algorithm", "method",     "address",    "name",
                        "role",   "height",   "width",     "priority",   "encryption", "days"},
         .quantities = {"max", "min", "num", "total"},
         .links = {"of", "for"},
         .copulas = {"is", "was", "are", "your", "the", "a", "this", "new", "use"},
         .ordinary = {"bypass",   "compass",  "encompass", "overpass", "underpass",  "trespass", "surpass",
                      "kompass",  "spin",     "backspin",  "topspin",  "tailspin",   "hairpin",  "kingpin",
                      "linchpin", "lynchpin", "tiepin",    "pushpin",  "clothespin", "terrapin", "lupin"},
         .everyday = {"pass", "pin"},
         .units = {"character", "char", "letter", "digit", "number", "numeral", "symbol", "sign", "word",
                   "capital", "uppercase", "lowercase", "attempt", "try", "tries"},
         .endings = {"s", "es"},
         .pluralEndings = {"s", "es"}},
        {.code = "de",
         .signInSecrets = {"passwort", "kennwort", "geheimzahl"},
         .phrases = {"passphrase", "passsatz", "kennsatz"},
         .secrets = {"geheimnis", "zugangsdaten", "anmeldedaten", "sitzung"},
         .keys = {"schlüssel"},
         .keyKinds = {"privat", "geheim", "sitzungs", "zugangs"},
         .codes = {"kode"},
         .signIns = {"bestätigung", "anmeldung", "anmelde", "verifizierung", "sicherheit", "zugang",
                     "authentifizierung", "wiederherstellung", "einmal", "freischaltung", "aktivierung",
                     "gesendet", "gesandt", "erhalten", "eingeben"},
         .properties = {"länge", "typ", "art", "anzahl", "größe", "ablauf"},
         .links = {"für", "des", "der", "zum", "zur"},
         .copulas = {"ist", "lautet", "lauten", "ihr", "dein", "der", "die", "das", "neuer"},
         .units = {"zeichen", "sonderzeichen", "buchstabe", "großbuchstabe", "kleinbuchstabe", "ziffer",
                   "zahl", "stelle", "symbol", "wort", "versuch"},
         .endings = {"e", "n", "en", "s", "es", "er", "ern", "em"},
         .pluralEndings = {"e", "n", "en", "er", "ern"}},
        {.code = "fr",
         .signInSecrets = {"mot de passe", "mdp"},
         .phrases = {"phrase secrète", "phrase de passe"},
         .secrets = {"jeton", "identifiants"},
         .keys = {"clé", "clef"},
         .keyKinds = {"privée", "privé", "secrète", "accès"},
         .signIns = {"vérification", "connexion", "sécurité", "accès", "authentification", "récupération",
                     "validation", "usage unique", "envoyé", "reçu", "saisissez", "saisir", "entrez"},
         .properties = {"longueur", "taille", "nombre", "statut"},
         .links = {"de", "du", "d"},
         .copulas = {"est", "votre", "ton", "le", "la", "nouveau"},
         .units = {"caractère", "lettre", "majuscule", "minuscule", "chiffre", "symbole", "signe", "mot",
                   "essai", "tentative"},
         .endings = {"s", "x"},
         .pluralEndings = {"s", "x"},
         .qualifiesAfter = true},
        {.code = "es",
         .signInSecrets = {"contraseña", "clave"},
         .phrases = {"frase de contraseña", "frase secreta", "frase de paso"},
         .secrets = {"secreto", "credenciales", "sesión"},
         .keys = {"clave", "llave"},
         .keyKinds = {"privada", "privado", "secreta"},
         .codes = {"código"},
         .signIns = {"verificación", "confirmación", "acceso", "seguridad", "autenticación",
                     "inicio de sesión", "recuperación", "validación", "activación", "un solo uso", "enviado",
                     "recibido", "introduce", "ingresa"},
         .properties = {"longitud", "tipo", "tamaño", "estado", "formato"},
         .links = {"de", "del"},
         .copulas = {"es", "su", "tu", "el", "la", "nuevo"},
         .everyday = {"clave"},
         .units = {"carácter", "caracteres", "letra", "mayúscula", "minúscula", "dígito", "número", "símbolo",
                   "signo", "palabra", "intento"},
         .endings = {"s", "es"},
         .pluralEndings = {"s", "es"},
         .qualifiesAfter = true},
        {.code = "it",
         .phrases = {"frase segreta", "frase di accesso"},
         .secrets = {"segreto", "credenziali", "sessione"},
         .keys = {"chiave"},
         .keyKinds = {"privata", "segreta"},
         .codes = {"codice"},
         .signIns = {"verifica", "conferma", "accesso", "sicurezza", "autenticazione", "recupero",
                     "attivazione", "monouso", "inviato", "ricevuto", "inserisci"},
         .properties = {"lunghezza", "dimensione", "stato"},
         .links = {"di", "del", "della", "d"},
         .copulas = {"è", "il", "tuo", "la", "nuovo"},
         .units = {"carattere", "caratteri", "lettera", "maiuscola", "minuscola", "cifra", "numero",
                   "simbolo", "parola", "tentativo"},
         .endings = {"i", "e"},
         .pluralEndings = {"i", "e"},
         .finals = {"o", "a", "e"},
         .qualifiesAfter = true},
        {.code = "pt",
         .signInSecrets = {"senha", "palavra passe"},
         .phrases = {"frase secreta", "frase de senha", "frase passe"},
         .secrets = {"segredo", "credenciais", "sessão"},
         .keys = {"chave"},
         .keyKinds = {"privada", "secreta"},
         .signIns = {"verificação", "confirmação", "segurança", "autenticação", "recuperação", "ativação",
                     "enviado", "recebido", "digite", "insira"},
         .properties = {"comprimento", "tamanho"},
         .links = {"do", "da"},
         .copulas = {"é", "seu", "o", "a", "novo"},
         .units = {"caractere", "carácter", "caracteres", "letra", "maiúscula", "minúscula", "dígito",
                   "algarismo", "número", "símbolo", "palavra", "tentativa"},
         .endings = {"s", "es", "ões"},
         .pluralEndings = {"s", "es", "ões"},
         .finals = {"ão"},
         .qualifiesAfter = true},
        {.code = "nl",
         .signInSecrets = {"wachtwoord", "pincode"},
         .phrases = {"wachtzin"},
         .secrets = {"geheim", "inloggegevens", "sessie"},
         .keys = {"sleutel"},
         .keyKinds = {"privé", "geheime"},
         .signIns = {"verificatie", "bevestiging", "inlog", "aanmeld", "aanmelding", "beveiliging", "toegang",
                     "herstel", "eenmalige", "activatie", "verzonden", "ontvangen", "voer"},
         .properties = {"lengte", "grootte", "aantal"},
         .links = {"van", "voor"},
         .copulas = {"uw", "je", "is", "de", "het"},
         .units = {"teken", "letter", "hoofdletter", "cijfer", "symbool", "woord", "poging", "pogingen"},
         .endings = {"en", "s"},
         .pluralEndings = {"en", "s"}},
        {.code = "pl",
         .signInSecrets = {"hasło"},
         .phrases = {"fraza hasła", "hasło frazowe"},
         .secrets = {"sekret", "sesja"},
         .keys = {"klucz"},
         .keyKinds = {"prywatny", "tajny"},
         .codes = {"kod"},
         .signIns = {"weryfikacyjny", "weryfikacji", "potwierdzenia", "logowania", "bezpieczeństwa",
                     "dostępu", "jednorazowy", "uwierzytelniania", "aktywacyjny", "wysłany", "wysłano",
                     "otrzymany", "wpisz", "wprowadź"},
         .properties = {"długość", "rozmiar", "liczba"},
         .links = {"do"},
         .copulas = {"to", "jest", "twój", "nowy"},
         .units = {"znak", "znaków", "litera", "liter", "wielka litera", "cyfra", "cyfr", "symbol", "słowo",
                   "słów", "próba", "prób"},
         .endings = {"a", "u", "y", "i", "e", "em", "om", "ów", "ach", "ami", "ego", "ej", "ym", "ą"},
         .pluralEndings = {"a", "y", "i", "e"},
         .finals = {"o", "a", "y"},
         .qualifiesAfter = true,
         .shortBasesTakeEveryEnding = true},
        {.code = "ru",
         .signInSecrets = {"пароль", "пин код", "пинкод"},
         .phrases = {"парольная фраза", "кодовая фраза", "секретная фраза"},
         .secrets = {"токен", "секрет", "ключ", "сессия", "учётные данные"},
         .keys = {"ключ"},
         .keyKinds = {"закрытый", "приватный", "секретный", "доступа"},
         .codes = {"код"},
         .signIns = {"подтверждения", "подтверждение", "входа", "вход", "проверки", "безопасности", "доступа",
                     "восстановления", "одноразовый", "смс", "авторизации", "активации", "отправлен",
                     "отправили", "отправлено", "получен", "введите"},
         .properties = {"длина", "тип", "размер", "число", "количество", "срок", "статус", "формат"},
         .links = {"для"},
         .copulas = {"это", "ваш", "твой", "новый"},
         .units = {"символ", "знак", "буква", "букв", "цифра", "цифр", "слово", "слов", "попытка", "попыток"},
         .endings = {"а",  "я",   "у",   "ю",  "ы",  "и",  "е",  "ом",  "ем",  "ой", "ей", "ам",
                     "ям", "ами", "ями", "ах", "ях", "ов", "ев", "ого", "его", "ый", "ий"},
         .pluralEndings = {"ы", "и", "а", "я"},
         .finals = {"ь", "й", "а", "я", "о", "е", "ый", "ий"},
         .qualifiesAfter = true,
         .shortBasesTakeEveryEnding = true},
        {.code = "uk",
         .signInSecrets = {"пароль"},
         .phrases = {"парольна фраза", "секретна фраза"},
         .secrets = {"токен", "секрет", "ключ", "сесія", "облікові дані"},
         .keys = {"ключ"},
         .keyKinds = {"приватний", "секретний", "доступу"},
         .codes = {"код"},
         .signIns = {"підтвердження", "входу", "вхід", "перевірки", "безпеки", "доступу", "одноразовий",
                     "відновлення", "авторизації", "смс", "активації", "надіслано", "надіслали", "отримано",
                     "введіть"},
         .properties = {"довжина", "тип", "розмір", "кількість", "статус"},
         .links = {"для"},
         .copulas = {"це", "ваш", "твій", "новий"},
         .units = {"символ", "знак", "літера", "літер", "буква", "букв", "цифра", "цифр", "слово", "слів",
                   "спроба", "спроб"},
         .endings = {"а",  "я",  "у",  "ю",   "і",   "и",  "е",  "ом", "ем", "ою",
                     "ею", "ам", "ям", "ами", "ями", "ах", "ях", "ів", "ий", "ого"},
         .pluralEndings = {"и", "і", "а", "я"},
         .finals = {"ь", "й", "а", "я", "о", "ий"},
         .qualifiesAfter = true,
         .shortBasesTakeEveryEnding = true},
        {.code = "el",
         .signInSecrets = {"κωδικός", "συνθηματικό"},
         .phrases = {"φράση πρόσβασης", "συνθηματική φράση"},
         .secrets = {"μυστικό", "διακριτικό"},
         .keys = {"κλειδί"},
         .keyKinds = {"ιδιωτικό", "μυστικό"},
         .codes = {"κωδικός"},
         .signIns = {"επαλήθευσης", "επαλήθευση", "επιβεβαίωσης", "σύνδεσης", "ασφαλείας", "πρόσβασης",
                     "μιας χρήσης", "ενεργοποίησης", "στάλθηκε", "στείλαμε", "εισάγετε", "λάβατε"},
         .properties = {"μήκος", "τύπος", "μέγεθος", "κατάσταση", "μορφή"},
         .links = {"του", "της"},
         .copulas = {"είναι", "σας", "σου", "ο", "νέος"},
         .units = {"χαρακτήρας", "χαρακτήρες", "χαρακτήρων", "γράμμα", "γράμματα", "ψηφίο", "ψηφία",
                   "σύμβολο", "λέξη", "προσπάθεια"},
         .endings = {"ος", "ου", "ο", "οι", "ων", "ους", "α", "ες", "η", "ης", "ι", "ια", "ιου", "ιων"},
         .pluralEndings = {"οι", "α", "ες", "ια"},
         .finals = {"ος", "ο", "α", "η", "ι"},
         .qualifiesAfter = true,
         .shortBasesTakeEveryEnding = true},
        {.code = "tr",
         .signInSecrets = {"şifre", "parola"},
         .phrases = {"parola ifadesi", "gizli ifade"},
         .secrets = {"belirteç", "oturum", "kimlik bilgileri"},
         .keys = {"anahtar"},
         .keyKinds = {"özel", "gizli"},
         .codes = {"kod"},
         .signIns = {"doğrulama", "onay", "giriş", "güvenlik", "erişim", "tek kullanımlık", "kurtarma",
                     "etkinleştirme", "gönderildi", "gönderilen", "girin"},
         .properties = {"uzunluk", "tür", "tip", "boyut", "sayı", "durum", "biçim"},
         .copulas = {"yeni"},
         .everyday = {"parola"},
         .units = {"karakter", "harf", "rakam", "sembol", "kelime", "deneme"},
         .endings = {"ler",  "lar",  "i",    "ı",    "u",   "ü",     "si",    "sı",   "su",   "sü",
                     "yi",   "yı",   "niz",  "nız",  "nuz", "iniz",  "ınız",  "unuz", "ünüz", "imiz",
                     "ımız", "umuz", "leri", "ları", "nin", "nın",   "in",    "ın",   "un",   "e",
                     "a",    "ye",   "ya",   "de",   "da",  "unuzu", "inizi", "ınızı"},
         .pluralEndings = {"ler", "lar", "leri", "ları"},
         .shortBasesTakeEveryEnding = true},
        {.code = "id",
         .signInSecrets = {"sandi", "kata sandi"},
         .phrases = {"frasa sandi"},
         .secrets = {"rahasia", "kredensial", "sesi"},
         .keys = {"kunci"},
         .keyKinds = {"pribadi", "rahasia"},
         .codes = {"kode"},
         .signIns = {"verifikasi", "konfirmasi", "masuk", "keamanan", "akses", "otentikasi", "autentikasi",
                     "pemulihan", "sekali pakai", "aktivasi", "dikirim", "masukkan"},
         .properties = {"panjang", "jenis", "tipe", "ukuran", "jumlah"},
         .copulas = {"adalah", "anda", "kamu"},
         .units = {"karakter", "huruf", "angka", "simbol", "kata", "percobaan"},
         .endings = {"nya", "mu", "ku"},
         .qualifiesAfter = true},
        {.code = "vi",
         .signInSecrets = {"mật khẩu"},
         .phrases = {"cụm mật khẩu"},
         .secrets = {"bí mật"},
         .keys = {"khóa"},
         .keyKinds = {"riêng tư", "bí mật", "truy cập"},
         .codes = {"mã"},
         .signIns = {"xác nhận", "xác minh", "đăng nhập", "bảo mật", "truy cập", "khôi phục", "kích hoạt",
                     "đã gửi", "gửi", "nhập"},
         .properties = {"độ dài", "loại", "kích thước", "số lượng", "trạng thái"},
         .copulas = {"là", "của bạn"},
         .units = {"ký tự", "chữ", "chữ số", "số", "ký hiệu", "lần"},
         .qualifiesAfter = true},
        {.code = "ar",
         .signInSecrets = {"كلمة المرور", "كلمة السر", "كلمة مرور", "رمز المرور"},
         .phrases = {"عبارة المرور"},
         .secrets = {"توكن", "الرمز المميز", "بيانات الاعتماد", "جلسة"},
         .keys = {"مفتاح"},
         .keyKinds = {"خاص", "سري"},
         .codes = {"رمز", "كود"},
         .signIns = {"تحقق", "التحقق", "تأكيد", "دخول", "أمان", "وصول", "استرداد", "تفعيل", "أرسل", "أرسلنا",
                     "أدخل"},
         .properties = {"طول", "نوع", "حجم", "عدد", "حالة"},
         .copulas = {"هو", "هي"},
         .units = {"حرف", "أحرف", "حروف", "رقم", "أرقام", "رمز", "رموز", "محاولة", "محاولات"},
         .endings = {"ك", "ي", "ات", "ه", "ها", "كم"},
         .pluralEndings = {"ات"},
         .finals = {"ة"},
         .prefixes = {"ال", "وال", "بال", "لل", "فال", "و", "ب", "ل"},
         .qualifiesAfter = true,
         .shortBasesTakeEveryEnding = true},
        {.code = "ja",
         .signInSecrets = {"パスワード", "暗証番号", "合言葉"},
         .phrases = {"パスフレーズ"},
         .secrets = {"トークン", "秘密", "シークレット", "セッション", "クッキー", "資格情報"},
         .keys = {"鍵", "キー"},
         .keyKinds = {"秘密", "暗号", "アクセス", "秘"},
         .codes = {"コード", "番号"},
         .signIns = {"認証", "確認", "ログイン", "ワンタイム", "検証", "セキュリティ", "承認", "送信",
                     "入力"},
         .properties = {"長さ", "種類", "タイプ", "サイズ", "数", "状態", "形式"},
         .copulas = {"は"},
         .units = {"文字", "桁", "記号", "回"}},
        {.code = "zh",
         .signInSecrets = {"密码", "密碼", "口令"},
         .phrases = {"密码短语", "助记词"},
         .secrets = {"令牌", "密钥", "密鑰", "秘钥", "凭证", "凭据", "憑證", "会话", "會話", "秘密"},
         .keys = {"钥", "鑰", "钥匙"},
         .keyKinds = {"私", "私有", "访问"},
         .codes = {"码", "碼", "代码"},
         .signIns = {"验证", "驗證", "确认", "確認", "登录", "登錄", "登入", "校验", "动态", "安全", "短信",
                     "授权", "认证", "認證", "发送", "發送", "输入", "輸入"},
         .properties = {"长度", "長度", "类型", "類型", "大小", "数量", "數量", "状态", "狀態", "格式"},
         .copulas = {"是", "为", "為"},
         .units = {"字符", "个字符", "个", "位", "字母", "数字", "符号", "次"}},
    };
    return languages;
}

// Table words go through the same folding that callers use on a key's words; a word folded in
// another way would never be found.
std::u16string foldedWord(std::string_view word) {
    return SecretVocabulary::folded(Text::toUtf16(word));
}

// Order and count are kept, duplicates too: Turkish "su" and "sü" both become "su" once marks are
// gone. The repeated forms this makes are dropped later, in `add`.
std::vector<std::u16string> foldedWords(const WordList& words) {
    std::vector<std::u16string> out;
    for (std::string_view word : words) {
        out.push_back(foldedWord(word));
    }
    return out;
}

// The words of an entry, cut at blanks, hyphens and apostrophes as a key's words are.
std::vector<std::u16string> entryWords(std::string_view entry) {
    std::vector<std::u16string> words;
    std::u16string word;
    // Folding comes before the cutting, so the separators are looked for in the folded text and
    // the parts need no folding of their own.
    for (char16_t unit : foldedWord(entry)) {
        if (unit == u' ' || unit == u'-' || unit == u'\'') {
            // Separators in a row, or one at the start, leave `word` empty here; skipping it keeps
            // empty parts out, which would otherwise take up a position in the entry.
            if (!word.empty()) {
                // `std::exchange` hands the part over and leaves `word` empty for the next one in
                // a single step.
                words.push_back(std::exchange(word, {}));
            }
        } else {
            word += unit;
        }
    }
    // The last part has no separator after it, so it is added here; a one-word entry such as
    // "token" is added by this step alone.
    if (!word.empty()) {
        words.push_back(std::move(word));
    }
    return words;
}

} // namespace

// How a language inflects its words, folded.
struct SecretVocabulary::Inflection {
    // All the lists are folded like the bases, so pieces can be joined by plain concatenation and
    // an ending can be looked up among the plurals by equality.
    std::vector<std::u16string> endings, plurals, finals, prefixes; // prefixes with "" first
    // For languages where even a word of three letters takes long endings: Russian "код" gives
    // "кодом" only with this set, since "ом" has two letters.
    bool shortBasesTakeEveryEnding;

    // Every form of a base with whether it makes many: the base, and its stems (the base without a
    // final that gives way) with each ending; each also with each prefix.
    std::vector<std::pair<std::u16string, bool>> forms(const std::u16string& base, Role role) const {
        // The base comes first and counts as one, not many. `add` keeps the first of equal forms,
        // so this order decides the plural flag when an ending rebuilds the base.
        std::vector<std::pair<std::u16string, bool>> made = {{base, false}};
        // Small words take no endings.
        if (role != Role::link && role != Role::copula) {
            // The whole base is the first stem, for words that take an ending without losing
            // anything: "token" and "s" make "tokens".
            std::vector<std::u16string> stems = {base};
            // Each final is tried, and more than one may match. "закрытый" ends in both "й" and
            // "ый", which leaves the stems "закрыты" and "закрыт"; the second with "ого" makes
            // "закрытого".
            for (const auto& final : finals) {
                // At least two UTF-16 units must remain after the cut, so that no stem is empty or
                // a single unit, which with an ending would match short unrelated words. The size
                // test also comes before the subtraction below.
                if (base.size() > final.size() + 1 && base.ends_with(final)) {
                    // Greek "κωδικός" folds to "κωδικοσ" and its final "ος" to "οσ"; cutting it
                    // leaves "κωδικ", and the ending "ου" then makes "κωδικου", which is what
                    // "κωδικού" folds to.
                    stems.push_back(base.substr(0, base.size() - final.size()));
                }
            }
            // Length is that of the base, not of the stem, so a longer word whose stem shrinks to
            // three letters still takes every ending. It is counted in code points, so a letter
            // outside the 16-bit range counts once.
            const bool shortBase = Text::codePoints(base).size() <= 3 && !shortBasesTakeEveryEnding;
            for (const auto& stem : stems) {
                for (const auto& ending : endings) {
                    // "pin" has three letters, so in English it takes "s" and gives "pins", while
                    // "es" is skipped and "pines" never becomes a form of it.
                    if (!shortBase || Text::codePoints(ending).size() == 1) {
                        // The flag belongs to the ending, not the word: "парол" with "и" gives
                        // "пароли" marked as many, and with "ем" gives "паролем", which is not.
                        made.emplace_back(stem + ending, std::ranges::find(plurals, ending) != plurals.end());
                    }
                }
            }
        }
        // Prefixes apply to small words as well, since this stands outside the test of the role.
        // Arabic has eight prefixes and the empty one, so each of its forms comes out nine times.
        std::vector<std::pair<std::u16string, bool>> prefixed;
        // The empty prefix is what carries the plain forms into the result; with no prefix in the
        // list at all, nothing would be returned.
        for (const auto& prefix : prefixes) {
            for (const auto& [form, plural] : made) {
                prefixed.emplace_back(prefix + form, plural);
            }
        }
        return prefixed;
    }
};

// Used both to build the map and by callers on the text they look up, so a change here moves both
// sides together. An empty text counts as ASCII and comes back empty.
std::u16string SecretVocabulary::folded(std::u16string_view text) {
    // ASCII folds to its small letters: most keys and words are read without ICU.
    if (std::ranges::all_of(text, [](char16_t unit) { return unit < 0x80; })) {
        std::u16string small(text);
        for (char16_t& unit : small) {
            // Only A to Z change; digits and signs pass through. NFKC and case folding do the same
            // to ASCII, so both paths of this function agree.
            unit = unit >= u'A' && unit <= u'Z' ? static_cast<char16_t>(unit - u'A' + u'a') : unit;
        }
        return small;
    }
    // A single unit outside ASCII sends the whole text this way. The length may change: "Größe"
    // becomes "grosse", as case folding turns "ß" into "ss" and the marks are dropped. Lengths and
    // positions in folded text therefore don't fit the text it came from.
    return Text::withoutMarks(Text::nfkcCaseFolded(text));
}

// Runs the whole table through once; the numbers given to languages and entries follow the order
// of this walk.
SecretVocabulary::SecretVocabulary() {
    for (const LanguageWords& words : languageWords()) {
        // Taken before the push below, so it is the index the language's flag and code are about
        // to get. One byte holds it, which allows 256 languages.
        const auto language = static_cast<std::uint8_t>(qualifiesAfter_.size());
        qualifiesAfter_.push_back(words.qualifiesAfter);
        languages_.emplace_back(words.code);
        auto prefixes = foldedWords(words.prefixes);
        // `Inflection::forms` returns one set of forms for each prefix, so without this a language
        // that has no prefixes would put no words into the map.
        prefixes.insert(prefixes.begin(), u"");
        // The values go in the order of the members. The four lists have the same type, so
        // swapping two of them would still compile and quietly give wrong forms.
        const Inflection inflection{foldedWords(words.endings), foldedWords(words.pluralEndings),
                                    foldedWords(words.finals), std::move(prefixes),
                                    words.shortBasesTakeEveryEnding};
        // Ties each role to its list; a role left out here has no words in the map, even if the
        // table fills its list. The order is also the order of a form's meanings within a
        // language: for English "pass", `signInSecret` comes before `everyday`.
        const std::pair<Role, const WordList*> lists[] = {
            {Role::signInSecret, &words.signInSecrets},
            {Role::phrase, &words.phrases},
            {Role::secret, &words.secrets},
            {Role::key, &words.keys},
            {Role::keyKind, &words.keyKinds},
            {Role::code, &words.codes},
            {Role::signIn, &words.signIns},
            {Role::property, &words.properties},
            {Role::quantity, &words.quantities},
            {Role::link, &words.links},
            {Role::copula, &words.copulas},
            {Role::ordinary, &words.ordinary},
            {Role::everyday, &words.everyday},
            {Role::unit, &words.units},
        };
        for (const auto& [role, entries] : lists) {
            for (std::string_view text : *entries) {
                // "mot de passe" gives "mot", "de" and "passe", each inflected by itself, so
                // "mots" is found as the first word of the same entry.
                const auto parts = entryWords(text);
                add(role, parts, language, inflection);
                // An entry's words are run together in a key too: "codeverifier", "motdepasse".
                if (parts.size() > 1) {
                    std::u16string joined;
                    for (const auto& part : parts) {
                        joined += part;
                    }
                    // The joined word is an entry of its own with a length of one. It can thus
                    // count as long, as "motdepasse" does with ten letters, while the entry of
                    // three words never does. Endings go on its end only.
                    add(role, {joined}, language, inflection);
                }
            }
        }
    }
}

// Files one entry under every form of each of its words. The parts must be folded already. Only
// the constructor calls this, so the map is complete before anyone reads it.
void SecretVocabulary::add(Role role, const std::vector<std::u16string>& parts, std::uint8_t language,
                           const Inflection& inflection) {
    // The entry's number is its index in `longEntries_`, read before the push that fills that
    // place. `Meaning` keeps it in 16 bits, so the table may make at most 65536 entries, joined
    // ones included; past that the numbers would wrap round and two entries would share one.
    const auto entry = static_cast<std::uint16_t>(longEntries_.size());
    // One push per call, for short entries and those of several words too, or later numbers would
    // point at the wrong flag. Letters are code points here: "token" has five and is long, "pass"
    // has four and is not.
    longEntries_.push_back(parts.size() == 1 && Text::codePoints(parts.front()).size() >= longLetters);
    longestEntry_ = std::max(longestEntry_, parts.size());
    for (std::size_t position = 0; position < parts.size(); ++position) {
        // The role is the entry's, not the single word's: the "de" in "mot de passe" is inflected
        // as part of a sign-in secret, although "de" as a link of its own takes no endings.
        for (const auto& [form, plural] : inflection.forms(parts[position], role)) {
            // Measured with prefix and ending, in UTF-16 units rather than letters, so that a
            // caller can compare it with the size of a piece of folded text.
            longestForm_ = std::max(longestForm_, form.size());
            // Creates an empty list the first time a form turns up; later entries, of other
            // languages too, add their meanings to the same list.
            auto& known = forms_[form];
            // One form can arise twice from one word. Italian "chiave" is the base, and its stem
            // "chiav" with the ending "e" makes "chiave" again, this time marked as many. The
            // first is kept, so the base stays singular. The position is compared as well, since
            // an entry may hold the same word twice.
            if (std::ranges::none_of(
                    known, [&](const Meaning& m) { return m.entry == entry && m.position == position; })) {
                // Position and length let a caller check that words in a row complete an entry:
                // "passe" of "mot de passe" is filed with position 2 and length 3.
                known.push_back({role, entry, static_cast<std::uint8_t>(position),
                                 static_cast<std::uint8_t>(parts.size()), language, plural});
            }
        }
    }
}

// The language makes sure that a local static is built once, even when several threads make the
// first call together. The object is constant and lives until the process ends, so the reference
// can be kept.
const SecretVocabulary& SecretVocabulary::shared() {
    static const SecretVocabulary vocabulary;
    return vocabulary;
}

// Does no folding itself: "Token" finds nothing, "token" does. An unknown word gives an empty
// span. The span looks into the map's own list and stays valid because the map no longer changes
// after construction.
std::span<const SecretVocabulary::Meaning> SecretVocabulary::meanings(std::u16string_view foldedWord) const {
    const auto found = forms_.find(foldedWord);
    return found == forms_.end() ? std::span<const Meaning>() : std::span<const Meaning>(found->second);
}

// The meaning has to come from this vocabulary, as its entry number is used as an index without a
// check.
bool SecretVocabulary::isLong(const Meaning& meaning) const {
    return longEntries_[meaning.entry];
}

// Takes a number from `Meaning::language`; there is no check of the range, so any other source
// must keep below the size of `languages()`.
bool SecretVocabulary::qualifiesAfter(std::uint8_t language) const {
    return qualifiesAfter_[language];
}

} // namespace marlet
