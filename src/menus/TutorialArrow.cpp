/*
 * The arrow's rest point is its anchor plus the public offset. Both setPosition overrides move the
 * anchor, and update adds a sine sway each frame, then moves the widget through placeAt, which
 * calls the base class directly. loadFromXml records where the template puts each child piece and
 * the text label's x and alignment. keepNoteInside and keepTextWithin put these back before they
 * slide anything, so placing the arrow again does not add to earlier slides. The sway amplitude is
 * counted into the bounds that both slides keep inside.
 */
#include "menus/TutorialArrow.h"

#include "ui/Label.h"
#include "utils/Geometry.h"
#include "utils/Random15.h"
#include "utils/XmlHelpers.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {
constexpr double kTutorialArrowPi = 3.14159265358979323846;
}

void TutorialArrow::loadFromXml(const std::string& basePath, const TiXmlElement* element) {
    Widget::loadFromXml(basePath, element);
    if (!element) return;
    if (const char* speed = element->Attribute("speed")) {
        float x = 0.0f, y = 0.0f, z = 0.0f;
        std::sscanf(speed, "%f %f %f", &x, &y, &z);
        m_speed = ofPoint(x, y, z);
    }
    m_amp = xmlGetFloat(element, "amp", m_amp);
    if (const char* text = element->Attribute("text")) setText(true, text);
    m_homes.clear();
    // Template positions are stored by name; if two pieces share a name, the first entry found is
    // used for both.
    for (const Widget* piece : getChildren()) m_homes.emplace_back(piece->getName(), piece->getPosition());
    m_textHomeKnown = false;
    if (const Label* label = dynamic_cast<Label*>(findChild("text", true))) {
        m_textHomeX = label->getPosition().x;
        m_textAlign = label->getAlign();
        m_textHomeKnown = true;
    }
    const ofRectangle frame = getFrame();
    // Going through the override turns the frame's position into the anchor.
    setPosition(frame.x, frame.y);
}

void TutorialArrow::enter() {
    Widget::enter();
    const double r = 100.0 * rand15() / (RAND15_MAX + 1.0);
    // The start phase is in [0, π) seconds. For example, r = 50 gives a clock of about 1570.8 ms,
    // so t starts at about 1.571 s.
    m_clock = r / 100.0 * kTutorialArrowPi * 1000.0;
}

void TutorialArrow::setPositionPoint(const ofPoint& point) {
    m_anchor = point;
    placeAt(m_anchor + offset);
}

void TutorialArrow::setPosition(float x, float y) { setPositionPoint(ofPoint(x, y, 0.0f)); }

void TutorialArrow::placeAt(const ofPoint& point) {
    // Calling the base class here stops a swayed point from being taken as a new anchor.
    Widget::setPosition(point.x, point.y);
}

void TutorialArrow::setText(bool translate, const std::string& text) {
    m_text = text;
    if (Label* label = dynamic_cast<Label*>(findChild("text", true))) label->setText(translate, text);
}

void TutorialArrow::keepTextWithin(float left, float right) {
    auto* label = dynamic_cast<Label*>(findChild("text", true));
    if (!label || !m_textHomeKnown) return;
    // Where the label's own parent stands, the arrow at rest being 0.
    float base = m_anchor.x + offset.x;
    // Adds the x of each ancestor between the label and the arrow, so base is the label's origin
    // in the parent's units.
    for (Widget* w = label->getParent(); w && w != this; w = w->getParent()) base += w->getPosition().x;
    const float home = base + m_textHomeX;
    const float width = label->getFrame().width;
    // With left 0, right 100, a width of 40 and home 80, clamp(80, 0, 60) gives 60: the label
    // moves left. A width of 120 is wider than the band, so the label stays at home.
    const float x = right - left < width ? home : std::clamp(home, left, right - width);
    label->setPosition(x - base, label->getPosition().y);
    // The low digit of an alignment is its horizontal part: 1 west, 3 east.
    uint32_t align = m_textAlign;
    if (x > home)
        align = (align & ~0xFu) | 0x1u;
    else if (x < home)
        align = (align & ~0xFu) | 0x3u;
    // A label that did not move keeps the template's alignment.
    label->setAlign(align);
}

std::vector<Widget*> TutorialArrow::notePieces() const {
    std::vector<Widget*> pieces;
    for (Widget* piece : getChildren())
        if (piece->getName() != "arrow") pieces.push_back(piece);
    return pieces;
}

ofRectangle TutorialArrow::noteBounds(const std::vector<Widget*>& pieces) {
    ofRectangle bounds;
    for (Widget* piece : pieces) bounds = uniteRects(bounds, piece->getFrame());
    // The text may sit in a piece of no size of its own.
    if (Widget* label = findChild("text", true)) {
        ofRectangle r = label->getFrame();
        for (Widget* w = label->getParent(); w && w != this; w = w->getParent()) {
            // The label's frame is relative to its own parent; adding each ancestor's position
            // brings it into the arrow's units.
            r.x += w->getPosition().x;
            r.y += w->getPosition().y;
        }
        bounds = uniteRects(bounds, r);
    }
    return bounds;
}

void TutorialArrow::keepNoteInside(const ofRectangle& area) {
    const std::vector<Widget*> pieces = notePieces();
    // The same arrow is placed again and again: each place starts from the
    // template's.
    for (Widget* piece : pieces) {
        const auto home = std::find_if(m_homes.begin(), m_homes.end(),
                                       [&](const auto& entry) { return entry.first == piece->getName(); });
        // Pieces that were not in the template when it loaded keep their current position.
        if (home != m_homes.end()) piece->setPosition(home->second.x, home->second.y);
    }
    // A slide into a band may have moved and leaned the text alone.
    if (auto* label = dynamic_cast<Label*>(findChild("text", true)); label && m_textHomeKnown) {
        label->setPosition(m_textHomeX, label->getPosition().y);
        label->setAlign(m_textAlign);
    }
    const ofRectangle note = noteBounds(pieces);
    if (note.width <= 0.0f) return;
    const ofPoint rest = m_anchor + offset;
    // The sway only widens the bounds along an axis that has a non-zero speed.
    const float swayX = m_speed.x != 0.0f ? m_amp : 0.0f;
    const float swayY = m_speed.y != 0.0f ? m_amp : 0.0f;
    // How far [low, high] moves to lie inside [least, most]; not at all
    // when it is the longer.
    const auto slide = [](float low, float high, float least, float most) {
        if (high - low > most - least) return 0.0f;
        if (low < least) return least - low;
        if (high > most) return most - high;
        return 0.0f;
    };
    // With rest.x 10, note.x -30, a width of 50 and a sway of 3, the span is [-23, 33]. Inside an
    // area of 0 to 320, low is below 0, so dx is 23.
    const float dx = slide(rest.x + note.x - swayX, rest.x + note.x + note.width + swayX, area.x, area.x + area.width);
    const float dy =
        slide(rest.y + note.y - swayY, rest.y + note.y + note.height + swayY, area.y, area.y + area.height);
    if (dx == 0.0f && dy == 0.0f) return;
    // Only the note pieces move; the "arrow" picture stays where it was.
    for (Widget* piece : pieces) piece->setPosition(piece->getPosition().x + dx, piece->getPosition().y + dy);
}

void TutorialArrow::update(double& elapsedMs) {
    Widget::update(elapsedMs);
    m_clock += elapsedMs;
    const double t = m_clock / 1000.0;
    // sin(π·speed·t) with t in seconds: a speed of 1 completes one full sway every 2 seconds, up
    // to ±m_amp.
    const float dx = std::sin(float(t * m_speed.x * kTutorialArrowPi)) * m_amp;
    const float dy = std::sin(float(m_speed.y * t * kTutorialArrowPi)) * m_amp;
    placeAt(ofPoint(m_anchor.x + offset.x + dx, m_anchor.y + offset.y + dy, 0.0f));
}
