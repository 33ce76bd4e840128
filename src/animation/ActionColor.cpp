/*
 * Sets the target's color to the blend of two ARGB words on every apply and to the end word itself
 * once the end is reached; load reads both words as hexadecimal.
 */
#include "animation/ActionColor.h"

#include "utils/Geometry.h"
#include "utils/XmlHelpers.h"

void ActionColor::apply(float progress) {
    IColor* target = typed();
    if (target) target->setColor(lerpColor(from, to, progress));
    if (!endReached()) return;
    if (target) target->setColor(to);
    m_finished = true;
}

bool ActionColor::load(const TiXmlElement* element) {
    Action::load(element);
    from = parseHexColor(xmlGetString(element, "from", ""), 0xFFFFFFFFu);
    to = parseHexColor(xmlGetString(element, "to", ""), 0xFFFFFFFFu);
    return true;
}
