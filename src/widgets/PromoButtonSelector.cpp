#include "widgets/PromoButtonSelector.h"

#include <algorithm>
#include <limits>

#include "core/AppServices.h"
#include "core/Config.h"
#include "core/ConfigKeys.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "utils/NumberScan.h"
#include "utils/Random15.h"

namespace {

Config* promoButtonSelectorSettings() { return appConfig(); }

int64_t timeNow() {
    AppServices* services = appServices();
    return services ? services->currentTime() : 0;
}

std::string endTimeKey(const std::string& name) { return std::string(ConfigKey::promo_universe_end_time_) + name; }

}  // namespace

void PromoButtonSelector::loadFromXml(const std::string& basePath, const TiXmlElement* element) {
    YButton::loadFromXml(basePath, element);
    if (m_collected) return;
    m_collected = true;
    std::vector<YButton*> buttons;
    collectButtons(buttons, false);
    for (YButton* button : buttons) {
        button->setVisible(false);
        m_buttons.push_back(button);
        m_endTimeKeys.push_back(endTimeKey(button->getName()));
    }
}

int64_t PromoButtonSelector::weightOf(const YButton& button) {
    const std::string text = button.getValue("chance", "1");
    const char* end = nullptr;
    const int32_t weight = scanLong32(text.c_str(), &end);
    return end == text.c_str() ? 1 : weight;
}

int64_t PromoButtonSelector::drawBelow(int64_t total) {
    // One draw of the 15-bit source, as far as it reaches; beyond it three
    // draws make 45 bits, so every share of a large total can come up.
    if (total <= int64_t{RAND15_MAX} + 1) return rand15() % total;
    const int64_t wide = (int64_t{rand15()} << 30) | (int64_t{rand15()} << 15) | int64_t{rand15()};
    return wide % total;
}

bool PromoButtonSelector::pickButton() {
    YButton* previous = m_current.get();
    if (previous) previous->setVisible(false);
    m_current = WidgetHandle<YButton>();

    // Each eligible button stands in the draw as many times as its weight;
    // the draw walks the running sums instead of a list of copies, so a
    // large weight costs no memory.
    const Config* config = promoButtonSelectorSettings();
    const int64_t now = timeNow();
    m_weights.assign(m_buttons.size(), 0);
    int64_t total = 0;
    int64_t previousWeight = 0;
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        YButton* button = m_buttons[i].get();
        if (!button || !button->evaluateShowIf()) continue;
        if (config && now < static_cast<int64_t>(config->getUInt(m_endTimeKeys[i]))) continue;
        const int64_t weight = weightOf(*button);
        if (weight < 1) continue;
        m_weights[i] = weight;
        total += weight;
        if (button == previous) previousWeight = weight;
    }
    if (total == 0) return false;

    // Drawing again until another button comes up is the same as drawing
    // once among the others; the previous one keeps its place only when it
    // is alone.
    if (previousWeight > 0 && previousWeight < total) {
        for (size_t i = 0; i < m_buttons.size(); ++i)
            if (m_buttons[i].get() == previous) m_weights[i] = 0;
        total -= previousWeight;
    }
    int64_t index = drawBelow(total);
    size_t drawn = 0;
    while (drawn + 1 < m_weights.size() && index >= m_weights[drawn]) index -= m_weights[drawn++];

    YButton* chosen = m_buttons[drawn].get();
    chosen->setVisible(true);
    chosen->setDelegate(this);
    m_current = chosen;
    return true;
}

void PromoButtonSelector::buttonClicked(YButton* button) {
    if (!button) return;
    const std::string& name = button->getName();
    if (Config* config = promoButtonSelectorSettings()) {
        uint32_t timeout =
            config->getUInt(std::string(ConfigKey::promo_universe_button_timeout) + "_" + name);
        if (timeout == 0) timeout = config->getUInt(ConfigKey::promo_universe_button_timeout);
        // Kept in 32 bits like every stored time stamp; a cool-down beyond
        // that rests until the largest one rather than wrapping to the past.
        const int64_t end = std::min<int64_t>(timeNow() + timeout, std::numeric_limits<uint32_t>::max());
        config->setUInt(endTimeKey(name), static_cast<uint32_t>(std::max<int64_t>(end, 0)));
    }
    sendStatisticEvent(kStatClick, name);
    if (m_outerDelegate) m_outerDelegate->buttonClicked(button);
}
