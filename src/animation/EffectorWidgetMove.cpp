/*
 * Builds moves from code or from layout attributes and runs them. The first apply after a reset
 * resolves the mode letters against where the target stands into a start and an end point; every
 * apply then places the target on the line between them at the eased progress. The slide-in
 * variants fill in from and to each time a target is set, using the visible screen's corner mapped
 * into the target's parent's coordinates. reverse swaps both the given and the resolved points, so
 * a reversed move runs backwards whether or not it has started.
 */
#include "animation/EffectorWidgetMove.h"

#include <cctype>
#include <utility>

#include "media/ScreenScaler.h"
#include "utils/StringUtils.h"
#include "utils/XmlHelpers.h"

namespace {

// Each character is lowered before the compare, so "FT" matches like "ft"; the letter asked for
// must itself be lower case. An empty mode matches no letter.
bool hasLetter(const std::string& text, char letter) {
    for (char c : text)
        if (std::tolower(static_cast<unsigned char>(c)) == letter) return true;
    return false;
}

// Times arrive in seconds and are stored in milliseconds: 0.25 s gives a delay or duration of 250.
// A null curve leaves the effector's own easing in place.
EffectorWidgetMove* newMove(Widget* widget, float delaySeconds, float durationSeconds, EasingFunction curve) {
    auto* move = new EffectorWidgetMove;
    move->setTarget(widget);
    move->delay = static_cast<double>(delaySeconds * 1000.0f);
    move->duration = static_cast<double>(durationSeconds * 1000.0f);
    if (curve) move->easing = curve;
    return move;
}

}  // namespace

EffectorWidgetMove* EffectorWidgetMove::create(Widget* widget, const ofPoint& point, float delaySeconds,
                                               float durationSeconds, EasingFunction curve) {
    EffectorWidgetMove* move = newMove(widget, delaySeconds, durationSeconds, curve);
    // Without a widget, from keeps its default value and the move is only as good as the points
    // given.
    if (widget) move->from = widget->getPosition();
    move->to = point;
    return move;
}

EffectorWidgetMove* EffectorWidgetMove::createTo(EasingFunction curve, Widget* widget, float delaySeconds,
                                                 float durationSeconds, const ofPoint& offset) {
    EffectorWidgetMove* move = newMove(widget, delaySeconds, durationSeconds, curve);
    if (widget) move->from = widget->getPosition();
    // The offset is added here rather than through mode "o": a widget at (100, 50) with offset (0,
    // -20) gets to = (100, 30), and the mode stays "ft".
    move->to = move->from + offset;
    return move;
}

// Worked case, mode "ty", widget at (10, 20), to (300, 400): no "f" gives start (10, 20), "t"
// gives end (300, 400), and "y" fixes x at 10, so it runs from (10, 20) to (10, 400). The offset
// is added before the axis locks, so a locked axis loses it.
void EffectorWidgetMove::resolveMode(const Widget& target) {
    const ofPoint here = target.getPosition();
    m_start = hasLetter(mode, 'f') ? from : here;
    m_end = hasLetter(mode, 't') ? to : here;
    if (hasLetter(mode, 'o')) m_end += m_start;
    if (hasLetter(mode, 'x')) m_start.y = m_end.y = here.y;
    if (hasLetter(mode, 'y')) m_start.x = m_end.x = here.x;
}

void EffectorWidgetMove::apply(float progress) {
    Widget* target = getTarget();
    // Resolved once per reset, so "here" is the position at the first apply of each run, not at
    // creation.
    if (m_needsInit) {
        if (target) resolveMode(*target);
        else {
            m_start = from;
            m_end = to;
        }
        m_needsInit = false;
    }
    // Once the end is reached the end point is written as is, so the widget rests exactly on it
    // whatever the last interpolated value was.
    if (target) target->setPositionPoint(m_start + (m_end - m_start) * progress);
    if (!endReached()) return;
    if (target) target->setPositionPoint(m_end);
    m_finished = true;
}

void EffectorWidgetMove::reset() {
    EffectorWidget::reset();
    m_needsInit = true;
}

// Before the first apply only the from and to swap matters, since resolveMode overwrites the
// resolved points; mid-run, the swapped resolved points send the widget back without resolving
// again.
void EffectorWidgetMove::reverse() {
    std::swap(from, to);
    std::swap(m_start, m_end);
}

// Missing points fall back to the origin, and the mode is lowered on load.
bool EffectorWidgetMove::load(const TiXmlElement* element) {
    EffectorWidget::load(element);
    from = xmlGetPoint(element, "from", ofPoint(0.0f, 0.0f, 0.0f));
    to = xmlGetPoint(element, "to", ofPoint(0.0f, 0.0f, 0.0f));
    mode = toLower(xmlGetString(element, "mode", "ft"));
    return true;
}

namespace {

// The visible screen in the design space, and its top-left corner in the
// coordinates of the widget's parent (scrolled or moved parents included).
struct VisibleArea {
    ofRectangle rect;
    ofPoint corner;
};

VisibleArea visibleAreaFor(Widget* widget) {
    const ScreenScaler& scaler = ScreenScaler::instance();
    VisibleArea area;
    // The window's pixel size turned into design units; without a parent the corner stays in that
    // space.
    area.rect = scaler.toDesignRect(
        ofRectangle(0.0f, 0.0f, static_cast<float>(scaler.windowWidth), static_cast<float>(scaler.windowHeight)));
    area.corner = ofPoint(area.rect.x, area.rect.y, 0.0f);
    if (Widget* parent = widget->getParent()) area.corner = Widget::mapPointToWidget(area.corner, nullptr, parent);
    return area;
}

// Both points at the widget's frame position.
ofPoint framePosition(const Widget& widget) {
    const ofRectangle frame = widget.getFrame();
    return ofPoint(frame.x, frame.y, 0.0f);
}

}  // namespace

void EffectorWidgetMoveLeft::setTarget(Widget* widget) {
    EffectorWidgetMove::setTarget(widget);
    if (!widget) return;
    from = to = framePosition(*widget);
    // Worked case: corner x 0 and frame width 120 give from.x = -120, so the right edge starts on
    // the screen's left edge; y does not move.
    from.x = visibleAreaFor(widget).corner.x - widget->getFrame().width;
}

void EffectorWidgetMoveTop::setTarget(Widget* widget) {
    EffectorWidgetMove::setTarget(widget);
    if (!widget) return;
    from = to = framePosition(*widget);
    // The bottom edge starts on the screen's top edge; x does not move.
    from.y = visibleAreaFor(widget).corner.y - widget->getFrame().height;
}

void EffectorWidgetMoveBottom::setTarget(Widget* widget) {
    EffectorWidgetMove::setTarget(widget);
    if (!widget) return;
    from = to = framePosition(*widget);
    const VisibleArea area = visibleAreaFor(widget);
    // The top edge starts on the screen's bottom edge, so the widget's own height is not needed.
    from.y = area.corner.y + area.rect.height;
}
