#pragma once
// Answers the "$" words of condition texts in layout files: "$property.<key>"
// from the widget the condition belongs to and its ancestors, every other
// source as the core's resolver answers it ("$device", "$config" and the
// sources the program registers by name, such as the shell's "offers"). Made
// for one evaluation with the widget, or none; it does not own the widget.

#include "core/SymbolSources.h"

#include <string>

class Widget;

class WidgetXmlSymbolResolver : public SymbolSourceResolver {
public:
    explicit WidgetXmlSymbolResolver(Widget* widget = nullptr);

    // A word without a leading "$" is its own value. Otherwise the text
    // between "$" and the first "." picks the source and the rest is the key;
    // an unknown source, query or key gives the empty text.
    std::string resolve(const std::string& word) override;

private:
    std::string property(const std::string& key) const;

    Widget* m_widget;
};
