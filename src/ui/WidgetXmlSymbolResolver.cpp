#include "ui/WidgetXmlSymbolResolver.h"

#include "app/Application.h"
#include "core/Config.h"
#include "core/Device.h"
#include "shop/AutoOffers.h"
#include "ui/Widget.h"

WidgetXmlSymbolResolver::WidgetXmlSymbolResolver(Widget* widget) : m_widget(widget) {}

std::string WidgetXmlSymbolResolver::resolve(const std::string& word) {
    if (word.empty() || word[0] != '$') return word;

    const size_t dot = word.find('.');
    const std::string source = word.substr(1, dot == std::string::npos ? std::string::npos : dot - 1);
    const std::string key = dot == std::string::npos ? std::string() : word.substr(dot + 1);

    if (source == "device") {
        Device* device = getDevice();
        return device ? device->query(key) : std::string();
    }
    if (source == "config") {
        Application* application = getApplication();
        Config* config = application ? application->getConfig() : nullptr;
        return config ? config->getString(key) : std::string();
    }
    if (source == "offers") {
        if (key != "doWeHaveOffers") return std::string();
        AutoOffers* offers = AutoOffers::instance();
        return offers && offers->hasRunningOfferTimer() ? "true" : "false";
    }
    if (source == "property") return property(key);
    return std::string();
}

std::string WidgetXmlSymbolResolver::property(const std::string& key) const {
    // A widget inherits the properties its ancestors set in their layout
    // files, and overrides them with its own.
    for (const Widget* w = m_widget; w; w = w->getParent())
        if (w->has(key)) return w->getValue(key, std::string());
    return std::string();
}
