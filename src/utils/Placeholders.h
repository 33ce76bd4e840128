#pragma once
// Filling placeholders in texts that come from data files (translations,
// server texts). Such texts are never used as printf formats: arguments come
// from a vector, only what was given is replaced, and a missing argument
// leaves its placeholder in the text.

#include <string>
#include <vector>

// Numbered placeholders "{1}", "{2}", ...: every "{N}" becomes args[N-1],
// wherever it stands, in one pass from left to right (what an argument brings
// is not filled again); "{0}", numbers beyond args.size() and non-numeric
// braces stay as they are.
std::string formatPlaceholders(const std::string& format, const std::vector<std::string>& args);

// printf-style texts ("%s", "%d", "%i", "%u", with optional flags, width and
// precision): each conversion takes the next argument, already written as
// text; "%%" gives "%". Conversions without an argument, and any other
// conversion, stay as they are. A "%s" argument that ends in ".", "!" or "?"
// drops the one such mark the text puts right after it ("%s!" with "Why?"
// reads "Why?").
std::string formatPrintfPlaceholders(const std::string& format,
                                     const std::vector<std::string>& args);
