#include "ui/WidgetXml.h"

#include <tinyxml.h>

#include <map>
#include <memory>

#include "core/FactoryRegistry.h"
#include "ui/Widget.h"
#include "utils/StringUtils.h"
#include "utils/XmlHelpers.h"

namespace {

using DocumentCache = std::map<std::string, std::unique_ptr<TiXmlDocument>>;

// Never destroyed: an owner that goes at exit (a static screen, the
// application of a benchmark) may still clear it after static destruction
// began.
DocumentCache& documentCache() {
    static DocumentCache* cache = new DocumentCache;
    return *cache;
}

}  // namespace

TiXmlDocument* getXmlDocument(const std::string& fullPath) {
    std::unique_ptr<TiXmlDocument>& document = documentCache()[fullPath];
    if (!document) {
        document = std::make_unique<TiXmlDocument>();
        // A missing file stays silent here (the reader names it); one that
        // does not parse is logged with its row and column.
        xmlLoadOptionalFile(document.get(), fullPath);
    }
    return document.get();
}

void clearXmlDocumentCache() { documentCache().clear(); }

Widget* createWidgetByName(const std::string& key) { return FactoryRegistry::create<Widget>(key); }

uint32_t alignmentFromName(const std::string& name) {
    static const std::map<std::string, uint32_t> names = {
        {"NW", 0x211}, {"N", 0x212},  {"NE", 0x213}, {"W", 0x221},  {"C", 0x222},  {"E", 0x223},
        {"SW", 0x231}, {"S", 0x232},  {"SE", 0x233}, {"CH", 0x202}, {"CV", 0x220}, {"NWs", 0x111},
        {"Ns", 0x112}, {"NEs", 0x113}, {"Ws", 0x121}, {"Cs", 0x122}, {"Es", 0x123}, {"SWs", 0x131},
        {"Ss", 0x132}, {"SEs", 0x133}, {"CHs", 0x102}, {"CVs", 0x120},
    };
    auto it = names.find(name);
    return it == names.end() ? uint32_t{Widget::kAnchorWholeUnits} : it->second;
}

std::vector<std::string> splitPath(const std::string& path) {
    std::vector<std::string> names;
    splitString(names, path, "/", true);
    return names;
}

Widget* resolveWidgetPath(const std::vector<std::string>& names, Widget* start) {
    if (names.empty()) return nullptr;
    Widget* widget = start;
    bool recursive = false;
    for (const std::string& name : names) {
        if (!widget) return nullptr;
        if (name == "root") {
            while (widget->getParent()) widget = widget->getParent();
        } else if (name == "..") {
            if (widget->getParent()) widget = widget->getParent();
        } else if (name == "*") {
            recursive = true;
        } else {
            widget = widget->findChild(name, recursive);
            recursive = false;
        }
    }
    return widget;
}
