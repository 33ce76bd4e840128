#pragma once
// What the widgets ask of the running program beyond the services of the
// floors below and of the shop: the element and group pictures, the screen
// registry, the quotes, and the featured and universe lists. The application
// owns all of these, implements this and installs itself while it is the
// current one; without it a widget that needs one shows nothing of it.

class ElementImagesManager2;
class FeaturedManager;
class GroupImagesManager;
class LayoutManager;
class QuoteTable;
class UniverseManager;

class WidgetServices {
public:
    virtual ~WidgetServices() = default;

    // The pictures of element icons; empty until a loading step fills them.
    virtual ElementImagesManager2* getElementImagesManager() const = 0;
    virtual GroupImagesManager* getGroupImagesManager() const = 0;
    // The screen registry; null until the screens list is read.
    virtual LayoutManager* getLayoutManager() const = 0;
    // Null until loading makes it.
    virtual QuoteTable* getQuoteTable() const = 0;
    virtual FeaturedManager& getFeaturedManager() = 0;
    virtual UniverseManager& getUniverseManager() = 0;
};

// The installed services, null when none are. The pointer does not own them.
WidgetServices* widgetServices();
void setWidgetServices(WidgetServices* services);
