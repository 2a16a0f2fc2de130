#include "common/Log.hpp"
#include "layout/LayoutSwitcher.hpp"
#include "lexicon/PersonalDictionary.hpp"
#include "platform/foundation/Defaults.hpp"

#include <algorithm>
#include <initializer_list>

namespace marlet {
namespace {

using Words = LayoutSwitcher::Words;

Words wordSet(std::initializer_list<std::string_view> words) {
    Words set;
    for (std::string_view word : words) {
        set.emplace(word);
    }
    return set;
}

constexpr std::size_t brandsKept = 300;

// The whole set, as an array, under the key.
void saveWords(std::string_view key, const Words& words) {
    (void)platform::Defaults::standard().set(key, platform::Defaults::Array(words.begin(), words.end()));
}

bool hasEntryStartingWith(const Words& words, std::string_view text) {
    return std::ranges::any_of(words, [&](const std::string& word) { return word.starts_with(text); });
}

} // namespace

const Words& LayoutSwitcher::builtInExceptions() {
    static const Words words = wordSet({
        "npm",        "api",        "url",        "json",      "http",
        "https",      "html",       "css",        "sql",       "git",
        "github",     "sdk",        "cli",        "ssh",       "ios",
        "macos",      "android",    "svg",        "png",       "jpg",
        "jpeg",       "gif",        "pdf",        "csv",       "mvp",
        "arr",        "cac",        "ltv",        "aso",       "seo",
        "kpi",        "roi",        "saas",       "gpu",       "cpu",
        "ram",        "ssd",        "app",        "repo",      "async",
        "await",      "base64",     "chatgpt",    "claude",    "openai",
        "gemini",     "sentry",     "figma",      "linear",    "notion",
        "slack",      "expo",       "swift",      "xcode",     "react",
        "vue",        "node",       "python",     "bash",      "docker",
        "redis",      "postgres",   "nginx",      "whisper",   "marlet",
        "testflight", "gumroad",    "paywall",    "bootstrap", "recraft",
        "higgsfield", "veo",        "maestro",    "ollama",    "karabiner",
        "electron",   "metal",      "bcs",        "jira",      "vercel",
        "lgtm",       "ipad",       "ipados",     "tiktok",    "paypal",
        "netflix",    "airbnb",     "dsr",        "ui",        "ux",
        "cta",        "sr",         "br",         "xp",        "eu",
        "ua",         "cpi",        "cpm",        "cpa",       "regen",
        "regex",      "eye",        "lvl",        "rn",        "rg",
        "fp",         "cr",         "pt",         "ct",        "rs",
        "pp",         "be",         "us",         "fe",        "qa",
        "pm",         "tbd",        "todo",       "wip",       "poc",
        "ocr",        "llm",        "rag",        "gpt",       "ph",
        "jtbd",       "som",        "sam",        "tam",       "pnl",
        "fx",         "eq",         "iq",         "arpu",      "ls",
        "cd",         "rm",         "mv",         "cp",        "mkdir",
        "grep",       "sed",        "awk",        "cat",       "head",
        "tail",       "find",       "xargs",      "chmod",     "chown",
        "curl",       "wget",       "scp",        "tar",       "gzip",
        "unzip",      "make",       "cmake",      "cargo",     "rustc",
        "swiftc",     "xcrun",      "xcodebuild", "codesign",  "brew",
        "pip",        "pytest",     "npx",        "yarn",      "sudo",
        "echo",       "export",     "source",     "kill",      "killall",
        "top",        "touch",      "diff",       "patch",     "defaults",
        "plutil",     "tmux",       "vim",        "nano",      "less",
        "man",        "which",      "env",        "alias",     "clear",
        "sh",         "cmd",        "mrr",        "roas",      "faq",
        "exit",       "kr",         "pl",         "hr",        "fve",
        "dvm",        "cm",         "tm",         "db",        "dsgn",
        "llc",        "gdv",        "ccs",        "nsw",       "ckd",
        "crd",        "tld",        "ugc",        "ttl",       "cfr",
        "rcvs",       "fci",        "ivdd",       "gfi",       "ccj",
        "bsd",        "rmsf",       "rnd",        "rtl",       "dgccrf",
        "otc",        "csat",       "do",         "to",        "we",
        "so",         "no",         "go",         "on",        "at",
        "or",         "up",         "my",         "me",        "it",
        "is",         "if",         "an",         "as",        "am",
        "ok",         "ping",       "zip",        "install",   "build",
        "test",       "run",        "clone",      "push",      "pull",
        "commit",     "branch",     "checkout",   "merge",     "rebase",
        "status",     "log",        "stash",      "fetch",     "main",
        "origin",     "master",     "launchctl",  "pkill",     "whoami",
        "printf",     "history",    "rsync",      "diskutil",  "rustup",
        "eslint",     "prettier",   "tsc",        "deno",      "bun",
        "pnpm",       "dotnet",     "gradle",     "maven",     "mvn",
        "kubectl",    "helm",       "terraform",  "ansible",   "vagrant",
        "systemctl",  "journalctl", "htop",       "lsof",      "netstat",
        "ifconfig",   "traceroute", "dig",        "nslookup",  "host",
        "sftp",       "mount",      "umount",     "osascript", "screencapture",
        "caffeinate", "pmset",      "ioreg",      "sysctl",    "nvram",
        "pwd",        "mkfifo",     "ln",         "du",        "zsh",
        "chsh",       "more",       "nl",         "tr",        "cut",
        "sort",       "uniq",       "wc",         "tee",       "okr",
        "edit",       "nps",        "mau",        "dau",       "wau",
        "gmv",        "ebitda",     "rfp",        "crm",       "erp",
        "cto",        "cfo",        "ai",         "dm",        "pls",
        "plz",        "thx",        "tldr",       "idk",       "tbh",
        "ngl",        "nvm",        "omg",        "wtf",       "brb",
        "ffs",        "smh",        "ikr",
    });
    return words;
}

const Words& LayoutSwitcher::russianAbbreviations() {
    static const Words words = wordSet({
        "ауд", "вып", "гг",  "гл",   "гос", "др",   "зы",   "изд",    "имхо",  "инфа",
        "итд", "итп", "каб", "кв",   "коп", "корп", "млн",  "млрд",   "наб",   "напр",
        "оф",  "пер", "пжл", "плз",  "пп",  "пр",   "прим", "примеч", "просп", "разд",
        "рис", "руб", "см",  "сокр", "спс", "ср",   "стр",  "табл",   "тд",    "тел",
        "тк",  "тн",  "тп",  "тч",   "тыс", "факс", "чтд",  "шт",     "экз",   "эт",
    });
    return words;
}

const Words& LayoutSwitcher::russianFunctionWords() {
    static const Words words =
        wordSet({"это", "бы",  "всё", "был", "её",  "ещё", "уже", "же",  "их",  "об", "эту", "без", "эта",
                 "неё", "эти", "них", "чём", "моё", "всю", "мою", "тех", "нём", "уж", "сих", "оба", "этих"});
    return words;
}

const Words& LayoutSwitcher::russianShortWords() {
    static const Words words = wordSet({"я", "мы", "вы", "а", "и", "в", "с", "к", "о", "у"});
    return words;
}

const Words& LayoutSwitcher::webPrefixes() {
    static const Words words = wordSet({"http", "https", "http:", "https:", "www", "www."});
    return words;
}

const Words& LayoutSwitcher::punctAll() {
    static const Words words =
        wordSet({".", ",", ";", ":", "'", "\"", "!",      "?",      "(",      ")",
                 "[", "]", "{", "}", "<", ">",  "\u00AB", "\u00BB", "\u2026", "\u2014"});
    return words;
}

const Words& LayoutSwitcher::punctPure() {
    static const Words words =
        wordSet({":", "\"", "!", "?", "(", ")", "<", ">", "\u00AB", "\u00BB", "\u2026", "\u2014"});
    return words;
}

const Words& LayoutSwitcher::punctLetterTrail() {
    static const Words words = wordSet({".", ",", ";", "'", "[", "]"});
    return words;
}

const Words& LayoutSwitcher::ruVowels() {
    static const Words words = wordSet({"а", "е", "ё", "и", "о", "у", "ы", "э", "ю", "я"});
    return words;
}

const Words& LayoutSwitcher::soloWords(std::string_view language) {
    static const Words russian = wordSet({"в", "и", "с", "а", "к", "о", "у", "я", "б", "ж"});
    static const Words english = wordSet({"a", "i"});
    static const Words none;
    return language == "ru" ? russian : language == "en" ? english : none;
}

const Words& LayoutSwitcher::twinWords(std::string_view language) {
    static const Words english = wordSet({"vs", "ds", "kb", "ctr", "ltd", "tls", "km", "hfcs"});
    static const Words russian = wordSet({"шт", "зуд", "шаг", "кг", "рф"});
    static const Words none;
    return language == "en" ? english : language == "ru" ? russian : none;
}

const Words& LayoutSwitcher::oneLetterWords(std::string_view language) {
    static const Words russian = wordSet({"я", "и", "в", "с", "у", "а", "о", "к"});
    static const Words english = wordSet({"a", "i"});
    static const Words none;
    return language == "ru" ? russian : language == "en" ? english : none;
}

bool LayoutSwitcher::isExceptionWord(std::string_view lowercasedWord) const {
    return isException(lowercasedWord) || PersonalDictionary::contains(lowercasedWord);
}

bool LayoutSwitcher::isException(std::string_view word) const {
    return builtInExceptions().contains(word) || exceptions.contains(word);
}

bool LayoutSwitcher::hasExceptionPrefix(std::string_view text) const {
    if (LayoutText::characterCount(text) < 2) {
        return false;
    }
    return hasEntryStartingWith(builtInExceptions(), text) || hasEntryStartingWith(exceptions, text);
}

bool LayoutSwitcher::isNoConvertWord(std::string_view lowercasedReading) const {
    if (isException(lowercasedReading)) {
        return true;
    }
    return openDictConverts && LayoutText::characterCount(lowercasedReading) >= 4 &&
           openStrong.contains(lowercasedReading);
}

bool LayoutSwitcher::isRussianAbbreviation(std::string_view lowercasedWord, bool rule) const {
    return rule && recentLang != "en" && russianAbbreviations().contains(lowercasedWord);
}

bool LayoutSwitcher::isBrandPrefix(std::string_view word) const {
    std::string lower = LayoutText::lowercased(word);
    if (LayoutText::characterCount(lower) < 4 || !LayoutText::isOnlyLetters(lower)) {
        return false;
    }
    auto longerEntry = [&](const Words& words) {
        return std::ranges::any_of(words, [&](const std::string& entry) {
            return entry.size() > lower.size() && entry.starts_with(lower);
        });
    };
    return longerEntry(builtInExceptions()) || longerEntry(brandsSeen);
}

void LayoutSwitcher::noteBrand(std::string_view word) {
    std::string letters = LayoutText::lettersOnly(LayoutText::lowercased(word));
    if (LayoutText::characterCount(letters) < 4 || brandsSeen.contains(letters) ||
        brandsSeen.size() > brandsKept) {
        return;
    }
    brandsSeen.insert(letters);
    saveWords(BRANDS_KEY, brandsSeen);
}

void LayoutSwitcher::saveLearnedNames() const {
    saveWords(NAMES_KEY, learnedNames);
}

} // namespace marlet
