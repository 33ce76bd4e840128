#pragma once
// A JSON document: its own copy of a text, parsed in place into a tree of
// nodes held in a block allocator. The reader is permissive (separators and
// name marks are optional, ";" and "=" are accepted) but the root must be an
// object or an array that starts at the first byte. A failed parse leaves no
// root and keeps the error's message, byte offset and line. Owned by whoever
// made it; any number of threads may read a document at once (JsonValue.h),
// but only one may parse into it or build on it, with no reader meanwhile.

#include <memory>
#include <string>

#include "utils/json/BlockAllocator.h"
#include "utils/json/JsonNode.h"
#include "utils/json/JsonValue.h"

class JsonDocument {
public:
    // An empty text reads as "{}". Nothing is logged.
    explicit JsonDocument(const std::string& text);
    ~JsonDocument();
    JsonDocument(const JsonDocument&) = delete;
    JsonDocument& operator=(const JsonDocument&) = delete;

    JsonValue root();
    JsonValue child(const std::string& name);
    JsonValue addChild(const std::string& name, JsonType type);  // no root: empty handle
    bool isEmpty() const;  // no root, or a root without children

    // The writer on the root, names printed.
    std::string write(const std::string& newline = "");

    // Parse errors; the message is "" and the line 0 when the parse succeeded.
    const char* errorMessage() const { return m_errorDescription; }
    int errorOffset() const { return m_errorPosition; }
    int errorLine() const { return m_errorLine; }

private:
    friend class JsonValue;  // takes new nodes and copied texts from m_allocator

    std::unique_ptr<char[]> m_buffer;
    BlockAllocator m_allocator;
    int m_errorPosition = -1;
    const char* m_errorDescription = "";
    int m_errorLine = 0;
    JsonNode* m_root = nullptr;
};
