/*
 * Each {{Name}} placeholder in a layout is replaced with its HTML-escaped value in one
 * left-to-right pass. A name is ASCII letters, digits and underscores, and a name with no value
 * vanishes. Braces that do not open a valid placeholder are copied as they are.
 */
#include "report_layout.h"

#include <algorithm>
#include <map>

namespace {

constexpr std::string_view kOpen = "{{";
constexpr std::string_view kClose = "}}";

bool IsNameCharacter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// The length of the placeholder's name at the start of text, 0 when no "}}" closes a name there.
size_t PlaceholderNameLength(std::string_view text)
{
    const auto nameEnd = std::find_if_not(text.begin(), text.end(), IsNameCharacter);
    const auto length = static_cast<size_t>(nameEnd - text.begin());
    // Example: "Gain}} mV" gives 4, while "Gain mV" and "}}" give 0.
    return length > 0 && text.substr(length).starts_with(kClose) ? length : 0;
}

}  // namespace

std::string HtmlEscaped(std::string_view text)
{
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&':
            escaped.append("&amp;");
            break;
        case '<':
            escaped.append("&lt;");
            break;
        case '>':
            escaped.append("&gt;");
            break;
        case '"':
            escaped.append("&quot;");
            break;
        case '\'':
            escaped.append("&#39;");
            break;
        default:
            escaped.push_back(c);
        }
    }
    return escaped;
}

std::string FillLayout(std::string_view layout, const NamedValues& values)
{
    std::map<std::string, std::string, std::less<>> escaped;
    for (const auto& [name, text] : values)
        escaped.insert_or_assign(name, HtmlEscaped(text));
    std::string filled;
    filled.reserve(layout.size());
    size_t position = 0;
    // The search runs only in the layout, never in the filled text, so a value that itself
    // contains "{{X}}" is not expanded.
    for (size_t open = layout.find(kOpen); open != std::string_view::npos; open = layout.find(kOpen, position)) {
        filled.append(layout.substr(position, open - position));
        const std::string_view rest = layout.substr(open + kOpen.size());
        const size_t nameLength = PlaceholderNameLength(rest);
        // When this is no placeholder, only the first '{' is copied and the search resumes one
        // character later, so "{{{Name}}" gives "{" followed by Name's value.
        if (nameLength == 0) {
            filled.push_back('{');
            position = open + 1;
            continue;
        }
        if (const auto value = escaped.find(rest.substr(0, nameLength)); value != escaped.end())
            filled.append(value->second);
        // The whole placeholder is skipped: "{{", the name and "}}". For "{{Gain}}" at 10, copying
        // resumes at 18.
        position = open + kOpen.size() + nameLength + kClose.size();
    }
    // The text after the last placeholder is appended; with no placeholder, that is the whole
    // layout.
    filled.append(layout.substr(position));
    return filled;
}
