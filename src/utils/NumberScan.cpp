/*
 * Reads 32-bit integers and decimal doubles from C text without depending on the current locale.
 * Both integer readers run scanMagnitude for white space, sign, optional hex prefix and digits,
 * then clamp or wrap its saturated magnitude to 32 bits. scanDouble only checks and delimits the
 * decimal text and passes that exact span to strtod_l, in a C locale made once on first use.
 */
#include "utils/NumberScan.h"

#include <clocale>
#include <cstdlib>
#include <locale.h>
#include <string>

namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

int digitValue(char c, int base) {
    int v = -1;
    if (c >= '0' && c <= '9') v = c - '0';
    else if (c >= 'a' && c <= 'z') v = c - 'a' + 10;
    else if (c >= 'A' && c <= 'Z') v = c - 'A' + 10;
    return v >= 0 && v < base ? v : -1;
}

// Reads sign and digits the way strtoul does; the magnitude saturates just
// above 32 bits so callers can tell an overflow. Returns false when no digit
// was read (then *end is the start of the text).
bool scanMagnitude(const char* text, const char** end, int base, bool& negative,
                   uint64_t& magnitude) {
    const char* p = text;
    while (isSpace(*p)) ++p;
    negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    // The prefix is skipped only when a hex digit follows it, so "0x" alone reads as the number 0
    // with *end on the "x".
    if (base == 16 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && digitValue(p[2], 16) >= 0)
        p += 2;
    magnitude = 0;
    const char* digits = p;
    // Saturating at 2^33 keeps the multiply from wrapping while leaving every true magnitude above
    // 4294967295 recognisably too large.
    const uint64_t cap = uint64_t(1) << 33;
    for (int d; (d = digitValue(*p, base)) >= 0; ++p) {
        magnitude = magnitude * static_cast<uint64_t>(base) + static_cast<uint64_t>(d);
        if (magnitude > cap) magnitude = cap;
    }
    if (p == digits) {
        if (end) *end = text;
        return false;
    }
    if (end) *end = p;
    return true;
}

locale_t cLocale() {
    static locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

}  // namespace

int32_t scanLong32(const char* text, const char** end) {
    bool negative = false;
    uint64_t magnitude = 0;
    if (!text || !scanMagnitude(text, end, 10, negative, magnitude)) {
        if (end) *end = text;
        return 0;
    }
    // A magnitude of 2147483648 is allowed with a minus sign because it is exactly INT32_MIN;
    // smaller magnitudes are negated as int32_t without overflow.
    if (negative) return magnitude >= 2147483648ULL ? INT32_MIN : -static_cast<int32_t>(magnitude);
    return magnitude > 2147483647ULL ? INT32_MAX : static_cast<int32_t>(magnitude);
}

uint32_t scanULong32(const char* text, const char** end, int base) {
    if (base != 16) base = 10;
    bool negative = false;
    uint64_t magnitude = 0;
    if (!text || !scanMagnitude(text, end, base, negative, magnitude)) {
        if (end) *end = text;
        return 0;
    }
    if (magnitude > UINT32_MAX) return UINT32_MAX;
    uint32_t value = static_cast<uint32_t>(magnitude);
    // Negation is modulo 2^32: "-1" gives 0 - 1 = 4294967295.
    return negative ? 0u - value : value;
}

double scanDouble(const char* text, const char** end) {
    if (end) *end = text;
    if (!text) return 0.0;
    const char* p = text;
    while (isSpace(*p)) ++p;
    const char* start = p;
    if (*p == '+' || *p == '-') ++p;
    int mantissaDigits = 0;
    while (isDigit(*p)) ++p, ++mantissaDigits;
    if (*p == '.') {
        ++p;
        while (isDigit(*p)) ++p, ++mantissaDigits;
    }
    if (mantissaDigits == 0) return 0.0;
    if (*p == 'e' || *p == 'E') {
        const char* e = p + 1;
        if (*e == '+' || *e == '-') ++e;
        // An "e" without digits after it is left unread, so "1e" gives 1 with *end on the "e".
        if (isDigit(*e)) {
            while (isDigit(*e)) ++e;
            p = e;
        }
    }
    // strtod_l in the C locale reads exactly the validated text, with the C
    // library's rounding and overflow results.
    std::string number(start, p);
    locale_t c = cLocale();
    // If the C locale could not be made, plain strtod is used, and its decimal point follows the
    // current locale.
    double value = c ? strtod_l(number.c_str(), nullptr, c) : std::strtod(number.c_str(), nullptr);
    if (end) *end = p;
    return value;
}
