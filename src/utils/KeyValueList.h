#pragma once
// Key/value lists written "key=value;" in settings and server texts: an
// ordered map with byte-wise key order and one value per key.

#include <map>
#include <string>

using KeyValueList = std::map<std::string, std::string>;

KeyValueList parseKeyValueList(const std::string& text);
// Clears list, then reads every ";"-ended piece: "key=value" (both trimmed of
// spaces and tabs, the value may hold further "="), or a bare key with the
// empty value. A later key replaces an earlier one.
void parseKeyValueListInto(KeyValueList& list, const std::string& text);
// "key = value;" for every entry in key order; parseKeyValueListInto reads it back.
void keyValueListToString(const KeyValueList& list, std::string& out);
std::string keyValueListToString(const KeyValueList& list);

std::string keyValueGet(const std::string& key, const KeyValueList& list,
                        const std::string& defaultValue);
int keyValueGetInt(const std::string& key, const KeyValueList& list);
bool keyValueHas(const std::string& key, const KeyValueList& list);
