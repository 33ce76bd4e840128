#include "menus/ReactionResultPromoWidget.h"

#include <tinyxml.h>

#include "core/Device.h"
#include "promo/PromoOperator.h"
#include "ui/Layout.h"
#include "ui/UiServices.h"
#include "ui/YImage.h"

void ReactionResultPromoWidget::loadFromXml(const std::string& basePath, const TiXmlElement* element) {
    ToolbarButton::loadFromXml(basePath, element);
    if (!element) return;
    const char* replaced = element->Attribute("replace_button_with_name");
    m_replacedButton = replaced ? replaced : "";
}

void ReactionResultPromoWidget::enter() {
    ToolbarButton::enter();
    m_entry = ReactionResultPromoOperator::instance().pickPromo();
    // Already now, so that an empty button takes no touch while the screen
    // comes in.
    setVisible(m_entry != nullptr);
    if (!m_entry) return;
    if (m_entry->image) m_picture.show(dynamic_cast<YImage*>(findChild("promo_image", true)), m_entry->image);
    m_onScreen.count();
}

void ReactionResultPromoWidget::didAppear() {
    ToolbarButton::didAppear();
    if (m_entry)
        PromoManager::instance().sendPromoStat(m_entry->link, &m_entry->target, "promo_2_0_reactionresult_promo_shown");
    setVisible(m_entry != nullptr);
    if (m_replacedButton.empty() || !m_entry) return;
    UiServices* ui = uiServices();
    Layout* screen = ui ? ui->currentLayout() : nullptr;
    Widget* replaced = screen ? screen->findChild(m_replacedButton, true) : nullptr;
    // Its screen may keep it hidden for reasons of its own (the kids' mode
    // hides "wiki"); only what this widget hid is shown again.
    if (replaced && replaced->isVisible()) {
        replaced->setVisible(false);
        m_hiddenButton = WidgetHandle<Widget>(replaced);
    }
}

void ReactionResultPromoWidget::leave() {
    ToolbarButton::leave();
    restoreReplacedButton();
    m_onScreen.giveBack();
    m_entry = nullptr;
    m_picture.release();
}

void ReactionResultPromoWidget::touchUp(const ofPoint& point) {
    // Only a press of this button that ends inside it is a click: a release
    // alone opens nothing.
    const bool pressed = isPressed();
    const bool inside = getLocalBounds().inside(toLocal(point));
    // The button's own click may close the screen that holds it.
    const LivenessToken alive = livenessToken();
    ToolbarButton::touchUp(point);
    if (!alive.isAlive() || !pressed || !inside || !m_entry) return;
    const std::string link = m_entry->link;
    const PromoTarget target = m_entry->target;
    const bool hasPromo = m_entry->promo != nullptr;
    if (Device* device = getDevice()) device->openURL(link);
    if (hasPromo) PromoManager::instance().sendPromoStat(link, &target, "promo_2_0_reactionresult_promo_click");
}

void ReactionResultPromoWidget::restoreReplacedButton() {
    if (Widget* replaced = m_hiddenButton.get()) replaced->setVisible(true);
    m_hiddenButton = WidgetHandle<Widget>();
}
