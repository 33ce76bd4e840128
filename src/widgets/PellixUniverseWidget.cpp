/*
 * Runs a timer that alternates the promotion panel between a hidden wait and a shown stretch, each
 * drawn from the settings in milliseconds. update adds each frame's time to m_elapsed; once the
 * current phase's length is reached it hides the panel or tries to show it. showPanel and
 * hidePanel both reset m_elapsed and draw the next length. A failed show attempt leaves the phase
 * and m_elapsed as they are, so the next frame tries again.
 */
#include "widgets/PellixUniverseWidget.h"

#include <string>
#include <vector>

#include "core/AppServices.h"
#include "core/Config.h"
#include "core/ConfigKeys.h"
#include "core/EventManager.h"
#include "game/GameFlow.h"
#include "game/GameServices.h"
#include "utils/ofUtils.h"
#include "utils/NumberScan.h"
#include "widgets/PromoButtonSelector.h"

namespace {

Config* settings() { return appConfig(); }

// A draw in seconds from the setting's pair, or from the fallback pair
// without the setting.
double drawSeconds(const char* key, float fallbackLow, float fallbackHigh) {
    const Config* config = settings();
    // Example: with a setting range of 30..90 the draw falls between 30 and 90 seconds; with no
    // settings or no key, it falls between the two fallbacks.
    if (!config || !config->hasKey(key)) return ofRandom(fallbackLow, fallbackHigh);
    const std::pair<int32_t, int32_t> range = config->getRange(key);
    return ofRandom(static_cast<float>(range.first), static_cast<float>(range.second));
}

bool enoughElementsOpened() {
    GameFlow* flow = currentGameFlow();
    const Config* config = settings();
    // Missing flow or settings counts as not enough, which keeps both the panel and the controller
    // hidden.
    if (!flow || !config) return false;
    return flow->countOpenedElements() >=
           config->getUInt(ConfigKey::social_net_universe_show_with);
}

}  // namespace

void PellixUniverseWidget::enter() {
    Widget::enter();
    Widget* universe = findChild("universe", true);
    if (auto* selector = dynamic_cast<PromoButtonSelector*>(universe))
        selector->setOuterDelegate(this);
    else if (auto* button = dynamic_cast<YButton*>(universe))
        button->setDelegate(this);
    m_hiddenTime = randomDelay();
    m_shownPhase = false;
}

void PellixUniverseWidget::update(double& elapsedMs) {
    Widget::update(elapsedMs);
    m_elapsed += elapsedMs;
    if (m_shownPhase) {
        if (m_elapsed >= m_shownTime) hidePanel();
    } else if (m_elapsed >= m_hiddenTime) {
        tryShow();
    }
}

void PellixUniverseWidget::buttonClicked(YButton* button) {
    (void)button;
    hidePanel();
}

double PellixUniverseWidget::randomDelay() { return drawSeconds(ConfigKey::promo_universe_timeout, 60, 120) * 1000.0; }

double PellixUniverseWidget::randomShowTime() {
    const Config* config = settings();
    // Without the key the shown stretch is a flat 10000 ms; with the key, the 0..0 fallback passed
    // below is never reached.
    if (!config || !config->hasKey(ConfigKey::promo_universe_showtime)) return 10000.0;
    return drawSeconds(ConfigKey::promo_universe_showtime, 0, 0) * 1000.0;
}

bool PellixUniverseWidget::promotionAllowed() {
    const Config* config = settings();
    if (!config) return false;
    const std::string promo = config->getString(ConfigKey::social_net_show_self_promo);
    const char* end = nullptr;
    const double value = scanDouble(promo.c_str(), &end);
    // The text must parse right to its end: "1" passes, while "1x" or "yes" fail. A parsed 0 also
    // turns the promotion off.
    const bool wholeNumber = end != promo.c_str() && *end == '\0';
    if (!wholeNumber || value == 0.0) return false;
    if (!enoughElementsOpened()) return false;
    return config->getBool(ConfigKey::options_notifications);
}

void PellixUniverseWidget::tryShow() {
    if (!promotionAllowed()) return;
    // A selector with no eligible button blocks the show; a plain button child needs no pick.
    if (auto* selector = dynamic_cast<PromoButtonSelector*>(findChild("universe", true)))
        if (!selector->pickButton()) return;
    showPanel();
}

void PellixUniverseWidget::showPanel() {
    announce(kHelpHide, kUniverseShow);
    m_elapsed = 0.0;
    m_shownTime = randomShowTime();
    m_shownPhase = true;
}

void PellixUniverseWidget::hidePanel() {
    announce(kHelpShow, kUniverseHide);
    m_elapsed = 0.0;
    m_hiddenTime = randomDelay();
    m_shownPhase = false;
}

void PellixUniverseWidget::announce(const char* first, const char* second) {
    // Both events carry the same single text "play" and go out in the given order.
    const std::vector<std::string> play{"play"};
    sendEventByName(first, this, EventParameter::fromTexts(play));
    sendEventByName(second, this, EventParameter::fromTexts(play));
}

void PellixUniverseController::enter() {
    Widget::enter();
    // Visibility is decided only at enter, so later progress shows the controller only after it
    // enters again.
    setVisibleByCondition(enoughElementsOpened());
}
