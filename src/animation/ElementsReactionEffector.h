#pragma once
// Flies the two pictures of a reaction into the middle of a field: each
// follows its own curve from where it stands, through a random point of the
// field, to the field's centre. The owner puts it into its effector group or
// chain, which updates it and forwards its draw; the pictures are drawn by
// the effector, outside the widget tree's own pass. Made by code only; the
// widgets are not owned and are held through their liveness tokens.

#include "animation/Effector.h"
#include "utils/ofTypes.h"
#include "kit/ofxMSASpline2D.h"
#include "ui/Widget.h"

class ElementsReactionEffector : public Effector {
public:
    // The field and the widgets' frames in the widgets' common parent's
    // space; both widgets are expected to exist.
    ElementsReactionEffector(const ofRectangle& field, double durationMs, Widget* first, Widget* second);

    void apply(float progress) override;
    void draw() override;

    const ofxMSASpline2D& getPathFirst() const { return m_pathFirst; }
    const ofxMSASpline2D& getPathSecond() const { return m_pathSecond; }

private:
    WidgetHandle<Widget> m_first;
    WidgetHandle<Widget> m_second;
    ofxMSASpline2D m_pathFirst;
    ofxMSASpline2D m_pathSecond;
};
