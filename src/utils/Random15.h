#pragma once
// The process-wide 15-bit random source that stands in for the C library's
// rand() wherever game code draws with it: a linear congruential generator
// giving 0 to 32767, seed 1 until srand15 is called. Tests seed it to get
// repeatable draws. Safe to call from several threads.

// The next value, 0 to 32767.
int rand15();
// Restarts the sequence; the same seed gives the same sequence.
void srand15(unsigned seed);

// The largest value rand15 returns.
constexpr int RAND15_MAX = 32767;
