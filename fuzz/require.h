#pragma once

#include <cstdio>
#include <cstdlib>

// A broken invariant ends the run as a crash does, so that libFuzzer keeps the input.
inline void Require(bool condition, const char* invariant)
{
    if (condition)
        return;
    std::fprintf(stderr, "Invariant broken: %s\n", invariant);
    std::abort();
}
