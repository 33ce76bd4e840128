/*
 * Lays its visible children out as a horizontal carousel driven by one scroll offset: item i sits
 * at the offset plus i times the base distance, scaled and faded by the sixth power of the cosine
 * of its distance from the pivot over the width, and visible items are drawn in order of that
 * cosine, the most central last. A touch drag adds a temporary drag to the offset, and the wheel
 * gives a decaying impulse. update damps the velocity, pulls back past either end, runs automatic
 * scrolls to a target and otherwise snaps to the nearest item. The current index is saved in the
 * config under the widget's path on leave and restored on enter, unless a default element or a new
 * application version starts an automatic scroll.
 */
#include "menus/GalleryWidget.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>

#include "core/AppServices.h"
#include "core/Config.h"
#include "core/ConfigKeys.h"
#include "core/Device.h"
#include "kit/ofGraphics.h"
#include "media/ScreenScaler.h"
#include "utils/Random15.h"
#include "utils/XmlHelpers.h"
#include "utils/ofLog.h"
#include "utils/ofUtils.h"

namespace {

Config* settings() {
    return appConfig();
}

// Strictly inside (0, 0, w, h): a point on the edge belongs to no gallery.
bool strictlyInside(const ofRectangle& bounds, const ofPoint& point) { return bounds.inside(point); }

}  // namespace

// Rounds to nearest with halves toward zero: 1.5 gives 1, 1.6 gives 2, -1.5 gives -1, -2.5 gives
// -2.
float GalleryWidget::nearestTowardZero(float v) { return v >= 0.0f ? std::ceil(v - 0.5f) : std::floor(v + 0.5f); }

void GalleryWidget::removeChild(Widget* child) {
    // Items and layout are rebuilt at once, so a removed child is neither laid out nor drawn
    // again.
    Widget::removeChild(child);
    collectItems();
    layoutItems();
}

void GalleryWidget::loadFromXml(const std::string& basePath, const TiXmlElement* element) {
    Widget::loadFromXml(basePath, element);
    if (element) {
        // -1 marks a base value as unset: the distance then comes from the width on enter, and
        // width and height from each item's own bounds.
        m_baseDist = static_cast<float>(xmlGetInt(element, "base_dist", -1));
        m_baseWidth = static_cast<float>(xmlGetInt(element, "base_width", -1));
        m_baseHeight = static_cast<float>(xmlGetInt(element, "base_height", -1));
        m_defElement = xmlGetInt(element, "def_element", -1);
        m_disableClip = xmlGetInt(element, "def_disableclip", 0) != 0;
    }
    // Parsed from the config's string; without a config the multiplier keeps its default.
    if (Config* config = settings()) m_wheelMultiplier = ofToFloat(config->getString(ConfigKey::scroll_moved_mult));
}

// Each gallery keeps its own saved index, keyed by its widget path.
std::string GalleryWidget::selectedKey() const { return getPath() + kSelectedSuffix; }

void GalleryWidget::enter() {
    Widget::enter();
    // A touch or drag left over from an earlier visit is dropped.
    m_touching = false;
    m_drag = 0.0f;
    // An unset distance is half the floored width: a 301-wide gallery spaces items 150 apart.
    if (m_baseDist == -1.0f) m_baseDist = std::floor(m_localBounds.width) * 0.5f;
    collectItems();
    // With a default element the gallery scrolls toward it, and this also skips restoring the
    // saved index below.
    if (m_defElement >= 0) {
        m_autoScroll = true;
        m_targetOffset = -static_cast<float>(m_defElement) * m_baseDist;
    }
    Config* config = settings();
    if (!m_autoScroll && config) {
        // The saved index moves the offset there at once, without animation.
        m_offset = -static_cast<float>(config->getInt(selectedKey())) * m_baseDist;
        Device* device = getDevice();
        const std::string version = device ? device->getVersion() : std::string();
        // On the first enter after the device reports a different version, the gallery instead
        // scrolls back to the first item.
        if (version != config->getString(ConfigKey::config_gallery_version)) {
            config->setString(ConfigKey::config_gallery_version, version);
            m_autoScroll = true;
            m_targetOffset = 0.0f;
        }
    }
    layoutItems();
}

void GalleryWidget::leave() {
    // An empty gallery's -1 is saved as 0.
    if (Config* config = settings()) config->setUInt(selectedKey(), static_cast<uint32_t>(std::max(0, currentIndex())));
    Widget::leave();
}

void GalleryWidget::draw() {
    if (!isVisible()) return;
    beginDraw();
    // Items may stand outside the parents' clips, never in the window's bars.
    if (m_disableClip) {
        ofSaveScissor();
        ScreenScaler::instance().pushDesignScissor();
    }
    drawSelf();
    for (const auto& entry : m_visibleItems) entry.first->draw();
    if (m_disableClip) ofPopScissor();
    endDraw();
}

// --- Input ---

bool GalleryWidget::touchDown(const ofPoint& point) {
    const ofPoint local = toLocal(point);
    // A touch on the edge or outside is not taken, so the event can go elsewhere.
    if (!strictlyInside(m_localBounds, local)) return false;
    // Presses still held by visible items are cancelled before the new touch is dispatched.
    for (const auto& entry : m_visibleItems) entry.first->touchCancelled(ofPoint());
    Widget::touchDown(point);
    m_velocity = ofPoint();
    m_touchStart = m_lastTouch = local;
    m_touching = true;
    // A touch stops any automatic scroll and wheel motion, and the velocity restarts from zero.
    m_autoScroll = false;
    m_wheelImpulse = 0.0f;
    return true;
}

void GalleryWidget::touchMoved(const ofPoint& point) {
    Widget::touchMoved(point);
    if (!m_touching) return;
    const ofPoint local = toLocal(point);
    // The drag is measured from the touch start along x only; the velocity is the last move's
    // step, which update keeps using after release.
    m_drag = local.x - m_touchStart.x;
    m_velocity = ofPoint(local.x - m_lastTouch.x, local.y - m_lastTouch.y, 0.0f);
    m_lastTouch = local;
}

void GalleryWidget::touchUp(const ofPoint& point) {
    const ofPoint local = toLocal(point);
    // A drag of kTapDistance or more is a swipe, and no item gets the release.
    if (std::fabs(m_drag) >= kTapDistance) {
        for (const auto& entry : m_visibleItems) entry.first->touchCancelled(ofPoint());
    } else if (!m_visibleItems.empty()) {
        // Searched from the end, where the most central visible item sits, so where frames overlap
        // the front one is hit first.
        for (size_t i = m_visibleItems.size(); i-- > 0;) {
            Widget* item = m_visibleItems[i].first;
            if (!item->getFrame().inside(local)) continue;
            // Only the last, most central visible item receives the release as a tap.
            if (i + 1 == m_visibleItems.size()) {
                item->touchUp(local);
            } else {
                // The press it had went to a side item that takes no release:
                // it is let go of, so it shows no held look afterwards.
                item->touchCancelled(ofPoint());
                scrollToItem(item);
            }
            break;
        }
    }
    m_capturedChild = nullptr;
    // The drag is folded into the offset, so the items stay where the finger left them.
    m_offset += m_drag;
    m_drag = 0.0f;
    m_touching = false;
}

bool GalleryWidget::mouseWheel(const ofPoint& step) {
    // Only a wheel over the gallery is consumed.
    if (!isUnderPointer()) return false;
    wheelStep(step.y);
    return true;
}

void GalleryWidget::wheelStep(float step) {
    if (step == 0.0f) return;
    // Steps are reversed and scaled by 0.75, and an impulse is set only while there is room that
    // way: a step of 1 gives -0.75 times the multiplier, allowed while the offset is above
    // -m_maxScroll.
    const float s = -0.75f * step;
    if ((s < 0.0f && m_offset > -m_maxScroll) || (s > 0.0f && m_offset < 0.0f)) m_wheelImpulse = m_wheelMultiplier * s;
}

// --- Motion and layout ---

void GalleryWidget::layoutChildren() {
    Widget::layoutChildren();
    collectItems();
    layoutItems();
}

void GalleryWidget::update(double& elapsedMs) {
    Widget::update(elapsedMs);
    const float t = static_cast<float>(elapsedMs);
    if (std::fabs(m_wheelImpulse) > 0.001f) {
        // Each frame divides the impulse by 1 + friction * t / 100: friction 5 at 20 ms halves it.
        // While it lasts, touch motion, bounds and snapping are skipped.
        m_wheelImpulse = m_wheelImpulse / (m_friction * t * 0.01f + 1.0f);
        m_offset += m_wheelImpulse * t * 0.05f;
        layoutItems();
        noteCurrentIndex();
        return;
    }
    if (!m_touching) {
        // The velocity is damped by the same factor as the wheel impulse.
        const float k = 1.0f / (m_friction * t * 0.01f + 1.0f);
        m_velocity = ofPoint(m_velocity.x * k, m_velocity.y * k, m_velocity.z * k);
        // The offset moves by velocity times t / 20, so a 16 ms frame adds 0.8 of the velocity.
        m_offset += m_velocity.x * t * 0.05f;
        if (m_autoScroll) {
            // An automatic scroll ends once the gap left after the step is under 1.
            if (std::fabs(approach(m_targetOffset, true)) < 1.0f) m_autoScroll = false;
        } else if (m_offset > 0.0f) {
            // Past either end the offset is pulled back with the fixed factor 2, closing 2 /
            // m_approachDivisor of the gap each frame.
            approach(0.0f, false);
        } else if (m_offset < -m_maxScroll) {
            approach(-m_maxScroll, false);
        } else if (std::fabs(m_velocity.x) < m_snapSpeed) {
            // Inside the range, once slower than the snap speed, it settles on the nearest item.
            snapToNearest();
        }
    }
    layoutItems();
    noteCurrentIndex();
}

void GalleryWidget::noteCurrentIndex() {
    const int current = currentIndex();
    // Logs only when the index changes.
    if (current == m_noted) return;
    m_noted = current;
    logMessage(OF_NOTICE, "gallery \"%s\" stands at item %d", getPath().c_str(), current);
}

float GalleryWidget::approach(float x, bool useSpeed) {
    const float d = x - m_offset;
    // With useSpeed the pull falls linearly from 1 at rest to 0 at the snap speed; with a divisor
    // of 10 a gallery at rest closes a tenth of the gap per frame.
    const float f = useSpeed ? (m_snapSpeed - std::fabs(m_velocity.x)) / m_snapSpeed : 2.0f;
    m_offset += f * d / m_approachDivisor;
    // The gap left after the step.
    return x - m_offset;
}

void GalleryWidget::snapToNearest() {
    // Without items or spacing there is nothing to snap to.
    if (m_items.empty() || m_baseDist <= 0.0f) return;
    // Example: base 200, offset -330: -1.65 rounds to -2, target -400.
    approach(nearestTowardZero(m_offset / m_baseDist) * m_baseDist, true);
}

void GalleryWidget::setOffset(float offset) {
    m_offset = offset;
    layoutItems();
}

void GalleryWidget::collectItems() {
    m_items.clear();
    // Visible children that are not replaceable come first, in child order.
    for (Widget* child : getChildren())
        if (child->isVisible() && !child->isReplaceable()) m_items.push_back(child);
    // Each visible replaceable child goes to a random place after the first item, so the first
    // item stays one that is not replaceable whenever there is one.
    for (Widget* child : getChildren()) {
        if (!child->isVisible() || !child->isReplaceable()) continue;
        const size_t at = std::min(placeOfReplaceable(m_items.size()), m_items.size());
        m_items.insert(m_items.begin() + static_cast<std::ptrdiff_t>(at), child);
    }
    // The range ends at the last item: 5 items 200 apart give 800.
    m_maxScroll = m_items.empty() ? 0.0f : static_cast<float>(m_items.size() - 1) * std::max(m_baseDist, 0.0f);
}

size_t GalleryWidget::placeOfReplaceable(size_t count) const {
    // 1 to count inclusive, so never before the first item of a non-empty list.
    return count == 0 ? 0 : static_cast<size_t>(rand15()) % count + 1;
}

void GalleryWidget::layoutItems() {
    m_visibleItems.clear();
    const float width = m_localBounds.width;
    // A gallery without width has no angle to lay its items out by.
    if (m_items.empty() || width <= 0.0f) return;
    const ofPoint& pivot = m_transform.getAnchor();
    const float s = m_offset + m_drag;
    float x0 = pivot.x + s;
    // Past either end the overshoot counts only as its 0.7 power: dragging 100 past the start
    // moves the items about 25.
    if (s > 0.0f)
        x0 = pivot.x + std::pow(s, 0.7f);
    else if (s < -m_maxScroll)
        x0 = pivot.x - m_maxScroll - std::pow(-m_maxScroll - s, 0.7f);
    const float centreX = m_localBounds.width * 0.5f;
    const float centreY = m_localBounds.height * 0.5f;
    for (size_t i = 0; i < m_items.size(); ++i) {
        Widget* item = m_items[i];
        const float x = x0 + static_cast<float>(i) * m_baseDist;
        // a is the distance from the pivot in gallery widths, used as radians; an item half a
        // width away gets k = cos(0.5)^6, about 0.46, for both scale and alpha.
        const float a = (x - pivot.x) / width;
        const float c = std::cos(a);
        const float c2 = c * c;
        const float k = c2 * c2 * c2;
        // A widget made by code was never given a layout scale: it counts as 1.
        float layoutScale = item->getInitialScale().x;
        if (layoutScale == 0.0f) layoutScale = 1.0f;
        item->setScale(layoutScale * k);
        item->setAlpha(k);
        // Width and height are the base values when set, otherwise the item's own local size.
        const float w = m_baseWidth == -1.0f ? item->getLocalBounds().width : m_baseWidth;
        const float h = m_baseHeight == -1.0f ? item->getLocalBounds().height : m_baseHeight;
        item->setFrame(ofRectangle(x - w * 0.5f, pivot.y - h * 0.5f, w, h));
        // The band is as high as the gallery is wide, on purpose: it only
        // limits the items along the row.
        const float halfBandW = (w + width) * 0.5f;
        const float halfBandH = width * 0.5f;
        const float itemX = x;
        const float itemY = pivot.y;
        // Example: gallery 400 wide, item 100 wide: items whose centres lie strictly between -50
        // and 450 count as visible.
        if (itemX > centreX - halfBandW && itemX < centreX + halfBandW && itemY > centreY - halfBandH &&
            itemY < centreY + halfBandH)
            m_visibleItems.emplace_back(item, c);
        // The rays fade by cos(a * pi) squared: fully shown at the pivot, gone half a width away.
        const float rays = std::cos(a * static_cast<float>(M_PI));
        for (Widget* child : item->getChildren())
            if (child->getName() == "rays" || child->getName() == "rays_down") child->setAlpha(rays * rays);
    }
    // A stable insertion sort: few items, and nothing to allocate each frame.
    for (size_t i = 1; i < m_visibleItems.size(); ++i) {
        const auto entry = m_visibleItems[i];
        size_t j = i;
        // Ascending by cosine, so the item nearest the pivot ends up last and is drawn on top.
        for (; j > 0 && m_visibleItems[j - 1].second > entry.second; --j) m_visibleItems[j] = m_visibleItems[j - 1];
        m_visibleItems[j] = entry;
    }
}

// --- Stepping ---

int GalleryWidget::currentIndex() const {
    if (m_items.empty()) return -1;
    if (m_baseDist <= 0.0f) return 0;
    const int last = static_cast<int>(m_items.size()) - 1;
    // The negated offset in items, halves toward zero: offset -300 over 200 gives -1.5, rounded to
    // -1, index 1.
    const float index = -nearestTowardZero(m_offset / m_baseDist);
    // An offset past the start, and NaN, give 0; past the end gives the last item.
    if (!(index >= 0.0f)) return 0;
    return index > static_cast<float>(last) ? last : static_cast<int>(index);
}

void GalleryWidget::next() {
    const int current = currentIndex();
    // No step beyond the last item or in an empty gallery.
    if (current < 0 || current >= static_cast<int>(m_items.size()) - 1) return;
    m_autoScroll = true;
    m_targetOffset = -static_cast<float>(current + 1) * m_baseDist;
}

void GalleryWidget::prev() {
    const int current = currentIndex();
    // No step before the first item.
    if (current < 1) return;
    m_autoScroll = true;
    m_targetOffset = -static_cast<float>(current - 1) * m_baseDist;
}

void GalleryWidget::scrollToItem(Widget* widget) {
    if (!widget || m_items.empty()) return;
    auto found = std::find(m_items.begin(), m_items.end(), widget);
    // A widget not among the items targets the last item.
    const size_t index = found == m_items.end() ? m_items.size() - 1 : static_cast<size_t>(found - m_items.begin());
    m_targetOffset = -static_cast<float>(index) * m_baseDist;
    m_autoScroll = true;
}

ofPoint GalleryWidget::getParallaxPoint() {
    // Without a range the parallax x is 0; otherwise it runs from 0 at the first item to 1 at the
    // last, and beyond during overscroll.
    if (m_maxScroll <= 0.0f) return ofPoint(0.0f, 0.5f, 0.0f);
    return ofPoint(-(m_offset + m_drag) / m_maxScroll, 0.5f, 0.0f);
}
