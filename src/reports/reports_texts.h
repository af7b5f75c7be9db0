/*
 * Declares the report menu's control texts and, as constexpr English–German pairs, the fixed texts
 * that the parameter report prints for captions and option values. The English text comes first in
 * each pair.
 */
#pragma once

#include <span>

#include "bilingual_text.h"

// The texts of the report's menu item.
std::span<const ControlText> ReportsTexts();

namespace texts::report {

// The parameter report's value texts. Other language codes than 0 and 1 print English.
inline constexpr BilingualText LinearizationCaption{"Internal Linearization:", "int. Linearisierung:"};
inline constexpr BilingualText ExcludeReflectionCaption{"Exclude Reflection:", "erw. Zykluszeit:"};
// Eight entries, one per stage, and each text carries the stage's register value in parentheses,
// the same in both languages.
inline constexpr BilingualText ChargepumpWbf[] = {{"stage 1 (0x00)", "Stufe 1 (0x00)"},
    {"stage 2 (0x80)", "Stufe 2 (0x80)"}, {"stage 3 (0x40)", "Stufe 3 (0x40)"}, {"stage 4 (0xC0)", "Stufe 4 (0xC0)"},
    {"stage 5 (0x20)", "Stufe 5 (0x20)"}, {"stage 6 (0xA0)", "Stufe 6 (0xA0)"}, {"stage 7 (0x60)", "Stufe 7 (0x60)"},
    {"stage 8 (0xE0)", "Stufe 8 (0xE0)"}};
// This list has three entries, where ChargepumpWbf has eight, so any index used with it must stay
// within 0 to 2.
inline constexpr BilingualText Chargepump[]
    = {{"one stage", "eine Stufe"}, {"three stages", "drei Stufen"}, {"six stages", "sechs Stufen"}};
inline constexpr BilingualText Measuring[]
    = {{"position", "Position"}, {"differential", "Differenz"}, {"velocity", "Geschwindigkeit"}};
inline constexpr BilingualText Direction[] = {{"forward", "vorwärts"}, {"reverse", "inverse"}};
// No and Yes are single pairs rather than lists, one text for each state of a yes/no value.
inline constexpr BilingualText No{"no", "nein"};
inline constexpr BilingualText Yes{"yes", "ja"};
inline constexpr BilingualText Filter[]
    = {{"no filter", "kein Filter"}, {"grade 2", "Grad 2"}, {"grade 4", "Grad 4"}, {"grade 8", "Grad 8"}};
inline constexpr BilingualText OutputCode[] = {{"binary", "binär"}, {"gray", "gray"}};
// The first two entries read the same in both languages; only the third has a German text of its
// own.
inline constexpr BilingualText Start[]
    = {{"SSI asynchron", "SSI asynchron"}, {"SSI synchron", "SSI synchron"}, {"synchronous start", "synchron Start"}};

}  // namespace texts::report
