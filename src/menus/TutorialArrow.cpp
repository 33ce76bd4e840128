#include "menus/TutorialArrow.h"

#include "ui/Label.h"
#include "utils/Random15.h"
#include "utils/XmlHelpers.h"

#include <tinyxml.h>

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
    const ofRectangle frame = getFrame();
    setPosition(frame.x, frame.y);
}

void TutorialArrow::enter() {
    Widget::enter();
    const double r = 100.0 * rand15() / (RAND15_MAX + 1.0);
    m_clock = r / 100.0 * kTutorialArrowPi * 1000.0;
}

void TutorialArrow::setPositionPoint(const ofPoint& point) {
    m_anchor = point;
    placeAt(m_anchor + offset);
}

void TutorialArrow::setPosition(float x, float y) { setPositionPoint(ofPoint(x, y, 0.0f)); }

void TutorialArrow::placeAt(const ofPoint& point) {
    Widget::setPosition(point.x, point.y);
}

void TutorialArrow::setText(bool translate, const std::string& text) {
    m_text = text;
    if (Label* label = dynamic_cast<Label*>(findChild("text", true))) label->setText(translate, text);
}

void TutorialArrow::update(double& elapsedMs) {
    Widget::update(elapsedMs);
    m_clock += elapsedMs;
    const double t = m_clock / 1000.0;
    const float dx = std::sin(float(t * m_speed.x * kTutorialArrowPi)) * m_amp;
    const float dy = std::sin(float(m_speed.y * t * kTutorialArrowPi)) * m_amp;
    placeAt(ofPoint(m_anchor.x + offset.x + dx, m_anchor.y + offset.y + dy, 0.0f));
}
