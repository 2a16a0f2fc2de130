// Writes one C++ table per keyboard layout, keyed by Mac virtual key codes, from the xkb symbols that
// Debian ships (xkb-data) and the compose sequences of its en_US.UTF-8 locale (libx11-data). The output
// is committed under platform/desktop/layouts; run this again only to add or refresh a layout.
#include "platform/foundation/OwnFile.hpp"
#include "tools/common/ProgramUsage.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>
#include <xkbcommon/xkbcommon-compose.h>
#include <xkbcommon/xkbcommon.h>

namespace {

struct Layout {
    const char* function; // name of the generated accessor in namespace layouts
    const char* file;
    const char* layout;
    const char* variant;
};

// The system's layouts and the xkb variants that play them: U.S. and ABC share us(mac).
const Layout layoutsToWrite[] = {
    {"usMac", "UsMac.cpp", "us", "mac"},
    {"usInternationalPC", "UsInternationalPC.cpp", "us", "intl"},
    {"ruMac", "RuMac.cpp", "ru", "mac"},
    {"ruPC", "RuPC.cpp", "ru", "winkeys"},
    {"ukrainianMac", "UkrainianMac.cpp", "ua", "macOS"},
    {"ukrainianPC", "UkrainianPC.cpp", "ua", "winkeys"},
    {"greek", "Greek.cpp", "gr", ""},
    {"greekPolytonic", "GreekPolytonic.cpp", "gr", "polytonic"},
    {"arabicMac", "ArabicMac.cpp", "ara", "mac"},
    {"frenchMac", "FrenchMac.cpp", "fr", "mac"},
    {"dvorakMac", "DvorakMac.cpp", "us", "dvorak-mac"},
};

// "us(mac)", or "gr" for a layout's default variant.
std::string symbolsName(const Layout& layout) {
    std::string name = layout.layout;
    return *layout.variant ? name + "(" + layout.variant + ")" : name;
}

// xkb key names of the character keys and the Mac virtual key codes of the same physical keys.
const std::pair<const char*, std::uint16_t> keyNames[] = {
    {"TLDE", 50}, {"AE01", 18}, {"AE02", 19}, {"AE03", 20}, {"AE04", 21}, {"AE05", 23}, {"AE06", 22},
    {"AE07", 26}, {"AE08", 28}, {"AE09", 25}, {"AE10", 29}, {"AE11", 27}, {"AE12", 24}, {"AD01", 12},
    {"AD02", 13}, {"AD03", 14}, {"AD04", 15}, {"AD05", 17}, {"AD06", 16}, {"AD07", 32}, {"AD08", 34},
    {"AD09", 31}, {"AD10", 35}, {"AD11", 33}, {"AD12", 30}, {"BKSL", 42}, {"AC01", 0},  {"AC02", 1},
    {"AC03", 2},  {"AC04", 3},  {"AC05", 5},  {"AC06", 4},  {"AC07", 38}, {"AC08", 40}, {"AC09", 37},
    {"AC10", 41}, {"AC11", 39}, {"AB01", 6},  {"AB02", 7},  {"AB03", 8},  {"AB04", 9},  {"AB05", 11},
    {"AB06", 45}, {"AB07", 46}, {"AB08", 43}, {"AB09", 47}, {"AB10", 44}, {"LSGT", 10}, {"SPCE", 49},
};

template <class T, void (*Free)(T*)> struct Deleter {
    void operator()(T* p) const { Free(p); }
};
using Context = std::unique_ptr<xkb_context, Deleter<xkb_context, xkb_context_unref>>;
using Keymap = std::unique_ptr<xkb_keymap, Deleter<xkb_keymap, xkb_keymap_unref>>;
using State = std::unique_ptr<xkb_state, Deleter<xkb_state, xkb_state_unref>>;
using ComposeTable = std::unique_ptr<xkb_compose_table, Deleter<xkb_compose_table, xkb_compose_table_unref>>;
using ComposeState = std::unique_ptr<xkb_compose_state, Deleter<xkb_compose_state, xkb_compose_state_unref>>;

std::string utf8(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

// A C++ string literal; other text than the escaped characters below stays readable.
std::string literal(const std::string& text) {
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size();) {
        auto byte = static_cast<unsigned char>(text[i]);
        int length = byte < 0x80 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
        char32_t c = length == 1 ? byte : byte & (0x3F >> (length - 1));
        for (int k = 1; k < length; ++k) {
            c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        }
        // Controls, combining marks and the invisible format characters (direction marks and
        // embeddings, joiners) are escaped: the compiler refuses unpaired direction controls.
        bool format = c == 0x061C || (c >= 0x200B && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) ||
                      (c >= 0x2060 && c <= 0x206F) || c == 0xFEFF;
        bool escape = c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0) || (c >= 0x300 && c < 0x370) || format;
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (escape) {
            char buffer[16];
            std::snprintf(buffer, sizeof buffer, "\\u%04X", static_cast<unsigned>(c));
            out += buffer;
        } else {
            out.append(text, i, length);
        }
        i += length;
    }
    return out + "\"";
}

std::string keysymName(xkb_keysym_t sym) {
    char name[64];
    return xkb_keysym_get_name(sym, name, sizeof name) > 0 ? name : "";
}

// Mac layouts compose to precomposed characters; sequences that end in a combining mark are left out.
bool isOneCodePoint(const std::string& text) {
    if (text.empty()) {
        return false;
    }
    auto byte = static_cast<unsigned char>(text[0]);
    std::size_t length = byte < 0x80 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
    return text.size() == length;
}

bool isDead(xkb_keysym_t sym) {
    return keysymName(sym).rfind("dead_", 0) == 0;
}

struct Output {
    xkb_keysym_t sym = XKB_KEY_NoSymbol;
    std::string text;
};

class LayoutReader {
public:
    LayoutReader(xkb_context* context, const Layout& layout) {
        // Right Alt plays Option: the third level, whatever the variant chose for it.
        xkb_rule_names names{"evdev", "pc105", layout.layout, layout.variant, "lv3:ralt_switch"};
        keymap_.reset(xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS));
        if (!keymap_) {
            throw std::runtime_error("cannot compile " + symbolsName(layout));
        }
    }

    // Level 0..3: base, Shift, Option (the third level, right Alt here), Option+Shift.
    Output output(xkb_keycode_t key, int level, bool capsLock = false) {
        State state(xkb_state_new(keymap_.get()));
        if (level == 1 || level == 3) {
            press(state.get(), "LFSH");
        }
        if (level >= 2) {
            press(state.get(), "RALT");
        }
        if (capsLock) {
            press(state.get(), "CAPS");
            xkb_state_update_key(state.get(), code("CAPS"), XKB_KEY_UP);
        }
        Output out;
        out.sym = xkb_state_key_get_one_sym(state.get(), key);
        if (out.sym != XKB_KEY_NoSymbol && !isDead(out.sym)) {
            char32_t c = xkb_keysym_to_utf32(out.sym);
            if (c != 0) {
                out.text = utf8(c);
            }
        }
        return out;
    }

    xkb_keycode_t code(const char* name) const { return xkb_keymap_key_by_name(keymap_.get(), name); }

private:
    void press(xkb_state* state, const char* name) { xkb_state_update_key(state, code(name), XKB_KEY_DOWN); }

    Keymap keymap_;
};

class Composer {
public:
    explicit Composer(xkb_context* context)
        : table_(xkb_compose_table_new_from_locale(context, "en_US.UTF-8", XKB_COMPOSE_COMPILE_NO_FLAGS)) {
        if (!table_) {
            throw std::runtime_error("cannot read the en_US.UTF-8 compose table");
        }
    }

    std::string compose(xkb_keysym_t first, xkb_keysym_t second) {
        ComposeState state(xkb_compose_state_new(table_.get(), XKB_COMPOSE_STATE_NO_FLAGS));
        xkb_compose_state_feed(state.get(), first);
        xkb_compose_state_feed(state.get(), second);
        if (xkb_compose_state_get_status(state.get()) != XKB_COMPOSE_COMPOSED) {
            return "";
        }
        char buffer[64];
        int n = xkb_compose_state_get_utf8(state.get(), buffer, sizeof buffer);
        return n > 0 ? std::string(buffer, n) : "";
    }

private:
    ComposeTable table_;
};

std::string generate(xkb_context* context, Composer& composer, const Layout& layout) {
    LayoutReader reader(context, layout);
    struct Row {
        std::uint16_t keyCode;
        bool capsLockShifts;
        Output levels[4];
    };
    std::vector<Row> rows;
    std::vector<xkb_keysym_t> deadKeys;
    std::map<std::string, xkb_keysym_t> characters; // every character the layout types, with its keysym
    for (auto [name, keyCode] : keyNames) {
        xkb_keycode_t key = reader.code(name);
        if (key == XKB_KEYCODE_INVALID) {
            continue;
        }
        Row row{keyCode, false, {}};
        for (int level = 0; level < 4; ++level) {
            row.levels[level] = reader.output(key, level);
            const Output& out = row.levels[level];
            if (isDead(out.sym)) {
                if (std::find(deadKeys.begin(), deadKeys.end(), out.sym) == deadKeys.end()) {
                    deadKeys.push_back(out.sym);
                }
            } else if (!out.text.empty() && out.text != " ") {
                characters.emplace(out.text, out.sym);
            }
        }
        Output locked = reader.output(key, 0, true);
        row.capsLockShifts = locked.sym != row.levels[0].sym && locked.sym == row.levels[1].sym;
        if (row.levels[0].sym != XKB_KEY_NoSymbol) {
            rows.push_back(row);
        }
    }

    // The system marks a layout ASCII-capable when its keys type the Latin letters without a modifier;
    // the chords of another layout read the keys of the person's ASCII-capable one.
    bool asciiCapable = true;
    for (char letter = 'a'; letter <= 'z'; ++letter) {
        asciiCapable = asciiCapable && std::ranges::any_of(rows, [&](const Row& row) {
                           return row.levels[0].text == std::string(1, letter);
                       });
    }

    std::ostringstream out;
    out << "// Generated by tools/keylayouts from xkb symbols \"" << symbolsName(layout)
        << "\" and the en_US.UTF-8 compose table; do not edit.\n";
    out << "#include \"platform/desktop/KeyLayoutTable.hpp\"\n\n";
    // The tables' own namespace keeps them apart from other layouts' when sources are compiled together.
    out << "namespace marlet::platform::layouts {\nnamespace " << layout.function << "Tables {\n\n";
    std::vector<std::pair<std::string, std::string>> deadKeyHeads; // name, terminator
    for (std::size_t d = 0; d < deadKeys.size(); ++d) {
        xkb_keysym_t dead = deadKeys[d];
        std::string terminator = composer.compose(dead, dead);
        if (terminator.empty()) {
            terminator = composer.compose(dead, XKB_KEY_space);
        }
        deadKeyHeads.emplace_back(keysymName(dead), terminator);
        out << "constexpr DeadKeyComposition dead" << d << "[] = {\n";
        int written = 0;
        for (const auto& [text, sym] : characters) {
            std::string composed = composer.compose(dead, sym);
            if (isOneCodePoint(composed) && composed != text) {
                out << "    {" << literal(text) << ", " << literal(composed) << "},\n";
                ++written;
            }
        }
        if (written == 0) {
            out << "    {\"\", \"\"},\n";
        }
        out << "};\n\n";
    }
    if (!deadKeyHeads.empty()) {
        out << "constexpr DeadKeyTable deadKeys[] = {\n";
        for (std::size_t d = 0; d < deadKeyHeads.size(); ++d) {
            out << "    {" << literal(deadKeyHeads[d].first) << ", " << literal(deadKeyHeads[d].second)
                << ", dead" << d << "},\n";
        }
        out << "};\n\n";
    }
    out << "constexpr KeyTableRow rows[] = {\n";
    for (const Row& row : rows) {
        out << "    {" << row.keyCode << ", " << (row.capsLockShifts ? "true" : "false") << ", {{";
        for (int level = 0; level < 4; ++level) {
            const Output& o = row.levels[level];
            if (isDead(o.sym)) {
                auto index = std::find(deadKeys.begin(), deadKeys.end(), o.sym) - deadKeys.begin();
                out << "{\"\", " << index << "}";
            } else {
                out << "{" << literal(o.text) << "}";
            }
            out << (level < 3 ? ", " : "");
        }
        out << "}}},\n";
    }
    out << "};\n\n} // namespace " << layout.function << "Tables\n\n";
    out << "const KeyLayoutTable& " << layout.function << "() {\n";
    const std::string tables = std::string(layout.function) + "Tables::";
    out << "    static constexpr KeyLayoutTable table{\"" << symbolsName(layout) << "\", " << tables
        << "rows, " << (deadKeyHeads.empty() ? "{}" : tables + "deadKeys") << ", "
        << (asciiCapable ? "true" : "false") << "};\n";
    out << "    return table;\n}\n\n} // namespace marlet::platform::layouts\n";
    return out.str();
}

} // namespace

int main(int argc, char** argv) {
    const marlet::tools::ProgramUsage usage("usage: keylayouts OUTPUT_FOLDER\n");
    if (const auto asked = usage.askedFor(argc, argv)) {
        return *asked;
    }
    if (argc != 2 || marlet::tools::ProgramUsage::isOption(argv[1])) {
        return usage.refuse();
    }
    try {
        Context context(xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES));
        Composer composer(context.get());
        for (const Layout& layout : layoutsToWrite) {
            std::string path = std::string(argv[1]) + "/" + layout.file;
            if (!marlet::platform::OwnFile::write(path, generate(context.get(), composer, layout),
                                                  marlet::platform::OwnFile::readableByAll)) {
                std::fprintf(stderr, "cannot write %s\n", path.c_str());
                return 1;
            }
            std::printf("wrote %s\n", path.c_str());
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
