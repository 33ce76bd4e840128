#pragma once
// The screen registry: the screens listed in "layouts.xml" (name, class key,
// layout file), made through the factory the first time they are asked for,
// counted by their holders and deleted when nobody holds them and a purge is
// asked for. A screen is made with its file pending; the file is read on its
// first enter or preload step. The application owns the one registry. Main
// thread only.

#include <map>
#include <memory>
#include <string>
#include <vector>
#include <utility>

#include "core/EventListener.h"

class Layout;

class LayoutManager : public EventListener {
public:
    LayoutManager() = default;
    // Deletes every live screen, held or not.
    ~LayoutManager() override;
    LayoutManager(const LayoutManager&) = delete;
    LayoutManager& operator=(const LayoutManager&) = delete;

    // Reads the registrations of the file in the aspect folder: a "Layouts"
    // root ("aspect", "landscape" by default) with "Layout" elements ("name",
    // "xml", "class" defaulting to "Layout"). A missing or broken file
    // registers nothing (logged).
    void loadLayouts(const std::string& fileName);
    // The first registration of a name wins; an empty name is ignored.
    void registerLayout(const std::string& classKey, const std::string& name, const std::string& xmlFile);
    // A second name of a registered screen ("same_as" in the file): asking
    // for it gives that very screen. An alias of an alias, or of itself, is
    // refused (logged).
    void registerAlias(const std::string& alias, const std::string& name);
    // The second names of a screen, in name order.
    std::vector<std::string> aliasesOf(const std::string& name) const;
    // The screen an alias names; any other name is itself.
    const std::string& resolve(const std::string& name) const;
    // A new screen of the name, owned by the caller; a class key that makes
    // no screen gives a plain Layout. Null for an unregistered name.
    std::unique_ptr<Layout> createLayout(const std::string& name);

    // The live screen of the name, made when needed; its count goes up by one.
    Layout* acquireLayout(const std::string& name);
    // The live screen while somebody holds it; null at count 0.
    Layout* getLayout(const std::string& name) const;
    // One holder fewer; the screen stays live at count 0 until a purge.
    void releaseLayout(const std::string& name);
    // Deletes every live screen at count 0.
    void purgeUnused();
    // Deletes the live screen of the name when it is at count 0.
    void purgeUnused(const std::string& name);
    // Deletes every live screen but the one given, whatever its count.
    void purgeAllExcept(const Layout* keep);

    bool isLandscape() const { return landscape; }
    bool isRegistered(const std::string& name) const { return registrations.count(resolve(name)) != 0; }
    // How many hold the screen; -1 when it is not live.
    int count(const std::string& name) const;
    // Screens live, and of those the ones nobody holds (kept until a purge).
    size_t liveCount() const { return liveLayouts.size(); }
    size_t unusedCount() const;

    bool onEvent(Event* event) override;

private:
    struct Registration {
        std::string classKey;
        std::string xmlFile;
    };
    struct Live {
        std::unique_ptr<Layout> layout;
        int count = 0;
    };

    std::map<std::string, Registration> registrations;
    std::map<std::string, std::string> aliases;
    std::map<std::string, Live> liveLayouts;
    bool landscape = true;
};
