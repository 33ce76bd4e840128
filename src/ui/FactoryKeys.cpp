#include "ui/FactoryKeys.h"

#include <mutex>

#include "game/Game.h"
#include "kit/ofLog.h"

namespace {

// A key entered at this place of a list, or (with a null key) a routine run here.
struct Entry {
    const char* key;
    const char* routine;
};

constexpr Entry enter(const char* name) { return Entry{name, nullptr}; }
constexpr Entry nested(const char* name) { return Entry{nullptr, name}; }

struct Routine {
    const char* name;
    std::vector<Entry> entries;
    bool done = false;
};

// Every list once, in the order of start-up. A key whose class does not exist
// yet stays in its list: its folder offers the creator when the class comes.
std::vector<Routine>& routines() {
    static std::vector<Routine> table = {
        {"registerStaticClasses",
         {enter("BlinkFullScreen"), enter("TeaserTextFromLeft"), enter("TeaserTextAlpha"), enter("FloatingElements"),
          // The teaser's picture; layouts show an element's icon by "ElementWidget".
          enter("ElementImage"), enter("FlyingElements"), enter("EpisodeBadge"), enter("RewardCommodity"),
          nested("registerPellixKavrinClasses"), enter("bonus_install"), enter("bonus_subscribe"), enter("WinSplash")}},
        {"registerPellixKavrinClasses",
         {nested("registerPlanetWidgets"), enter("current_game"), enter("achievements_checker"),
          enter("CloudSyncProgressLabel"), enter("PellixKavrinSaveConverter"), enter("GroupLandscapeGameWidget"),
          nested("registerSlotMachineWidgets")}},
        {"registerPlanetWidgets",
         {enter("PlanetWidget"), enter("PlanetLayout"), enter("PlanetMissionWidget"), enter("PlanetNewMissionBadge"),
          enter("PlanetCinemaElement")}},
        {"registerSlotMachineWidgets",
         {enter("LockWidget"), enter("SlotMachine"), enter("LeverWidget"), enter("SMMoneyWidget"), enter("SMLogView"),
          enter("DrumWidget")}},
        {"registerShaderClasses", {enter("Shader"), enter("ShaderMotionBlur")}},
        {"registerWidgetClasses",
         {enter("HintItem"),
          enter("SaleInAppWidget"),
          enter("MessageBoxFortune"),
          enter("Fortune"),
          enter("MainMenuGallery"),
          enter("GalleryWidget"),
          enter("EpisodePromoWidget"),
          enter("MainMenuPromoWidget"),
          enter("ReactionResultPromoWidget"),
          nested("registerTutorialConditions"),
          nested("registerLogicConditions"),
          nested("registerRemoteNotificationTypes"),
          nested("registerFaceBookHandler"),
          enter("AlphabetLine"),
          enter("AlphabetWidget"),
          enter("Quote"),
          enter("Animation"),
          enter("PeriodicAnimation"),
          enter("Button"),
          enter("SelectableButton"),
          enter("CheckButton"),
          enter("RadioButton"),
          enter("Image"),
          enter("BkgImage"),
          enter("Particles"),
          enter("Text"),
          enter("ScrollView"),
          enter("Widget"),
          enter("ClipWidget"),
          enter("RectWidget"),
          enter("CloudSyncControl"),
          enter("EpisodeButton"),
          enter("EpisodeControl"),
          enter("FeaturedImage"),
          enter("ToolbarButton"),
          enter("ImageScale9"),
          enter("ShopItem"),
          enter("SPentagramItem"),
          enter("Dialog"),
          enter("PriceTag"),
          enter("TutorialArrow"),
          enter("HintDialog"),
          enter("ShopToolbarButton"),
          enter("ReactionLogWidget"),
          enter("ReactionLogItem"),
          enter("BonusList"),
          enter("BonusPackWidget"),
          enter("CommodityWidget"),
          enter("ElementWidget"),
          enter("GroupImage"),
          enter("AnimController"),
          enter("PageController"),
          enter("GroupLandscapeGameWidget"),
          enter("GroupLandscapeWidgetElements"),
          enter("GroupLandscapeWidgetGroups"),
          enter("PaneController"),
          enter("ResetBtnAnim"),
          enter("ResetControl"),
          enter("PuzzleUndoWidget"),
          enter("FirstVisitBonus"),
          enter("ElementSlot"),
          enter("Badge"),
          enter("QuestProgressBadge"),
          enter("GameProgressWidget"),
          enter("SynergyWidget"),
          enter("StaticHintItem"),
          enter("Notification"),
          enter("ManaWidget"),
          enter("FrameItemTimer"),
          enter("StarterKitTimer"),
          enter("InappTimer"),
          enter("DragResetWidget"),
          enter("GroupPortraitWidgetGroups"),
          enter("InAppWidget"),
          enter("StatusBarElements"),
          enter("StatusBarGroups"),
          enter("StatusBarProgress"),
          enter("StatusBarPentagram"),
          enter("StatusBarItem"),
          enter("StatusBarActionBox"),
          enter("StatusBarGoal"),
          enter("StatusBarQuestEndMsg"),
          enter("StatusBarControl"),
          enter("PellixUniverseWidget"),
          enter("PellixUniverseController"),
          enter("PromoButtonSelector"),
          enter("UniverseGameWidget"),
          enter("ScoreWidget"),
          enter("ProgressBarWidget"),
          enter("RadialProgressBarWidget"),
          enter("SplashProgressBarWidget"),
          enter("TabWidget"),
          enter("ProductID"),
          enter("NextEpisodeWidget"),
          enter("SWFAnim"),
          enter("SkeletonWidget"),
          enter("VersionWidget"),
          enter("SocialCheck"),
          enter("SocialSelector"),
          enter("CommodityQuantity"),
          enter("RewardCommodity"),
          enter("EventSwitchWidget"),
          enter("ConditionCheckerWidget"),
          enter("PropertyText"),
          enter("ReactionPropertyText"),
          enter("DynamicImage"),
          enter("WidgetArrange"),
          enter("ShowStarterKit"),
          enter("AdditionalControll"),
          enter("MiniShop"),
          enter("ColorFrame"),
          enter("PositionFrame"),
          enter("ScaleFrame"),
          enter("RotateFrame"),
          enter("EventFrame"),
          enter("VisibleFrame"),
          enter("SkeletonFrame"),
          enter("Target"),
          enter("Anim"),
          enter("AnimPlayer"),
          enter("GalleryControl"),
          enter("ChestButton"),
          enter("ShowNoAds"),
          enter("Grid"),
          enter("ParallaxController")}},
        {"registerTutorialConditions",
         {enter("tutorial_show_search"), enter("tutorial_create_lava"), enter("tutorial_hint_dialog"),
          enter("tutorial_show_hint")}},
        {"registerLogicConditions",
         {enter("initial"), enter("check_elements"), enter("check_reaction"), enter("count_elements"), enter("all_elements"),
          enter("quest_elements"), enter("any_element"), enter("any_element_reaction"), enter("progress_percents"),
          // The key's spelling is what episode files use.
          enter("check_rection_property")}},
        {"registerRemoteNotificationTypes",
         {enter("remote_notification_r"), enter("remote_notification_reminder"), enter("remote_notification_n"),
          enter("remote_notification_news"), enter("remote_notification_b"), enter("remote_notification_bonus")}},
        {"registerFaceBookHandler", {enter("facebook")}},
        {"registerGameClasses", {enter("Game"), enter("main"), enter("PuzzleGame"), enter("puzzle")}},
        {"registerLayoutClasses",
         {enter("Layout"),
          enter("LayoutGroups"),
          enter("LayoutCredits"),
          enter("LayoutOptions"),
          enter("LayoutOptionsLandscape"),
          enter("PlayMenu"),
          enter("LayoutShop"),
          enter("LayoutReaction"),
          enter("LayoutReactionResultPortrait"),
          enter("LayoutReactionResultLandscape"),
          enter("LayoutLanguage"),
          enter("LayoutHint1"),
          // A widget for layout files; named as a screen's class it gives a
          // plain Layout, because the screen registry refuses what is no screen.
          enter("LayoutAlphabetView"),
          enter("LayoutEncyclopedia"),
          enter("TreeMainGame"),
          enter("QuestsMenu"),
          enter("MiniGamesMenu"),
          enter("PuzzlesMenu"),
          enter("Teaser"),
          enter("PinCode"),
          enter("PuzzleLayout"),
          enter("UndoLayout"),
          enter("PuzzlePortraitLayout"),
          enter("LayoutGroupsLandscape"),
          enter("PlayMenuLandscape"),
          enter("LayoutMainMenu"),
          enter("LayoutAchievements"),
          enter("UniverseGameLayout"),
          enter("LayoutAlphabetViewPortrait")}},
        {"registerEffectorClasses",
         {enter("move_up"),      enter("move_left"),       enter("EfxPopup"),         enter("EfxAlpha"),
          enter("ActionRepeat"), enter("ActionGroup"),     enter("ActionChain"),      enter("EfxMove"),
          enter("EfxMoveSin"),   enter("EfxRotateSin"),    enter("EfxAniImg"),        enter("EfxRotate"),
          enter("EfxRotateBy"),  enter("EfxWait"),         enter("EfxVisible"),       enter("EfxScale"),
          enter("EfxScaleXY"),   enter("EfxButtonScaleXY"), enter("EfxSendCmd"),      enter("EfxColor"),
          enter("EfxSendEvent"), enter("EfxMoveSpline"),   enter("EfxPlaySound"),     enter("EfxAlphaAmp"),
          enter("EfxScaleAmp"),  enter("EfxMarkedForDelete"), enter("EfxPostProcess")}},
        {"registerCommodityClasses",
         {enter("mana"), enter("hint1"), enter("hint2"), enter("hint3"), enter("dotted"), enter("gray"),
          enter("disable_repetitions"), enter("disable_repetitions_frame"), enter("light1"), enter("light2"),
          enter("light3"), enter("undo1"), enter("bonuspack"), enter("key"), enter("luck"), enter("bonus_subscribe"),
          enter("noads_com"), enter("pentagram_power")}},
        {"registerTransitionClasses", {enter("none"), enter("crossfade"), enter("crossfade2"), enter("crossfade_planet")}},
    };
    return table;
}

// Routines nest (the widget routine runs four, the static one runs the
// edition's), so the guard is taken again by the same thread.
std::recursive_mutex& routineLock() {
    static std::recursive_mutex lock;
    return lock;
}

Routine* findRoutine(const std::string& name) {
    for (Routine& routine : routines())
        if (name == routine.name) return &routine;
    return nullptr;
}

void runRoutine(const char* name) {
    std::lock_guard<std::recursive_mutex> guard(routineLock());
    Routine* routine = findRoutine(name);
    if (!routine || routine->done) return;
    routine->done = true;
    const FactoryOffers& offers = factoryOffers();
    int pending = 0;
    for (const Entry& entry : routine->entries) {
        if (entry.routine) {
            runRoutine(entry.routine);
        } else if (FactoryCreator creator = offers.find(entry.key)) {
            FactoryRegistry::registerClass(entry.key, creator);
        } else {
            ++pending;
        }
    }
    if (pending > 0) logMessage(OF_VERBOSE, "%s: %d keys wait for their classes", name, pending);
}

} // namespace

void FactoryOffers::offer(const std::string& key, FactoryCreator creator) {
    if (!creator) return;
    auto found = m_offers.find(key);
    if (found == m_offers.end() || found->second.standIn) {
        m_offers[key] = Offer{creator, false};
        return;
    }
    if (found->second.creator == creator) return;
    // One key, one class: two classes claiming a key is a fault of the offers,
    // and the first keeps it rather than letting link order decide.
    logMessage(OF_ERROR, "factory key %s is offered for two classes; the first offer is kept", key.c_str());
    m_conflicts.push_back(key);
}

void FactoryOffers::offerStandIn(const std::string& key, FactoryCreator creator) {
    if (!creator || m_offers.count(key)) return;
    m_offers[key] = Offer{creator, true};
}

FactoryCreator FactoryOffers::find(const std::string& key) const {
    auto found = m_offers.find(key);
    return found == m_offers.end() ? nullptr : found->second.creator;
}

std::vector<std::string> FactoryOffers::keys() const {
    std::vector<std::string> result;
    result.reserve(m_offers.size());
    for (const auto& offer : m_offers) result.push_back(offer.first);
    return result;
}

const FactoryOffers& factoryOffers() {
    static const FactoryOffers offers = [] {
        FactoryOffers collected;
        offerMediaCreators(collected);
        offerUiCreators(collected);
        offerAnimationCreators(collected);
        offerGameCreators(collected);
        offerWidgetsCreators(collected);
        offerScreensCreators(collected);
        offerMenusCreators(collected);
        offerShopCreators(collected);
        offerModesCreators(collected);
        offerOnlineCreators(collected);
        offerPromoCreators(collected);
        offerAppCreators(collected);
        offerPlatformCreators(collected);
        return collected;
    }();
    return offers;
}

const std::vector<std::string>& factoryRoutineNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> all;
        for (const Routine& routine : routines()) all.push_back(routine.name);
        return all;
    }();
    return names;
}

const std::vector<FactoryListEntry>& factoryRoutineList(const std::string& routine) {
    static const std::map<std::string, std::vector<FactoryListEntry>> lists = [] {
        std::map<std::string, std::vector<FactoryListEntry>> all;
        for (const Routine& routine : routines()) {
            std::vector<FactoryListEntry>& list = all[routine.name];
            for (const Entry& entry : routine.entries)
                list.push_back(entry.key ? FactoryListEntry{entry.key, ""} : FactoryListEntry{"", entry.routine});
        }
        return all;
    }();
    static const std::vector<FactoryListEntry> none;
    auto found = lists.find(routine);
    return found == lists.end() ? none : found->second;
}

void registerStaticClasses() { runRoutine("registerStaticClasses"); }
void registerPellixKavrinClasses() { runRoutine("registerPellixKavrinClasses"); }
void registerPlanetWidgets() { runRoutine("registerPlanetWidgets"); }
void registerSlotMachineWidgets() { runRoutine("registerSlotMachineWidgets"); }
void registerShaderClasses() { runRoutine("registerShaderClasses"); }
void registerWidgetClasses() { runRoutine("registerWidgetClasses"); }
void registerTutorialConditions() { runRoutine("registerTutorialConditions"); }
void registerLogicConditions() { runRoutine("registerLogicConditions"); }
void registerRemoteNotificationTypes() { runRoutine("registerRemoteNotificationTypes"); }
void registerFaceBookHandler() { runRoutine("registerFaceBookHandler"); }
void registerGameClasses() { runRoutine("registerGameClasses"); }
void registerLayoutClasses() { runRoutine("registerLayoutClasses"); }
void registerEffectorClasses() { runRoutine("registerEffectorClasses"); }
void registerCommodityClasses() { runRoutine("registerCommodityClasses"); }
void registerTransitionClasses() { runRoutine("registerTransitionClasses"); }

std::unique_ptr<Game> createGame(const std::string& key) {
    std::unique_ptr<Game> game(FactoryRegistry::create<Game>(key));
    if (!game) game = std::make_unique<Game>();
    return game;
}
