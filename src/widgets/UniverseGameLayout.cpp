/*
 * Fills the detail screen of one game on every entry. It consumes the posted game or banner
 * messages, asks the universe manager for the game, and puts its pictures, texts and store links
 * into either the one- or the two-column set of children. Every picture set is recorded in m_held
 * and given back on the next fill, on leave and on destruction. update reads the replaceable clock
 * and, every five seconds while the platform set has children, starts a pulse: for each button, a
 * wait and then a double scale bump, run by m_pulses.
 */
#include "widgets/UniverseGameLayout.h"

#include "animation/ActionScale.h"
#include "animation/ActionWait.h"
#include "animation/EffectorChain.h"
#include "core/AppServices.h"
#include "core/Device.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "core/SimpleMessageQueue.h"
#include "ui/Label.h"
#include "ui/YButton.h"
#include "ui/YImage.h"
#include "utils/StringUtils.h"
#include "utils/ofUtils.h"
#include "promo/UniverseManager.h"
#include "widgets/WidgetServices.h"

#include <cstdio>

namespace {

constexpr double kPulseIntervalMs = 5000.0;
// The number of pl/bpl slots cleared and hidden before each fill.
constexpr int kMostPlatformSlots = 10;

// Tested in order; the first pair whose key occurs in the lower-cased banner id gives the series
// game.
const std::pair<const char*, const char*> kSeriesGames[] = {
    {"pellixmorv", "uni_game1"},   {"pellixsarnet", "uni_game2"},   {"pellixcastr", "uni_game3"},
    {"pellixfeldwyn", "uni_game4"}, {"pellixyarrowby", "uni_game5"},
};

void setVisibleIfAny(Widget& root, const char* name, bool visible) {
    if (Widget* child = root.findChild(name, true)) child->setVisible(visible);
}

std::string numbered(const char* format, unsigned number) {
    char name[48];
    // Names longer than the buffer are cut short by snprintf; "bpl%u" with 3 gives "bpl3".
    std::snprintf(name, sizeof name, format, number);
    return name;
}

}  // namespace

// Tests may point this elsewhere; the constructor and update both read it.
uint32_t (*UniverseGameLayout::systemTime)() = &ofGetSystemTime;

// The pulse clock starts at construction, so the first pulse comes about five seconds after the
// layout is made, not after it is entered.
UniverseGameLayout::UniverseGameLayout() : m_lastPulseTime(static_cast<double>(systemTime())) {}

UniverseGameLayout::~UniverseGameLayout() { releasePictures(*this, m_held); }

std::string UniverseGameLayout::seriesGameOfBanner(const std::string& bannerId) {
    const std::string lower = toLower(bannerId);
    for (const auto& entry : kSeriesGames)
        if (lower.find(entry.first) != std::string::npos) return entry.second;
    return std::string();
}

void UniverseGameLayout::enter() {
    Layout::enter();
    fill();
}

void UniverseGameLayout::leave() {
    // Running pulses are dropped before the pictures they may be scaling are emptied and given
    // back.
    m_pulses.clear();
    releasePictures(*this, m_held);
    Layout::leave();
}

void UniverseGameLayout::onPause() { setBackTarget("back"); }

void UniverseGameLayout::fill() {
    AppServices* program = appServices();
    WidgetServices* services = widgetServices();
    if (!program || !services) return;
    // Pictures of the previous fill are given back first, so m_held lists only this fill's
    // pictures.
    releasePictures(*this, m_held);
    SimpleMessageQueue& messages = program->getMessageQueue();
    // popMessage takes the message off the queue, so each posted id serves one entry; the URL is
    // taken only when a banner id came.
    std::string id = messages.popMessage("game_id");
    const std::string banner = messages.popMessage("baner_id");
    if (!banner.empty()) {
        const std::string url = messages.popMessage("baner_url");
        const std::string series = seriesGameOfBanner(banner);
        // A banner naming a series game shows that game. Any other banner opens its URL on the
        // device, and the screen keeps the "game_id" value, which may be empty.
        if (!series.empty()) {
            id = series;
        } else if (Device* device = getDevice()) {
            device->openURL(url);
        }
    }
    m_game = services->getUniverseManager().getGame(id);
    sendEventByName(event_open_game_universe, this, EventParameter::fromText(m_game.id));

    setUniversePicture(*this, "logo_up", m_game.logo, m_held);
    setUniversePicture(*this, "logo_bottom", m_game.logo2, m_held);

    // Two columns are used only for more than five buttons, and only when the layout has a
    // "platforms_2col" set. The matching _1col or _2col set of each group is shown and the other
    // is hidden.
    const bool twoColumns = m_game.buttons.size() > 5 && findChild("platforms_2col", true);
    for (const char* set : {"desc", "screenshots", "platforms"}) {
        setVisibleIfAny(*this, (std::string(set) + "_2col").c_str(), twoColumns);
        setVisibleIfAny(*this, (std::string(set) + "_1col").c_str(), !twoColumns);
    }
    const char* suffix = twoColumns ? "_2col" : "_1col";
    Widget* desc = findChild(std::string("desc") + suffix, true);
    Widget* screenshots = findChild(std::string("screenshots") + suffix, true);
    m_platforms = findChild(std::string("platforms") + suffix, true);

    const bool hasMain = findChild("mainbut", true) != nullptr;
    // The store's big button shows only with a store address to open.
    if (Widget* main = findChild("but_main_1", true)) main->setVisible(false);
    if (hasMain) {
        // Each type-2 button rewrites the main button, so with several of them the last one
        // decides. Its picture is set even when it has no link, while the button itself shows only
        // with a link.
        for (const UniverseButton& button : m_game.buttons) {
            if (button.type != 2) continue;
            auto* main = dynamic_cast<YButton*>(findChild("but_main_1", true));
            if (auto* image = dynamic_cast<YImage*>(findChild("but_img_main_1", true))) image->clearTexture();
            setUniversePicture(*this, "but_img_main_1", button.image2, m_held);
            if (main && !button.link.empty()) {
                main->clearCommands();
                main->fitToChildren(false);
                main->addCommand("url", button.link, "");
                main->setVisible(true);
            }
        }
    }

    if (desc) {
        setUniversePicture(*desc, "icon", m_game.icon, m_held);
        // Labels desc1 to desc4 take desc1 to desc4 in order; a missing label skips its text.
        const std::string* texts[] = {&m_game.desc1, &m_game.desc2, &m_game.desc3, &m_game.desc4};
        for (unsigned i = 0; i < 4; ++i)
            if (auto* label = dynamic_cast<Label*>(desc->findChild(numbered("desc%u", i + 1), true)))
                label->setText(true, *texts[i]);
    }

    // All ten slots are emptied before filling, so badges of a game shown before do not stay.
    for (unsigned i = 1; i <= kMostPlatformSlots; ++i) {
        if (auto* image = dynamic_cast<YImage*>(findChild(numbered("pl%u", i), true))) image->clearTexture();
        if (auto* button = dynamic_cast<YButton*>(findChild(numbered("bpl%u", i), true))) {
            // Slots the game fills no button into stay hidden.
            button->clearCommands();
            button->setVisible(false);
        }
    }

    if (screenshots) {
        unsigned j = 1;
        for (const UniversePicture& shot : m_game.screenshots)
            setUniversePicture(*screenshots, numbered("screenshot%u", j++), shot, m_held);
    }

    if (m_platforms) {
        unsigned j = 1;
        for (const UniverseButton& button : m_game.buttons) {
            // With a main button on the layout, type-2 buttons already went there and take no
            // platform slot; j counts only placed buttons, so slots stay contiguous.
            if (button.type == 2 && hasMain) continue;
            setUniversePicture(*m_platforms, numbered("pl%u", j), button.image2, m_held);
            if (auto* platform = dynamic_cast<YButton*>(m_platforms->findChild(numbered("bpl%u", j), true))) {
                platform->clearCommands();
                // A platform badge without an address is a picture, not a
                // button.
                const bool opens = !button.link.empty();
                platform->setVisible(true);
                platform->setEnabled(opens);
                platform->setHoverable(opens);
                if (opens) {
                    platform->addCommand("url", button.link, "");
                    platform->addCommand("send_univers_banner_stat", button.id, "");
                }
            }
            ++j;
        }
        for (const char* side : {"left_platforms", "right_platforms"})
            if (Widget* part = m_platforms->findChild(side, true)) part->fitToChildren(false);
    }
}

void UniverseGameLayout::update(double& elapsedMs) {
    const double now = static_cast<double>(systemTime());
    // The pulse needs a platform set with children; a gap of just over 5000 ms since the last
    // pulse triggers the next one.
    if (m_platforms && !m_platforms->getChildren().empty() && now - m_lastPulseTime > kPulseIntervalMs) {
        m_lastPulseTime = now;
        pulse();
    }
    // m_pulses gets a copy, so the layout receives elapsedMs as it came even if the group writes
    // to its argument.
    double step = elapsedMs;
    m_pulses.update(step);
    Layout::update(elapsedMs);
}

void UniverseGameLayout::pulse() {
    m_lastPulse.clear();
    // r shifts the one-column delays by one step when the main button pulses first at 0.1 s.
    int r = 0;
    if (Widget* main = findChild("but_main_1", true)) {
        pulseButton(main, 0.1);
        m_lastPulse.emplace_back("but_main_1", 0.1);
        r = 1;
    }
    const unsigned count = static_cast<unsigned>(m_game.buttons.size());
    // In two columns, odd slots pulse first and then even ones, with one running step: for 7
    // buttons, slots 1,3,5,7 get 0.1 to 0.4 s and 2,4,6 get 0.5 to 0.7 s. The main button's offset
    // is not added here.
    if (count > 5 && findChild("platforms_2col", true)) {
        unsigned n = 1;
        for (unsigned first : {1u, 2u})
            for (unsigned c = first; c <= count; c += 2, ++n) {
                const std::string name = numbered("bpl%u", c);
                pulseButton(m_platforms->findChild(name, true), n * 0.1);
                m_lastPulse.emplace_back(name, n * 0.1);
            }
    } else {
        for (unsigned i = 1; i <= count; ++i) {
            const std::string name = numbered("bpl%u", i);
            // With a main button and 3 platforms, the delays are 0.2, 0.3 and 0.4 s.
            pulseButton(m_platforms->findChild(name, true), (i + r) * 0.1);
            m_lastPulse.emplace_back(name, (i + r) * 0.1);
        }
    }
}

void UniverseGameLayout::pulseButton(Widget* button, double delaySeconds) {
    if (!button) return;
    auto* chain = new EffectorChain;
    auto* wait = new ActionWait;
    // The delay is given in seconds and the action's duration in milliseconds.
    wait->duration = delaySeconds * 1000.0;
    wait->setTarget(button);
    chain->add(wait);
    const float scales[] = {1.0f, 1.1f, 1.0f, 1.1f, 1.0f};
    // Four 100 ms steps from the table, 1 to 1.1, back to 1, to 1.1 and back to 1, give two bumps
    // in 400 ms after the wait.
    for (int i = 0; i < 4; ++i) {
        auto* scale = new ActionScale(ofPoint(scales[i], scales[i], 1.0f), ofPoint(scales[i + 1], scales[i + 1], 1.0f));
        scale->duration = 100.0;
        scale->easing = &easeSinDiminish;
        scale->setTarget(button);
        chain->add(scale);
    }
    // The chain is handed to m_pulses, which runs it from update and is cleared on leave.
    m_pulses.add(chain);
}
