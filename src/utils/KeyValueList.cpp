/*
 * Parses "key=value;" text into a KeyValueList, writes a list back as text, and reads single
 * entries, giving a default for missing keys.
 */
#include "utils/KeyValueList.h"

#include "utils/NumberScan.h"
#include "utils/StringUtils.h"

#include <vector>

KeyValueList parseKeyValueList(const std::string& text) {
    KeyValueList list;
    parseKeyValueListInto(list, text);
    return list;
}

void parseKeyValueListInto(KeyValueList& list, const std::string& text) {
    list.clear();
    std::vector<std::string> pieces;
    splitString(pieces, text, ";", true);
    for (const std::string& piece : pieces) {
        // Only the first "=" splits the piece, so "a=b=c" gives key a and value "b=c". The key is
        // trimmed on its right and the value on its left, so "speed = 5" reads as speed and 5.
        size_t equals = piece.find('=');
        if (equals == std::string::npos) {
            list[piece] = std::string();
        } else {
            std::string key = piece.substr(0, equals);
            std::string value = piece.substr(equals + 1);
            list[trimRight(key)] = trimLeft(value);
        }
    }
}

void keyValueListToString(const KeyValueList& list, std::string& out) {
    out.clear();
    for (const auto& entry : list) {
        out += entry.first;
        out += " = ";
        out += entry.second;
        out += ';';
    }
}

std::string keyValueListToString(const KeyValueList& list) {
    std::string out;
    keyValueListToString(list, out);
    return out;
}

std::string keyValueGet(const std::string& key, const KeyValueList& list,
                        const std::string& defaultValue) {
    auto it = list.find(key);
    return it == list.end() ? defaultValue : it->second;
}

int keyValueGetInt(const std::string& key, const KeyValueList& list) {
    auto it = list.find(key);
    // A missing key gives 0; a present one is converted by scanLong32.
    return it == list.end() ? 0 : scanLong32(it->second.c_str(), nullptr);
}

bool keyValueHas(const std::string& key, const KeyValueList& list) { return list.count(key) != 0; }
