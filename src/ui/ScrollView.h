#pragma once
// The scrolling container of the layout files. Its children live in an inner
// content widget that the finger drags one to one, that glides on with a
// speed decaying to 3 % each second after a flick or a wheel step, and that
// springs back when pulled past either end. A press on a child stays the
// child's (a button's click) until the finger has travelled more than 10
// units; then the child is told to let go and the list scrolls. The view can
// stack its children, shows a slider that fades out after each scroll and a
// pulsing arrow while more lies below, draws children cut at its edges
// squashed and faded (or, with "clip" 1, plainly under its clip), and glides
// to a child named by a "q_scroll_to_element" message when entered.
//
// The slider's fade and the arrow's pulse are counted by the view itself
// from the elapsed time its update is given.

#include <memory>
#include <string>
#include <vector>

#include "core/EventListener.h"
#include "utils/ofTypes.h"
#include "ui/Widget.h"

class ScalingImage;

class ScrollView : public Widget, public EventListener {
public:
    enum SliderMode { kSliderAuto = 0, kSliderNone = 1, kSliderAlways = 2 };

    // ln 0.03 in single precision: a speed v keeps v·e^(K·t) after t seconds
    // and covers −v / K in all.
    static const float K;
    static constexpr double kSliderTimeMs = 500.0;
    static constexpr double kPulseDivisorMs = 200.0;
    static constexpr int kDragThreshold = 10;
    // How far a press moves before a list that hands sideways drags to its
    // children tells which way it goes.
    static constexpr float kDirectionDistance = 8.0f;
    static constexpr float kVelocityFloor = 1.0f;
    // Where the content's pressed child is released when a drag takes over:
    // outside everything, so it lets go without a click.
    static const ofPoint kReleasePoint;

    ScrollView();
    ~ScrollView() override;

    // --- The children are the content's ---

    // Pivots the child at its top left, ending automatic centring, then adds
    // it to the content.
    void addChild(Widget* child, int z = 0, bool sortNow = true) override;
    void removeChild(Widget* child) override;
    Widget* findChild(const std::string& name, bool recursive) override;
    // The content's buttons get the delegate.
    void setButtonDelegate(YButtonDelegate* delegate, bool recursive) override;
    const std::vector<Widget*>& getChildren() const override;
    virtual void removeAllItems();
    Widget* getContent() const { return m_content.get(); }

    // --- Layout file and life cycle ---

    // The widget's attributes, then "slider", "slider_mode", "scroll",
    // "auto_layout", "sliderx", "y_offset", "arrow_image_up",
    // "arrow_image_down", "arrow_vertical_show", "force_border" and "clip".
    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    // Enters the content, stacks the children, arms the arrow, serves a
    // waiting scroll request and listens for content changes.
    void enter() override;
    // The view's own resources, then the content's children are queued.
    void preload(PreloadQueue& queue, bool async) override;
    void didAppear() override;
    void willDisappear() override;
    void leave() override;
    // The slider and the arrows, at once whatever async says, then the
    // content's.
    void loadResources(bool async) override;
    void unloadResources() override;
    // "event_scrollview_content_changed" restacks in the next update.
    bool onEvent(Event* event) override;

    // --- Each frame ---

    // The automatic layout: with autoLayout, the visible children stacked
    // (horizontally when horizontal scrolling is on, else vertically from
    // yOffset), then the content fitted to them plus a bottom margin of
    // yOffset. Always true.
    bool fitToChildren(bool visibleOnly) override;
    void layoutChildren() override;
    // Glide, springs, slider tracks and pulse, then the content's update.
    void update(double& elapsedMs) override;
    // The content's children that overlap the view, squashed and faded at
    // the edges unless in clip mode; then the slider and the arrow when the
    // content is taller than the view.
    void drawSelf() override;
    virtual void drawSlider();
    virtual void drawArrow();

    // --- Input ---

    bool touchDown(const ofPoint& point) override;
    void touchMoved(const ofPoint& point) override;
    void touchUp(const ofPoint& point) override;
    // Ends a drag like a release without speed and passes the cancel on, so
    // a list pulled past its end springs back.
    void touchCancelled(const ofPoint& point) override;
    // Hover and resets reach the content's children.
    bool mouseMoved(const ofPoint& point) override;
    void reset() override;
    // Taken whenever the pointer is over the view, so it never reaches the
    // content; a step beyond an end changes nothing.
    bool mouseWheel(const ofPoint& step) override;

    // Gives the content the speed that carries the child to yOffset below
    // the view's top (to its left edge horizontally). Ignored while dragging
    // and for anything that is not a child of the content.
    void scrollToChild(Widget* child);
    // Gives the content the speed that carries it the distance along the
    // scrolling axis (horizontally when the view scrolls so, else
    // vertically); a negative distance moves it down or right. Ignored
    // while dragging.
    void glideBy(float distance);

    // --- State, for owners and tests ---

    // A vertical list whose children are dragged out of it sideways: a
    // press on a child that first moves more sideways than up or down
    // stays the child's; one that moves more up or down scrolls the list.
    void setSidewaysDragsToChildren(bool on) { m_sidewaysToChildren = on; }

    bool isDragging() const { return m_dragging; }
    bool isPending() const { return m_pending; }
    ofPoint getVelocity() const { return ofPoint(m_vx, m_vy, 0.0f); }
    int32_t getYOffset() const { return m_yOffset; }
    bool isVertical() const { return m_vertical; }
    bool isHorizontal() const { return m_horizontal; }
    bool isAutoLayout() const { return m_autoLayout; }
    bool isClipMode() const { return m_clipMode; }
    bool isForceBorder() const { return m_forceBorder; }
    bool isArrowShown() const { return m_arrowShown; }
    bool isUserScrolled() const { return m_userScrolled; }
    bool isAtEnd() const { return m_atEnd; }
    int32_t getSliderMode() const { return m_sliderMode; }
    const std::string& getSliderPath() const { return m_sliderPath; }
    const std::string& getUpArrowPath() const { return m_upArrowPath; }
    const std::string& getDownArrowPath() const { return m_downArrowPath; }
    ofPoint getVSlider() const { return m_vSlider; }
    ofPoint getHSlider() const { return m_hSlider; }
    double getVSliderTime() const { return m_vSliderTime; }
    double getPulseTime() const { return m_pulseTime; }
    Widget* getLastItem() const { return m_lastItem; }

protected:
    // The content: a plain widget whose parent is the view, though the view
    // does not list it among its own children.
    class ContentWidgetLocal : public Widget {
    public:
        explicit ContentWidgetLocal(Widget* view);
        ~ContentWidgetLocal() override;
    };

    // The slider's position on its track divided by the track's length.
    float sliderFraction() const;
    void serveScrollRequest();
    void stopDrag();

    std::unique_ptr<ContentWidgetLocal> m_content;
    bool m_dragging = false;
    int32_t m_yOffset = 0;
    bool m_clipMode = false;
    std::string m_sliderPath;
    ScalingImage* m_slider = nullptr;
    ofPoint m_hSlider;
    double m_hSliderTime = 0.0;
    ofPoint m_vSlider;
    double m_vSliderTime = 0.0;
    int32_t m_sliderMode = kSliderAuto;
    ofPoint m_lastTouch{-1.0f, -1.0f, 0.0f};
    float m_vx = 0.0f;
    float m_vy = 0.0f;
    int32_t m_distance = 0;
    bool m_vertical = true;
    bool m_horizontal = true;
    bool m_autoLayout = true;
    bool m_relayout = false;
    bool m_pending = false;
    bool m_sidewaysToChildren = false;
    // The gesture belongs to the child that took the press.
    bool m_childOwns = false;
    ofPoint m_pressPoint;
    double m_moveInterval = 0.0;
    double m_sinceMove = 0.0;
    ofPoint m_lastDelta;
    ScalingImage* m_upArrow = nullptr;
    ScalingImage* m_downArrow = nullptr;
    std::string m_upArrowPath;
    std::string m_downArrowPath;
    double m_pulseTime = 0.0;
    bool m_userScrolled = false;
    bool m_arrowShown = true;
    bool m_forceBorder = false;
    Widget* m_lastItem = nullptr;
    bool m_atEnd = false;
    bool m_listening = false;
};
