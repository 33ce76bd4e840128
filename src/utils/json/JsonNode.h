#pragma once
// One node of a parsed or built JSON tree, and the kinds a node can have.
// Nodes live in their document's block allocator and are never freed one by
// one; a JsonValue handle is the way to reach them from outside.

#include <cstdint>

// Callers pass and compare these numbers, so the values are fixed.
enum JsonType {
    JSON_NULL = 0,
    JSON_OBJECT = 1,
    JSON_ARRAY = 2,
    JSON_STRING = 3,
    JSON_INT = 4,    // signed 32-bit
    JSON_INT64 = 5,  // signed 64-bit
    JSON_FLOAT = 6,  // 32-bit float
    JSON_BOOL = 7,
};

struct JsonNode {
    JsonNode* parent;
    JsonNode* next;
    JsonNode* firstChild;
    JsonNode* lastChild;  // kept so that appending does not walk the list
    const char* name;     // null when the node has no name
    union {
        const char* s;  // null stands for the empty string set through the API
        int32_t i;
        int64_t l;
        float f;
        int32_t b;
    } value;
    JsonType type;
    int32_t childCount;  // kept as children are appended
    // The child where the last lookup by index ended, so that a walk from
    // the first index to the last steps once a child instead of from the
    // start each time (lists of hundreds of thousands come from outside).
    // Const lookups write it, from any number of threads reading the
    // document at once, so it is one pointer that JsonValue only loads and
    // stores atomically (GCC's builtins: the node stays a plain struct that
    // the reader clears with memset); the child's own index travels with it.
    JsonNode* reached;
    // Its place among its parent's children, fixed when it is appended.
    int32_t index;
};

// Links child as parent's last child, keeping the list's end and its count:
// the only way children are added, so both stay true.
inline void appendChild(JsonNode* parent, JsonNode* child) {
    child->parent = parent;
    child->index = parent->childCount;
    if (parent->lastChild) parent->lastChild->next = child;
    else parent->firstChild = child;
    parent->lastChild = child;
    ++parent->childCount;
}
