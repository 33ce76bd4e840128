/*
 * Feeds the stored points into the spline on the first apply, then on each apply samples it at the
 * eased progress and places the target there, shifted by half its local size when centering. load
 * replaces the point list.
 */
#include "animation/ActionMoveSpline.h"

#include <tinyxml.h>

#include "utils/XmlHelpers.h"

void ActionMoveSpline::apply(float progress) {
    if (!m_splineBuilt) {
        for (const ofPoint& p : points) m_spline.addPoint(p.x, p.y);
        m_splineBuilt = true;
    }
    if (Widget* target = getTarget()) {
        const ofPoint p = m_spline.sampleAt(progress);
        if (center) {
            const ofRectangle bounds = target->getLocalBounds();
            target->setPosition(p.x - bounds.width / 2.0f, p.y - bounds.height / 2.0f);
        } else {
            target->setPositionPoint(p);
        }
    }
    // Ends at progress 1 or while finishing, even when there is no target.
    if (progress >= 1.0f || finishing()) m_finished = true;
}

bool ActionMoveSpline::load(const TiXmlElement* element) {
    Action::load(element);
    // Without the attribute, center keeps the value it had.
    if (element && element->Attribute("center")) center = xmlGetInt(element, "center", 0) != 0;
    points.clear();
    if (!element) return true;
    for (const TiXmlElement* child = element->FirstChildElement("Point"); child;
         child = child->NextSiblingElement("Point"))
        points.push_back(xmlGetPoint(child, "coor", ofPoint(0.0f, 0.0f, 0.0f)));
    return true;
}
