/*
 * Maps symbol names to glyph names and code points, and finds a row by its name. The whole table
 * can be walked in source order, while lookups go through a hash index built from the same array
 * on first use. Results point into that constant array, so they stay valid for the whole run and
 * nobody frees them. The name is the key; several names may share one glyph.
 */
#include "platform/ui/SymbolTable.hpp"

#include <string>
#include <unordered_map>

namespace marlet::platform::ui {
namespace {

// These constants name the positional booleans at the end of a row. The fourth value sets outlined
// and the fifth sets mirrors, so a row that needs the fifth has to spell out the fourth as well,
// as chevron.backward does with filled, mirrored.
constexpr bool filled = false;
// Tells apart names that share a code point: gearshape and gearshape.fill are both 0xE8B8, and
// only this flag differs between them.
constexpr bool outline = true;
// A row that leaves this out keeps its direction: chevron.left has the same glyph as
// chevron.backward, 0xE5CB, but is not flipped in a right-to-left layout.
constexpr bool mirrored = true;

// Each symbol name the app uses, with the glyph closest in meaning and form. Keep the rows in the
// names' order; the glyph names and code points are the font's own.
constexpr SymbolRow symbolRows[] = {
    {"arrow.clockwise", "refresh", 0xE5D5},
    {"arrow.down.circle", "arrow_circle_down", 0xF181},
    {"arrow.down.circle.fill", "arrow_circle_down", 0xF181},
    {"arrow.up.left.and.arrow.down.right", "open_in_full", 0xF1CE},
    {"arrowshape.turn.up.left", "reply", 0xE15E},
    {"briefcase", "work_outline", 0xE943},
    {"bubble.left.and.text.bubble.right", "forum", 0xE0BF},
    {"chart.bar", "bar_chart", 0xE26B},
    {"character.book.closed", "menu_book", 0xEA19},
    {"character.cursor.ibeam", "text_fields", 0xE262},
    {"checkmark", "check", 0xE5CA},
    {"checkmark.circle", "check_circle_outline", 0xE92D},
    {"checkmark.circle.fill", "check_circle", 0xE86C},
    {"checkmark.square", "check_box", 0xE834},
    {"chevron.backward", "chevron_left", 0xE5CB, filled, mirrored},
    {"chevron.down", "expand_more", 0xE5CF},
    {"chevron.forward", "chevron_right", 0xE5CC, filled, mirrored},
    {"chevron.left", "chevron_left", 0xE5CB},
    {"chevron.right", "chevron_right", 0xE5CC},
    {"chevron.up", "expand_less", 0xE5CE},
    {"clock", "schedule", 0xE8B5},
    {"cloud", "cloud_queue", 0xE2C2},
    {"desktopcomputer", "desktop_windows", 0xE30C},
    {"doc.on.clipboard", "content_paste", 0xE14F},
    {"doc.on.doc", "content_copy", 0xE14D},
    {"doc.text", "description", 0xE873, outline},
    {"doc.text.magnifyingglass", "find_in_page", 0xE880},
    {"ellipsis", "more_horiz", 0xE5D3},
    {"exclamationmark.circle", "error_outline", 0xE001},
    {"exclamationmark.triangle", "warning_amber", 0xF083},
    {"exclamationmark.triangle.fill", "warning", 0xE002},
    {"eye", "visibility", 0xE8F4},
    {"eye.slash", "visibility_off", 0xE8F5},
    {"face.smiling", "sentiment_satisfied", 0xE813},
    {"film", "movie", 0xE02C},
    {"folder", "folder_open", 0xE2C8},
    {"gear", "settings", 0xE8B8},
    {"gearshape", "settings", 0xE8B8, outline},
    {"gearshape.fill", "settings", 0xE8B8},
    {"globe", "language", 0xE894},
    {"hammer", "build", 0xE869},
    {"hourglass", "hourglass_empty", 0xE88B},
    {"info.circle", "info_outline", 0xE88F},
    {"key", "vpn_key", 0xE0DA},
    {"keyboard", "keyboard", 0xE312},
    {"keyboard.badge.ellipsis", "keyboard_alt", 0xF028},
    {"keyboard.badge.exclamationmark", "keyboard_hide", 0xE31A},
    {"ladybug", "bug_report", 0xE868},
    {"lightbulb", "lightbulb_outline", 0xE90F},
    {"link", "link", 0xE157},
    {"list.bullet", "format_list_bulleted", 0xE241},
    {"list.bullet.rectangle", "list_alt", 0xE0EE},
    {"list.number", "format_list_numbered", 0xE242},
    {"lock", "lock_outline", 0xE899},
    {"lock.fill", "lock", 0xE897},
    {"magnifyingglass", "search", 0xE8B6},
    {"mic", "mic_none", 0xE02A},
    {"mic.fill", "mic", 0xE029},
    {"minus.circle", "remove_circle_outline", 0xE15D},
    {"moon", "dark_mode", 0xE51C, outline},
    {"moon.zzz", "bedtime", 0xEF44},
    {"paperplane", "send", 0xE163, outline},
    {"paperclip", "attach_file", 0xE226},
    {"pause", "pause", 0xE034},
    {"pause.fill", "pause", 0xE034},
    {"pencil", "edit", 0xE3C9},
    {"person", "person_outline", 0xE7FF},
    {"person.2", "people_outline", 0xE7FC},
    {"person.2.wave.2.fill", "people", 0xE7FB},
    {"person.crop.circle", "account_circle", 0xE853},
    {"person.crop.circle.badge.xmark", "person_remove", 0xEF66},
    {"person.wave.2", "record_voice_over", 0xE91F},
    {"phone.down", "call_end", 0xE0B1},
    {"photo", "photo", 0xE410},
    {"pin", "push_pin", 0xF10D, outline},
    {"pin.fill", "push_pin", 0xF10D},
    {"play.fill", "play_arrow", 0xE037},
    {"plus", "add", 0xE145},
    {"plus.circle", "add_circle_outline", 0xE148},
    {"power", "power_settings_new", 0xE8AC},
    {"record.circle", "radio_button_checked", 0xE837},
    {"rectangle.on.rectangle.badge.exclamationmark", "filter_none", 0xE3E0},
    {"selection.pin.in.out", "highlight_alt", 0xEF52},
    {"sidebar.left", "view_sidebar", 0xF114, filled, mirrored},
    {"sparkles", "auto_awesome", 0xE65F},
    {"square", "check_box_outline_blank", 0xE835},
    {"square.and.pencil", "edit_note", 0xE745},
    {"stop.circle", "stop_circle", 0xEF71},
    {"stop.fill", "stop", 0xE047},
    {"text.alignleft", "format_align_left", 0xE236},
    {"text.badge.checkmark", "spellcheck", 0xE8CE},
    {"text.badge.star", "auto_awesome", 0xE65F},
    {"text.cursor", "text_fields", 0xE262},
    {"text.document", "article", 0xEF42},
    {"text.insert", "input", 0xE890},
    {"text.line.first.and.arrowtriangle.forward", "short_text", 0xE261},
    {"text.quote", "format_quote", 0xE244},
    {"text.viewfinder", "document_scanner", 0xE5FA},
    {"textformat", "text_format", 0xE165},
    {"translate", "translate", 0xE8E2},
    {"trash", "delete_outline", 0xE92E},
    {"wand.and.stars", "auto_fix_high", 0xE663},
    {"waveform", "graphic_eq", 0xE1B8},
    {"xmark", "close", 0xE5CD},
    {"xmark.circle.fill", "cancel", 0xE5C9},
    {"zzz", "snooze", 0xE046},
};

} // namespace

// The span covers the static array itself. Nothing here searches by position, so find() does not
// depend on the order of the rows.
std::span<const SymbolRow> SymbolTable::rows() {
    return symbolRows;
}

// Matches the whole name exactly, with no fallback from one form to another: "pin" and "pin.fill"
// are separate keys. An unknown name gives nullptr, so callers must check the result before using
// it.
const SymbolRow* SymbolTable::find(std::string_view name) {
    // The lambda runs once, on the first call; the language makes other threads wait until a
    // function-local static is initialised, and the map is only read afterwards. It is never
    // deleted, so it can still be used while other statics are being destroyed.
    static const auto* byName = [] {
        auto* map = new std::unordered_map<std::string_view, const SymbolRow*>();
        for (const SymbolRow& row : symbolRows) {
            // Keys view string literals and values point into symbolRows, so the map owns neither.
            // emplace keeps the first entry for a key: a second row with the same name would
            // appear in rows() but never be found here.
            map->emplace(row.name, &row);
        }
        return map;
    }();
    auto found = byName->find(name);
    return found == byName->end() ? nullptr : found->second;
}

} // namespace marlet::platform::ui
