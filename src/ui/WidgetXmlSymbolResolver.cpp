#include "ui/WidgetXmlSymbolResolver.h"

#include "ui/Widget.h"

WidgetXmlSymbolResolver::WidgetXmlSymbolResolver(Widget* widget) : m_widget(widget) {}

std::string WidgetXmlSymbolResolver::resolve(const std::string& word) {
    std::string source;
    std::string key;
    if (split(word, source, key) && source == "property") return property(key);
    return SymbolSourceResolver::resolve(word);
}

std::string WidgetXmlSymbolResolver::property(const std::string& key) const {
    // A widget inherits the properties its ancestors set in their layout
    // files, and overrides them with its own.
    for (const Widget* w = m_widget; w; w = w->getParent())
        if (w->has(key)) return w->getValue(key, std::string());
    return std::string();
}
