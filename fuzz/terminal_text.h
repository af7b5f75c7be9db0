#pragma once

#include <optional>
#include <string_view>

#include "ansi_text.h"

// What the command line prints of a sensor's replies and a file's texts.

// True when nothing in the text can steer a terminal: no control character but the line
// break (C0, DEL, and C1 as UTF-8), and bytes beyond ASCII only as UTF-8 characters from
// U+00A0 on.
inline bool CannotSteerTerminal(std::string_view text)
{
    for (size_t position = 0; position < text.size();) {
        const auto byte = static_cast<unsigned char>(text[position]);
        if (byte >= 0x80) {
            const std::optional<char32_t> character = NextCodePoint(text, position);
            if (!character || *character < 0xA0)
                return false;
        } else if ((byte < 0x20 && byte != '\n') || byte == 0x7F) {
            return false;
        } else {
            ++position;
        }
    }
    return true;
}

// True when the text is one JSON string: quoted, with every quote and backslash inside escaped.
inline bool IsJsonString(std::string_view text)
{
    if (text.size() < 2 || !text.starts_with('"') || !text.ends_with('"'))
        return false;
    const std::string_view inside = text.substr(1, text.size() - 2);
    for (size_t position = 0; position < inside.size(); ++position) {
        if (inside[position] == '"')
            return false;
        if (inside[position] == '\\'
            && (++position == inside.size()
                || std::string_view("\"\\/bfnrtu").find(inside[position]) == std::string_view::npos))
            return false;
    }
    return true;
}
