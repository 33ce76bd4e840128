#pragma once
// A property that every input must keep: a broken one ends the run as a
// crash, so libFuzzer keeps the input that broke it.

#include <cstdlib>

inline void check(bool condition)
{
    if (!condition)
        std::abort();
}
