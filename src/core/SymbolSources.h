#pragma once
// The "$" words of condition texts in layout and data files,
// "$<source>.<key>". The core answers "$device.<query>" (the device's query
// table) and "$config.<key>" (the settings store); any other source is
// answered by whoever registered it by name (the shell registers what the
// layers below it cannot know, such as "offers"). An unknown source, query or
// key gives the empty text; a word without a leading "$" is its own value.

#include <functional>
#include <string>

#include "utils/ConditionParser.h"

// Answers one source's keys.
using SymbolSource = std::function<std::string(const std::string& key)>;

// Registers (or, with an empty function, removes) the source of that name.
// "device" and "config" are the core's own and cannot be replaced. Any thread.
void registerSymbolSource(const std::string& name, SymbolSource source);

class SymbolSourceResolver : public SymbolResolver {
public:
    std::string resolve(const std::string& word) override;

    // The source name and the key of a "$" word: "$a.b.c" is source "a" and
    // key "b.c"; "$a" is source "a" with an empty key. False without "$".
    static bool split(const std::string& word, std::string& source, std::string& key);
};
