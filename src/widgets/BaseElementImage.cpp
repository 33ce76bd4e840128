/*
 * Keeps track of which element an icon stands for and passes touches on to a delegate. The name is
 * either set directly or copied from a bound ElementInfo record, and refresh copies it from the
 * record again on every enter and after each setter. loadCaptionFonts looks up the caption fonts,
 * and leave drops them. Single touches reach the delegate in local coordinates and are followed by
 * an e_user_interaction event; multi-touch only notifies the delegate before the widget's own
 * handling.
 */
#include "widgets/BaseElementImage.h"

#include "core/EventManager.h"
#include "core/EventNames.h"
#include "core/YEvent.h"
#include "media/FontManager.h"
#include "media/MediaServices.h"
#include "widgets/WidgetServices.h"

namespace {

std::string widgetNameFor(const std::string& elementName, const std::string& widgetName) {
    if (!widgetName.empty()) return widgetName;
    // ("water", "") gives "water", and ("", "") gives "empty".
    return elementName.empty() ? std::string("empty") : elementName;
}

}  // namespace

BaseElementImage::BaseElementImage(const std::string& elementName, const std::string& widgetName)
    : Widget(widgetNameFor(elementName, widgetName)), m_elementName(elementName) {}

BaseElementImage::BaseElementImage(Game::ElementInfo* record, const std::string& widgetName)
    : Widget(widgetName), m_elementInfo(record), m_elementName(record ? record->name : std::string()) {}

void BaseElementImage::setElementInfo(Game::ElementInfo* record) {
    m_elementInfo = record;
    m_elementName = record ? record->name : std::string();
    refresh();
}

void BaseElementImage::setElementName(const std::string& name) {
    m_elementInfo = nullptr;
    m_elementName = name;
    refresh();
}

void BaseElementImage::refresh() {
    // With no record bound, the name stays whatever was last assigned.
    if (m_elementInfo) m_elementName = m_elementInfo->name;
}

ElementImagesManager2* BaseElementImage::imageManager() const {
    WidgetServices* services = widgetServices();
    return services ? services->getElementImagesManager() : nullptr;
}

void BaseElementImage::enter() {
    Widget::enter();
    refresh();
}

void BaseElementImage::leave() {
    m_captionFont = nullptr;
    m_smallCaptionFont = nullptr;
    m_smallestCaptionFont = nullptr;
    Widget::leave();
}

void BaseElementImage::loadCaptionFonts() {
    FontManager* fonts = mediaFonts();
    if (!fonts) return;
    // A language with an "element" font uses it alone, and the two smaller slots are cleared so
    // that no font from an earlier lookup remains.
    if (ScalingFont* element = fonts->getFont("element")) {
        m_captionFont = element;
        m_smallCaptionFont = nullptr;
        m_smallestCaptionFont = nullptr;
        return;
    }
    // Any of these three may come back null independently.
    m_captionFont = fonts->getFont("small");
    m_smallCaptionFont = fonts->getFont("verysmall");
    m_smallestCaptionFont = fonts->getFont("veryverysmall");
}

bool BaseElementImage::touchDown(const ofPoint& point) {
    const ofPoint local = toLocal(point);
    // A false result reports that the down was not taken.
    if (!m_delegate || !m_localBounds.inside(local)) return false;
    m_delegate->elementTouchBegan(this, local);
    return true;
}

void BaseElementImage::touchMoved(const ofPoint& point) {
    if (m_delegate) m_delegate->elementTouchMoved(this, toLocal(point));
}

void BaseElementImage::touchUp(const ofPoint& point) {
    if (!m_delegate) return;
    // The delegate may close the screen that holds this image.
    const LivenessToken alive = livenessToken();
    m_delegate->elementTouchEnded(this, toLocal(point));
    // A delegate cleared during the call also suppresses the event.
    if (!alive.isAlive() || !m_delegate) return;
    // The event carries this image as sender and "{}" as its payload.
    YEvent interaction(e_user_interaction, this, "{}");
    EventManager::instance()->sendEvent(&interaction);
}

bool BaseElementImage::touchesBegan(const TouchMap& touches) {
    if (m_delegate) m_delegate->elementMultiTouch(this);
    return Widget::touchesBegan(touches);
}

void BaseElementImage::touchesMoved(const TouchMap& touches) {
    if (m_delegate) m_delegate->elementMultiTouch(this);
    Widget::touchesMoved(touches);
}

void BaseElementImage::touchesEnded(const TouchMap& touches) {
    if (m_delegate) m_delegate->elementMultiTouch(this);
    Widget::touchesEnded(touches);
}
