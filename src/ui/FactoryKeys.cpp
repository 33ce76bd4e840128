/*
 * Keeps one static table of named routines, each an ordered list of factory keys and nested
 * routine calls. It enters into FactoryRegistry the keys whose creators appear in a shared offer
 * table. runRoutine walks a list once under a recursive lock, recursing into nested routines and
 * counting keys nobody offers yet. addFactoryOffers grows the offer table and rescans the routines
 * already run, so late offers still get entered. A map of entered creators keeps a key from being
 * registered twice with one creator, and lets a different later creator replace the first.
 */
#include "ui/FactoryKeys.h"

#include <algorithm>
#include <map>
#include <mutex>

#include "utils/ofLog.h"

namespace {

// A key entered at this place of a list, or (with a null key) a routine run here.
struct Entry {
    // Exactly one of the two is non-null: enter sets key and nested sets routine, and both the
    // walk and the listing test which one is set.
    const char* key;
    const char* routine;
};

// Neither builder copies the name; they keep pointers to string literals, which live for the whole
// program.
constexpr Entry enter(const char* name) { return Entry{name, nullptr}; }
constexpr Entry nested(const char* name) { return Entry{nullptr, name}; }

struct Routine {
    const char* name;
    std::vector<Entry> entries;
    // Set on the first run and never cleared, so each list is walked at most once per process;
    // addFactoryOffers rescans only routines with this set.
    bool done = false;
};

// Every list once, in the order of start-up. A key whose class does not exist
// yet stays in its list: its folder offers the creator when the class comes.
std::vector<Routine>& routines() {
    // Built on the first call; afterwards only the done flags change. Some keys sit in two lists
    // (RewardCommodity, bonus_subscribe, GroupLandscapeGameWidget); the second list to run finds
    // the same creator already entered and registers nothing. Nesting forms a tree: the static
    // routine runs one routine that runs two more, and the widget routine runs four.
    static std::vector<Routine> table = {
        {"registerStaticClasses",
         {enter("BlinkFullScreen"), enter("TeaserTextFromLeft"), enter("TeaserTextAlpha"), enter("FloatingElements"),
          // The teaser's picture; layouts show an element's icon by "ElementWidget".
          enter("ElementImage"), enter("FlyingElements"), enter("EpisodeBadge"), enter("RewardCommodity"),
          nested("registerPellixKavrinClasses"), enter("bonus_install"), enter("bonus_subscribe"), enter("WinSplash")}},
        {"registerPellixKavrinClasses",
         {nested("registerPlanetWidgets"), enter("current_game"), enter("achievements_checker"),
          enter("CloudSyncProgressLabel"), enter("PellixKavrinSaveConverter"), enter("GroupLandscapeGameWidget"),
          nested("registerSlotMachineWidgets"), enter("StatusBarPolicePoints")}},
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
    // Built on first use like every function-local static here, so the lock exists before any
    // routine or offer call takes it.
    static std::recursive_mutex lock;
    return lock;
}

// What the folders offer: the folders up to the widget tree from the start,
// the shell's as it adds them.
struct OfferTable {
    // Creators by key, grown in place by each offerer, so later additions are visible to every
    // lookup made afterwards.
    FactoryOffers offers;
    // The offerers already applied, compared by function identity, so adding the same one twice
    // does nothing.
    std::vector<FactoryOfferer> added;
};

OfferTable& offerTable() {
    // The four base folders fill the offers once, at the first use of the table, whether from a
    // routine, factoryOffers or addFactoryOffers.
    static OfferTable table = [] {
        OfferTable made;
        offerMediaCreators(made.offers);
        offerUiCreators(made.offers);
        offerAnimationCreators(made.offers);
        offerGameCreators(made.offers);
        return made;
    }();
    return table;
}

// The creator each key was entered with, so that a real offer arriving after
// a stand-in was entered replaces it and nothing is entered twice.
std::map<std::string, FactoryCreator, FactoryKeyLess>& enteredCreators() {
    // A key absent here has never been registered.
    static std::map<std::string, FactoryCreator, FactoryKeyLess> entered;
    return entered;
}

Routine* findRoutine(const std::string& name) {
    for (Routine& routine : routines())
        if (name == routine.name) return &routine;
    return nullptr;
}

// Enters the key when it is offered and was not entered with that creator
// yet; false while nobody offers it.
bool enterIfOffered(const char* key) {
    // Looks the key up among all offers gathered so far; a key without an offer stays pending and
    // the caller counts it.
    FactoryCreator creator = offerTable().offers.find(key);
    if (!creator) return false;
    // A first-seen key gets a default entry here.
    FactoryCreator& entered = enteredCreators()[key];
    // Registers only when the creator changed. A key offered with creator A, then met again with A
    // in a second list or a rescan, is skipped. A later offer B replaces A in both the map and the
    // registry.
    if (entered != creator) {
        entered = creator;
        FactoryRegistry::registerClass(key, creator);
    }
    return true;
}

void runRoutine(const char* name) {
    // Held for the whole walk, nested runs included, so the offers cannot change mid-walk; each
    // nested routine re-enters it on the same thread.
    std::lock_guard<std::recursive_mutex> guard(routineLock());
    Routine* routine = findRoutine(name);
    // Unknown names and routines already run return at once, so calling a wrapper twice, or
    // reaching a routine both directly and nested, enters nothing more.
    if (!routine || routine->done) return;
    // Marked before the walk rather than after it, so a nested call that leads back here returns
    // at once.
    routine->done = true;
    // Counts only this list's own unoffered keys; nested routines log their own.
    int pending = 0;
    for (const Entry& entry : routine->entries) {
        if (entry.routine)
            runRoutine(entry.routine);
        else if (!enterIfOffered(entry.key))
            ++pending;
    }
    // If neither shader key is offered, this logs "registerShaderClasses: 2 keys wait for their
    // classes"; a later addFactoryOffers enters them once offered.
    if (pending > 0) logMessage(OF_VERBOSE, "%s: %d keys wait for their classes", name, pending);
}

} // namespace

const FactoryOffers& factoryOffers() {
    // Taking the lock here also builds the table from the four base folders on the first call.
    std::lock_guard<std::recursive_mutex> guard(routineLock());
    return offerTable().offers;
}

void addFactoryOffers(FactoryOfferer offerer) {
    std::lock_guard<std::recursive_mutex> guard(routineLock());
    OfferTable& table = offerTable();
    // A null offerer, or one already added, does nothing, so the shell may pass the same function
    // more than once.
    if (!offerer || std::find(table.added.begin(), table.added.end(), offerer) != table.added.end()) return;
    table.added.push_back(offerer);
    // The offerer writes straight into the shared offers that every later lookup reads.
    offerer(table.offers);
    // Routines that ran before these offers came still wait for some keys.
    for (const Routine& routine : routines()) {
        if (!routine.done) continue;
        for (const Entry& entry : routine.entries) {
            // No pending count here: keys still unoffered stay silent until a later call offers
            // them.
            if (entry.key) enterIfOffered(entry.key);
        }
    }
}

const std::vector<std::string>& factoryRoutineNames() {
    // Built once from the table, keeping its order.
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
    // A shared empty list for unknown names, so the returned reference stays valid.
    static const std::vector<FactoryListEntry> none;
    auto found = lists.find(routine);
    return found == lists.end() ? none : found->second;
}

// Each wrapper runs its routine by name; a name missing from the table makes findRoutine return
// null and the call does nothing.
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

