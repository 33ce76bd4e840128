#pragma once
// Number readers with the results of the C library on a platform whose long is
// 32 bits: the settings, data files and saves were written against those
// rules, so overflow saturates at the 32-bit limits, not the 64-bit ones.
// Each reader skips leading white space and sets *end just past what it read,
// or to the start of the text when it read no number. Locale-independent.

#include <cstdint>

// strtol (text, end, 10) with a 32-bit long: out-of-range values saturate to
// -2147483648 or 2147483647.
int32_t scanLong32(const char* text, const char** end);

// strtoul (text, end, base) with a 32-bit unsigned long, base 10 or 16 (an
// optional "0x" after the sign when 16). A minus sign negates modulo 2^32, so
// "-1" gives 4294967295; a magnitude beyond 32 bits gives 4294967295.
uint32_t scanULong32(const char* text, const char** end, int base);

// strtod for decimal text only (digits, point, exponent; no hex, inf or nan),
// always with "." as the decimal point.
double scanDouble(const char* text, const char** end);
