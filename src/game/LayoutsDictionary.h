#pragma once
// The shipped table "data/layouts_dictionary.xml" that maps stable keys to
// command parameters (screen names), so that saved notifications name a key
// and keep working when a screen is renamed. Each child of the document's
// root is one entry: its element name is the key, its text the value.
//
// The file is read and parsed once per resource path and kept; a later
// lookup under another resource root (a test, a reloaded data folder) reads
// that root's file. An unreadable file is remembered as an empty table.

#include <string>

// The text of the first entry named key; "" for an empty key, an unreadable
// file or a key without entry.
std::string layoutsDictionaryLookup(const std::string& key);
// The name of the first entry, in document order, whose text equals value;
// "" for an empty value or when none does.
std::string layoutsDictionaryReverseLookup(const std::string& value);
// Forgets the kept table, so the next lookup reads the file again.
void layoutsDictionaryForget();
