/*
 * Splits a store price text around its number into prefix, suffix and decimal separator; the
 * constructor first makes sure the process price table knows its region folders, then copies the
 * pure split from parse.
 */
#include "shop/PriceFormat.h"

#include "shop/PriceTable.h"

namespace {

const char kNumberCharacters[] = "+-1234567890";
const char kSeparators[] = ",.:";

}  // namespace

PriceFormat::PriceFormat(const std::string& storeText) {
    PriceTable::load();
    *this = parse(storeText);
}

PriceFormat PriceFormat::parse(const std::string& text) {
    PriceFormat format;
    const size_t first = text.find_first_of(kNumberCharacters);
    const size_t last = text.find_last_of(kNumberCharacters);
    if (first != std::string::npos) format.prefix = text.substr(0, first);
    format.suffix = last == std::string::npos ? text : text.substr(last + 1);

    size_t from = 0;
    size_t to = text.size();
    if (first != std::string::npos && last != std::string::npos) {
        from = first;
        to = last + 1;
    }
    const std::string number = text.substr(from, to - from);
    const size_t mark = number.find_last_of(kSeparators);
    if (mark == std::string::npos) return format;
    // Measured in bytes on both sides, so a multi-byte currency sign in the
    // suffix shifts nothing.
    const size_t index = from + mark;
    // A separator counts only with at most two characters after it in the number. For "$1.99":
    // number "1.99", mark 1, index 2, and 2+0+3 >= 5 gives ".". For "1,234": index 1, and 1+0+3 <
    // 5 leaves it empty.
    if (index + format.suffix.size() + 3 >= text.size()) format.separator = std::string(1, number[mark]);
    return format;
}
