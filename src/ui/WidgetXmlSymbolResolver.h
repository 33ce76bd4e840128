#pragma once
// Answers the "$" words of condition texts in layout and data files:
// "$device.<query>", "$config.<key>", "$offers.doWeHaveOffers" and
// "$property.<key>"; any other word comes back unchanged. Made for one
// evaluation with the widget the condition belongs to, or none (the games
// list); it does not own the widget.

#include "utils/ConditionParser.h"

#include <string>

class Widget;

class WidgetXmlSymbolResolver : public SymbolResolver {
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
