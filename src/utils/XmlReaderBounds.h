#pragma once
// What TinyXML's reader would make of a text, found without handing it the
// text: how deep it nests, how many attributes it gives one element, how
// many nodes it makes, and whether it stays inside the text. The first and
// the last are costs the reader pays out of proportion to the text's size:
// it recurses once per level (a text some ten thousand levels deep exhausts
// the stack) and walks up to its document at every node; it compares each
// new attribute with every earlier one of its element (one element of
// 200,000 attributes takes minutes); and once it has stepped over the text's
// first zero byte inside a UTF-8 sequence, it counts lines and columns again
// from the start at every later node. Its nodes cost it a microsecond and a
// few hundred bytes each, so that a text of empty elements costs fifty times
// its size in memory (32 MiB of them held the start for half a minute).
// This is the check that keeps such a text from reaching it.

#include <cstddef>

// How much the reader may build from one text.
struct TinyXmlBounds {
    size_t maxDepth;       // levels of elements; a root element is level 1
    size_t maxAttributes;  // attributes of any one element
    size_t maxNodes;       // elements, attributes, texts and the rest, in all
};

struct TinyXmlReading {
    enum Verdict {
        Within,             // the reader stays within the bounds and inside the text
        TooDeep,            // it would start an element deeper than maxDepth
        TooManyAttributes,  // it would give an element more than maxAttributes
        TooManyNodes,       // it would make more than maxNodes nodes
        PastTheEnd,         // it would read a byte after the text's first zero byte
        Unfollowed,         // a state the check cannot follow (it does not guess)
    };
    Verdict verdict;
    // Where in the text: the "<" of the element too deep, the start of the
    // attribute too many or of the node too many, or the zero byte read
    // past (0 for Within).
    size_t offset;
};

// What TiXmlDocument::Parse, handed text, would read. length is the text's
// own length; text must hold zero bytes from there on, at least four of them
// (paddedForTinyXml): the reader may step over a zero byte inside a UTF-8
// sequence, into them. A zero byte inside the text ends it for the reader;
// stepping over that one is reading past the end. utf8 is the encoding the
// parse is asked for: UTF-8, or unknown (the text's own declaration or
// byte-order mark then decides, as for the reader).
//
// The check reads the text as the reader does, step by step: it takes the
// reader's own primitives (white space, names, texts with their entities and
// UTF-8 sequences, case-blind keywords) and follows its order of decisions,
// keeping a stack of open elements where the reader recurses. Where the
// reader would stop on an error, so does the check. Its own time is in
// proportion to the text.
TinyXmlReading tinyXmlReading(const char* text, size_t length, bool utf8, const TinyXmlBounds& bounds);
