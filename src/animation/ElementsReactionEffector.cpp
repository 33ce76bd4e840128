#include "animation/ElementsReactionEffector.h"

#include "utils/ofUtils.h"

namespace {

// From the widget's centre through a random point of the field to its centre.
// The random point is drawn even without a widget, so the second path's draw
// does not depend on the first widget.
void buildPath(ofxMSASpline2D& path, const Widget* widget, const ofRectangle& field) {
    const float rx = ofRandom(0.0f, field.width);
    const float ry = ofRandom(0.0f, field.height);
    if (!widget) return;
    const ofRectangle frame = widget->getFrame();
    path.addPoint(frame.x + frame.width / 2.0f, frame.y + frame.height / 2.0f);
    path.addPoint(field.x + rx, field.y + ry);
    path.addPoint(field.x + field.width / 2.0f, field.y + field.height / 2.0f);
}

void drawPicture(Widget* widget) {
    if (!widget) return;
    // The widget's own transform places the picture where the flight put it.
    widget->beginDraw();
    widget->drawSelf();
    widget->endDraw();
}

}  // namespace

ElementsReactionEffector::ElementsReactionEffector(const ofRectangle& field, double durationMs, Widget* first,
                                                   Widget* second)
    : Effector(durationMs), m_first(first), m_second(second) {
    buildPath(m_pathFirst, first, field);
    buildPath(m_pathSecond, second, field);
}

void ElementsReactionEffector::apply(float progress) {
    if (Widget* first = m_first.get()) first->setPositionPoint(m_pathFirst.sampleAt(progress));
    if (Widget* second = m_second.get()) second->setPositionPoint(m_pathSecond.sampleAt(progress));
    if (endReached()) m_finished = true;
}

void ElementsReactionEffector::draw() {
    drawPicture(m_first.get());
    drawPicture(m_second.get());
}
