/*
 * A scrolling container: children added to the view really go to an inner content widget, and that
 * widget's position is the scroll offset. The view changes the offset by dragging, by a decaying
 * glide with springs at both ends, by wheel steps and by requested scrolls to a child. A touch
 * goes to the content first. When a child takes it, the press stays pending until movement along a
 * scrolling axis turns it into a drag. A long drag then takes the press back from the child by
 * sending it kReleasePoint. Each update re-lays the children when a content-changed event has
 * arrived, then glides and places the slider. drawSelf draws only the children that overlap the
 * view, either whole under one translation or squashed and faded at the edges. Pictures are
 * acquired in loadResources and released in unloadResources. The listener is added in enter and
 * removed in leave or the destructor.
 */
#include "ui/ScrollView.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>

#include "core/AppServices.h"
#include "core/Event.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "core/SimpleMessageQueue.h"
#include "kit/ofGraphics.h"
#include "media/ImageManager.h"
#include "media/MediaServices.h"
#include "media/ScalingImage.h"
#include "media/ScreenScaler.h"
#include "utils/StringUtils.h"
#include "utils/XmlHelpers.h"
#include "utils/json/JsonDocument.h"

namespace {

// Message-queue key of a pending scroll request, a JSON text with scrollID and itemID, which is
// served in enter.
const char kScrollRequestKey[] = "q_scroll_to_element";
// On each call, an end that has come inside the view keeps half its overshoot, and the speed keeps
// 0.7 of itself.
const float kSpringPosition = 0.5f;
const float kSpringVelocity = 0.7f;
const float kArrowBottomMargin = 5.0f;
// The arrow's pulse clock advances only while the slider sits in the first fifth of its track.
const float kPulseFractionLimit = 0.2f;

// Only the exact texts "1" and "true" count as true; an absent attribute reads false.
bool readsAsTrue(const TiXmlElement* element, const char* name) {
    const std::string* value = element->Attribute(std::string(name));
    return value && (*value == "1" || *value == "true");
}

// One axis of the glide: the decaying speed moves the position by its exact
// travel over the elapsed time, then each spring pulls back an end that has
// come inside the view.
void glideAxis(float& p, float& v, float contentSize, float viewSize, double elapsedMs) {
    // With r = e^(K·t) and K = ln 0.03, the speed falls to 3% over each second, and the position
    // gains the integral v·(r − 1)/K. For example, v = 1000 over 1000 ms gives r = 0.03, a travel
    // of about 276.6 and a new speed of 30. At or below the floor the speed is left alone, but the
    // springs still act.
    if (std::fabs(v) > ScrollView::kVelocityFloor) {
        const float r = std::exp(ScrollView::K * static_cast<float>(elapsedMs) / 1000.0f);
        p = p + v * (r - 1.0f) / ScrollView::K;
        v = v * r;
    }
    // Content pulled past its start halves its distance to 0 on each call, e.g. 40, then 20, then
    // 10.
    if (p > 0.0f) {
        p = p * kSpringPosition;
        v = v * kSpringVelocity;
    }
    // A far end that falls short of the view's end closes half the gap on each call.
    if (p + contentSize < viewSize) {
        p = p + (viewSize - (p + contentSize)) * kSpringPosition;
        v = v * kSpringVelocity;
    }
}

// The slider's place on a track for the content position p.
float trackPosition(float p, float track, float range) {
    // A range of 0, meaning content no longer than the view, parks the slider at the start.
    if (range == 0.0f) return 0.0f;
    // Position 0 maps to the start of the track and −range to its end. For example, p = −150 with
    // range 300 and track 200 gives 100. Overshoot in either direction is clamped to the track.
    return std::min(std::max(-p * track / range, 0.0f), track);
}

// The view rectangle runs from the origin to (width, height); a rectangle that only touches an
// edge does not overlap.
bool overlaps(const ofRectangle& r, float width, float height) {
    return r.x < width && r.x + r.width > 0.0f && r.y < height && r.y + r.height > 0.0f;
}

}  // namespace

// About −3.507. It is the glide's decay rate per second and is also used to turn a distance into a
// starting speed, since a glide travels −v/K in all.
const float ScrollView::K = std::log(0.03f);
// Sent to the content as the finger's place, as both a move and an up, when a drag takes a press
// away from a child.
const ofPoint ScrollView::kReleasePoint(-1.0f, -100000.0f, 0.0f);

// The content names the view as its parent but is not listed among the view's children, so the
// view forwards each call to it explicitly.
ScrollView::ContentWidgetLocal::ContentWidgetLocal(Widget* view) : Widget("content") { m_parent = view; }

ScrollView::ContentWidgetLocal::~ContentWidgetLocal() {
    // The view does not list the content, so there is nothing to leave.
    m_parent = nullptr;
}

// Default pictures are resolved against an empty base; the layout attributes slider,
// arrow_image_up and arrow_image_down replace them.
ScrollView::ScrollView()
    : m_content(new ContentWidgetLocal(this)),
      m_sliderPath(resolveRelativePath(std::string(), "/interface/scroller.png")),
      m_upArrowPath(resolveRelativePath(std::string(), "/interface/arrow_shop_up.png")),
      m_downArrowPath(resolveRelativePath(std::string(), "/interface/arrow_shop_down.png")) {}

ScrollView::~ScrollView() {
    // Skipped when the event manager no longer exists.
    if (EventManager::isAlive()) EventManager::instance()->removeListener(this);
    m_content.reset();
}

// --- The children ---

void ScrollView::addChild(Widget* child, int z, bool sortNow) {
    // Each child is anchored at (0, 0); the auto layout and the clipping below place and test
    // children through their frames.
    if (child) child->getTransform().setAnchor(ofPoint(0.0f, 0.0f, 0.0f));
    m_content->addChild(child, z, sortNow);
}

void ScrollView::removeChild(Widget* child) {
    // Clears the remembered last visible item when that item is the one removed, so no pointer to
    // it is kept.
    if (child == m_lastItem) m_lastItem = nullptr;
    m_content->removeChild(child);
}

// Lookups, delegates and the child list all work on the content's children.
Widget* ScrollView::findChild(const std::string& name, bool recursive) {
    return m_content->findChild(name, recursive);
}

void ScrollView::setButtonDelegate(YButtonDelegate* delegate, bool recursive) {
    m_content->setButtonDelegate(delegate, recursive);
}

const std::vector<Widget*>& ScrollView::getChildren() const { return m_content->getChildren(); }

void ScrollView::removeAllItems() {
    m_lastItem = nullptr;
    m_content->removeAllChildren();
}

// --- Layout file and life cycle ---

void ScrollView::loadFromXml(const std::string& basePath, const TiXmlElement* element) {
    if (!element) return;
    Widget::loadFromXml(basePath, element);
    if (const std::string* slider = element->Attribute(std::string("slider")))
        m_sliderPath = resolveRelativePath(basePath, *slider);
    if (const std::string* mode = element->Attribute(std::string("slider_mode")))
        m_sliderMode = *mode == "none" ? kSliderNone : *mode == "always" ? kSliderAlways : kSliderAuto;
    // Values are checked in this order, so a value holding both "hor" and "ver" scrolls
    // horizontally only. An unrecognised value scrolls both ways, and no attribute at all means
    // vertical.
    const std::string* scroll = element->Attribute(std::string("scroll"));
    if (!scroll) {
        m_horizontal = false;
        m_vertical = true;
    } else if (scroll->find("hor") != std::string::npos) {
        m_horizontal = true;
        m_vertical = false;
    } else if (scroll->find("ver") != std::string::npos) {
        m_horizontal = false;
        m_vertical = true;
    } else if (scroll->find("none") != std::string::npos) {
        m_horizontal = false;
        m_vertical = false;
    } else {
        m_horizontal = true;
        m_vertical = true;
    }
    // Changed only when the attribute is present; otherwise the default stays.
    if (element->Attribute("auto_layout")) m_autoLayout = xmlGetInt(element, "auto_layout", 1) != 0;
    // The vertical slider sits at the frame's right edge unless sliderx gives its x.
    m_vSlider.x = element->Attribute("sliderx") ? static_cast<float>(xmlGetInt(element, "sliderx", 0)) : m_frame.width;
    m_yOffset = xmlGetInt(element, "y_offset", 0);
    if (const std::string* up = element->Attribute(std::string("arrow_image_up")))
        m_upArrowPath = resolveRelativePath(basePath, *up);
    if (const std::string* down = element->Attribute(std::string("arrow_image_down")))
        m_downArrowPath = resolveRelativePath(basePath, *down);
    if (element->Attribute("arrow_vertical_show")) m_arrowShown = readsAsTrue(element, "arrow_vertical_show");
    m_forceBorder = readsAsTrue(element, "force_border");
    // Clipping is on only when clip is exactly 1.
    m_clipMode = element->Attribute("clip") && xmlGetInt(element, "clip", 0) == 1;
}

// Re-lays the children before serving any waiting scroll request, so the target child already has
// its final position. The listener is added once, however often enter runs.
void ScrollView::enter() {
    Widget::enter();
    m_content->enter();
    m_userScrolled = false;
    fitToChildren(false);
    serveScrollRequest();
    if (!m_listening) {
        EventManager::instance()->addListener(event_scrollview_content_changed, this);
        m_listening = true;
    }
}

void ScrollView::preload(PreloadQueue& queue, bool async) {
    Widget::preload(queue, async);
    const std::vector<Widget*>& children = m_content->getChildren();
    // The content's children are queued last child first, after whatever the view queued for
    // itself.
    for (size_t i = children.size(); i-- > 0;) queue.push_back(WidgetHandle<Widget>(children[i]));
}

void ScrollView::didAppear() {
    Widget::didAppear();
    m_content->didAppear();
}

void ScrollView::willDisappear() {
    // The content is told before the view here, the reverse of the order in didAppear.
    m_content->willDisappear();
    Widget::willDisappear();
}

void ScrollView::leave() {
    if (m_listening) {
        EventManager::instance()->removeListener(this);
        m_listening = false;
    }
    m_content->leave();
    Widget::leave();
}

void ScrollView::loadResources(bool async) {
    // At once even when asked in the background: the first draw needs them.
    // A background preload is followed by the load of enter, so a picture
    // already held is not taken a second time: leave releases once.
    if (ImageManager* images = mediaImages()) {
        if (!m_slider && !m_sliderPath.empty()) m_slider = images->acquireImage(m_sliderPath);
        // Arrows are acquired only when shown; unloadResources releases them under the same flag.
        if (m_arrowShown) {
            if (!m_downArrow && !m_downArrowPath.empty()) m_downArrow = images->acquireImage(m_downArrowPath);
            if (!m_upArrow && !m_upArrowPath.empty()) m_upArrow = images->acquireImage(m_upArrowPath);
        }
    }
    m_content->loadResources(async);
}

void ScrollView::unloadResources() {
    if (ImageManager* images = mediaImages()) {
        // Each picture is released by its path once, and only when it is held.
        if (m_slider) images->releaseImage(m_sliderPath);
        if (m_arrowShown) {
            if (m_downArrow) images->releaseImage(m_downArrowPath);
            if (m_upArrow) images->releaseImage(m_upArrowPath);
        }
    }
    m_slider = nullptr;
    m_downArrow = nullptr;
    m_upArrow = nullptr;
    m_content->unloadResources();
}

bool ScrollView::onEvent(Event* event) {
    // Only marks the layout stale; the next update re-lays it.
    if (event && event->name == event_scrollview_content_changed) m_relayout = true;
    return false;
}

void ScrollView::serveScrollRequest() {
    AppServices* app = appServices();
    if (!app || !app->getMessageQueue().hasMessage(kScrollRequestKey)) return;
    // Taken even when it names another view.
    JsonDocument request(app->getMessageQueue().popMessage(kScrollRequestKey));
    const std::string scrollId = request.child("scrollID").toString(std::string());
    const std::string itemId = request.child("itemID").toString(std::string());
    // Unnamed children would answer an empty name.
    if (itemId.empty() || (!scrollId.empty() && scrollId != getName())) return;
    // When no child has that name, the lookup gives null, which scrollToChild ignores.
    scrollToChild(m_content->findChild(itemId, false));
}

// --- Each frame ---

bool ScrollView::fitToChildren(bool visibleOnly) {
    (void)visibleOnly;
    m_relayout = false;
    if (m_autoLayout) {
        // Auto layout stacks the visible children end to end along the scroll axis, and vertical
        // stacks start at y_offset. For example, heights 40 and 60 with offset 10 give y = 10 and
        // y = 50. Hidden children keep their positions and take no space.
        float offset = m_horizontal ? 0.0f : static_cast<float>(m_yOffset);
        for (Widget* child : m_content->getChildren()) {
            if (!child || !child->isVisible()) continue;
            const ofRectangle frame = child->getFrame();
            if (m_horizontal) {
                child->setPosition(offset, frame.y);
                offset += frame.width;
            } else {
                child->setPosition(frame.x, offset);
                offset += frame.height;
            }
        }
    }
    m_content->fitToChildren(true);
    // A positive y_offset also lengthens the content, matching the offset at which a vertical
    // stack begins.
    if (m_yOffset > 0) {
        ofRectangle frame = m_content->getFrame();
        frame.height += static_cast<float>(m_yOffset);
        m_content->setFrame(frame);
    }
    return true;
}

void ScrollView::layoutChildren() { m_content->layoutChildren(); }

float ScrollView::sliderFraction() const {
    if (!m_slider) return 0.0f;
    // Uses the initial frame, while update measures the track on the current bounds. For example,
    // a view 400 high with a slider 40 high at y 90 gives 0.25.
    const float track = m_horizontal ? m_initialFrame.width - m_slider->getWidth()
                                     : m_initialFrame.height - m_slider->getHeight();
    // A slider as long as its track has nowhere to go.
    if (!(track > 0.0f)) return 0.0f;
    return (m_horizontal ? m_hSlider.x : m_vSlider.y) / track;
}

void ScrollView::update(double& elapsedMs) {
    if (m_relayout) fitToChildren(false);

    ofRectangle contentFrame = m_content->getFrame();
    // The content is kept at least as large as the view, so a short list still fills it and the
    // range below is never negative.
    contentFrame.width = std::max(contentFrame.width, m_localBounds.width);
    contentFrame.height = std::max(contentFrame.height, m_localBounds.height);
    m_content->setFrame(contentFrame);

    Widget::update(elapsedMs);

    ofPoint position = m_content->getPosition();
    const ofRectangle content = m_content->getFrame();
    if (m_dragging) {
        // While dragging, the finger moves the content; here the view only counts the time since
        // the last move, which is used for the flick speed.
        m_sinceMove += elapsedMs;
    } else {
        if (m_vertical) glideAxis(position.y, m_vy, content.height, m_localBounds.height, elapsedMs);
        if (m_horizontal) glideAxis(position.x, m_vx, content.width, m_localBounds.width, elapsedMs);
        m_content->setPositionPoint(position);
    }

    const float sliderWidth = m_slider ? m_slider->getWidth() : 0.0f;
    const float sliderHeight = m_slider ? m_slider->getHeight() : 0.0f;
    // The sliders follow the content only while their timers run. The timers hold still during a
    // drag, and the vertical one also sets the fade in auto mode.
    if (m_hSliderTime > 0.0) {
        const float track = std::max(0.0f, m_localBounds.width - sliderWidth);
        const float range = std::max(0.0f, content.width - m_localBounds.width);
        m_hSlider.x = trackPosition(position.x, track, range);
        if (!m_dragging) m_hSliderTime = std::max(0.0, m_hSliderTime - elapsedMs);
    }
    if (m_vSliderTime > 0.0) {
        const float track = std::max(0.0f, m_localBounds.height - sliderHeight);
        const float range = std::max(0.0f, content.height - m_localBounds.height);
        m_vSlider.y = trackPosition(position.y, track, range);
        if (!m_dragging) m_vSliderTime = std::max(0.0, m_vSliderTime - elapsedMs);
    }

    m_content->update(elapsedMs);

    // The arrow's pulse clock runs only while the slider is near the start of its track.
    if (m_slider && sliderFraction() < kPulseFractionLimit) m_pulseTime += elapsedMs;
}

void ScrollView::drawSelf() {
    m_atEnd = false;
    m_lastItem = nullptr;
    const std::vector<Widget*>& children = m_content->getChildren();
    // The last visible child in list order is found again on every draw and decides m_atEnd below.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        if ((*it)->isVisible()) {
            m_lastItem = *it;
            break;
        }
    }

    const float c = ScreenScaler::instance().contentScale;
    const ofPoint at = m_content->getPosition();
    const float width = m_localBounds.width;
    const float height = m_localBounds.height;
    // Clip mode draws every overlapping child whole, under one translation by the content position
    // in pixels (design units times contentScale).
    if (m_clipMode) {
        ofPushMatrix();
        ofTranslate(at.x * c, at.y * c, 0.0f);
        for (size_t i = 0; i < children.size(); ++i) {
            Widget* child = children[i];
            ofRectangle r = child->getFrame();
            r.x += at.x;
            r.y += at.y;
            if (child->isVisible() && overlaps(r, width, height)) child->draw();
        }
        ofPopMatrix();
    } else {
        // Otherwise, a child crossing the view's edge on a scrolling axis is squashed into the
        // part that lies inside and faded by the same fraction.
        for (size_t i = 0; i < children.size(); ++i) {
            Widget* child = children[i];
            const ofRectangle frame = child->getFrame();
            ofRectangle r = frame;
            r.x += at.x;
            r.y += at.y;
            if (!child->isVisible() || !overlaps(r, width, height)) continue;
            float ox = 0.0f;
            float oy = 0.0f;
            if (m_horizontal) {
                // When a child hangs past the start, its visible size shrinks by the overhang. ox
                // then makes the child's far edge the fixed point of the squash; with ox = 0, the
                // near edge stays fixed.
                if (r.x < 0.0f) {
                    ox = frame.width;
                    r.width += r.x;
                    r.x = 0.0f;
                }
                if (r.x + r.width > width) r.width = width - r.x;
            }
            if (m_vertical) {
                if (r.y < 0.0f) {
                    oy = frame.height;
                    r.height += r.y;
                    r.y = 0.0f;
                }
                if (r.y + r.height > height) r.height = height - r.y;
            }
            // A child without extent on an axis has nothing to squash there.
            const float sx = frame.width > 0.0f ? r.width / frame.width : 1.0f;
            const float sy = frame.height > 0.0f ? r.height / frame.height : 1.0f;
            ofPushMatrix();
            ofTranslate(c * ((frame.x + ox) * (1.0f - sx) + at.x), c * ((frame.y + oy) * (1.0f - sy) + at.y), 0.0f);
            ofScale(sx, sy, 1.0f);
            // Alpha follows the smaller of the two squash factors.
            ofPushColor(255, 255, 255, static_cast<int>(std::min(sx, sy) * 255.0f));
            child->draw();
            ofPopColor();
            ofPopMatrix();
        }
    }

    // No visible child counts as the end. Otherwise, the end is reached when the last visible
    // item's far edge sits exactly on the view's far edge, with y_offset added on the vertical
    // axis. The vertical test decides when both axes scroll.
    if (!m_lastItem) {
        m_atEnd = true;
    } else {
        const ofRectangle last = m_lastItem->getFrame();
        if (m_horizontal) m_atEnd = at.x + last.x == width - last.width;
        if (m_vertical) m_atEnd = at.y + last.y + static_cast<float>(m_yOffset) == height - last.height;
    }

    // Slider and arrow are drawn only when the content is taller than the view's frame, even for a
    // horizontal view.
    if (m_content->getFrame().height > m_frame.height) {
        drawSlider();
        drawArrow();
    }
}

void ScrollView::drawSlider() {
    if (!m_slider || m_sliderMode == kSliderNone) return;
    float alpha = 255.0f;
    if (m_sliderMode == kSliderAuto) {
        // Auto mode draws only while the timer runs. Alpha is the share of kSliderTimeMs still
        // left, e.g. half left gives 127, and it is then multiplied by the widget's alpha.
        if (!(m_vSliderTime > 0.0)) return;
        alpha = static_cast<float>(m_vSliderTime / kSliderTimeMs * 255.0);
    }
    ofSetColor(255, 255, 255, static_cast<int>(alpha * getAlpha()));
    m_slider->draw(m_vSlider.x, m_vSlider.y, m_slider->getWidth(), m_slider->getHeight());
    ofSetHexColor(-1);
}

void ScrollView::drawArrow() {
    // The arrow is hidden once the user has dragged vertically since enter, and while the last
    // item is at the end.
    if (!m_arrowShown || !m_downArrow || m_userScrolled || m_atEnd) return;
    // Opacity swings between 0 and 1 as a cosine of the pulse clock.
    const double pulse = std::cos(m_pulseTime / kPulseDivisorMs) * 0.5 + 0.5;
    ofSetColor(255, 255, 255, static_cast<int>(pulse * 255.0 * getAlpha()));
    const float w = m_downArrow->getWidth();
    const float h = m_downArrow->getHeight();
    // Centred across the initial frame, with its bottom five units above the frame's bottom.
    m_downArrow->draw((m_initialFrame.width - w) * 0.5f, m_initialFrame.height - kArrowBottomMargin - h, w, h);
    ofSetHexColor(-1);
}

// --- Input ---

bool ScrollView::touchDown(const ofPoint& point) {
    const ofPoint local = toLocal(point);
    // Touches outside the view are refused. Touches inside are always taken, whether or not a
    // child takes them too.
    if (!m_localBounds.inside(local)) return false;
    m_lastTouch = local;
    m_lastDelta = ofPoint();
    m_distance = 0;
    m_moveInterval = 0.0;
    m_sinceMove = 0.0;
    // A touch stops any glide, on both axes.
    m_vx = 0.0f;
    m_vy = 0.0f;
    const bool taken = m_content->touchDown(local);
    // A child that takes the press leaves the drag undecided; otherwise the view drags at once.
    m_pending = taken;
    m_dragging = !taken;
    m_childOwns = false;
    m_pressPoint = local;
    return true;
}

void ScrollView::touchMoved(const ofPoint& point) {
    const ofPoint local = toLocal(point);
    if (m_childOwns) {
        m_content->touchMoved(local);
        return;
    }
    if (m_pending && m_sidewaysToChildren) {
        // The way is told once the press has moved a little, not by the
        // first pixel a hand shakes.
        const ofPoint moved = local - m_pressPoint;
        if (std::fabs(moved.x) + std::fabs(moved.y) < kDirectionDistance) {
            m_content->touchMoved(local);
            return;
        }
        // A move that is mostly sideways gives the rest of the touch to the child. A tie, or a
        // mostly vertical move, goes on to the scrolling checks.
        if (std::fabs(moved.x) > std::fabs(moved.y)) {
            m_pending = false;
            m_childOwns = true;
            m_content->touchMoved(local);
            return;
        }
    }
    if (m_pending) {
        const ofPoint d = local - m_lastTouch;
        // Only movement on a scrolling axis, measured from the press point, turns a pending press
        // into a drag. A vertical view passes pure sideways moves to the child.
        const float along = (m_horizontal ? std::fabs(d.x) : 0.0f) + (m_vertical ? std::fabs(d.y) : 0.0f);
        if (!(along > 0.0f)) {
            m_content->touchMoved(local);
            return;
        }
        m_pending = false;
        m_dragging = true;
    }
    if (!m_dragging) return;

    const ofPoint d = local - m_lastTouch;
    m_lastDelta = d;
    m_distance = static_cast<int32_t>(static_cast<float>(m_distance) + std::fabs(d.x) + std::fabs(d.y));
    // Past kDragThreshold of total travel, the child gets kReleasePoint as both a move and an up.
    // This is repeated on every later move of the drag.
    if (m_distance > kDragThreshold) {
        m_content->touchMoved(kReleasePoint);
        m_content->touchUp(kReleasePoint);
    }
    // The time between the last two moves is kept for the flick speed on release.
    m_moveInterval = m_sinceMove;
    m_sinceMove = 0.0;

    ofPoint position = m_content->getPosition();
    const ofPoint target(m_horizontal ? position.x + d.x : position.x, m_vertical ? position.y + d.y : position.y,
                         0.0f);
    // Only vertical dragging counts as user scrolling for the arrow.
    if (m_horizontal) m_hSliderTime = kSliderTimeMs;
    if (m_vertical) {
        m_vSliderTime = kSliderTimeMs;
        m_userScrolled = true;
    }
    // Without force_border, the content follows the finger freely, and after release the glide's
    // springs pull any overshoot back.
    if (!m_forceBorder) {
        m_content->setPositionPoint(target);
        m_lastTouch = local;
        return;
    }
    // Each enabled axis moves only while its new position stays strictly
    // inside the scroll range; a refused axis keeps its touch point, so the
    // finger has to come back before it moves again.
    const ofRectangle content = m_content->getFrame();
    // For example, content 500 wide in a frame 300 wide moves only to positions strictly between
    // −200 and 0.
    if (m_horizontal) {
        if (target.x < 0.0f && target.x + content.width > m_frame.width) {
            position.x = target.x;
            m_lastTouch.x = local.x;
        } else {
            // Zeroed so that releasing the finger gives no flick on a refused axis.
            m_lastDelta.x = 0.0f;
        }
    }
    if (m_vertical) {
        if (target.y < 0.0f && target.y + content.height > m_frame.height) {
            position.y = target.y;
            m_lastTouch.y = local.y;
        } else {
            m_lastDelta.y = 0.0f;
        }
    }
    m_content->setPositionPoint(position);
}

void ScrollView::stopDrag() {
    m_distance = 0;
    m_dragging = false;
    m_pending = false;
    m_childOwns = false;
    m_moveInterval = 0.0;
    m_sinceMove = 0.0;
}

void ScrollView::touchUp(const ofPoint& point) {
    const ofPoint local = toLocal(point);
    if (m_childOwns) {
        m_content->touchUp(local);
        stopDrag();
        return;
    }
    // A press that the view never dragged is the child's to finish.
    if (!m_dragging) {
        m_content->touchUp(local);
        stopDrag();
        return;
    }
    // A short drag is still a press on the child: it clicks where the finger
    // comes up.
    if (m_distance <= kDragThreshold) m_content->touchUp(local);
    // The flick speed is the last move divided by the time before it, e.g. 12 units in 16 ms gives
    // 750 units per second. An axis whose last move was zero keeps the 0 that touchDown set.
    if (m_moveInterval > 0.0) {
        const float seconds = static_cast<float>(m_moveInterval / 1000.0);
        if (m_horizontal && m_lastDelta.x != 0.0f) m_vx = m_lastDelta.x / seconds;
        if (m_vertical && m_lastDelta.y != 0.0f) m_vy = m_lastDelta.y / seconds;
    }
    stopDrag();
}

void ScrollView::touchCancelled(const ofPoint& point) {
    m_content->touchCancelled(toLocal(point));
    // A cancel leaves no flick behind.
    m_lastDelta = ofPoint();
    stopDrag();
}

bool ScrollView::mouseMoved(const ofPoint& point) {
    const ofPoint local = toLocal(point);
    if (!m_localBounds.inside(local)) return false;
    return m_content->mouseMoved(local);
}

void ScrollView::reset() {
    Widget::reset();
    m_content->reset();
}

bool ScrollView::mouseWheel(const ofPoint& step) {
    // Wheel steps are handled only over the view. At an end that has already been reached, the
    // step is consumed without motion, and a blocked vertical step also skips the horizontal axis.
    if (!isUnderPointer()) return false;
    const ofPoint p = m_content->getPosition();
    const ofRectangle content = m_content->getFrame();
    if (m_vertical) {
        if ((step.y < 0.0f && p.y >= 0.0f) || (step.y > 0.0f && m_localBounds.height >= content.height + p.y))
            return true;
        // Adds a glide that travels about −step.y in all.
        m_vy += step.y * K;
        m_vSliderTime = kSliderTimeMs;
    }
    if (m_horizontal) {
        if ((step.x < 0.0f && p.x >= 0.0f) || (step.x > 0.0f && m_localBounds.width >= content.width + p.x))
            return true;
        m_vx += step.x * K;
        m_vSliderTime = kSliderTimeMs;
    }
    return true;
}

void ScrollView::scrollToChild(Widget* child) {
    // Ignored during a drag and for widgets that are not direct children of the content.
    if (m_dragging || !child || child->getParent() != m_content.get()) return;
    const ofPoint content = m_content->getPosition();
    const ofPoint at = child->getPosition();
    // The speed is replaced, not added to. A glide travels −v/K in all, so the child comes to rest
    // y_offset below the view's top. For example, content at −100, a child at 400 and offset 10
    // give d = 290, ending with the content at −390.
    if (m_vertical) m_vy = K * (content.y + at.y - static_cast<float>(m_yOffset));
    if (m_horizontal) m_vx = K * (content.x + at.x);
}

// Glides about −distance along the horizontal axis when it scrolls, otherwise the vertical one; a
// positive distance moves the content up or left.
void ScrollView::glideBy(float distance) {
    if (m_dragging) return;
    if (m_horizontal)
        m_vx = K * distance;
    else
        m_vy = K * distance;
}
