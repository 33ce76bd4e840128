/*
 * Base of the widget tree: a widget keeps its children sorted by z, deletes those that are owned
 * or marked for removal when they are removed, and passes enter, didAppear, willDisappear and
 * leave down to them. Each update runs the children, removes the marked ones and then places the
 * children once if the layout is dirty. Drawing pushes the transform, tint and scissor, draws the
 * widget, then its children from the last one that covers the window opaquely. Touches are mapped
 * into local space and offered to the top child first, which then captures the rest of the
 * gesture. loadFromXml reads attributes and builds children by element name, refusing files that
 * include themselves.
 */
#include "ui/Widget.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>

#include "core/AppServices.h"
#include "kit/ofGraphics.h"
#include "utils/ofLog.h"
#include "media/ScreenScaler.h"
#include "ui/WidgetXml.h"
#include "ui/UiServices.h"
#include "ui/YButton.h"
#include "ui/WidgetXmlSymbolResolver.h"
#include "utils/ConditionParser.h"
#include "utils/StringUtils.h"
#include "utils/XmlHelpers.h"

namespace {

// The low byte of an anchor holds the two placing rules, the horizontal one in the low four bits
// and the vertical one in the next four; the child is placed only when one is set.
const uint32_t kRuleBits = 0xFF;
// These bits hold the anchor's family, compared with kAnchorWholeUnits to floor a child's placed
// position.
const uint32_t kFamilyBits = 0xF00;

}  // namespace

Widget::Widget() = default;

Widget::Widget(const std::string& name) : m_name(name) {}

Widget::~Widget() {
    // Marked dead first, so handles to this widget stop resolving before the tree is changed.
    m_liveness.markDead();
    detachFromParent();
    removeAllChildren();
}

// --- The tree ---

bool Widget::isAncestorOrSelf(const Widget* other) const {
    // Walks up the parent chain, so the cost grows with the depth of this widget.
    for (const Widget* w = this; w; w = w->m_parent)
        if (w == other) return true;
    return false;
}

void Widget::addChild(Widget* child, int z, bool sortNow) {
    // A child that already has a parent, this one included, is left alone, so a child is never
    // listed twice.
    if (child && !child->m_parent) {
        // A widget inside its own subtree would make every walk endless.
        if (isAncestorOrSelf(child)) {
            logMessage(OF_ERROR, "widget %s cannot be a child of itself or of its own subtree",
                       child->getPath().c_str());
            return;
        }
        m_children.push_back(child);
        child->m_z = z;
        child->m_parent = this;
        m_layoutDirty = true;
    } else if (child) {
        return;
    }
    // A null child adds nothing but still sorts; loadFromXml adds all its children unsorted and
    // then sorts once this way.
    if (sortNow) {
        // Stable, so children of equal z keep the order they were added in, which is also their
        // drawing order.
        std::stable_sort(m_children.begin(), m_children.end(),
                         [](const Widget* a, const Widget* b) { return a->m_z < b->m_z; });
    }
}

void Widget::removeChild(Widget* child) {
    if (!child || child->m_parent != this) return;
    m_children.erase(std::find(m_children.begin(), m_children.end(), child));
    child->m_parent = nullptr;
    if (m_capturedChild == child) m_capturedChild = nullptr;
    m_layoutDirty = true;
    // Only owned or marked children are deleted, after leaving so they release their resources;
    // any other child goes back to the caller, who then holds it.
    if (child->m_owned || child->m_markedForRemoval) {
        child->willDisappear();
        child->leave();
        delete child;
    }
}

void Widget::detachFromParent() {
    if (!m_parent) return;
    // Both flags make the parent delete what it removes; a widget that
    // detaches itself (from its destructor, too) must survive the removal.
    const bool owned = m_owned;
    const bool marked = m_markedForRemoval;
    m_owned = false;
    m_markedForRemoval = false;
    m_parent->removeChild(this);
    m_owned = owned;
    m_markedForRemoval = marked;
}

void Widget::removeAllChildren() {
    // Taken from the list each time rather than from a copy: a child's leave
    // may remove a sibling, which a copy would still point at.
    while (!m_children.empty()) removeChild(m_children.front());
}

// --- Each frame ---

void Widget::update(double& elapsedMs) {
    for (size_t i = 0; i < m_children.size();) {
        Widget* child = m_children[i];
        child->update(elapsedMs);
        // A child that removed itself is gone from slot i, and the next one
        // has moved in; the pointer is compared, never followed.
        if (i < m_children.size() && m_children[i] == child) ++i;
    }
    // Removal waits until every child has updated, so a mark set during the frame takes effect at
    // its end.
    for (size_t i = 0; i < m_children.size();) {
        if (m_children[i]->m_markedForRemoval) {
            removeChild(m_children[i]);
        } else {
            ++i;
        }
    }
    // Layout runs at most once per frame, however many changes marked it dirty.
    if (m_layoutDirty) {
        layoutChildren();
        m_layoutDirty = false;
    }
}

void Widget::draw() {
    // A fully transparent tint skips the widget and its whole subtree.
    if (!isVisible() || (m_color >> 24) == 0) return;
    beginDraw();
    drawSelf();
    // Asked inside this widget's transform and tint, which the children's
    // answers depend on.
    size_t first = m_children.size();
    while (first > 0 && !m_children[first - 1]->coversWindowOpaquely()) --first;
    if (first > 0) --first;
    // Example: with five children where only the fourth covers the window, the loop stops at four
    // and steps back to three, so only the fourth and fifth are drawn; with none covering, all
    // five are.
    for (size_t i = first; i < m_children.size(); ++i) m_children[i]->draw();
    endDraw();
}

void Widget::beginDraw() {
    ScreenScaler& scaler = ScreenScaler::instance();
    const float c = scaler.contentScale;
    if (m_additiveBlending) ofEnableAdditiveBlending();
    ofPushMatrix();
    // Positions are design units and drawing is in content units, so only
    // the translations are scaled.
    const ofPoint& position = m_transform.getPosition();
    const ofPoint& pivot = m_transform.getAnchor();
    const ofPoint& scale = m_transform.getScale();
    const float ox = position.x + pivot.x;
    const float oy = position.y + pivot.y;
    // Moving to position plus pivot, rotating and scaling, then moving back by the pivot makes
    // rotation and scale turn about the pivot.
    if (ox != 0.0f || oy != 0.0f) ofTranslate(ox * c, oy * c, 0.0f);
    if (m_transform.getRotation() != 0.0f) ofRotate(m_transform.getRotation());
    if (scale.x != 1.0f || scale.y != 1.0f) ofScale(scale.x, scale.y, 1.0f);
    if (pivot.x != 0.0f || pivot.y != 0.0f) ofTranslate(-pivot.x * c, -pivot.y * c, 0.0f);
    ofPushHexColor(static_cast<int>(m_color));
    // Without a clip mode no scissor is saved, matching endDraw, which then pops none.
    if (m_clipMode == kClipNone) return;
    ofSaveScissor();
    switch (m_clipMode) {
    // Clip off draws the widget uncut even inside a clipping ancestor.
    case kClipOff:
        ofDisableScissor();
        break;
    case kClipBounds:
        scaler.pushScissor(transformRect(m_localBounds, getWorldTransform()));
        break;
    case kClipRect:
        scaler.pushScissor(transformRect(m_clipRect, getWorldTransform()));
        break;
    // Screen clip cuts to the whole design area, whatever the ancestors cut.
    case kClipScreen:
        scaler.pushScissor(ofRectangle(0.0f, 0.0f, static_cast<float>(scaler.designWidth),
                                       static_cast<float>(scaler.designHeight)));
        break;
    default:
        break;
    }
}

void Widget::endDraw() {
    if (m_clipMode != kClipNone) ofPopScissor();
    ofPopColor();
    ofPopMatrix();
    // Additive blending is switched back to alpha blending, the mode every widget without the flag
    // draws in.
    if (m_additiveBlending) ofEnableAlphaBlending();
}

// --- Input ---

ofPoint Widget::toLocal(const ofPoint& parentPoint) {
    // The inverse of this widget's own transform maps a point from the parent's space into local
    // space.
    return transformPoint(parentPoint, invertTransform(m_transform.matrix()));
}

bool Widget::touchDown(const ofPoint& point) {
    // The capture is dropped first, so a press outside leaves no child capturing the moves that
    // follow.
    m_capturedChild = nullptr;
    const ofPoint local = toLocal(point);
    if (!m_localBounds.inside(local)) return false;
    // The child that accepts is kept in m_capturedChild and alone receives the moves, release and
    // cancel of this gesture.
    return offerTopDown([&](Widget* child) { return child->touchDown(local); }, &m_capturedChild);
}

void Widget::touchMoved(const ofPoint& point) {
    if (m_capturedChild) m_capturedChild->touchMoved(toLocal(point));
}

void Widget::touchUp(const ofPoint& point) {
    // Tells whether a child took the release, for widgets that act on releases their children did
    // not take.
    m_touchUpTakenByChild = false;
    if (m_capturedChild) {
        m_capturedChild->touchUp(toLocal(point));
        m_touchUpTakenByChild = true;
    }
    m_capturedChild = nullptr;
}

void Widget::touchCancelled(const ofPoint& point) {
    if (m_capturedChild) m_capturedChild->touchCancelled(toLocal(point));
    m_capturedChild = nullptr;
}

namespace {

TouchMap mapTouches(const TouchMap& touches, const AffineTransform& toLocal) {
    TouchMap local;
    for (const auto& [id, point] : touches) local[id] = transformPoint(point, toLocal);
    return local;
}

}  // namespace

bool Widget::touchesBegan(const TouchMap& touches) {
    // The root resets the whole tree at the start of each multi-touch gesture.
    if (!m_parent) reset();
    m_capturedChild = nullptr;
    const TouchMap local = mapTouches(touches, invertTransform(m_transform.matrix()));
    // One touch outside the bounds rejects the whole set.
    for (const auto& touch : local)
        if (!m_localBounds.inside(touch.second)) return false;
    return offerTopDown([&](Widget* child) { return child->touchesBegan(local); }, &m_capturedChild);
}

void Widget::touchesMoved(const TouchMap& touches) {
    if (m_capturedChild) m_capturedChild->touchesMoved(mapTouches(touches, invertTransform(m_transform.matrix())));
}

void Widget::touchesEnded(const TouchMap& touches) {
    m_touchUpTakenByChild = false;
    if (m_capturedChild) {
        m_capturedChild->touchesEnded(mapTouches(touches, invertTransform(m_transform.matrix())));
        m_touchUpTakenByChild = true;
    }
    m_capturedChild = nullptr;
}

void Widget::touchesCancelled(const TouchMap& touches) {
    if (m_capturedChild)
        m_capturedChild->touchesCancelled(mapTouches(touches, invertTransform(m_transform.matrix())));
    m_capturedChild = nullptr;
}

bool Widget::mouseMoved(const ofPoint& point) {
    const ofPoint local = toLocal(point);
    if (!m_localBounds.inside(local)) return false;
    return offerTopDown([&](Widget* child) { return child->mouseMoved(local); });
}

bool Widget::isUnderPointer() {
    UiServices* ui = uiServices();
    if (!ui) return false;
    // The pointer is in design space, so the inverse of the full world transform is needed, not
    // just this widget's own.
    const ofPoint pointer = transformPoint(ui->pointerPosition(), invertTransform(getWorldTransform()));
    return m_localBounds.inside(pointer);
}

bool Widget::mouseWheel(const ofPoint& step) {
    if (!isUnderPointer()) return false;
    // The wheel goes only to a subtree under the pointer, top child first.
    return offerTopDown([&](Widget* child) { return child->mouseWheel(step); });
}

void Widget::reset() {
    for (size_t i = 0; i < m_children.size(); ++i) m_children[i]->reset();
}

bool Widget::isSelectable() const {
    // Hidden anywhere up the chain means not selectable.
    for (const Widget* w = this; w; w = w->m_parent)
        if (!w->isVisible()) return false;
    return true;
}

void Widget::press() {
    const ofPoint centre(m_localBounds.width * 0.5f, m_localBounds.height * 0.5f);
    // The centre is mapped into parent space because touchDown expects parent coordinates: a 100 ×
    // 40 widget at (10, 20), unscaled and unrotated, is pressed at (60, 40).
    const ofPoint point = transformPoint(centre, m_transform.matrix());
    touchDown(point);
    touchUp(point);
}

// --- Geometry ---

void Widget::setPosition(float x, float y) {
    // Only the origin moves: no relayout and no notice to the parent, unlike setFrame.
    m_frame.x = x;
    m_frame.y = y;
    m_transform.setPosition(ofPoint(x, y, 0.0f));
}

void Widget::setFrame(const ofRectangle& frame) {
    // An identical frame returns early, so a repeated layout pass marks nothing dirty.
    if (frame == m_frame) return;
    const bool resized = frame.width != m_frame.width || frame.height != m_frame.height;
    m_frame = frame;
    m_localBounds.set(0.0f, 0.0f, frame.width, frame.height);
    m_transform.setPosition(ofPoint(frame.x, frame.y, 0.0f));
    // An automatic pivot follows the centre: resizing to 200 × 50 moves it to (100, 25).
    if (m_transform.hasAutomaticPivot())
        m_transform.setAnchor(ofPoint(frame.width * 0.5f, frame.height * 0.5f, WidgetTransform::kAutomaticPivot));
    if (!resized) return;
    // Only a size change relayouts this widget's children and tells the parent, whose fitting or
    // placing may depend on it.
    m_layoutDirty = true;
    if (m_parent) m_parent->onChildResized();
}

void Widget::setSize(const ofRectangle& size) {
    // Unlike setFrame, neither the parent nor the pivot hears of the new size.
    if (size.width != m_localBounds.width || size.height != m_localBounds.height) m_layoutDirty = true;
    m_localBounds.set(0.0f, 0.0f, size.width, size.height);
    m_frame.width = size.width;
    m_frame.height = size.height;
}

void Widget::setScale(float scale) { m_transform.setScale(ofPoint(scale, scale, 0.0f)); }

AffineTransform Widget::getWorldTransform() {
    AffineTransform m = m_transform.matrix();
    for (Widget* ancestor = m_parent; ancestor; ancestor = ancestor->m_parent)
        m = concatTransforms(ancestor->m_transform.matrix(), m);
    return m;
}

Widget* Widget::commonAncestor(Widget* a, Widget* b) {
    // A null b gives null; so does a null a, since the loop then never runs.
    if (!b) return nullptr;
    for (Widget* w = a; w; w = w->m_parent)
        if (b->isAncestorOrSelf(w)) return w;
    return nullptr;
}

namespace {

// The sum of the frame origins from the widget up to, not including, the
// ancestor (to the root when there is none).
ofPoint originsUpTo(const Widget* widget, const Widget* ancestor) {
    ofPoint sum;
    for (const Widget* w = widget; w && w != ancestor; w = w->getParent()) {
        const ofRectangle frame = w->getFrame();
        sum.x += frame.x;
        sum.y += frame.y;
    }
    return sum;
}

}  // namespace

ofPoint Widget::mapPointFromWidget(const ofPoint& point, Widget* a, Widget* b) {
    const Widget* ancestor = commonAncestor(a, b);
    // Only frame origins are summed, so scale and rotation are ignored. Example: with a at (10, 0)
    // and b at (30, 5) under the same root, b's point (1, 1) becomes (21, 6) in a's space.
    return point + originsUpTo(b, ancestor) - originsUpTo(a, ancestor);
}

ofRectangle Widget::mapBoundsFromWidget(Widget* a, Widget* b) {
    // b's local bounds expressed in a's space, with a null b giving an empty rectangle.
    if (!b) return ofRectangle();
    const ofPoint origin = mapPointFromWidget(ofPoint(), a, b);
    const ofRectangle local = b->getLocalBounds();
    return ofRectangle(origin.x, origin.y, local.width, local.height);
}

ofPoint Widget::mapPointToWidget(const ofPoint& point, Widget* a, Widget* b) {
    const Widget* ancestor = commonAncestor(a, b);
    // The reverse of mapPointFromWidget: a point in a's space is returned in b's space.
    return point + originsUpTo(a, ancestor) - originsUpTo(b, ancestor);
}

// --- Placing children ---

namespace {

// The running state of one axis while children are placed along it.
struct AxisRun {
    float extent;          // the container's size on this axis
    bool stacking;         // children with one rule follow one another
    float start;           // where the next centred child goes
    float gap;             // between centred neighbours
    float nearEdge = 0.0f; // taken from the near edge so far
    float farEdge = 0.0f;  // taken from the far edge so far

    // A child's coordinate on the axis for its rule (1 near, 2 centre, 3 far,
    // anything else keeps the current one), taking its space when stacking.
    float place(uint32_t rule, float current, float size) {
        switch (rule) {
        case 1: {
            const float at = nearEdge;
            if (stacking) nearEdge += size;
            return at;
        }
        case 2: {
            if (!stacking) return (extent - size) * 0.5f;
            const float at = start;
            start += size + gap;
            return at;
        }
        case 3: {
            // Example: with extent 100 while stacking, a far child of 20 lands at 80 and a
            // following far child of 30 at 50.
            const float at = extent - farEdge - size;
            if (stacking) farEdge += size;
            return at;
        }
        default:
            return current;
        }
    }
};

}  // namespace

void Widget::layoutChildren() {
    auto placed = [](const Widget* child) { return (child->m_anchor & kRuleBits) != 0 && child->isVisible(); };

    // Centred children along the stacking direction form one group, centred
    // as a whole, with the layout's "gap" between neighbours (a row of
    // buttons whose hidden ones leave no hole).
    int32_t gapUnits = 0;
    // A "gap" that is negative becomes 0, and so does one that does not parse as a whole number.
    const float gap = parseWholeInt(getValue("gap", "0").c_str(), gapUnits) ? std::max(0.0f, float(gapUnits)) : 0.0f;
    float centredWidth = 0.0f;
    float centredHeight = 0.0f;
    for (const Widget* child : m_children) {
        if (!placed(child)) continue;
        if (m_alignHorizontal && (child->m_anchor & 0x0F) == kAnchorCenterX)
            centredWidth += child->m_frame.width + (centredWidth > 0.0f ? gap : 0.0f);
        if (!m_alignHorizontal && (child->m_anchor & 0xF0) == kAnchorCenterY)
            centredHeight += child->m_frame.height + (centredHeight > 0.0f ? gap : 0.0f);
    }

    // Example: across a width of 300, centred children 80 and 100 wide with a gap of 10 take 190,
    // so the group starts at 55 and they land at 55 and 145.
    AxisRun horizontal{m_localBounds.width, m_alignHorizontal, (m_localBounds.width - centredWidth) * 0.5f, gap};
    // Off the stacking direction the run does not stack, so each centred child is centred alone.
    AxisRun vertical{m_localBounds.height, !m_alignHorizontal, (m_localBounds.height - centredHeight) * 0.5f, gap};
    for (Widget* child : m_children) {
        if (!placed(child)) continue;
        float x = horizontal.place(child->m_anchor & 0x0F, child->m_frame.x, child->m_frame.width);
        float y = vertical.place((child->m_anchor >> 4) & 0x0F, child->m_frame.y, child->m_frame.height);
        // The whole-units family floors both coordinates, so a child centred at 55.5 lands on 55.
        if ((child->m_anchor & kFamilyBits) == kAnchorWholeUnits) {
            x = std::floor(x);
            y = std::floor(y);
        }
        child->setPosition(x, y);
    }
}

bool Widget::fitToChildren(bool visibleOnly) {
    // With no children the frame is left as it is.
    if (m_children.empty()) return false;
    // Starting at 0 lets the frame only reach from its own origin; a child at a negative position
    // makes it no larger.
    float right = 0.0f;
    float bottom = 0.0f;
    for (const Widget* child : m_children) {
        if (visibleOnly && !child->isVisible()) continue;
        right = std::max(right, child->m_frame.x + child->m_frame.width);
        bottom = std::max(bottom, child->m_frame.y + child->m_frame.height);
    }
    // The return tells whether the size changed, which fitToChildrenUpwards uses to decide whether
    // to go on.
    const bool changed = right != m_frame.width || bottom != m_frame.height;
    setFrame(ofRectangle(m_frame.x, m_frame.y, right, bottom));
    return changed;
}

void Widget::fitToChildrenUpwards() {
    // Climbs only while each fit changes a size, stopping at the first ancestor that already fits.
    for (Widget* w = this; w && w->fitToChildren(false);) w = w->m_parent;
}

// --- Look ---

bool Widget::evaluateShowIf() { return m_showIf.empty() || evaluateCondition("show_if", m_showIf); }

bool Widget::evaluateCondition(const char* attribute, const std::string& expression) {
    WidgetXmlSymbolResolver resolver(this);
    ConditionParser parser(&resolver);
    parser.text = expression;
    const bool value = parser.evaluate();
    // A condition that does not parse is logged and counts as false, so a show_if hides and a
    // create_if skips.
    if (!parser.failed()) return value;
    logMessage(OF_ERROR, "%s of widget %s does not parse, taken as false: %s", attribute, getPath().c_str(),
               expression.c_str());
    return false;
}

void Widget::setVisible(bool visible) {
    const bool was = isVisible();
    m_hidden = !visible;
    // Only a placed child whose visibility as isVisible reports really changes makes the parent
    // relayout.
    if (m_parent && (m_anchor & kRuleBits) != 0 && isVisible() != was) m_parent->m_layoutDirty = true;
}

void Widget::setVisibleByCondition(bool visible) {
    const bool was = isVisible();
    m_hiddenByCondition = !visible;
    if (m_parent && (m_anchor & kRuleBits) != 0 && isVisible() != was) m_parent->m_layoutDirty = true;
}

void Widget::setAlpha(float alpha) {
    // NaN fails every comparison and lands on 0 with the negative values.
    const float a = alpha >= 0.0f ? std::min(alpha, 1.0f) : 0.0f;
    // The byte is truncated: alpha 0.5 gives 127, and only 1 gives 255.
    const auto byte = static_cast<uint32_t>(a * 255.0f);
    // Only the top byte is replaced; the tint's colour stays.
    m_color = (m_color & 0x00FFFFFFu) | (byte << 24);
}

float Widget::getAlpha() const { return static_cast<float>(m_color >> 24) / 255.0f; }

// --- Names and lookups ---

std::string Widget::findProperty(const std::string& name) const {
    // The nearest widget up the chain that has the property wins; when none has it the result is
    // an empty string, like a property set to empty.
    for (const Widget* widget = this; widget; widget = widget->m_parent) {
        auto found = widget->properties().find(name);
        if (found != widget->properties().end()) return found->second;
    }
    return std::string();
}

Widget* Widget::findChild(const std::string& name, bool recursive) {
    // Direct children are searched first, then each child's subtree in child order, so a near
    // match wins over a deeper one.
    for (Widget* child : m_children)
        if (child->m_name == name) return child;
    if (!recursive) return nullptr;
    for (Widget* child : m_children)
        if (Widget* found = child->findChild(name, true)) return found;
    return nullptr;
}

std::string Widget::getPath() const {
    std::vector<const Widget*> chain;
    for (const Widget* w = this; w; w = w->m_parent) chain.push_back(w);
    std::string path;
    // Root first, each name followed by ".": a button "ok" in "menu" under "root" gives
    // "root.menu.ok.".
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) path += (*it)->m_name + ".";
    return path;
}

// The found flag carries through the recursion; a caller passing it as true gets the first button
// of the walk.
Widget* Widget::findNextButton(Widget* after, bool recursive, bool& found) {
    for (Widget* child : m_children) {
        if (child->isButton()) {
            if (found) return child;
            if (child == after) found = true;
        }
        if (recursive)
            if (Widget* next = child->findNextButton(after, true, found)) return next;
    }
    return nullptr;
}

void Widget::setButtonDelegate(YButtonDelegate* delegate, bool recursive) {
    // Only the children get the delegate, never this widget itself, even when it is a button.
    for (Widget* child : m_children) {
        if (auto* button = dynamic_cast<YButton*>(child)) button->setDelegate(delegate);
        if (recursive) child->setButtonDelegate(delegate, true);
    }
}

bool Widget::collectButtons(std::vector<YButton*>& buttons, bool recursive) {
    for (Widget* child : m_children) {
        if (auto* button = dynamic_cast<YButton*>(child)) buttons.push_back(button);
        if (recursive) child->collectButtons(buttons, true);
    }
    // Buttons already in the list count, so the result can be true when this call added none.
    return !buttons.empty();
}

// --- Screens ---

bool Widget::setXmlFile(const std::string& path) {
    // Setting the same path again changes nothing and returns false.
    if (path == m_xmlFile) return false;
    m_xmlFile = path;
    // Both the file and the resources are read on the next enter or preload.
    m_xmlPending = true;
    m_resourcesPending = true;
    m_xmlLoaded = false;
    return true;
}

void Widget::loadPendingXml() {
    // An empty path leaves the file pending without reading anything.
    if (!m_xmlPending || m_xmlFile.empty()) return;
    loadFromFile(m_xmlFile);
    m_xmlPending = false;
}

namespace {

// The files being read at the moment, innermost last: a file that includes
// itself, directly or through others, would otherwise be read without end.
std::vector<std::string>& filesBeingRead() {
    // One static list for every widget, so an include is caught however far up the chain it began.
    static std::vector<std::string> files;
    return files;
}

bool widgetReadsAsTrue(const TiXmlElement* element, const char* name) {
    const std::string* value = element->Attribute(std::string(name));
    // Only "1" and "true" count; "yes" or "True" read as false.
    return value && (*value == "1" || *value == "true");
}

// Degrees wrapped into [0, 360); a value that is not finite turns nothing.
float wrapDegrees(float degrees) {
    if (!std::isfinite(degrees)) return 0.0f;
    float wrapped = std::fmod(degrees, 360.0f);
    // Example: −90 becomes 270 and 720 becomes 0.
    if (wrapped < 0.0f) wrapped += 360.0f;
    // A tiny negative angle plus 360 rounds up to 360 itself.
    return wrapped >= 360.0f ? 0.0f : wrapped;
}

// Cut at ",", empty pieces dropped and every other piece kept as written.
std::vector<std::string> splitKeepingBlanks(const std::string& text) {
    std::vector<std::string> pieces;
    size_t start = 0;
    // Example: "a,,b, c" gives "a", "b" and " c"; a trailing comma or an empty text adds nothing.
    while (start <= text.size()) {
        size_t comma = text.find(',', start);
        if (comma == std::string::npos) comma = text.size();
        if (comma > start) pieces.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
    return pieces;
}

}  // namespace

void Widget::loadFromFile(const std::string& path) {
    if (path.empty()) return;
    AppServices* app = appServices();
    // Without application services the path stays empty and the file is reported as missing.
    const std::string fullPath = app ? app->aspectPath(path) : std::string();
    std::vector<std::string>& reading = filesBeingRead();
    if (std::find(reading.begin(), reading.end(), fullPath) != reading.end()) {
        logMessage(OF_ERROR, "file: %s includes itself; it is not read again inside widget %s", path.c_str(),
                   getPath().c_str());
        m_xmlLoaded = false;
        return;
    }
    const TiXmlElement* root = fullPath.empty() ? nullptr : getXmlDocument(fullPath)->RootElement();
    if (!root) {
        logMessage(OF_ERROR, "file: %s is empty or there is no such file", path.c_str());
        m_xmlLoaded = false;
        return;
    }
    // Pushed only for the read and popped after it, so including the same file twice side by side
    // is allowed.
    reading.push_back(fullPath);
    loadFromXml(path, root);
    reading.pop_back();
    m_xmlLoaded = true;
}

void Widget::loadFromXml(const std::string& basePath, const TiXmlElement* element) {
    if (!element) return;
    // The included file first, so that this element's attributes win.
    if (const std::string* xml = element->Attribute(std::string("xml")))
        loadFromFile(resolveRelativePath(basePath, *xml));

    if (const std::string* name = element->Attribute(std::string("name"))) setName(*name);

    ofRectangle frame = m_frame;
    // A missing attribute keeps the current value, which may come from an included file.
    frame.x = xmlGetFloat(element, "x", frame.x);
    frame.y = xmlGetFloat(element, "y", frame.y);
    frame.width = xmlGetFloat(element, "width", frame.width);
    frame.height = xmlGetFloat(element, "height", frame.height);
    // The frame read from the layout is kept apart from the one later layout changes.
    m_initialFrame = frame;
    setFrame(frame);

    if (element->Attribute("scale")) setScale(xmlGetFloat(element, "scale", 1.0f));
    m_initialScale = m_transform.getScale();
    // One coordinate alone would leave a pivot that follows the size in one
    // direction only; the pair is needed.
    if (element->Attribute("center_x") && element->Attribute("center_y")) {
        const ofPoint pivot(xmlGetFloat(element, "center_x", 0.0f), xmlGetFloat(element, "center_y", 0.0f), 0.0f);
        m_transform.setAnchor(pivot);
    }

    if (element->Attribute("visible")) setVisible(xmlGetInt(element, "visible", 1) != 0);
    m_intermediate = widgetReadsAsTrue(element, "intermediate");
    m_replaceable = widgetReadsAsTrue(element, "replaceable");
    if (element->Attribute("additive_blending")) m_additiveBlending = widgetReadsAsTrue(element, "additive_blending");
    if (element->Attribute("color")) setColor(xmlGetHex(element, "color"));
    if (element->Attribute("rotation")) m_transform.setRotation(wrapDegrees(xmlGetFloat(element, "rotation", 0.0f)));
    // A nonzero "debug" hides the widget even when "visible" says otherwise.
    if (xmlGetInt(element, "debug", 0) != 0) setVisible(false);
    const std::string* anchor = element->Attribute(std::string("anchor"));
    // Without "anchor" the widget places nothing but is floored when placed, since the rule bits
    // are empty.
    m_anchor = anchor ? alignmentFromName(*anchor) : uint32_t{kAnchorWholeUnits};
    // Any value other than "v" stacks horizontally.
    if (const std::string* direction = element->Attribute(std::string("align_direction")))
        m_alignHorizontal = *direction != "v";
    if (const std::string* preload = element->Attribute(std::string("preload")))
        m_preloadNames = splitKeepingBlanks(*preload);
    if (const std::string* showIf = element->Attribute(std::string("show_if"))) m_showIf = *showIf;
    readClip(element);

    // Only this element's properties count; an included file's are dropped
    // unless repeated here.
    StringStringProperty::load(element);

    for (const TiXmlElement* childElement = element->FirstChildElement(); childElement;
         childElement = childElement->NextSiblingElement()) {
        // The condition is evaluated on this widget, the parent, since the child does not exist
        // yet.
        if (const std::string* createIf = childElement->Attribute(std::string("create_if")))
            if (!evaluateCondition("create_if", *createIf)) continue;
        Widget* child = createWidgetByName(childElement->ValueStr());
        if (!child) continue;
        // Children without "z" share 100 and keep the file's order.
        const int z = xmlGetInt(childElement, "z", 100);
        // The child reads its own attributes before it is added, so its name and frame are in
        // place when it joins.
        child->loadFromXml(basePath, childElement);
        // Owned, so removing it from this widget deletes it.
        child->setOwned(true);
        addChild(child, z, false);
    }
    // A single sort after all children are in, rather than one per child.
    addChild(nullptr, 100, true);
}

void Widget::readClip(const TiXmlElement* element) {
    // Without "clip" the widget leaves the scissor of its ancestors as it is.
    if (!element->Attribute("clip")) {
        m_clipMode = kClipNone;
        return;
    }
    // "clip" 0 switches clipping off for this subtree.
    if (xmlGetInt(element, "clip", 0) == 0) {
        m_clipMode = kClipOff;
        return;
    }
    // A nonzero "clip" cuts to the bounds, to the screen for clip_rect "screen", or to any other
    // clip_rect as parsed.
    const std::string* rect = element->Attribute(std::string("clip_rect"));
    if (!rect) {
        m_clipMode = kClipBounds;
    } else if (*rect == "screen") {
        m_clipMode = kClipScreen;
    } else {
        m_clipMode = kClipRect;
        m_clipRect = parseRect(*rect);
    }
}

void Widget::enter() {
    m_appeared = false;
    loadPendingXml();
    if (m_resourcesPending) {
        // Resources are loaded synchronously here, which includes those only requested in the
        // background by preload.
        loadResources(false);
        m_resourcesPending = false;
    }
    for (size_t i = 0; i < m_children.size(); ++i) m_children[i]->enter();
    m_capturedChild = nullptr;
    // show_if is evaluated after the children have entered, so symbols it reads from them are in
    // place.
    if (!m_showIf.empty()) setVisibleByCondition(evaluateShowIf());
    // A widget without a size takes the size of its children.
    if (m_frame.width == 0.0f && m_frame.height == 0.0f) fitToChildren(false);
}

void Widget::didAppear() {
    // This widget is flagged before its children; on disappearing the children go first.
    m_appeared = true;
    for (size_t i = 0; i < m_children.size(); ++i) m_children[i]->didAppear();
}

void Widget::willDisappear() {
    for (size_t i = 0; i < m_children.size(); ++i) m_children[i]->willDisappear();
    m_appeared = false;
}

void Widget::leave() {
    for (size_t i = 0; i < m_children.size(); ++i) m_children[i]->leave();
    // Resources that were never loaded are not unloaded; marking them pending makes the next enter
    // load them again.
    if (m_resourcesPending) return;
    m_resourcesPending = true;
    unloadResources();
}

void Widget::preload(PreloadQueue& queue, bool async) {
    loadPendingXml();
    if (m_resourcesPending) {
        loadResources(async);
        // Resources asked for in the background are loaded for certain on enter.
        m_resourcesPending = async;
    }
    // The children are pushed last child first.
    for (size_t i = m_children.size(); i-- > 0;) queue.push_back(WidgetHandle<Widget>(m_children[i]));
}
