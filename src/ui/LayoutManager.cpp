/*
 * Reads the screen list, keeps registrations and aliases in sorted maps, and keeps the live
 * screens with a holder count each. Every lookup goes through resolve, so an alias and its screen
 * share one live entry and one count. acquireLayout makes a screen on first use through
 * createLayout. releaseLayout only lowers the count, and screens are deleted only by the purge
 * calls or the destructor. Each deletion takes the screen out of the table before destroying it.
 */
#include "ui/LayoutManager.h"

#include <tinyxml.h>

#include "core/AppServices.h"
#include "core/Device.h"
#include "core/FactoryRegistry.h"
#include "utils/ofLog.h"
#include "ui/Layout.h"
#include "utils/XmlHelpers.h"

LayoutManager::~LayoutManager() {
    // Screens are deleted one by one, so a screen's teardown that asks the
    // registry finds a consistent table.
    while (!liveLayouts.empty()) {
        // The screen is moved out and its entry erased. The screen is destroyed at the end of this
        // pass, when the table no longer lists it.
        std::unique_ptr<Layout> layout = std::move(liveLayouts.begin()->second.layout);
        liveLayouts.erase(liveLayouts.begin());
    }
}

bool LayoutManager::onEvent(Event* event) {
    (void)event;
    // Events are never consumed.
    return false;
}

void LayoutManager::loadLayouts(const std::string& fileName) {
    AppServices* app = appServices();
    Device* device = getDevice();
    // The aspect folder is used only when application services exist; otherwise the bare file name
    // is read.
    const std::string path = app ? app->aspectPath(fileName) : fileName;
    std::string text;
    if (!device || !device->readResource(path, text)) {
        logMessage(OF_ERROR, "file: %s cannot be read; no screens are registered", path.c_str());
        return;
    }
    TiXmlDocument document;
    if (!xmlParseText(&document, text)) {
        logMessage(OF_ERROR, "file: %s does not parse (%s); no screens are registered", path.c_str(),
                   document.ErrorDesc());
        return;
    }
    const TiXmlElement* root = document.FirstChildElement("Layouts");
    if (!root) {
        logMessage(OF_ERROR, "file: %s has no Layouts element; no screens are registered", path.c_str());
        return;
    }
    // Any aspect other than "landscape", including a misspelling, makes the registry portrait.
    landscape = xmlGetString(root, "aspect", "landscape") == "landscape";
    for (const TiXmlElement* entry = root->FirstChildElement("Layout"); entry;
         entry = entry->NextSiblingElement("Layout")) {
        // An alias may come before the screen it names, because registerAlias does not check that
        // the target is registered.
        const std::string sameAs = xmlGetString(entry, "same_as", "");
        if (!sameAs.empty())
            registerAlias(xmlGetString(entry, "name", ""), sameAs);
        else
            registerLayout(xmlGetString(entry, "class", "Layout"), xmlGetString(entry, "name", ""),
                           xmlGetString(entry, "xml", ""));
    }
}

void LayoutManager::registerLayout(const std::string& classKey, const std::string& name,
                                   const std::string& xmlFile) {
    // A name already taken by an alias is refused. emplace keeps the first registration of a name.
    if (name.empty() || aliases.count(name)) return;
    registrations.emplace(name, Registration{classKey, xmlFile});
}

void LayoutManager::registerAlias(const std::string& alias, const std::string& name) {
    // A name already used as a screen or an alias is refused without a log.
    if (alias.empty() || registrations.count(alias) || aliases.count(alias)) return;
    // Refusing an alias that points to another alias keeps resolve to one step.
    if (alias == name || aliases.count(name)) {
        logMessage(OF_ERROR, "screen %s: %s is no screen of its own to be another name of", alias.c_str(),
                   name.c_str());
        return;
    }
    aliases.emplace(alias, name);
}

std::vector<std::string> LayoutManager::aliasesOf(const std::string& name) const {
    std::vector<std::string> names;
    // The aliases map is ordered by key, so the result is in alias name order.
    for (const auto& alias : aliases)
        if (alias.second == name) names.push_back(alias.first);
    return names;
}

const std::string& LayoutManager::resolve(const std::string& name) const {
    auto alias = aliases.find(name);
    // The reference may point at the argument itself, so it must not outlive the string passed in.
    return alias == aliases.end() ? name : alias->second;
}

std::unique_ptr<Layout> LayoutManager::createLayout(const std::string& requested) {
    const std::string& name = resolve(requested);
    auto found = registrations.find(name);
    if (found == registrations.end()) return nullptr;
    // The class key picks the factory entry; the resolved name decides which registration is used.
    std::unique_ptr<Layout> layout(FactoryRegistry::create<Layout>(found->second.classKey));
    if (!layout) {
        logMessage(OF_WARNING, "screen %s: class %s makes no screen; a plain Layout is used", name.c_str(),
                   found->second.classKey.c_str());
        layout = std::make_unique<Layout>();
    }
    layout->setRegistryName(name);
    layout->setName(name);
    // Only the file name is stored here; the file is not read now.
    layout->setXmlFile(found->second.xmlFile);
    return layout;
}

Layout* LayoutManager::acquireLayout(const std::string& name) {
    auto live = liveLayouts.find(resolve(name));
    if (live == liveLayouts.end()) {
        std::unique_ptr<Layout> layout = createLayout(name);
        if (!layout) return nullptr;
        // Keyed by the resolved name: acquiring "A" and then its alias "B" gives one screen at
        // count 2.
        live = liveLayouts.emplace(resolve(name), Live{std::move(layout), 0}).first;
    }
    ++live->second.count;
    return live->second.layout.get();
}

Layout* LayoutManager::getLayout(const std::string& name) const {
    auto live = liveLayouts.find(resolve(name));
    // A live screen at count 0 is hidden from getLayout but stays in the table.
    if (live == liveLayouts.end() || live->second.count <= 0) return nullptr;
    return live->second.layout.get();
}

void LayoutManager::releaseLayout(const std::string& name) {
    auto live = liveLayouts.find(resolve(name));
    // The count never goes below 0, and an extra release is ignored.
    if (live != liveLayouts.end() && live->second.count > 0) --live->second.count;
}

int LayoutManager::count(const std::string& name) const {
    auto live = liveLayouts.find(resolve(name));
    // -1 tells a screen that is not live apart from a live one nobody holds.
    return live == liveLayouts.end() ? -1 : live->second.count;
}

size_t LayoutManager::unusedCount() const {
    size_t unused = 0;
    // The comparison adds 1 for each screen at count 0 or below.
    for (const auto& [name, live] : liveLayouts) unused += live.count <= 0;
    return unused;
}

void LayoutManager::purgeUnused() {
    for (auto it = liveLayouts.begin(); it != liveLayouts.end();) {
        // Held screens are skipped.
        if (it->second.count > 0) {
            ++it;
            continue;
        }
        // Out of the table before it goes.
        std::unique_ptr<Layout> layout = std::move(it->second.layout);
        it = liveLayouts.erase(it);
    }
}

void LayoutManager::purgeUnused(const std::string& name) {
    auto live = liveLayouts.find(resolve(name));
    // Nothing happens for a screen that is held or not live.
    if (live == liveLayouts.end() || live->second.count > 0) return;
    // Out of the table before it goes.
    std::unique_ptr<Layout> layout = std::move(live->second.layout);
    liveLayouts.erase(live);
}

void LayoutManager::purgeAllExcept(const Layout* keep) {
    for (auto it = liveLayouts.begin(); it != liveLayouts.end();) {
        // Only a pointer match is kept, whatever the counts; a null keep deletes every screen.
        if (it->second.layout.get() == keep) {
            ++it;
            continue;
        }
        // Moved out first, as in the purges above.
        std::unique_ptr<Layout> layout = std::move(it->second.layout);
        it = liveLayouts.erase(it);
    }
}
