#include "utils/json/JsonWriter.h"

#include <charconv>
#include <cmath>

namespace {

void appendEscaped(std::string& out, const char* text) {
    static const char kHex[] = "0123456789abcdef";
    const char* run = text;
    for (const char* p = text; *p; ++p) {
        unsigned char c = static_cast<unsigned char>(*p);
        if (c >= 0x20 && c != '"' && c != '\\') continue;
        out.append(run, p);
        run = p + 1;
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        default:
            out += "\\u00";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    out.append(run);
}

void writeScalar(std::string& out, const JsonNode* node) {
    // Numbers are written as printf's "%d", "%10lld" and "%f" write them.
    char text[64];
    char* end = text;
    switch (node->type) {
    case JSON_STRING:
        out += '"';
        if (node->value.s) appendEscaped(out, node->value.s);
        out += '"';
        return;
    case JSON_INT:
        end = std::to_chars(text, text + sizeof(text), node->value.i).ptr;
        break;
    case JSON_INT64: {
        end = std::to_chars(text, text + sizeof(text), static_cast<long long>(node->value.l)).ptr;
        const size_t digits = static_cast<size_t>(end - text);
        if (digits < 10) out.append(10 - digits, ' ');
        break;
    }
    case JSON_FLOAT:
        // JSON has no infinity; "inf" would make the whole text unreadable.
        if (!std::isfinite(node->value.f)) {
            out += "null";
            return;
        }
        end = std::to_chars(text, text + sizeof(text), double(node->value.f), std::chars_format::fixed, 6).ptr;
        break;
    case JSON_BOOL:
        out += node->value.b ? "true" : "false";
        return;
    default:
        out += "null";
        return;
    }
    out.append(text, end);
}

bool isContainer(const JsonNode* node) {
    return node->type == JSON_OBJECT || node->type == JSON_ARRAY;
}

// Array children are always indented one step (which shows only on the
// members of objects inside them); object children only in the multi-line form.
bool indentsChildren(const JsonNode* node, const std::string& newline) {
    return node->type == JSON_ARRAY || !newline.empty();
}

void writeClose(std::string& out, const JsonNode* node, const std::string& newline,
                const std::string& indent) {
    if (newline.empty()) {
        out += ' ';
    } else {
        out += newline;
        out += indent;
    }
    out += node->type == JSON_OBJECT ? '}' : ']';
}

// The indent stops growing past this depth, so the text stays linear in the
// size of the tree however deep it nests; no file or request of ours comes
// near it.
const size_t kMaxIndentLevels = 64;

}  // namespace

// Walks the tree through its parent and sibling links rather than by
// recursion, so a deeply nested document cannot exhaust the stack.
std::string JsonWriter::quoted(const std::string& text) {
    std::string out = "\"";
    appendEscaped(out, text.c_str());
    return out + "\"";
}

std::string JsonWriter::write(const JsonNode* node, const std::string& newline,
                              const std::string& indent, bool printNames) {
    std::string out;
    if (!node) return out;
    const std::string separator = newline.empty() ? " " : newline;
    std::string currentIndent = indent;
    size_t level = 0;
    const JsonNode* n = node;
    for (;;) {
        // Members of an object always carry a name and elements of an array
        // never do, whatever the tree holds, so the text stays valid JSON.
        bool nameIt = n == node ? printNames && n->name : n->parent->type == JSON_OBJECT;
        if (nameIt) {
            out += currentIndent;
            out += '"';
            if (n->name) appendEscaped(out, n->name);
            out += "\" : ";
        }
        if (isContainer(n)) {
            out += n->type == JSON_OBJECT ? '{' : '[';
            out += separator;
            if (n->firstChild) {
                if (indentsChildren(n, newline)) {
                    ++level;
                    if (level <= kMaxIndentLevels) currentIndent += "  ";
                }
                n = n->firstChild;
                continue;
            }
            writeClose(out, n, newline, currentIndent);
        } else {
            writeScalar(out, n);
        }
        // n is finished: move to its next sibling, closing every container
        // that ends on the way up.
        for (;;) {
            if (n == node) return out;
            if (n->next) {
                out += ',';
                out += separator;
                n = n->next;
                break;
            }
            n = n->parent;
            if (indentsChildren(n, newline)) {
                if (level <= kMaxIndentLevels) currentIndent.resize(currentIndent.size() - 2);
                --level;
            }
            writeClose(out, n, newline, currentIndent);
        }
    }
}
