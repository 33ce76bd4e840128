/*
 * Fills a promotion card on every enter with the promo operator's pick for the card's kind, hides
 * it when nothing is picked, and counts it as on screen until leave. update times how long the
 * card's centre stays inside the design rectangle and sends the shown statistic at most once per
 * enter. The button opens the entry's link and sends the click statistic.
 */
#include "menus/EpisodePromoWidget.h"

#include <tinyxml.h>

#include "core/Device.h"
#include "media/ScreenScaler.h"
#include "promo/PromoOperator.h"
#include "ui/Label.h"
#include "ui/YImage.h"

int EpisodePromoWidget::kindOfType(const std::string& promoType) {
    if (promoType == "episodes_episodes") return 2;
    if (promoType == "episodes_quests") return 3;
    if (promoType == "episodes_puzzles") return 4;
    return 0;
}

void EpisodePromoWidget::loadFromXml(const std::string& basePath, const TiXmlElement* element) {
    Widget::loadFromXml(basePath, element);
    if (!element) return;
    const char* type = element->Attribute("promo_type");
    // A missing "promo_type" counts as the empty type, which gives kind 0.
    m_kind = kindOfType(type ? type : "");
}

void EpisodePromoWidget::enter() {
    Widget::enter();
    m_entry = EpisodePromoOperator::instance().pickPromo(m_kind);
    // The flag and timer reset on each enter, so every visit can send its own shown statistic.
    m_shownSent = false;
    m_onScreenSeconds = 0.0;
    // With no entry the card hides before filling or counting anything.
    if (!m_entry) {
        setVisible(false);
        return;
    }
    setVisible(true);
    // Without an image the picture child keeps what the layout gave it.
    if (m_entry->image) m_picture.show(dynamic_cast<YImage*>(findChild("promo_image", true)), m_entry->image);
    // Server texts are shown as they are, never looked up as text keys.
    if (auto* header = dynamic_cast<Label*>(findChild("promo_header", true)); header && !m_entry->header.empty())
        header->setText(false, m_entry->header);
    if (auto* body = dynamic_cast<Label*>(findChild("promo_body", true)); body && !m_entry->body.empty())
        body->setText(false, m_entry->body);
    if (auto* button = dynamic_cast<YButton*>(findChild("promo_button", true))) button->setDelegate(this);
    m_onScreen.count();
}

void EpisodePromoWidget::leave() {
    Widget::leave();
    // Only a counted card uncounts: once it has, the manager may replace the
    // promotions, so the entry is not touched again.
    m_onScreen.giveBack();
    m_entry = nullptr;
    m_picture.release();
}

bool EpisodePromoWidget::centreInsideDesign() {
    const ofRectangle bounds = getLocalBounds();
    // The centre of the local bounds is carried into world space, then tested against the design
    // size from the screen scaler.
    const ofPoint centre = transformPoint(ofPoint(bounds.x + bounds.width * 0.5f, bounds.y + bounds.height * 0.5f),
                                          getWorldTransform());
    const ScreenScaler& scaler = ScreenScaler::instance();
    return ofRectangle(0.0f, 0.0f, float(scaler.designWidth), float(scaler.designHeight)).inside(centre);
}

void EpisodePromoWidget::update(double& elapsedMs) {
    Widget::update(elapsedMs);
    if (m_shownSent) return;
    if (!centreInsideDesign()) {
        // Leaving the rectangle resets the timer, so the half second must pass in one unbroken
        // stay: 0.3 s in, scrolled out and back, and the count starts from 0 again.
        m_onScreenSeconds = 0.0;
        return;
    }
    // elapsedMs is in milliseconds; at 16 ms frames the total reaches 0.5 s on the 32nd frame
    // inside.
    m_onScreenSeconds += elapsedMs / 1000.0;
    if (m_onScreenSeconds < kShownAfterSeconds) return;
    // Set even when there is no entry, so no later frame of this visit sends.
    m_shownSent = true;
    if (m_entry)
        PromoManager::instance().sendPromoStat(m_entry->link, &m_entry->target, "promo_2_0_episode_promo_showed");
}

void EpisodePromoWidget::buttonClicked(YButton* /*button*/) {
    if (!m_entry) return;
    // Copies: opening the link may lead anywhere, and the statistic follows it.
    const std::string link = m_entry->link;
    const PromoTarget target = m_entry->target;
    if (Device* device = getDevice()) device->openURL(link);
    PromoManager::instance().sendPromoStat(link, &target, "promo_2_0_episode_promo_click");
}
