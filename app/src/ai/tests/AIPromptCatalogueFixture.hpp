/*
 * Supplies the prompt catalogue that the plan tests decode and build from. Nearly every text is a
 * short marker and the sections carry different numbers, so an expected string or limit in a test
 * tells which entry was taken. Some entries are left incomplete on purpose of the fault cases: an
 * action or a meeting kind can be known in one table and absent from another. Changing a marker
 * here changes the expected strings in the tests that use it.
 */
#pragma once

#include "platform/foundation/Json.hpp"

namespace marlet::testing {

// A small catalogue whose texts name where they come from, so a plan shows which one it used.
inline platform::Json promptCatalogueJson() {
    using platform::Json;
    // Makes an entry with one text for new messages and one for replies: sided("tone.auto") holds
    // "tone.auto.compose" and "tone.auto.reply". Entries given as a plain string, such as
    // "medium.chat", are the same for both.
    auto sided = [](const char* name) {
        return Json{{"compose", std::string(name) + ".compose"}, {"reply", std::string(name) + ".reply"}};
    };
    // "shorter" is listed as a fast action but has no text under "actions", so a plan for it
    // fails. Likewise "tokens-only" has an output limit but no prompt, while "odd" has both and is
    // a usable meeting kind besides notes and summary. The double braces mark the places a plan
    // fills in: "echo({{percent}})" becomes "echo(25)".
    return Json{
        {"models", {{"quality", "Q"}, {"fast", "F"}}},
        {"quick_action",
         {{"template", "QA[{{action_instructions}}]"},
          {"actions", {{"improve", "do-improve"}, {"natural_english", "do-english"}}},
          {"fast_actions", {"natural_english", "shorter"}},
          {"schema_name", "qa-schema"},
          {"max_output_tokens", 111},
          {"reasoning_effort", "qa-effort"},
          {"verbosity", "qa-verbosity"}}},
        {"quick_reply",
         {{"template", "QR[{{task_rules}}|{{style_rules}}|{{personalization_rule}}]"},
          {"translate_template", "TR[{{task_rules}}]"},
          {"task_rules",
           {{"reply", "rule-reply"},
            {"compose", "rule-compose"},
            {"translate", "rule-translate"},
            {"auto", "rule-auto"}}},
          {"title_rule", "title-rule"},
          {"personalization_noisy_reply", "noisy"},
          {"screen_note", {{"compose", "+note-compose"}, {"other", "+note-other"}}},
          {"context_source_names",
           {{"selection", "sel"}, {"accessibility_window", "win"}, {"window_ocr", "ocr"}}},
          {"style",
           {{"medium",
             {{"auto", sided("medium.auto")},
              {"letter", sided("medium.letter")},
              {"chat", "medium.chat"},
              {"comment", "medium.comment"}}},
            {"brief", {{"reply", "brief.reply"}, {"auto", "brief.auto"}}},
            {"tone",
             {{"auto", sided("tone.auto")},
              {"formal", "tone.formal"},
              {"neutral", "tone.neutral"},
              {"casual", "tone.casual"}}},
            {"length",
             {{"match_context", sided("length.match")},
              {"short", "length.short"},
              {"detailed", "length.detailed"}}},
            {"signature",
             {{"chat", "sig.chat"}, {"none", "sig.none"}, {"named", "sig.named({{signature}})"}}},
            {"custom_rule", "own({{rule}})"}}},
          {"schema_name", "qr-schema"},
          {"max_output_tokens", 222},
          {"reasoning_effort", "qr-effort"},
          {"verbosity", "qr-verbosity"}}},
        {"meeting_notes",
         {{"prompts", {{"notes", "prompt-notes"}, {"summary", "prompt-summary"}, {"odd", "prompt-odd"}}},
          {"input",
           {{"when", "when({{started}})"},
            {"duration", "duration({{duration}})"},
            {"participants", "names({{names}})"},
            {"vocabulary", "terms({{terms}})"},
            {"other_party", "other({{name}})"},
            {"names_unknown", "unknown"},
            {"microphone_only", "mic-only"},
            {"echo", "echo({{percent}})"},
            {"duration_seconds", "{{seconds}}s"},
            {"duration_minutes", "{{minutes}}m"},
            {"duration_hours", "{{hours}}h{{minutes}}"},
            {"started", "{{date}}|{{time}}|{{zone}}"}}},
          {"max_output_tokens", {{"notes", 900}, {"summary", 300}, {"odd", 50}, {"tokens-only", 1}}},
          {"reasoning_effort", "mn-effort"},
          {"verbosity", "mn-verbosity"}}},
        {"result",
         {{"confirmation_fallback_warning", "fallback"}, {"action_title_rule", "action-title-rule"}}},
    };
}

} // namespace marlet::testing
