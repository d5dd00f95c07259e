#pragma once

#include <cstdio>
#include <cstdlib>

// An invariant of a fuzz target: when it breaks, say which and abort, so libFuzzer keeps
// the input that broke it.
inline void require(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "broken: %s\n", what);
        std::abort();
    }
}
