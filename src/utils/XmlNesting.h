#pragma once
// How deep TinyXML's reader nests the elements of a text, found without
// letting it recurse. Its reader calls itself once per level, so a file nested
// some ten thousand levels deep would exhaust the stack; this is the check
// that keeps such a file from reaching it.

#include <cstddef>

// True when TiXmlDocument::Parse, handed this zero-terminated text, would
// start no element more than maxDepth levels deep (a root element is level
// 1). utf8 is the encoding the parse is asked for: UTF-8, or unknown (the
// text's own declaration or byte-order mark then decides, as for the reader).
// The text is exactly what the reader is handed, zero bytes after its end
// included (paddedForTinyXml): the reader may step over a zero byte inside a
// UTF-8 sequence and read on.
//
// The check reads the text as the reader does, step by step: it takes the
// reader's own primitives (white space, names, texts with their entities and
// UTF-8 sequences, case-blind keywords) and follows its order of decisions,
// keeping a stack of open elements where the reader recurses. Where the
// reader would stop on an error, so does the check; a text it cannot follow
// so is refused.
bool tinyXmlNestsWithin(const char* text, bool utf8, size_t maxDepth);
