#pragma once
// Moves widgets of its screen at their own rates as a scrolling source moves:
// each frame every item is placed between its "from" and "to" positions by
// the source's current point, which gives the depth effect. The items and
// the source are found by widget paths from the controller; neither is
// owned. Layout key "ParallaxController".

#include <string>
#include <vector>

#include "ui/Widget.h"

class IParallaxSource;

struct ParallaxItem {
    WidgetHandle<Widget> widget;
    std::string path;
    ofPoint from;
    ofPoint to;
    // The axes that move: an axis moves when its letter is in the text.
    std::string mode = "xy";
};

class ParallaxController : public Widget {
public:
    // The widget attributes, then every "Item" with a non-empty "path" in
    // file order ("from_x", "from_y", "to_x", "to_y", "mode"), then the
    // "Source" elements: the last with a non-empty "path" wins.
    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    // Resolves what is still unresolved: a path that leads nowhere today may
    // lead somewhere at the next enter.
    void enter() override;
    void update(double& elapsedMs) override;

    void resolveTargets();
    // Not clamped: a point beyond 0..1 moves the item beyond its ends.
    static void applyItem(const ofPoint& point, const ParallaxItem& item);

    const std::vector<ParallaxItem>& getItems() const { return m_items; }
    IParallaxSource* getSource() const;

private:
    std::vector<ParallaxItem> m_items;
    std::string m_sourcePath;
    // The source as a widget, for its liveness, and as the interface.
    WidgetHandle<Widget> m_sourceWidget;
    IParallaxSource* m_source = nullptr;
};
