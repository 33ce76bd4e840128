#include "widgets/ElementWidget.h"

#include <tinyxml.h>

#include "app/Application.h"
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
    assignElementName(xmlGetString(element, "element", getElementName()));
    m_showName = xmlGetInt(element, "show_name", m_showName ? 1 : 0) != 0;
    m_queueKey = xmlGetString(element, "queue_key", m_queueKey);
    if (const std::string* frame = element->Attribute(std::string("frame"))) setDisplayState(parseElementState(*frame));
}

void ElementWidget::enter() {
    // The base enter refreshes once already.
    ElementImage::enter();
    if (m_queueKey.empty()) return;
    Application* application = getApplication();
    if (!application) return;
    const std::string message = application->messageQueue.popMessage(m_queueKey);
    if (message.empty()) return;
    assignElementName(message);
    refresh();
}

void ElementWidget::updateImages() {
    if (m_showName) ElementImage::updateImages();
}
