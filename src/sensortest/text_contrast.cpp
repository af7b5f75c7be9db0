/*
 * Chooses black or white text for a vertical colour gradient from the sRGB relative luminance, the
 * contrast ratio built on it, and the linearly interpolated gradient colour at both ends of the
 * text's band.
 */
#include "text_contrast.h"

#include <algorithm>
#include <cmath>

namespace {

double LinearChannel(int channel)
{
    const double value = channel / 255.0;
    // Undoes the sRGB gamma: small values scale linearly, the rest follow the 2.4 power curve; 255
    // gives 1.0.
    return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

double RelativeLuminance(Rgb colour)
{
    return 0.2126 * LinearChannel(colour.red) + 0.7152 * LinearChannel(colour.green)
        + 0.0722 * LinearChannel(colour.blue);
}

int Between(int from, int to, double fraction) { return static_cast<int>(std::lround(from + (to - from) * fraction)); }

}  // namespace

double ContrastRatio(Rgb first, Rgb second)
{
    const double a = RelativeLuminance(first);
    const double b = RelativeLuminance(second);
    // The lighter colour always goes on top, so the ratio is at least 1; black against white gives
    // 1.05 / 0.05 = 21.
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

Rgb GradientAt(Rgb top, Rgb bottom, double fraction)
{
    fraction = std::clamp(fraction, 0.0, 1.0);
    return {Between(top.red, bottom.red, fraction), Between(top.green, bottom.green, fraction),
        Between(top.blue, bottom.blue, fraction)};
}

// Along a linear gradient the contrast is least at one of the band's ends.
double LeastContrastOnGradient(Rgb text, Rgb top, Rgb bottom, double fromFraction, double toFraction)
{
    return std::min(ContrastRatio(text, GradientAt(top, bottom, fromFraction)),
        ContrastRatio(text, GradientAt(top, bottom, toFraction)));
}

Rgb TextColourOnGradient(Rgb top, Rgb bottom, double fromFraction, double toFraction)
{
    // A tie goes to black.
    return LeastContrastOnGradient(Black, top, bottom, fromFraction, toFraction)
            >= LeastContrastOnGradient(White, top, bottom, fromFraction, toFraction)
        ? Black
        : White;
}
