/*
 * Progress is ignored: the first apply sets the target's visibility and finishes, so the duration
 * never plays a part.
 */
#include "animation/EffectorWidgetSetVisible.h"

#include "utils/XmlHelpers.h"

void EffectorWidgetSetVisible::apply(float progress) {
    (void)progress;
    if (Widget* target = getTarget()) target->setVisible(visible);
    m_finished = true;
}

bool EffectorWidgetSetVisible::load(const TiXmlElement* element) {
    EffectorWidget::load(element);
    visible = xmlGetInt(element, "visible", 1) != 0;
    return true;
}
