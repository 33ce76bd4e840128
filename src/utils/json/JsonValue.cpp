/*
 * Implements the JsonValue handle: walking a document's tree by name, by sibling link or by array
 * index, building it through the document's block allocator, and reading typed values with
 * defaults. Every result is a new handle that carries the same document pointer, so an empty
 * result can still be passed along and asked for defaults. Lookup by index keeps its resume point
 * in the array node itself, which lets a forward walk over a long array cost one step per element.
 */
#include "utils/json/JsonValue.h"

#include <cassert>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "utils/json/JsonDocument.h"
#include "utils/json/JsonWriter.h"

namespace {

// Truncates toward zero; values past the 32-bit range stop at its ends
// instead of being undefined.
int32_t truncateFloat(float value) {
    // NaN fails every comparison below, so it is caught first; converting it to int would be
    // undefined.
    if (std::isnan(value)) return 0;
    // 2147483648.0f is 2^31, the first float above INT32_MAX, so 3e9f gives INT32_MAX.
    if (value >= 2147483648.0f) return INT32_MAX;
    // -2147483648.0f is exactly INT32_MIN, so the boundary case returns the same value either way.
    if (value <= -2147483648.0f) return INT32_MIN;
    return int32_t(value);
}

}  // namespace

// Even an empty handle keeps its document, so that building calls on handles derived from it can
// reach the allocator.
JsonValue::JsonValue(JsonNode* node, JsonDocument* document) : m_node(node), _json(document) {
    assert(_json != 0);
}

JsonType JsonValue::type() const { return m_node ? m_node->type : JSON_NULL; }

JsonValue JsonValue::child(const std::string& name) const {
    if (m_node) {
        for (JsonNode* c = m_node->firstChild; c; c = c->next) {
            // Unnamed children, such as array elements, never match; the first child in list order
            // with an equal name wins.
            if (c->name && name == c->name) return JsonValue(c, _json);
        }
    }
    return JsonValue(nullptr, _json);
}

JsonValue JsonValue::firstChild() const {
    return JsonValue(m_node ? m_node->firstChild : nullptr, _json);
}

JsonValue JsonValue::nextSibling() const { return JsonValue(m_node ? m_node->next : nullptr, _json); }

JsonValue JsonValue::at(int index) const {
    if (!m_node || m_node->type != JSON_ARRAY || index < 0 || index >= m_node->childCount)
        return JsonValue(nullptr, _json);
    // Children are only ever appended, so a child reached before still
    // stands at its index. Readers on other threads may swap the cache at
    // any moment; each loads it once, and whatever child it finds (its own
    // index beside it) is a true start. Relaxed is enough: the nodes were
    // all made before the document was shared, and only the choice of
    // starting child travels through the cache.
    JsonNode* c = __atomic_load_n(&m_node->reached, __ATOMIC_RELAXED);
    // The fallback to firstChild is non-null because the range check above guarantees at least one
    // child. After at(4), a call to at(5) starts from child 4 and steps once, while a call to
    // at(2) restarts from child 0 because 4 > 2.
    if (!c || c->index > index) c = m_node->firstChild;
    // This steps index minus the start's index times, following next links.
    for (int32_t reached = c->index; reached < index; ++reached) c = c->next;
    __atomic_store_n(&m_node->reached, c, __ATOMIC_RELAXED);
    return JsonValue(c, _json);
}

int JsonValue::childCount() const { return m_node ? m_node->childCount : 0; }

std::string JsonValue::name() const { return m_node && m_node->name ? m_node->name : ""; }

JsonValue JsonValue::addChild(const std::string& name, JsonType type) {
    // Returning *this on an empty handle gives an empty handle back, so chained calls stay
    // harmless.
    if (!m_node) return *this;
    if (!name.empty()) {
        JsonValue existing = child(name);
        // An existing child is returned whatever its type, so the requested type is ignored. An
        // empty name always appends, which is how array elements are added.
        if (existing.m_node) return existing;
    }
    BlockAllocator& allocator = _json->m_allocator;
    JsonNode* node = static_cast<JsonNode*>(allocator.allocate(sizeof(JsonNode)));
    // Zeroing clears the links, the count, the index cache and the value, so the new node starts
    // childless with a 0, false or null value.
    std::memset(node, 0, sizeof(JsonNode));
    node->type = type;
    // The name is copied into the allocator, so the node does not depend on the caller's string.
    node->name = name.empty() ? nullptr : allocator.copyString(name.data(), name.size());
    appendChild(m_node, node);
    return JsonValue(node, _json);
}

void JsonValue::setString(const std::string& text) {
    if (!m_node || m_node->type != JSON_STRING) return;
    m_node->value.s = text.empty() ? nullptr : _json->m_allocator.copyString(text.data(), text.size());
}

void JsonValue::setInt(int32_t value) {
    if (m_node && m_node->type == JSON_INT) m_node->value.i = value;
}

void JsonValue::setBool(bool value) {
    if (m_node && m_node->type == JSON_BOOL) m_node->value.b = value ? 1 : 0;
}

std::string JsonValue::toString(const std::string& defaultValue) const {
    if (!m_node) return defaultValue;
    switch (m_node->type) {
    case JSON_NULL:
        return "null";
    case JSON_STRING:
        // A null string, which is what setString("") stores, yields the default; asString
        // therefore returns "".
        return m_node->value.s ? m_node->value.s : defaultValue;
    case JSON_INT:
        return std::to_string(m_node->value.i);
    case JSON_INT64:
        return std::to_string(m_node->value.l);
    case JSON_FLOAT: {
        char text[64];
        // "%.7f" always prints seven decimals, so 1.5f becomes "1.5000000".
        std::snprintf(text, sizeof(text), "%.7f", double(m_node->value.f));
        return text;
    }
    case JSON_BOOL:
        return m_node->value.b ? "true" : "false";
    // Objects and arrays fall here and give the default.
    default:
        return defaultValue;
    }
}

std::string JsonValue::asString() const { return toString(""); }

int32_t JsonValue::asInt() const { return asIntOr(0); }

int32_t JsonValue::asIntOr(int32_t defaultValue) const {
    if (m_node && m_node->type == JSON_INT) return m_node->value.i;
    // A float is truncated toward zero, so -2.7f gives -2. Int64, bool and string nodes give the
    // default.
    if (m_node && m_node->type == JSON_FLOAT) return truncateFloat(m_node->value.f);
    return defaultValue;
}

float JsonValue::asFloat() const { return asFloatOr(0.0f); }

float JsonValue::asFloatOr(float defaultValue) const {
    if (m_node && m_node->type == JSON_FLOAT) return m_node->value.f;
    // The int is converted to float and may round: 16777217 gives 16777216.0f.
    if (m_node && m_node->type == JSON_INT) return float(m_node->value.i);
    return defaultValue;
}

bool JsonValue::asBool() const { return asBoolOr(false); }

bool JsonValue::asBoolOr(bool defaultValue) const {
    if (m_node && m_node->type == JSON_BOOL) return m_node->value.b != 0;
    return defaultValue;
}

std::string JsonValue::write(const std::string& newline) const {
    return JsonWriter::write(m_node, newline, "", false);
}
