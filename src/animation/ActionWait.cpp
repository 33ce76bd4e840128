/*
 * Waits out the base delay and duration and finishes when the end is reached; load may replace the
 * delay with a random one drawn from the range attribute.
 */
#include "animation/ActionWait.h"

#include <cmath>

#include "utils/ofUtils.h"
#include "utils/StringUtils.h"
#include "utils/XmlHelpers.h"

void ActionWait::apply(float progress) {
    (void)progress;
    if (endReached()) m_finished = true;
}

bool ActionWait::load(const TiXmlElement* element) {
    Action::load(element);
    float range[2] = {-1.0f, 0.0f};
    parseFloatPair(xmlGetString(element, "range", "-1 0"), range);
    const float low = range[0];
    const float high = range[1];
    // A negative first number, or NaN, keeps the delay the base load read.
    if (!(low >= 0.0f)) return true;
    if (std::fabs(low) + high > 0.0f) {
        // A range of "0 2" gives a delay drawn in [0, 2000) milliseconds.
        delay = static_cast<double>(ofRandom(0.0f, std::fabs(high)) * 1000.0f);
    } else {
        delay = 0.0;
    }
    return true;
}
