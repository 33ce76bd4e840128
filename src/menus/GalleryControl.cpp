/*
 * Builds the gallery's navigation row on every enter. It drops the parts it built before, resolves
 * the gallery by path, then creates and places a prev button, one dot per item and a next button
 * from left to right, and finally shrinks to them and centres in its parent. update compares the
 * gallery's current index with the one shown and redraws the dots only on a change; clicks step
 * the gallery. Both update and clicks do nothing while the handle gives no gallery.
 */
#include "menus/GalleryControl.h"

#include <tinyxml.h>

#include <algorithm>
#include <cstdio>

#include "menus/GalleryWidget.h"
#include "ui/WidgetXml.h"
#include "utils/StringUtils.h"
#include "utils/XmlHelpers.h"

void GalleryControl::loadFromXml(const std::string& basePath, const TiXmlElement* element) {
    Widget::loadFromXml(basePath, element);
    if (!element) return;
    // The part files are written beside the layout that names them.
    auto file = [&](const char* name) {
        const std::string path = xmlGetString(element, name, "");
        // An empty attribute is kept empty and not resolved against the folder.
        return path.empty() ? path : resolveRelativePath(basePath, path);
    };
    m_scrollPath = xmlGetString(element, "scroll", "");
    m_dotFile = file("dot");
    m_gap = xmlGetFloat(element, "offset", 0.0f);
    m_prevFile = file("prev");
    m_nextFile = file("next");
}

void GalleryControl::removeBuilt() {
    // Removes only the parts this control built; other children from its layout stay.
    for (Widget* dot : m_dots) removeChild(dot);
    m_dots.clear();
    if (m_prev) removeChild(m_prev);
    if (m_next) removeChild(m_next);
    m_prev = m_next = nullptr;
}

void GalleryControl::place(Widget* part, float x, float y) {
    // Each part is marked owned, entered and appeared before it is added, and the callers read its
    // frame only after this, for the sizes its layout file gives.
    part->setOwned(true);
    part->enter();
    part->didAppear();
    addChild(part, 0, true);
    part->setPosition(x, y);
}

void GalleryControl::enter() {
    Widget::enter();
    removeBuilt();
    // No index counts as shown until the row is built.
    m_shownIndex = -1;
    Widget* found = resolveWidgetPath(splitPath(m_scrollPath), this);
    GalleryWidget* gallery = dynamic_cast<GalleryWidget*>(found);
    m_gallery = gallery;
    // Without a gallery at the path the control hides and builds nothing.
    if (!gallery) {
        setVisible(false);
        return;
    }
    m_prev = new YButton();
    m_prev->setName("prev");
    m_prev->setDelegate(this);
    m_prev->setXmlFile(m_prevFile);
    m_next = new YButton();
    m_next->setName("next");
    m_next->setDelegate(this);
    m_next->setXmlFile(m_nextFile);

    place(m_prev, 0.0f, 0.0f);
    // The prev button's height sets the row's height, and each dot is centred on it: a 40-high
    // button and a 10-high dot put the dot at y 15.
    const float buttonHeight = m_prev->getFrame().height;
    // x advances by each part's width plus the gap: prev 50 wide, gap 4 and three dots 10 wide put
    // the dots at 54, 68 and 82 and next at 96.
    float x = m_prev->getFrame().width + m_gap;
    const size_t count = gallery->items().size();
    char name[32];
    for (size_t i = 0; i < count; ++i) {
        auto* dot = new Widget();
        // Names run dot_0, dot_1 and on; 32 bytes hold any size_t index.
        std::snprintf(name, sizeof name, "dot_%zu", i);
        dot->setName(name);
        dot->setXmlFile(m_dotFile);
        place(dot, x, 0.0f);
        // place put the dot at y 0 before its height was known, so it is moved again.
        dot->setPosition(x, buttonHeight * 0.5f - dot->getFrame().height * 0.5f);
        m_dots.push_back(dot);
        x += dot->getFrame().width + m_gap;
    }
    place(m_next, x, 0.0f);
    // Only with a parent does the control shrink to its parts and centre horizontally, keeping its
    // y.
    if (Widget* parent = getParent()) {
        fitToChildren(false);
        setPosition(parent->getFrame().width * 0.5f - m_frame.width * 0.5f, m_frame.y);
    }
    // Taken at build time, so the first update sees no change unless the gallery moves.
    m_shownIndex = gallery->currentIndex();
    refreshDots();
}

void GalleryControl::update(double& elapsedMs) {
    Widget::update(elapsedMs);
    GalleryWidget* gallery = m_gallery.get();
    if (!gallery) return;
    const int current = gallery->currentIndex();
    if (current == m_shownIndex) return;
    m_shownIndex = current;
    refreshDots();
}

void GalleryControl::buttonClicked(YButton* button) {
    GalleryWidget* gallery = m_gallery.get();
    if (!gallery || !button) return;
    if (button->getName() == "prev")
        gallery->prev();
    else if (button->getName() == "next")
        gallery->next();
}

void GalleryControl::refreshDots() {
    for (size_t i = 0; i < m_dots.size(); ++i) {
        const bool current = static_cast<int>(i) == m_shownIndex;
        if (Widget* on = m_dots[i]->findChild("on", false)) on->setVisible(current);
        if (Widget* off = m_dots[i]->findChild("off", false)) off->setVisible(!current);
    }
}
