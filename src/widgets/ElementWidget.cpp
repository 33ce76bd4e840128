/*
 * Parses frame names and adds layout attributes on top of ElementImage. After the base enter it
 * may replace the element with a message popped from the application's queue and refresh again.
 */
#include "widgets/ElementWidget.h"

#include <tinyxml.h>

#include "core/AppServices.h"
#include "core/SimpleMessageQueue.h"
#include "media/ElementImagesManager2.h"
#include "utils/XmlHelpers.h"

int32_t parseElementState(const std::string& name) {
    if (name == "solid") return kStateSolid;
    if (name == "noPair") return kStateNoPair;
    if (name == "final") return kStateFinal;
    if (name == "ghost") return kStateGhost;
    if (name == "transparency") return kStateTransparency;
    return 0;
}

ElementWidget::ElementWidget(const std::string& elementName) : ElementImage(elementName) {}

void ElementWidget::loadFromXml(const std::string& basePath, const TiXmlElement* element) {
    if (!element) return;
    ElementImage::loadFromXml(basePath, element);
    // The current name is the default, so a missing attribute keeps it.
    assignElementName(xmlGetString(element, "element", getElementName()));
    m_showName = xmlGetInt(element, "show_name", m_showName ? 1 : 0) != 0;
    m_queueKey = xmlGetString(element, "queue_key", m_queueKey);
    // Without the attribute the display state stays as it was.
    if (const std::string* frame = element->Attribute(std::string("frame"))) setDisplayState(parseElementState(*frame));
}

void ElementWidget::enter() {
    // The base enter refreshes once already.
    ElementImage::enter();
    if (m_queueKey.empty()) return;
    AppServices* services = appServices();
    if (!services) return;
    // Popping removes the message, so a later enter shows it no more.
    const std::string message = services->getMessageQueue().popMessage(m_queueKey);
    if (message.empty()) return;
    assignElementName(message);
    // Needed because assigning the name alone leaves the pictures read by the base enter.
    refresh();
}

void ElementWidget::updateImages() {
    // With the name hidden, the caption that refresh cleared stays empty, so nothing is drawn.
    if (m_showName) ElementImage::updateImages();
}
