/*
 * Keeps one tutorial's arrows by id and places them on the current screen. findArrow makes a
 * hidden, unattached arrow on first use, and prepare loads the template named by the target's
 * "tutorial_file" or by the direction table. The show methods then set the text, offset and target
 * rectangle before making the arrow visible. showArrowWithOptions works in screen units and
 * attaches to the screen or its "animated_area", while refreshArrow attaches to the target and
 * works in the target's own units. Both then keep the note inside the design area and log the
 * tip's window position at verbose level.
 */
#include "menus/TutorialPopup.h"

#include "ui/Layout.h"
#include "ui/LayoutManager.h"
#include "media/ScreenScaler.h"
#include "ui/UiServices.h"
#include "utils/AffineTransform.h"
#include "utils/ofLog.h"
#include "widgets/WidgetServices.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>

namespace {

// Pairs a direction name, as used in template file names and "tutorial_direction" values, with its
// code.
struct DirectionEntry {
    const char* name;
    int code;
};

// In template order.
constexpr DirectionEntry kDirections[] = {
    {"up", TutorialPopup::kUp},           {"left", TutorialPopup::kLeft},
    {"right", TutorialPopup::kRight},     {"down", TutorialPopup::kDown},
    {"down_left", TutorialPopup::kDownLeft}, {"down_right", TutorialPopup::kDownRight},
    {"up_left", TutorialPopup::kUpLeft},  {"up_right", TutorialPopup::kUpRight},
    {"left_up", TutorialPopup::kLeftUp},  {"left_down", TutorialPopup::kLeftDown},
    {"right_up", TutorialPopup::kRightUp}, {"right_down", TutorialPopup::kRightDown},
};
constexpr size_t kDirectionCount = sizeof(kDirections) / sizeof(kDirections[0]);

// The position of a code in kDirections, which is also its index in the template list; an unknown
// code gives 0, the "up" entry.
int directionIndex(int code) {
    for (size_t i = 0; i < kDirectionCount; ++i)
        if (kDirections[i].code == code) return int(i);
    return 0;
}

// Only the all-zero rectangle counts, so a rectangle at the origin that has a size is still shown.
bool isZero(const ofRectangle& rect) { return rect.x == 0 && rect.y == 0 && rect.width == 0 && rect.height == 0; }

ofPoint centreOf(const ofRectangle& rect) {
    return ofPoint(rect.x + rect.width * 0.5f, rect.y + rect.height * 0.5f, 0.0f);
}

bool hasProperty(Widget* target, const char* key) { return target && target->has(key); }

std::string property(Widget* target, const char* key) {
    return target ? target->getValue(key, std::string()) : std::string();
}

// Where the arrow's tip rests, in window pixels, for the debug log (the
// window tests read it as they read the play screens' arrangements).
void logPlacement(TutorialArrow* arrow) {
    // Skips the transform work unless verbose logging is on; an unattached arrow has no world to
    // measure in.
    if (getLogLevel() > OF_VERBOSE || !arrow->getParent()) return;
    // The tip rests at the anchor plus the sway offset, in the parent's units. The parent's world
    // transform takes it to design units and the scaler takes it to window pixels.
    const ofPoint rest = arrow->anchor() + arrow->offset;
    const ofPoint design = transformPoint(rest, arrow->getParent()->getWorldTransform());
    const ofRectangle window = ScreenScaler::instance().toWindowRect(ofRectangle(design.x, design.y, 0, 0));
    logMessage(OF_VERBOSE, "Tutorial arrow: %s %s %.0f %.0f", arrow->getName().c_str(), arrow->text().c_str(),
               window.x, window.y);
}

// Every screen draws inside the design area, and so does every note, even
// where its arrow points at a control beside the area's edge.
void keepNoteInTheDesignArea(TutorialArrow* arrow) {
    const ScreenScaler& scaler = ScreenScaler::instance();
    Widget* parent = arrow->getParent();
    if (!parent || scaler.designWidth == 0 || scaler.designHeight == 0) return;
    const ofRectangle design(0.0f, 0.0f, float(scaler.designWidth), float(scaler.designHeight));
    // The inverse world transform carries the design rectangle into the parent's own units, the
    // units the arrow's note is laid out in.
    const ofRectangle area = transformRect(design, invertTransform(parent->getWorldTransform()));
    // A parent scaled to nothing has no units to measure in.
    if (!std::isfinite(area.x) || !std::isfinite(area.y) || !std::isfinite(area.width) || !std::isfinite(area.height))
        return;
    arrow->keepNoteInside(area);
}

} // namespace

// An empty list makes loadTemplates fill in the default file names, so a popup starts with twelve
// templates.
TutorialPopup::TutorialPopup() { loadTemplates({}); }

TutorialPopup::~TutorialPopup() { clear(); }

void TutorialPopup::loadTemplates(const std::vector<std::string>& templates) {
    m_templates = templates;
    if (!m_templates.empty()) return;
    for (const DirectionEntry& entry : kDirections)
        m_templates.push_back(std::string("tutorial/tutorial_arrow_") + entry.name + ".xml");
}

const std::string& TutorialPopup::templateForDirection(int code) const {
    static const std::string none;
    if (m_templates.empty()) return none;
    const size_t index = size_t(directionIndex(code));
    // A custom list shorter than the table makes an index past its end fall back to the first
    // template.
    return index < m_templates.size() ? m_templates[index] : m_templates[0];
}

int TutorialPopup::parseDirection(const std::string& name) {
    static const std::map<std::string, int> codes = [] {
        std::map<std::string, int> table;
        for (const DirectionEntry& entry : kDirections) table[entry.name] = entry.code;
        return table;
    }();
    auto found = codes.find(name);
    // Example: "up_left" gives 69, while "upleft" or "" gives kLeft.
    return found == codes.end() ? kLeft : found->second;
}

TutorialArrow* TutorialPopup::findArrow(const std::string& id) {
    // Handles whose arrow is gone are passed over, so an arrow removed by its parent is replaced
    // by a fresh one with the same id.
    for (const auto& handle : m_arrows)
        if (TutorialArrow* arrow = handle.get(); arrow && arrow->getName() == id) return arrow;
    auto* arrow = new TutorialArrow(id);
    // Owned and hidden until a show method attaches and reveals it; while it has no parent, clear
    // deletes it itself.
    arrow->setOwned(true);
    arrow->setVisible(false);
    m_arrows.emplace_back(arrow);
    return arrow;
}

void TutorialPopup::clear() {
    for (const auto& handle : m_arrows) {
        TutorialArrow* arrow = handle.get();
        if (!arrow) continue;
        // Never attached: nobody else would ever delete it.
        if (arrow->getParent())
            arrow->markForRemoval();
        else
            delete arrow;
    }
    m_arrows.clear();
}

std::vector<TutorialArrow*> TutorialPopup::arrows() const {
    std::vector<TutorialArrow*> alive;
    for (const auto& handle : m_arrows)
        if (TutorialArrow* arrow = handle.get()) alive.push_back(arrow);
    return alive;
}

ofRectangle TutorialPopup::screenRect(Widget* target) {
    // Only the origin and the far corner of the local bounds are mapped, so rotation is not
    // followed; abs keeps the size positive under a mirroring scale.
    const AffineTransform m = target->getWorldTransform();
    const ofRectangle bounds = target->getLocalBounds();
    const ofPoint p1 = transformPoint(ofPoint(0, 0, 0), m);
    const ofPoint p2 = transformPoint(ofPoint(bounds.width, bounds.height, 0), m);
    return ofRectangle(p1.x, p1.y, std::abs(p2.x - p1.x), std::abs(p2.y - p1.y));
}

ofPoint TutorialPopup::parseOffset(const std::string& text) {
    float values[3] = {0.0f, 0.0f, 0.0f};
    const char* cursor = text.c_str();
    // Each round skips blanks, tabs and commas, then reads one float. Reading stops at the first
    // text that is not a number and leaves the rest at 0. Example: "4, -2" gives (4, -2, 0) and "4
    // x 7" gives (4, 0, 0).
    for (int i = 0; i < 3; ++i) {
        cursor += std::strspn(cursor, " \t,");
        char* end = nullptr;
        const float value = std::strtof(cursor, &end);
        if (end == cursor) break;
        values[i] = value;
        cursor = end;
    }
    return ofPoint(values[0], values[1], values[2]);
}

ofPoint TutorialPopup::displacement(int direction, float width, float height) {
    // The arrow stands a little less than half the rectangle's size from its centre: +x for the
    // left codes, -x for the right codes, -y for the down codes and +y for all others, unknown
    // codes included. Example: kLeft beside a 110-wide rectangle gives (50, 0).
    switch (direction) {
    case kLeft:
    case kLeftUp:
    case kLeftDown:
        return ofPoint(width / 2.2f, 0, 0);
    case kRight:
    case kRightUp:
    case kRightDown:
        return ofPoint(-width / 2.2f, 0, 0);
    case kDown:
    case kDownLeft:
    case kDownRight:
        return ofPoint(0, -height / 2.2f, 0);
    default:
        return ofPoint(0, height / 2.2f, 0);
    }
}

void TutorialPopup::prepare(TutorialArrow* arrow, int direction, Widget* target) {
    // An empty "tutorial_file" falls back to the direction's template.
    const std::string file = property(target, "tutorial_file");
    // A template adds its pieces to the arrow: an arrow turned another way
    // would keep the old template's picture and text beside the new ones.
    if (arrow->setXmlFile(file.empty() ? templateForDirection(direction) : file)) arrow->removeAllChildren();
    // Loads the template now, so the setText and placement the callers do next act on the loaded
    // arrow.
    arrow->loadPendingXml();
}

void TutorialPopup::showArrowWithOptions(const std::string& id, const std::string& textKey, int direction,
                                         const ofRectangle& rect, const ofPoint& extra, Widget* target) {
    TutorialArrow* arrow = findArrow(id);
    // A target marked "tut_no_show" or an all-zero rectangle hides the arrow but keeps it, so a
    // later call can show it again.
    if (hasProperty(target, "tut_no_show") || isZero(rect)) {
        arrow->setVisible(false);
        return;
    }
    UiServices* screens = uiServices();
    WidgetServices* widgets = widgetServices();
    Layout* screen = screens ? screens->currentLayout() : nullptr;
    if (!screen) {
        arrow->setVisible(false);
        return;
    }
    // The displacement uses the caller's direction; unlike refreshArrow, this method does not read
    // the target's "tutorial_direction".
    const ofPoint d = displacement(direction, rect.width, rect.height);
    prepare(arrow, direction, target);
    const ofPoint tut = hasProperty(target, "tut_offset") ? parseOffset(property(target, "tut_offset")) : ofPoint();
    arrow->setText(true, textKey);
    // Both offsets add: the target's comes from its "tut_offset" text and the caller's from extra.
    arrow->offset = tut + extra;

    Widget* container = screen;
    if (Widget* area = screen->findChild("animated_area", true)) {
        const LayoutManager* layouts = widgets ? widgets->getLayoutManager() : nullptr;
        // In portrait the area holds the screen's animations, which would
        // otherwise cover the arrows.
        if (!(layouts && layouts->isLandscape()) && area->getZ() != 999) {
            if (Widget* parent = area->getParent()) {
                area->detachFromParent();
                parent->addChild(area, 999, true);
            }
        }
        // In either orientation the arrow then goes into the area rather than the screen, at z
        // 2000 above the area's contents.
        container = area;
    }
    container->addChild(arrow, 2000, true);
    arrow->enter();
    arrow->setTarget(rect);
    arrow->setPositionPoint(centreOf(rect) + d);
    keepNoteInTheDesignArea(arrow);
    arrow->setVisible(true);
    logPlacement(arrow);
}

void TutorialPopup::showArrow(const std::string& id, const std::string& textKey, int direction, Widget* target,
                              const ofPoint& extra) {
    // A null target hides an existing arrow or makes a hidden one, so the id exists afterwards
    // either way.
    if (!target) {
        findArrow(id)->setVisible(false);
        return;
    }
    showArrowWithOptions(id, textKey, direction, screenRect(target), extra, target);
}

void TutorialPopup::keepTextOver(const std::string& id, Widget* band) {
    if (!band || !band->isVisible()) return;
    const ofRectangle span = screenRect(band);
    if (span.width <= 0.0f) return;
    findArrow(id)->keepTextWithin(span.x, span.x + span.width);
}

void TutorialPopup::showArrowAtTarget(const std::string& id, const std::string& textKey, Widget* target,
                                      const ofPoint& extra) {
    if (!target) return;
    // A trace for whoever follows the tutorials, not a fault.
    logMessage(OF_VERBOSE, "arrowId: %s", id.c_str());
    logMessage(OF_VERBOSE, "target: %s", target->getName().c_str());
    showArrow(id, textKey, parseDirection(property(target, "tutorial_direction")), target, extra);
}

void TutorialPopup::refreshArrow(const std::string& id, const std::string& textKey, int direction, Widget* target,
                                 const ofPoint& extra) {
    TutorialArrow* arrow = findArrow(id);
    if (!target) {
        arrow->setVisible(false);
        return;
    }
    if (hasProperty(target, "tut_no_show")) {
        arrow->setVisible(false);
        return;
    }
    // The template follows the caller's direction, but the placement below follows the target's
    // "tutorial_direction" when it has one.
    prepare(arrow, direction, target);
    if (hasProperty(target, "tutorial_direction")) direction = parseDirection(property(target, "tutorial_direction"));
    const ofRectangle r = screenRect(target);
    const ofPoint d = displacement(direction, r.width, r.height);
    const ofPoint tut = hasProperty(target, "tut_offset") ? parseOffset(property(target, "tut_offset")) : ofPoint();
    arrow->setText(true, textKey);
    // Attached to the target, so the position and target rectangle are in the target's own units:
    // its centre is (w/2, h/2), not its place on screen.
    target->addChild(arrow, 2000, true);
    arrow->enter();
    // The arrow's own offset is added by its sway, once.
    arrow->setTarget(ofRectangle(0.0f, 0.0f, r.width, r.height));
    // Example: a 100 x 40 target with kDown and no offsets puts the arrow at (50, 20) + (0,
    // -18.2).
    arrow->setPositionPoint(tut + extra + ofPoint(r.width * 0.5f, r.height * 0.5f, 0) + d);
    keepNoteInTheDesignArea(arrow);
    arrow->setVisible(true);
    logPlacement(arrow);
}
