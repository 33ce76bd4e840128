#pragma once
// The bobbing arrow of the tutorials: it rests at an anchor plus an offset and
// sways around that point on two sine waves, carrying a short text in its
// "text" label. Made from a template layout file by TutorialPopup, which also
// sets the offset; owned by the widget it is attached to.

#include "ui/Widget.h"

#include <string>
#include <utility>
#include <vector>

class TutorialArrow : public Widget {
public:
    TutorialArrow() = default;
    explicit TutorialArrow(const std::string& name) : Widget(name) {}

    // "speed" ("%f %f %f", missing numbers 0), "amp" and "text" over the
    // widget's own attributes; the anchor starts at the frame's position.
    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    // Starts the sway at a random phase, so arrows shown together do not
    // move in step.
    void enter() override;
    // The anchor; the arrow stands at anchor + offset until it sways.
    void setPositionPoint(const ofPoint& point) override;
    void setPosition(float x, float y) override;
    // The text of the "text" label below the arrow, when there is one.
    virtual void setText(bool translate, const std::string& text);
    // Slides the "text" label sideways, as little as it can, to lie between
    // left and right (in the parent's units), its words leaning towards the
    // arrow; a band narrower than the label leaves it where its template
    // puts it.
    void keepTextWithin(float left, float right);
    // Puts the arrow's note (its text and whatever stands with it: every
    // piece but the "arrow" picture) back where the template has it, then
    // slides it, as little as it can, to lie inside area (in the parent's
    // units) however far the arrow sways; the arrow keeps pointing where it
    // did. Along an axis where the note is longer than the area, it stays
    // where the template puts it.
    void keepNoteInside(const ofRectangle& area);
    void update(double& elapsedMs) override;
    // An arrow only points: touches go to what lies under it.
    bool touchDown(const ofPoint& point) override {
        (void)point;
        return false;
    }

    const ofPoint& anchor() const { return m_anchor; }
    const ofPoint& speed() const { return m_speed; }
    float amp() const { return m_amp; }
    double clock() const { return m_clock; }
    // The text (key) last given, shown or not.
    const std::string& text() const { return m_text; }
    // The rectangle the arrow points at, in its parent's units.
    void setTarget(const ofRectangle& target) { m_target = target; }
    const ofRectangle& target() const { return m_target; }

    // Added once to the anchor, wherever the arrow sways.
    ofPoint offset;

private:
    void placeAt(const ofPoint& point);
    // The note's pieces, and the rectangle they cover in the arrow's units
    // (empty when there is none).
    std::vector<Widget*> notePieces() const;
    ofRectangle noteBounds(const std::vector<Widget*>& pieces);

    ofPoint m_anchor;
    // Where the template puts each piece, by name.
    std::vector<std::pair<std::string, ofPoint>> m_homes;
    ofRectangle m_target;
    // The label's place and alignment in the template, before any slide.
    float m_textHomeX = 0.0f;
    uint32_t m_textAlign = 0;
    bool m_textHomeKnown = false;
    ofPoint m_speed{1.0f, 0.0f, 0.0f};
    float m_amp = 3.0f;
    double m_clock = 0.0;
    std::string m_text;
};
