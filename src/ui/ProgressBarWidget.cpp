/*
 * Shows a bar value by cropping two image children. enter captures their laid-out geometry once,
 * when the "needInit" property asks for it, then re-crops and subscribes to the named event. Each
 * value change, from code or from the event's JSON, crops the bar by the fraction in its direction
 * and the background by the rest from the opposite side, then moves the glow to the bar's end.
 * willDisappear and the destructor drop the subscription.
 */
#include "ui/ProgressBarWidget.h"

#include <tinyxml.h>

#include "core/Event.h"
#include "core/EventManager.h"
#include "utils/NumberScan.h"
#include "utils/StringUtils.h"
#include "utils/json/JsonDocument.h"

namespace {

int directionFromText(const std::string& text) {
    // Only the first letter counts, in either case; empty text or any other letter gives east.
    switch (text.empty() ? '\0' : text[0]) {
    case 'N':
    case 'n':
        return ProgressBarWidget::kNorth;
    case 'S':
    case 's':
        return ProgressBarWidget::kSouth;
    case 'W':
    case 'w':
        return ProgressBarWidget::kWest;
    default:
        return ProgressBarWidget::kEast;
    }
}

}  // namespace

ImageGeometry ImageGeometry::capture(YImage* image) {
    ImageGeometry geometry;
    if (!image) return geometry;
    geometry.image = WidgetHandle<YImage>(image);
    geometry.source = image->getTextureRegion().source;
    geometry.frame = image->getFrame();
    return geometry;
}

void applyFraction(const ImageGeometry& geometry, float f, int direction) {
    YImage* image = geometry.image.get();
    if (!image) return;
    ofRectangle source = geometry.source;
    ofRectangle frame = geometry.frame;
    switch (direction) {
    case ProgressBarWidget::kNorth:
        source.height = geometry.source.height * f;
        // North keeps the bottom edge: with height 100 and f 0.3, the height becomes 30 and y
        // moves down by 70.
        source.y = geometry.source.y + (geometry.source.height - source.height);
        frame.height = geometry.frame.height * f;
        frame.y = geometry.frame.y + (geometry.frame.height - frame.height);
        break;
    case ProgressBarWidget::kEast:
        source.width = geometry.source.width * f;
        frame.width = geometry.frame.width * f;
        break;
    case ProgressBarWidget::kSouth:
        source.height = geometry.source.height * f;
        frame.height = geometry.frame.height * f;
        break;
    case ProgressBarWidget::kWest:
        source.width = geometry.source.width * f;
        source.x = geometry.source.x + (geometry.source.width - source.width);
        frame.width = geometry.frame.width * f;
        frame.x = geometry.frame.x + (geometry.frame.width - frame.width);
        break;
    default:
        return;
    }
    // The image's current region is copied so that only its source rectangle changes.
    TextureRegion region = image->getTextureRegion();
    region.source = source;
    image->setTextureRegion(region);
    image->fitToTexture(false);
    image->setFrame(frame);
}

ProgressBarWidget::~ProgressBarWidget() {
    // The manager may already be gone when a widget is destroyed late.
    if (EventManager::isAlive()) EventManager::instance()->removeListener(this);
}

void ProgressBarWidget::loadFromXml(const std::string& basePath, const TiXmlElement* element) {
    if (!element) return;
    Widget::loadFromXml(basePath, element);
    if (const std::string* event = element->Attribute(std::string("event"))) m_eventName = *event;
}

void ProgressBarWidget::captureImages() {
    // Children are found anywhere below, by the names in the "bkg" and "bar" properties.
    m_bkg = ImageGeometry::capture(dynamic_cast<YImage*>(findChild(getValue("bkg", "bkg"), true)));
    m_bar = ImageGeometry::capture(dynamic_cast<YImage*>(findChild(getValue("bar", "bar"), true)));
    m_glow = WidgetHandle<YImage>(dynamic_cast<YImage*>(findChild(getValue("glow_bar", "glow_bar"), true)));
    m_glowOffset = parsePoint(getValue("glow_offset", "0,0"));
    const int direction = directionFromText(getValue("dir", "E"));
    // Only a changed direction asks for a new layout.
    if (direction != m_direction) setNeedsLayout();
    m_direction = direction;
    const std::string value = getValue("val", "1.0");
    const char* end = nullptr;
    // The starting value comes from the "val" property, 1.0 when unset.
    setValue(scanDouble(value.c_str(), &end));
    set("needInit", "0");
}

void ProgressBarWidget::enter() {
    Widget::enter();
    const std::string needInit = getValue("needInit", "1");
    const char* end = nullptr;
    // Any nonzero "needInit" captures, and capturing sets it to "0", so later entries reuse the
    // first geometry.
    if (scanLong32(needInit.c_str(), &end) != 0) captureImages();
    // The crop runs on every entry, even when the value has not changed.
    onValueChanged();
    if (!m_eventName.empty()) {
        EventManager::instance()->addListener(m_eventName, this);
        m_listening = true;
    }
}

void ProgressBarWidget::willDisappear() {
    if (m_listening) {
        EventManager::instance()->removeListener(this);
        m_listening = false;
    }
    Widget::willDisappear();
}

bool ProgressBarWidget::onEvent(Event* event) {
    // Every path returns false, a handled event included.
    if (!event || event->name != m_eventName) return false;
    JsonDocument* json = event->parameter.asJson();
    if (!json) return false;
    // A field missing from the JSON keeps the current limit or value.
    const float max = json->child("max").asFloatOr(static_cast<float>(m_max));
    const float min = json->child("min").asFloatOr(static_cast<float>(m_min));
    const float value = json->child("val").asFloatOr(static_cast<float>(m_value));
    // Max is set before min, so a min above the new max wins: max 2 with min 5 gives the range 5
    // to 5.
    setMax(max);
    setMin(min);
    setValue(value);
    return false;
}

void ProgressBarWidget::placeGlow() {
    YImage* glow = m_glow.get();
    if (!glow) return;
    const ofRectangle bar = m_bar.image ? m_bar.image->getFrame() : ofRectangle();
    // The glow sits at the bar frame's right edge in every direction, moved by glow_offset.x times
    // its own width; an offset of -0.5 centres it on the edge. Its y is kept.
    glow->setPosition(bar.x + bar.width + glow->getFrame().width * m_glowOffset.x, glow->getPosition().y);
}

void ProgressBarWidget::onValueChanged() {
    const float f = static_cast<float>(getPercent() / 100.0);
    applyFraction(m_bar, f, m_direction);
    // (d + 2) % 4 is the opposite side: north and south, east and west. At f 0.3 east, the bar
    // keeps its left 30% and the background its right 70%.
    applyFraction(m_bkg, 1.0f - f, (m_direction + 2) % 4);
    placeGlow();
}

void ProgressBarWidget::restoreGeometry() {
    for (const ImageGeometry* geometry : {&m_bar, &m_bkg}) {
        YImage* image = geometry->image.get();
        if (!image) continue;
        TextureRegion region = image->getTextureRegion();
        region.source = geometry->source;
        image->setTextureRegion(region);
        image->fitToTexture(false);
        image->setFrame(geometry->frame);
    }
    placeGlow();
}
