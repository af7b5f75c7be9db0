#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "report_layout.h"
#include "require.h"

// Any bytes as a user's report layout, filled with values that hold every character HTML
// treats specially. A placeholder is made of name characters and braces, and a value is
// written escaped: so the filled page holds exactly the layout's own < > " and '.
namespace {

const NamedValues kValues = {{"Model", "<b>&\"'</b>"}, {"Chiffre", "{{Model}}"}, {"Empty", ""}};

size_t Count(std::string_view text, char c) { return static_cast<size_t>(std::count(text.begin(), text.end(), c)); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view layout(reinterpret_cast<const char*>(data), size);
    const std::string filled = FillLayout(layout, kValues);
    if (layout.find("{{") == std::string_view::npos)
        Require(filled == layout, "a layout without placeholders stays as it is");
    for (const char special : {'<', '>', '"', '\''})
        Require(Count(filled, special) == Count(layout, special), "values add no markup and placeholders take none");
    return 0;
}
