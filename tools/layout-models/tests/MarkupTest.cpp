/*
 * Checks stripMarkup against a table of inputs in roff, HTML and plain text, each with its exact
 * expected output.
 */
#include "tools/layout-models/Markup.hpp"

#include <gtest/gtest.h>

namespace marlet::tools {
namespace {

TEST(MarkupTest, LeavesOnlyTheTextOfRoffAndHtml) {
    struct Case {
        Markup markup;
        std::string_view in;
        std::string_view out;
    };
    const Case cases[] = {
        {Markup::roff, ".TH LS 1\n.SH ОПИСАНИЕ\nВыводит \\fBфайлы\\fR и\\(em ка\\%та\\-логи\n",
         "\n ОПИСАНИЕ\nВыводит  файлы  и  ката-логи\n"},
        {Markup::roff, ".\\\" комментарий\n.nr X 1\nтекст \\\" тоже комментарий\n", "\n\nтекст \n"},
        {Markup::roff, "\\f(CWcode\\fP \\s-1мелко\\s0 \\*(lqцитата\\*(rq", " code  мелко  цитата \n"},
        {Markup::html, "<p class=\"x\">Сло&shy;во &amp; &#1076;ело&nbsp;</p><script>var a=1;</script>",
         " Слово & дело   "},
        {Markup::plain, "<b>as is</b>", "<b>as is</b>"},
    };
    // Spaces and line breaks are compared too, so a change in the spacing that replaces markup
    // fails a row. The input is printed to tell which one.
    for (const Case& c : cases) {
        EXPECT_EQ(stripMarkup(c.in, c.markup), c.out) << c.in;
    }
}

} // namespace
} // namespace marlet::tools
