/*
 * Holds the first frame still for a random pause, plays once, then draws the next pause once
 * playing has ended; the countdown is negative while a play runs.
 */
#include "ui/PeriodicAnimatedImage.h"

#include <tinyxml.h>

#include "utils/ofUtils.h"
#include "utils/StringUtils.h"

void PeriodicAnimatedImage::loadFromXml(const std::string& basePath, const TiXmlElement* element) {
    if (!element) return;
    AnimatedImage::loadFromXml(basePath, element);
    const char* period = element->Attribute("period");
    if (!period) return;
    loop = false;
    playing = false;
    const ofPoint meanSpread = parsePoint(period);
    m_periodMean = meanSpread.x;
    m_periodSpread = meanSpread.y;
}

void PeriodicAnimatedImage::drawCountdown() {
    const float seconds = ofRandom(m_periodMean - m_periodSpread, m_periodMean + m_periodSpread);
    // Mean 2 and spread 1 give a pause between 1000 and 3000 ms.
    m_countdown = static_cast<double>(seconds * 1000.0f);
}

void PeriodicAnimatedImage::enter() {
    AnimatedImage::enter();
    drawCountdown();
    playing = false;
}

void PeriodicAnimatedImage::update(double& elapsedMs) {
    if (m_countdown >= 0.0) {
        m_countdown -= elapsedMs;
        // restart leaves the countdown negative, which marks a play in progress until playing
        // turns false.
        if (m_countdown < 0.0) restart();
    } else if (!playing) {
        drawCountdown();
    }
    AnimatedImage::update(elapsedMs);
}
