/*
 * Checks FillLayout. Each {{Name}} takes its HTML-escaped value, the last duplicate wins and
 * unknown names give nothing. Filled values are not scanned again, and malformed placeholders stay
 * as written.
 */
#include <gtest/gtest.h>

#include "report_layout.h"

namespace {

TEST(ReportLayout, PlaceholdersTakeTheirEscapedValues)
{
    const NamedValues values = {{"A", "x<y> & \"q\" 'r'"}, {"B", "{{A}}"}, {"C", "first"}, {"C", "last"}};
    struct Case {
        std::string_view layout;
        std::string_view filled;
    };
    const Case cases[] = {
        {"<td>{{A}}</td>", "<td>x&lt;y&gt; &amp; &quot;q&quot; &#39;r&#39;</td>"},
        {"{{B}}", "{{A}}"},  // a value is not filled again
        {"{{C}}", "last"},
        {"[{{Missing}}]", "[]"},
        {"{{{C}}}", "{last}"},
        {"{{ C }} {{C-1}} {{}} {{C", "{{ C }} {{C-1}} {{}} {{C"},
        {"{{C}}{{C}}", "lastlast"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FillLayout(c.layout, values), c.filled) << c.layout;
}

}  // namespace
