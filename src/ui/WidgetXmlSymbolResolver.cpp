#include "ui/WidgetXmlSymbolResolver.h"

#include "app/Application.h"
#include "core/Config.h"
#include "core/Device.h"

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
        // No timed offer can run before the shop exists.
        return key == "doWeHaveOffers" ? "false" : std::string();
    }
    if (source == "property") return property(key);
    return std::string();
}

std::string WidgetXmlSymbolResolver::property(const std::string& /*key*/) const {
    // Widgets carry no property table yet, so nothing answers.
    return std::string();
}
