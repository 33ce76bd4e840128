#pragma once
// A handle on one node of a JsonDocument: two pointers, copied freely, owning
// nothing. A lookup that finds nothing gives an empty handle, and every
// operation on an empty handle gives the default listed for a missing node.
// Handles must not outlive their document. Any number of threads may read one
// document at once (at() included: its cache is lock-free, and two walks of
// one list at once stay right, though each may send the other back to the
// list's start); building on it while another thread reads is a race.

#include <cstdint>
#include <string>

#include "utils/json/JsonNode.h"

class JsonDocument;

class JsonValue {
public:
    JsonValue(JsonNode* node, JsonDocument* document);

    bool isValid() const { return m_node != nullptr; }
    JsonType type() const;  // JSON_NULL for an empty handle

    // Walking the tree.
    JsonValue child(const std::string& name) const;
    JsonValue firstChild() const;
    JsonValue nextSibling() const;
    JsonValue at(int index) const;  // arrays only
    int childCount() const;
    std::string name() const;
    std::string key() const { return name(); }

    // Building the tree. A non-empty name already present gives that child
    // unchanged; otherwise a new zero node is appended as the last child.
    JsonValue addChild(const std::string& name, JsonType type);
    void setString(const std::string& text);  // string nodes only; "" stores null
    void setInt(int32_t value);               // int nodes only
    void setBool(bool value);                 // bool nodes only

    // Reading values; int64 values are read only through toString.
    std::string toString(const std::string& defaultValue) const;
    std::string asString() const;
    int32_t asInt() const;
    int32_t asIntOr(int32_t defaultValue) const;
    float asFloat() const;
    float asFloatOr(float defaultValue) const;
    bool asBool() const;
    bool asBoolOr(bool defaultValue) const;

    // The writer on this node, its own name not printed. An empty newline
    // text gives the one-line form.
    std::string write(const std::string& newline = "") const;

    JsonNode* node() const { return m_node; }

private:
    JsonNode* m_node;
    JsonDocument* _json;
};
