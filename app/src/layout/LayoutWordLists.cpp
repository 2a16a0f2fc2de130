#include "layout/LayoutWordLists.hpp"

#include <initializer_list>

namespace marlet::LayoutWordLists {
namespace {

Words wordSet(std::initializer_list<std::string_view> words) {
    Words set;
    for (std::string_view word : words) {
        set.emplace(word);
    }
    return set;
}

} // namespace

const Words& builtInExceptions() {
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

const Words& russianAbbreviations() {
    static const Words words = wordSet({
        "ауд", "вып", "гг",  "гл",   "гос", "др",   "зы",   "изд",    "имхо",  "инфа",
        "итд", "итп", "каб", "кв",   "коп", "корп", "млн",  "млрд",   "наб",   "напр",
        "оф",  "пер", "пжл", "плз",  "пп",  "пр",   "прим", "примеч", "просп", "разд",
        "рис", "руб", "см",  "сокр", "спс", "ср",   "стр",  "табл",   "тд",    "тел",
        "тк",  "тн",  "тп",  "тч",   "тыс", "факс", "чтд",  "шт",     "экз",   "эт",
    });
    return words;
}

const Words& russianFunctionWords() {
    static const Words words =
        wordSet({"это", "бы",  "всё", "был", "её",  "ещё", "уже", "же",  "их",  "об", "эту", "без", "эта",
                 "неё", "эти", "них", "чём", "моё", "всю", "мою", "тех", "нём", "уж", "сих", "оба", "этих"});
    return words;
}

const Words& russianShortWords() {
    static const Words words = wordSet({"я", "мы", "вы", "а", "и", "в", "с", "к", "о", "у"});
    return words;
}

const Words& webPrefixes() {
    static const Words words = wordSet({"http", "https", "http:", "https:", "www", "www."});
    return words;
}

const Words& punctAll() {
    static const Words words =
        wordSet({".", ",", ";", ":", "'", "\"", "!",      "?",      "(",      ")",
                 "[", "]", "{", "}", "<", ">",  "\u00AB", "\u00BB", "\u2026", "\u2014"});
    return words;
}

const Words& punctPure() {
    static const Words words =
        wordSet({":", "\"", "!", "?", "(", ")", "<", ">", "\u00AB", "\u00BB", "\u2026", "\u2014"});
    return words;
}

const Words& punctLetterTrail() {
    static const Words words = wordSet({".", ",", ";", "'", "[", "]"});
    return words;
}

const Words& ruVowels() {
    static const Words words = wordSet({"а", "е", "ё", "и", "о", "у", "ы", "э", "ю", "я"});
    return words;
}

const Words& soloWords(std::string_view language) {
    static const Words russian = wordSet({"в", "и", "с", "а", "к", "о", "у", "я", "б", "ж"});
    static const Words english = wordSet({"a", "i"});
    static const Words none;
    return language == "ru" ? russian : language == "en" ? english : none;
}

const Words& twinWords(std::string_view language) {
    static const Words english = wordSet({"vs", "ds", "kb", "ctr", "ltd", "tls", "km", "hfcs"});
    static const Words russian = wordSet({"шт", "зуд", "шаг", "кг", "рф"});
    static const Words none;
    return language == "en" ? english : language == "ru" ? russian : none;
}

const Words& oneLetterWords(std::string_view language) {
    static const Words russian = wordSet({"я", "и", "в", "с", "у", "а", "о", "к"});
    static const Words english = wordSet({"a", "i"});
    static const Words none;
    return language == "ru" ? russian : language == "en" ? english : none;
}

} // namespace marlet::LayoutWordLists
