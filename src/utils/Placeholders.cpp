/*
 * Fills texts from data files with string arguments, in two styles, without ever passing them to
 * printf. formatPlaceholders first records every brace pair with its number, then builds a new
 * string, substituting only the pairs whose number is in range. formatPrintfPlaceholders walks the
 * text once, parses each conversion's flags, width and precision itself, and pads the prepared
 * argument text.
 */
#include "utils/Placeholders.h"

#include <cstring>
#include <utility>
#include <vector>

#include "utils/ofLog.h"
#include "utils/NumberScan.h"

namespace {

struct Placeholder {
    size_t position;
    size_t length;
};

bool placeholderDigit(char c) { return c >= '0' && c <= '9'; }

bool isSentenceMark(char c) { return c == '.' || c == '!' || c == '?'; }

bool endsSentence(const std::string& text) { return !text.empty() && isSentenceMark(text.back()); }

}  // namespace

std::string formatPlaceholders(const std::string& format, const std::vector<std::string>& args) {
    // Every place of every number, left to right. The text is scanned once, so
    // an argument that itself holds "{N}" is never filled again.
    std::vector<std::pair<Placeholder, uint32_t>> found;
    uint32_t largest = 0;
    size_t scan = 0;
    while (true) {
        size_t open = format.find('{', scan);
        if (open == std::string::npos) break;
        size_t close = format.find('}', open + 1);
        if (close == std::string::npos) break;
        std::string inner = format.substr(open + 1, close - open - 1);
        const char* end = nullptr;
        uint32_t number = scanULong32(inner.c_str(), &end, 10);
        // Only a brace whose inner text is wholly a number counts toward the warning about missing
        // arguments.
        if (end == inner.c_str() + inner.size() && number > largest) largest = number;
        found.emplace_back(Placeholder{open, close - open + 1}, number);
        // The search resumes at the closing brace, so pairs never overlap: "{{1}" gives one entry
        // whose inner text "{1" is not a number, so it is skipped.
        scan = close;
    }
    if (largest > args.size())
        logMessage(OF_WARNING, "formatPlaceholders: the text uses {%u} but %zu arguments were given",
                   largest, args.size());
    size_t usable = largest < args.size() ? largest : args.size();

    std::string out;
    out.reserve(format.size());
    size_t copied = 0;
    for (const auto& entry : found) {
        const uint32_t number = entry.second;
        // Entries are in text order, so the text between them is copied as the loop goes; with
        // args {"a","b"}, "{2} and {1}" gives "b and a".
        if (number < 1 || number > usable) continue;
        const Placeholder& place = entry.first;
        out.append(format, copied, place.position - copied);
        out += args[number - 1];
        copied = place.position + place.length;
    }
    out.append(format, copied, std::string::npos);
    return out;
}

std::string formatPrintfPlaceholders(const std::string& format,
                                     const std::vector<std::string>& args) {
    std::string out;
    size_t next = 0;
    size_t i = 0;
    while (i < format.size()) {
        if (format[i] != '%') {
            out += format[i++];
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == '%') {
            out += '%';
            i += 2;
            continue;
        }
        size_t p = i + 1;
        bool left = false;
        bool zero = false;
        while (p < format.size() && std::strchr("-+ #0'", format[p])) {
            left |= format[p] == '-';
            zero |= format[p] == '0';
            ++p;
        }
        size_t width = 0;
        while (p < format.size() && placeholderDigit(format[p]) && width < 1000) width = width * 10 + size_t(format[p++] - '0');
        bool hasPrecision = false;
        size_t precision = 0;
        if (p < format.size() && format[p] == '.') {
            hasPrecision = true;
            ++p;
            while (p < format.size() && placeholderDigit(format[p]) && precision < 100000)
                precision = precision * 10 + size_t(format[p++] - '0');
        }
        while (p < format.size() && std::strchr("hlLqjzt", format[p])) ++p;
        char conversion = p < format.size() ? format[p] : '\0';
        // The kept text runs from the "%" through the conversion character, or to the end of the
        // text when the text ends inside a conversion.
        if (conversion == '\0' || !std::strchr("diouxXeEfFgGaAcsp", conversion) || next >= args.size()) {
            // Not something we fill: keep the text as written.
            size_t stop = conversion == '\0' ? format.size() : p + 1;
            out.append(format, i, stop - i);
            i = stop;
            continue;
        }
        std::string value = args[next++];
        if (conversion == 's' && hasPrecision && value.size() > precision) value.resize(precision);
        if (value.size() < width) {
            size_t pad = width - value.size();
            bool numeric = !std::strchr("csp", conversion);
            if (left) {
                value.append(pad, ' ');
            } else if (zero && numeric) {
                // Zero padding goes after a leading sign and applies only to numeric conversions:
                // "-5" with "%05d" gives "-0005".
                size_t signs = !value.empty() && (value[0] == '-' || value[0] == '+' || value[0] == ' ') ? 1 : 0;
                value.insert(signs, pad, '0');
            } else {
                value.insert(0, pad, ' ');
            }
        }
        out += value;
        i = p + 1;
        // A title that ends a sentence itself ("Where Were You at Nine?")
        // takes the place of the single mark the text puts after it, so the
        // line never reads "?!" or "!.".
        if (conversion == 's' && endsSentence(value) && i < format.size() && isSentenceMark(format[i]) &&
            (i + 1 == format.size() || !isSentenceMark(format[i + 1])))
            ++i;
    }
    return out;
}
