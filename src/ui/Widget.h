#pragma once
// The node of everything the program shows. A widget has a name, a frame in
// its parent's space, a transform, a tint, a z order among its siblings,
// visibility flags, an anchor word by which its parent places it, a clip mode
// and a "show_if" condition. Screens, dialogs, buttons, images, labels and
// every game widget derive from it and override the virtual operations.
//
// A widget owns the children whose owned flag is set (everything created from
// a layout file); removing such a child deletes it. A root is owned by
// whoever made it. Each frame the owner of a tree calls update, then draw,
// and feeds the pointer events, in design units, into the root. Main thread
// only.
//
// Holders that do not own a widget keep a WidgetHandle (or the widget's
// livenessToken) and check it before use.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/FactoryObject.h"
#include "utils/ofTypes.h"
#include "ui/IColor.h"
#include "core/IUpdatable.h"
#include "core/LivenessToken.h"
#include "ui/Selector.h"
#include "core/StringStringProperty.h"
#include "ui/WidgetTransform.h"

class TiXmlElement;
class Widget;
class YButton;
class YButtonDelegate;

// A non-owning pointer to a widget that turns null once the widget has been
// deleted. Cheap to copy; checking it reads one flag.
template <class T>
class WidgetHandle {
public:
    WidgetHandle() = default;
    WidgetHandle(T* widget) : m_widget(widget), m_token(widget ? widget->livenessToken() : LivenessToken()) {}

    T* get() const { return m_token.isAlive() ? m_widget : nullptr; }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

private:
    T* m_widget = nullptr;
    LivenessToken m_token;
};

// Touch id to point, for the multi-touch operations.
using TouchMap = std::map<int, ofPoint>;
// The screen switcher's preload queue, taken from its back.
using PreloadQueue = std::vector<WidgetHandle<Widget>>;

class Widget : public im::FactoryObject,
               public IUpdatable,
               public IColor,
               public StringStringProperty,
               public Selector {
public:
    // The anchor word: bits 0-3 the horizontal rule, bits 4-7 the vertical
    // rule, bits 8-11 the family. A word with no rule bits leaves the widget
    // where it is.
    enum AnchorBits : uint32_t {
        kAnchorLeft = 0x001,
        kAnchorCenterX = 0x002,
        kAnchorRight = 0x003,
        kAnchorTop = 0x010,
        kAnchorCenterY = 0x020,
        kAnchorBottom = 0x030,
        kAnchorFractional = 0x100,  // keeps fractional positions
        kAnchorWholeUnits = 0x200,  // positions rounded down
    };
    enum ClipMode {
        kClipNone = 0,
        kClipOff = 1,     // scissoring off for the subtree
        kClipBounds = 2,  // the widget's own bounds
        kClipRect = 3,    // clipRect, in local units
        kClipScreen = 4,  // the whole design screen
    };

    Widget();
    explicit Widget(const std::string& name);
    // Leaves the parent (which does not delete it again) and removes every
    // child, deleting the owned ones. Handles report it gone from the start.
    ~Widget() override;
    Widget(const Widget&) = delete;
    Widget& operator=(const Widget&) = delete;

    // --- The tree ---

    // Adds a child that has no parent with its z. sortNow sorts the children
    // by z, keeping insertion order among equals; add many with false, then
    // sort once with addChild(nullptr, 0, true).
    virtual void addChild(Widget* child, int z = 0, bool sortNow = true);
    // Unlinks a child of this widget, deleting it (after its willDisappear and
    // leave) when it is owned or marked for removal.
    virtual void removeChild(Widget* child);
    // Leaves the parent without being deleted, even when owned.
    void detachFromParent();
    void removeAllChildren();
    // The parent removes and deletes a marked widget after its next update,
    // never while it walks its children.
    void markForRemoval() { m_markedForRemoval = true; }
    bool isMarkedForRemoval() const { return m_markedForRemoval; }
    void setOwned(bool owned) { m_owned = owned; }
    bool isOwned() const { return m_owned; }
    Widget* getParent() const { return m_parent; }
    // In ascending z. Containers that hold their children elsewhere (a
    // scroll view's content) answer with those.
    virtual const std::vector<Widget*>& getChildren() const { return m_children; }
    int getZ() const { return m_z; }
    LivenessToken livenessToken() const { return m_liveness.token(); }

    // --- Each frame ---

    // Updates every child, visible or not (a child may remove itself, and
    // marks siblings instead of removing them), deletes the marked children,
    // then places the children once if something changed.
    void update(double& elapsedMs) override;
    // Nothing while hidden or at alpha 0 (the tint reaches the children);
    // else beginDraw, drawSelf, the children in z order from the topmost
    // that covers the window opaquely (those under it cannot be seen),
    // endDraw.
    virtual void draw();
    // Whether the widget, drawn now inside its parent, would fill the whole
    // window (letterbox margins included) with opaque pixels. Pictures
    // answer; a plain widget never does.
    virtual bool coversWindowOpaquely() { return false; }
    // The widget's own picture, in its local space and content units.
    virtual void drawSelf() {}
    // Additive blending when asked, the transform (translations in content
    // units), the tint multiplied into the inherited one, and the clip.
    virtual void beginDraw();
    // Undoes beginDraw in reverse.
    virtual void endDraw();

    // --- Input; points arrive in the parent's space, in design units ---

    // A plain widget never takes a touch itself: it offers a point strictly
    // inside its bounds to its visible children from the top down, and the
    // first that takes it captures the moves, the release and a cancel.
    virtual bool touchDown(const ofPoint& point);
    virtual void touchMoved(const ofPoint& point);
    virtual void touchUp(const ofPoint& point);
    virtual void touchCancelled(const ofPoint& point);
    // The same for several touches at once; a root resets its tree when a
    // gesture begins, and all points must be inside.
    virtual bool touchesBegan(const TouchMap& touches);
    virtual void touchesMoved(const TouchMap& touches);
    virtual void touchesEnded(const TouchMap& touches);
    virtual void touchesCancelled(const TouchMap& touches);
    // Hover: offered to the visible children under the point from the top
    // down until one takes it.
    virtual bool mouseMoved(const ofPoint& point);
    // A wheel step (x horizontal, y vertical), offered to the visible children
    // when the application's last pointer position is over this widget.
    virtual bool mouseWheel(const ofPoint& step);
    // Drops half-finished gestures; forwarded to every child.
    virtual void reset();
    // Whether the last touchUp was passed on to a captured child.
    bool isTouchUpTakenByChild() const { return m_touchUpTakenByChild; }
    Widget* getCapturedChild() const { return m_capturedChild; }

    // Visible itself and every ancestor visible.
    bool isSelectable() const override;
    bool isSelected() const override { return false; }
    // A synthetic tap at the centre, given to the widget's own touchDown and
    // touchUp in its parent's space.
    void press() override;

    // --- Geometry, in design units ---

    virtual void setPositionPoint(const ofPoint& point) { setPosition(point.x, point.y); }
    virtual void setPosition(float x, float y);
    virtual ofPoint getPosition() const { return ofPoint(m_frame.x, m_frame.y, 0.0f); }
    // Position and size; a new size moves an automatic pivot to the centre,
    // asks for a layout and tells the parent.
    virtual void setFrame(const ofRectangle& frame);
    virtual ofRectangle getFrame() const { return m_frame; }
    virtual ofRectangle getInitialFrame() const { return m_initialFrame; }
    virtual ofPoint getInitialScale() const { return m_initialScale; }
    // The size only (the rectangle's width and height); neither the pivot nor
    // the parent is told.
    virtual void setSize(const ofRectangle& size);
    // (0, 0, width, height): what hit tests use.
    virtual ofRectangle getLocalBounds() const { return m_localBounds; }
    void setScale(float scale);
    WidgetTransform& getTransform() { return m_transform; }
    // Maps local points into the root's parent space (design space for a screen).
    AffineTransform getWorldTransform();
    // The nearest widget that is either one or an ancestor of both; null when
    // they are in different trees.
    static Widget* commonAncestor(Widget* a, Widget* b);
    // Move a point between two widgets' spaces by their frame origins along
    // the path through their common ancestor (scale and rotation are not
    // applied): FromWidget takes a point of b into a's space, ToWidget a
    // point of a into b's space.
    static ofPoint mapPointFromWidget(const ofPoint& point, Widget* a, Widget* b);
    static ofPoint mapPointToWidget(const ofPoint& point, Widget* a, Widget* b);
    // b's local bounds with their origin moved into a's space the same way.
    static ofRectangle mapBoundsFromWidget(Widget* a, Widget* b);

    // --- Placing children ---

    // Places the visible anchored children in two passes: along the stacking
    // direction those with one rule line up one after another; across it each
    // is placed alone.
    virtual void layoutChildren();
    // Takes the extent of the children's frames (visible ones only when
    // asked) as its size; whether the size changed. False without children.
    virtual bool fitToChildren(bool visibleOnly);
    // fitToChildren on this widget, then on each ancestor while sizes change.
    void fitToChildrenUpwards();
    virtual void onChildResized() {}
    void setNeedsLayout() { m_layoutDirty = true; }
    bool needsLayout() const { return m_layoutDirty; }
    uint32_t getAnchor() const { return m_anchor; }
    void setAnchor(uint32_t anchor) { m_anchor = anchor; }
    // Children stack horizontally (true) or vertically (false).
    void setAlignHorizontal(bool horizontal) { m_alignHorizontal = horizontal; }

    // --- Look ---

    // An anchored child that shows or hides has its parent place the
    // children again: a hidden one takes no space in the row it stands in.
    virtual void setVisible(bool visible);
    virtual void setVisibleByCondition(bool visible);
    virtual bool isVisible() const { return !m_hidden && !m_hiddenByCondition; }
    void setShowIf(const std::string& condition) { m_showIf = condition; }
    const std::string& getShowIf() const { return m_showIf; }
    // True without a condition, else its value.
    virtual bool evaluateShowIf();
    // Evaluates a condition of this widget's layout with "$" words answered
    // for this widget. A text that does not parse is logged with the
    // attribute and the widget's path and counts as false.
    bool evaluateCondition(const char* attribute, const std::string& expression);
    uint32_t getColor() const override { return m_color; }
    void setColor(uint32_t argb) override { m_color = argb; }
    // The alpha byte: a clamped to 0..1, times 255, truncated.
    virtual void setAlpha(float alpha);
    virtual float getAlpha() const;
    void setAdditiveBlending(bool additive) { m_additiveBlending = additive; }
    // One of ClipMode; the rectangle is used by kClipRect.
    void setClip(int mode, const ofRectangle& rect = ofRectangle()) {
        m_clipMode = mode;
        m_clipRect = rect;
    }
    int getClipMode() const { return m_clipMode; }
    const ofRectangle& getClipRect() const { return m_clipRect; }
    bool isAdditiveBlending() const { return m_additiveBlending; }
    bool isAlignHorizontal() const { return m_alignHorizontal; }

    // --- Names and lookups ---

    virtual void setName(const std::string& name) { m_name = name; }
    const std::string& getName() const { return m_name; }
    // The first direct child with exactly that name; with recursive, then the
    // first found in each child's subtree in turn.
    virtual Widget* findChild(const std::string& name, bool recursive);
    // The names from the root down, each followed by "."; a prefix of
    // setting keys.
    std::string getPath() const;
    // The value of the property on this widget or on the nearest ancestor
    // whose table holds the name; "" when none does.
    std::string findProperty(const std::string& name) const;
    // Steps through the buttons below this widget in child order: the first
    // button after `after` once found is set (a null `after` with found set
    // gives the first button); null when none follows.
    Widget* findNextButton(Widget* after, bool recursive, bool& found);
    // Buttons answer true; the walks over buttons ask this.
    virtual bool isButton() const { return false; }
    // Gives the delegate to every button among the children and, with
    // recursive, to every button below them.
    virtual void setButtonDelegate(YButtonDelegate* delegate, bool recursive);
    // Appends every YButton among the direct children, in child order, and
    // with recursive the buttons below each child too (a button's own
    // buttons included). Whether the list holds any button afterwards.
    bool collectButtons(std::vector<YButton*>& buttons, bool recursive);

    // --- Screens: layout file, resources and life cycle ---

    // A new layout file for the next enter or preload step; false when it is
    // the one already set.
    bool setXmlFile(const std::string& path);
    const std::string& getXmlFile() const { return m_xmlFile; }
    bool isXmlLoaded() const { return m_xmlLoaded; }
    // Loads the file set by setXmlFile if it is not loaded yet.
    void loadPendingXml();
    // Reads a layout file of the aspect folder into this widget (the root
    // element is this widget, whatever its tag). Files are parsed once and
    // kept in the document cache. A missing, empty or broken file is logged
    // and leaves the widget as it was, not loaded.
    void loadFromFile(const std::string& path);
    // Reads this widget from its element: an included "xml" file first, then
    // the element's own attributes over it, the property table, and the
    // child elements as owned children made by their tag's factory key.
    // basePath is the layout file holding the element, relative to the
    // aspect folder; paths in attributes resolve against its folder.
    // Derived classes read their own attributes after calling this.
    virtual void loadFromXml(const std::string& basePath, const TiXmlElement* element);

    // The screen becomes current: pending file and resources, the children,
    // the "show_if" condition, and the children's extent as size when the
    // widget has none.
    virtual void enter();
    // Fully shown.
    virtual void didAppear();
    // About to be hidden.
    virtual void willDisappear();
    // Hidden: the resources go, to be loaded again on the next enter.
    virtual void leave();
    // One step of loading ahead of enter: this widget's file and resources;
    // the children are queued so that taking from the back visits the tree
    // depth first in child order.
    virtual void preload(PreloadQueue& queue, bool async);
    // Pictures and other resources, in the background when async.
    virtual void loadResources(bool async) { (void)async; }
    virtual void unloadResources() {}
    bool hasAppeared() const { return m_appeared; }
    virtual bool isIntermediate() const { return m_intermediate; }
    virtual bool isReplaceable() const { return m_replaceable; }
    // Screens to preload once this one has appeared.
    const std::vector<std::string>& getPreloadNames() const { return m_preloadNames; }

protected:
    // The clip mode of "clip" and "clip_rect": none without "clip", off for
    // "clip" 0, else the own bounds, the screen ("screen") or the rectangle
    // "x,y,w,h" in local units.
    void readClip(const TiXmlElement* element);
    ofPoint toLocal(const ofPoint& parentPoint);
    // Whether the application's last pointer position lies inside this
    // widget; false without an application.
    bool isUnderPointer();
    // Offers something to the visible children from the top (highest z)
    // down until one takes it (offer returns true). Whether one did; *taker
    // is that child, or null when it left this widget while taking it.
    template <class Offer>
    bool offerTopDown(Offer&& offer, Widget** taker = nullptr);

    bool m_touchUpTakenByChild = false;
    bool m_layoutDirty = true;
    bool m_markedForRemoval = false;
    Widget* m_parent = nullptr;
    Widget* m_capturedChild = nullptr;
    std::string m_name;
    ofRectangle m_frame;
    ofRectangle m_initialFrame;
    ofPoint m_initialScale{0.0f, 0.0f, 0.0f};
    ofRectangle m_localBounds;
    std::vector<Widget*> m_children;
    std::vector<std::string> m_preloadNames;
    bool m_hidden = false;
    bool m_hiddenByCondition = false;
    bool m_alignHorizontal = true;
    std::string m_xmlFile;
    bool m_xmlLoaded = false;
    bool m_xmlPending = false;
    bool m_resourcesPending = true;
    uint32_t m_color = 0xFFFFFFFF;
    bool m_intermediate = false;
    bool m_appeared = false;
    bool m_replaceable = false;
    WidgetTransform m_transform;
    bool m_owned = false;
    int m_z = 0;
    bool m_additiveBlending = false;
    uint32_t m_anchor = 0;
    std::string m_showIf;
    ofRectangle m_clipRect;
    int m_clipMode = kClipNone;

private:
    bool isAncestorOrSelf(const Widget* other) const;

    LivenessFlag m_liveness;
};

template <class Offer>
bool Widget::offerTopDown(Offer&& offer, Widget** taker) {
    // Index by index: a child may leave the list while it is offered input.
    for (size_t i = m_children.size(); i-- > 0;) {
        if (i >= m_children.size()) continue;
        Widget* child = m_children[i];
        if (!child->isVisible() || !offer(child)) continue;
        // The pointer is compared, never followed: a child that closed
        // itself on the press may be deleted already.
        if (taker) *taker = i < m_children.size() && m_children[i] == child ? child : nullptr;
        return true;
    }
    return false;
}
