#pragma once

// Text drawn straight on the test window's gradient: the colour that stays readable over
// the band of the gradient behind it.

struct Rgb {
    int red = 0;
    int green = 0;
    int blue = 0;
    bool operator==(const Rgb&) const = default;
};

inline constexpr Rgb Black{0, 0, 0};
inline constexpr Rgb White{255, 255, 255};
// The least contrast of text against its background that keeps it readable.
inline constexpr double ReadableContrast = 4.5;

// The contrast ratio of two colours from their relative luminance: 1 (equal) to 21 (black
// and white).
double ContrastRatio(Rgb first, Rgb second);
// The colour of a vertical gradient from top to bottom at a fraction of its height (0 top,
// 1 bottom), each channel interpolated linearly.
Rgb GradientAt(Rgb top, Rgb bottom, double fraction);
// Black or white, whichever has the higher least contrast against the gradient between the
// two fractions of its height.
Rgb TextColourOnGradient(Rgb top, Rgb bottom, double fromFraction, double toFraction);
// The least contrast of the text colour against the gradient between the two fractions.
double LeastContrastOnGradient(Rgb text, Rgb top, Rgb bottom, double fromFraction, double toFraction);
