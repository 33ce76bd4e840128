#pragma once
// A record of three texts. The game model keeps result conditions in it
// (kind, argument, guarded element); other modules give the three fields
// their own meanings (product records, quotes).

#include <string>

struct StringTriple {
    StringTriple() = default;
    StringTriple(const std::string& a, const std::string& b, const std::string& c) : first(a), second(b), third(c) {}

    bool operator==(const StringTriple& other) const
    {
        return first == other.first && second == other.second && third == other.third;
    }
    bool operator!=(const StringTriple& other) const { return !(*this == other); }

    std::string first;
    std::string second;
    std::string third;
};
