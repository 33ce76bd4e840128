#pragma once
// The currency format of one store price text ("$1.99", "1,99 €", "75 руб"):
// what stands before the number, what stands after it, and the decimal
// separator when the number has one. The price table learns a currency from
// it and writes amounts the store never reported in the same form.

#include <string>

struct PriceFormat {
    PriceFormat() = default;
    // Splits the text; the first format ever built also sets up the price
    // table's region folders (PriceTable::load).
    explicit PriceFormat(const std::string& storeText);

    // The split alone, without touching the price table.
    static PriceFormat parse(const std::string& storeText);

    // Characters before the first of "+-1234567890" (empty when the text
    // starts with one or has none).
    std::string prefix;
    // Characters after the last of them (the whole text when there is none).
    std::string suffix;
    // "," "." ":" or empty: the last of those inside the number, counted as
    // decimals only when at most two digits follow it ("1,234" has none).
    std::string separator;
};
