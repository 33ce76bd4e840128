/*
 * Answers the statistics queue's questions from the application: its language, the current game's
 * name and progress, the goods as JSON, social ids, and the game, good, bonus pack, achievement,
 * screen or episode that an event parameter or sender stands for. Every answer reads the
 * application's services when it is asked, and nothing is cached. Each query that returns bool
 * gives false and leaves its output untouched when the object it needs is absent.
 */
#include "app/AppStatisticsHost.h"

#include "app/Application.h"
#include "core/Event.h"
#include "game/AchievementsMng.h"
#include "game/Game.h"
#include "game/GameFlow.h"
#include "game/LogicEpisode.h"
#include "media/Localization.h"
#include "online/social/SocialHandler.h"
#include "shop/BonusPack.h"
#include "shop/Commodity.h"
#include "shop/CommodityManager.h"
#include "ui/Layout.h"

namespace {

class AppStatisticsHost : public StatisticsHost {
public:
    // Held by reference, so the application must outlive the host.
    explicit AppStatisticsHost(Application& application) : m_app(application) {}

    bool currentLanguage(std::string& code) override {
        Localization* localization = m_app.getLocalization();
        if (!localization) return false;
        code = localization->textLanguage();
        return true;
    }
    uint32_t openedElementCount() override {
        return static_cast<uint32_t>(m_app.getGameFlow()->openedElements().mainElements().size());
    }
    std::string currentGameName() override { return m_app.getGameFlow()->getCurrentGameName(); }
    std::string goodsJson() override { return m_app.getCommodityManager()->toJson(); }

    int launchSource() override { return m_app.launchSource; }
    bool currentGameProgress(uint32_t& opened, uint32_t& total) override {
        GameFlow* flow = m_app.getGameFlow();
        Game* game = flow->getGame(flow->getCurrentGameName());
        if (!game) return false;
        // Of the counted pair, first is reported as opened and second as total.
        Game::Count count;
        game->countElements(count, false, false, false);
        opened = count.first;
        total = count.second;
        return true;
    }
    uint32_t discoveredElementCount() override { return m_app.getGameFlow()->countElements("", true).opened; }
    std::string socialUserId(const std::string& network) override { return getSocialHandlerString(network); }

    // The parameter yields a game only when it carries one; any other object gives false.
    bool gameTypeOf(const EventParameter& parameter, std::string& type) override {
        Game* game = parameter.asObject<Game>();
        if (!game) return false;
        type = game->gameType();
        return true;
    }
    bool goodNameOf(const EventParameter& parameter, std::string& name) override {
        Commodity* good = parameter.asObject<Commodity>();
        if (!good) return false;
        name = good->name();
        return true;
    }
    bool bonusPackJsonOf(const EventParameter& parameter, std::string& json) override {
        BonusPack* pack = parameter.asObject<BonusPack>();
        if (!pack) return false;
        json = pack->toJson();
        return true;
    }
    bool achievementNameOf(const EventParameter& parameter, std::string& name) override {
        Achievement* achievement = parameter.asObject<Achievement>();
        if (!achievement) return false;
        name = achievement->name;
        return true;
    }
    // No code of this program raises an event with a good as its sender; a
    // layout's event action sends itself.
    bool senderGoodName(void*, std::string&) override { return false; }
    // The teaser screen reports while it is the current screen.
    bool senderScreenName(void* sender, std::string& name) override {
        Layout* screen = m_app.currentLayout();
        // The null check matters: with no current screen and a null sender, the two pointers would
        // otherwise compare equal and report a name.
        if (!sender || static_cast<void*>(screen) != sender) return false;
        name = m_app.currentLayoutName();
        return true;
    }
    bool senderGameEpisode(void* sender, std::string& name) override {
        if (!sender) return false;
        // Matched by address against the flow's games. The first match decides, and a matched game
        // without an episode gives false.
        for (Game* game : m_app.getGameFlow()->getGames()) {
            if (static_cast<void*>(game) != sender) continue;
            if (!game->episode()) return false;
            name = game->episode()->name;
            return true;
        }
        return false;
    }

private:
    Application& m_app;
};

} // namespace

std::unique_ptr<StatisticsHost> makeStatisticsHost(Application& application) {
    return std::make_unique<AppStatisticsHost>(application);
}
