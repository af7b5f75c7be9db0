#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Named text values, in the order they were set; a name set twice keeps its last text.
using NamedValues = std::vector<std::pair<std::string, std::string>>;

// The text as HTML shows it: & < > " and ' written as entities.
std::string HtmlEscaped(std::string_view text);

// The layout with every placeholder {{Name}} (letters, digits and _) replaced by the named
// value, HTML-escaped. A placeholder whose name has no value becomes empty: some values
// are set only for some sensors ("Chiffre" only on one firmware family). Any other text,
// also a "{{" that starts no placeholder, stays as it is.
std::string FillLayout(std::string_view layout, const NamedValues& values);
