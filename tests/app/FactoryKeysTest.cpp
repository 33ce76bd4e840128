// Every key the program enters, with the routine that enters it, its place
// in the routine's list and the class it makes (or that it waits for a class
// still to come), over the offers of every folder of the program but the
// platform's; letter-case aliases, keys no routine enters, and the routines
// running once per process whatever the number of applications.

#include "ui/FactoryKeys.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

#include "animation/ActionAniImage.h"
#include "animation/ActionColor.h"
#include "animation/ActionGroup.h"
#include "animation/ActionMarkedForDelete.h"
#include "animation/ActionMoveSpline.h"
#include "animation/ActionPlaySound.h"
#include "animation/ActionRepeat.h"
#include "animation/ActionRotate.h"
#include "animation/ActionScale.h"
#include "animation/ActionSendCmd.h"
#include "animation/ActionSendEvent.h"
#include "animation/ActionWait.h"
#include "animation/AnimationController.h"
#include "animation/EffectorWidgetAlpha.h"
#include "animation/EffectorWidgetMove.h"
#include "animation/EffectorWidgetMoveSin.h"
#include "animation/EffectorWidgetPopup.h"
#include "animation/EffectorWidgetScale.h"
#include "animation/EffectorWidgetSetVisible.h"
#include "animation/PostProcessAction.h"
#include "animation/SkeletonWidget.h"
#include "animation/YAniFrame.h"
#include "animation/YAnim.h"
#include "animation/YAnimPlayer.h"
#include "app/AchievementsCheckerPellixKavrin.h"
#include "app/PKCloudSyncProgressLabel.h"
#include "app/PellixKavrin.h"
#include "app/Application.h"
#include "core/FactoryRegistry.h"
#include "game/Conditions.h"
#include "game/Game.h"
#include "online/cloud/CloudSyncControl.h"
#include "online/convert/PMSaveConverter.h"
#include "online/RemoteNotificationManager.h"
#include "online/social/FaceBookHandler.h"
#include "app/ShellCreators.h"
#include "widgets/BonusScrollList.h"
#include "widgets/HintDialog.h"
#include "widgets/HintItem.h"
#include "widgets/MainMenuPromoWidget.h"
#include "game/IAchievementsChecker.h"
#include "widgets/NotificationWidget.h"
#include "widgets/StaticHintItem.h"
#include "media/ShaderMotionBlur.h"
#include "media/ShaderOGL.h"
#include "menus/AchievementsLayout.h"
#include "menus/AlphabetWidget.h"
#include "menus/LayoutAlphabetView.h"
#include "menus/LayoutCredits.h"
#include "menus/LayoutTeaser.h"
#include "menus/TeaserWidgets.h"
#include "menus/LayoutEncyclopedia.h"
#include "menus/SocialCheck.h"
#include "menus/LayoutMainMenu.h"
#include "menus/LayoutLanguage.h"
#include "menus/LayoutOptions.h"
#include "menus/LayoutPinCode.h"
#include "menus/PlayMenu.h"
#include "menus/PlayMenuLandscape.h"
#include "menus/GalleryControl.h"
#include "menus/GalleryWidget.h"
#include "menus/MainMenuGallery.h"
#include "menus/MiniGamesMenu.h"
#include "menus/PuzzlesMenu.h"
#include "menus/QuestsMenu.h"
#include "menus/ResetBtnAnimator.h"
#include "menus/TreeMainGame.h"
#include "modes/planet/PlanetWidget.h"
#include "modes/puzzle/PuzzleGame.h"
#include "modes/puzzle/PuzzleLayout.h"
#include "modes/puzzle/PuzzleUndoWidget.h"
#include "modes/puzzle/UndoLayout.h"
#include "modes/puzzle/PuzzlePortraitLayout.h"
#include "modes/slot/DrumWidget.h"
#include "modes/slot/LeverWidget.h"
#include "modes/slot/LockWidget.h"
#include "modes/slot/SlotMachine.h"
#include "modes/slot/SMLogView.h"
#include "modes/slot/SMMoneyWidget.h"
#include "screens/GroupLandscapeGameWidget.h"
#include "screens/StatusBarPolicePoints.h"
#include "menus/TutorialArrow.h"
#include "menus/TutorialCreateLava.h"
#include "menus/TutorialShowHint.h"
#include "menus/ToolbarButton.h"
#include "menus/EpisodeButton.h"
#include "menus/EpisodePromoWidget.h"
#include "menus/ReactionResultPromoWidget.h"
#include "modes/planet/PlanetLayout.h"
#include "modes/PlanetCinemaElement.h"
#include "modes/PlanetMissionWidget.h"
#include "modes/PlanetNewMissionBadge.h"
#include "screens/LayoutGroupsLandscape.h"
#include "screens/GroupLandscapeWidgetElements.h"
#include "screens/GroupLandscapeWidgetGroups.h"
#include "screens/LayoutReaction.h"
#include "screens/LayoutReactionResultLandscape.h"
#include "screens/LayoutReactionResultPortrait.h"
#include "screens/PaneControllerWidget.h"
#include "screens/StatusBarControl.h"
#include "screens/StatusBarCounters.h"
#include "screens/StatusBarItems.h"
#include "shop/ShopItem.h"
#include "widgets/InAppWidget.h"
#include "shop/BonusHandlers.h"
#include "shop/MiniShop.h"
#include "shop/RewardCommodity.h"
#include "shop/AdditionalControll.h"
#include "shop/CommodityDisableRepetitions.h"
#include "shop/CommodityFrame.h"
#include "shop/CommodityHint.h"
#include "shop/CommodityInConfig.h"
#include "shop/CommodityLight.h"
#include "shop/CommoditySpecial.h"
#include "shop/CommodityMana.h"
#include "shop/Chest.h"
#include "shop/InappTimer.h"
#include "shop/LayoutShop.h"
#include "shop/MessageBoxFortune.h"
#include "shop/PriceTag.h"
#include "shop/StarterKitControl.h"
#include "ui/AnimatedImage.h"
#include "ui/Dialog.h"
#include "ui/EventSwitchWidget.h"
#include "ui/Label.h"
#include "ui/Layout.h"
#include "ui/LayoutManager.h"
#include "ui/LayoutSwitchAnimation.h"
#include "ui/ParticleWidget.h"
#include "ui/PeriodicAnimatedImage.h"
#include "ui/ProgressBarWidget.h"
#include "ui/RadialProgressBarWidget.h"
#include "ui/RectWidget.h"
#include "ui/SWFAnim.h"
#include "ui/ScrollView.h"
#include "ui/SelectableButton.h"
#include "ui/SplashProgressBarWidget.h"
#include "ui/TabWidget.h"
#include "ui/Widget.h"
#include "ui/YButton.h"
#include "ui/YCheckButton.h"
#include "ui/YImage.h"
#include "ui/YImageScale9.h"
#include "ui/YRadioButton.h"
#include "widgets/QuoteWidget.h"
#include "widgets/Badge.h"
#include "widgets/BkgImage.h"
#include "widgets/CommodityQuantity.h"
#include "widgets/CommodityWidget.h"
#include "widgets/ConditionCheckerWidget.h"
#include "widgets/DragResetWidget.h"
#include "widgets/DynamicImage.h"
#include "widgets/ElementSlot.h"
#include "widgets/ElementWidget.h"
#include "widgets/FirstVisitBonus.h"
#include "widgets/GameProgressWidget.h"
#include "widgets/GroupImage.h"
#include "screens/ReactionLogItem.h"
#include "screens/ReactionLogWidget.h"
#include "screens/LayoutGroups.h"
#include "screens/LayoutHint1.h"
#include "widgets/GridWidget.h"
#include "widgets/GroupPortraitWidgetGroups.h"
#include "widgets/ManaWidget.h"
#include "widgets/FrameItemTimer.h"
#include "widgets/NextEpisodeWidget.h"
#include "widgets/PageController.h"
#include "widgets/ParallaxController.h"
#include "widgets/PellixUniverseWidget.h"
#include "widgets/FeaturedImage.h"
#include "widgets/UniverseGameLayout.h"
#include "widgets/UniverseGameWidget.h"
#include "widgets/ProductID.h"
#include "widgets/PromoButtonSelector.h"
#include "widgets/ResetControl.h"
#include "widgets/ScoreWidget.h"
#include "widgets/SynergyWidget.h"
#include "widgets/WidgetArrange.h"

namespace {

// One key of one routine: the class it creates, or null while that class
// does not exist (the key is pending and nobody may offer a creator for it).
// A key of the platform's is entered only where the platform adds its offers,
// and its class is tested with the platform.
struct Row {
    // Name of the registering routine that enters the key; it must equal one of the k* constants
    // below, because rows are grouped and compared by this pointer's text.
    const char* routine;
    // Key as the routine enters it; rows of one routine must stay in the order the routine enters
    // them, since the list-order test compares place by place.
    const char* key;
    // The exact dynamic class a creator for the key must make, compared with typeid equality so a
    // subclass does not pass; the platform marker instead sends the row to the platform's checks,
    // and null marks it pending.
    const std::type_info* type;
    // Free text added to the failure trace only; it never affects what is checked.
    const char* note = "";
};

// Empty marker type whose typeid serves as the platform sentinel; no factory can make it, so it
// can never be mistaken for a real class.
struct PlatformClass {};
// A row with a null type is checked only by the pending test, which requires that no folder offers
// and no registry holds a creator for that key.
const std::type_info* const pending = nullptr;
// Rows carrying this pointer keep their place in list and count checks, but are skipped by the
// creation and creator-identity checks, because their creators come from the platform.
const std::type_info* const platform = &typeid(PlatformClass);

// True only for rows whose creator these tests can exercise: pending (null) and platform rows both
// return false.
bool realHere(const Row& row) { return row.type && row.type != platform; }

// Routine names as the registry reports them; the first test requires the set of names in rows()
// to equal factoryRoutineNames() exactly, so adding a routine means adding a constant and its
// rows.
const char kStatic[] = "registerStaticClasses";
const char kEdition[] = "registerPellixKavrinClasses";
const char kPlanet[] = "registerPlanetWidgets";
const char kSlots[] = "registerSlotMachineWidgets";
const char kShaders[] = "registerShaderClasses";
const char kWidgets[] = "registerWidgetClasses";
const char kTutorials[] = "registerTutorialConditions";
const char kLogic[] = "registerLogicConditions";
const char kPush[] = "registerRemoteNotificationTypes";
const char kSocial[] = "registerFaceBookHandler";
const char kGames[] = "registerGameClasses";
const char kLayouts[] = "registerLayoutClasses";
const char kEffectors[] = "registerEffectorClasses";
const char kGoods[] = "registerCommodityClasses";
const char kTransitions[] = "registerTransitionClasses";

// Rows grouped by routine in entry order, with a nested routine's rows kept apart from its
// parent's; the parent's list is rebuilt from kNestings, so the nested rows never appear inline in
// their parent's group.
const std::vector<Row>& rows() {
    // Function-local static: built on the first call and shared by every test afterwards. Its 254
    // rows match the total of the eight top-level waves only because each routine's rows appear
    // once here, while keys entered by two routines, such as RewardCommodity or bonus_subscribe,
    // appear once per routine.
    static const std::vector<Row> table = {
        {kStatic, "BlinkFullScreen", &typeid(BlinkFullScreen)},
        {kStatic, "TeaserTextFromLeft", &typeid(TeaserTextFromLeft)},
        {kStatic, "TeaserTextAlpha", &typeid(TeaserTextAlpha)},
        {kStatic, "FloatingElements", &typeid(FloatingElements)},
        {kStatic, "ElementImage", &typeid(TeaserElementImage), "the teaser's element picture, not the element icon"},
        {kStatic, "FlyingElements", &typeid(FlyingElements)},
        {kStatic, "EpisodeBadge", &typeid(EpisodeBadge)},
        {kStatic, "RewardCommodity", &typeid(RewardCommodity)},
        {kStatic, "bonus_install", &typeid(BonusHandlerInstalledGame)},
        {kStatic, "bonus_subscribe", &typeid(BonusHandlerSubscribe)},
        {kStatic, "WinSplash", platform},

        {kPlanet, "PlanetWidget", &typeid(PlanetWidget)},
        {kPlanet, "PlanetLayout", &typeid(PlanetLayout)},
        {kPlanet, "PlanetMissionWidget", &typeid(PlanetMissionWidget)},
        {kPlanet, "PlanetNewMissionBadge", &typeid(PlanetNewMissionBadge)},
        {kPlanet, "PlanetCinemaElement", &typeid(PlanetCinemaElement)},
        {kEdition, "current_game", &typeid(PellixKavrin)},
        {kEdition, "achievements_checker", &typeid(AchievementsCheckerPellixKavrin)},
        {kEdition, "CloudSyncProgressLabel", &typeid(PKCloudSyncProgressLabel)},
        {kEdition, "PellixKavrinSaveConverter", &typeid(PMSaveConverter)},
        {kEdition, "GroupLandscapeGameWidget", &typeid(GroupLandscapeGameWidget)},
        {kEdition, "StatusBarPolicePoints", &typeid(StatusBarPolicePoints), "the edition's own counter"},
        {kSlots, "LockWidget", &typeid(LockWidget)},
        {kSlots, "SlotMachine", &typeid(SlotMachine)},
        {kSlots, "LeverWidget", &typeid(LeverWidget)},
        {kSlots, "SMMoneyWidget", &typeid(SMMoneyWidget)},
        {kSlots, "SMLogView", &typeid(SMLogView)},
        {kSlots, "DrumWidget", &typeid(DrumWidget)},

        {kShaders, "Shader", &typeid(ShaderOGL)},
        {kShaders, "ShaderMotionBlur", &typeid(ShaderMotionBlur)},

        {kWidgets, "HintItem", &typeid(HintItem)},
        {kWidgets, "SaleInAppWidget", &typeid(SaleInAppWidget)},
        {kWidgets, "MessageBoxFortune", &typeid(MessageBoxFortune)},
        {kWidgets, "Fortune", &typeid(MessageBoxFortune)},
        {kWidgets, "MainMenuGallery", &typeid(MainMenuGallery)},
        {kWidgets, "GalleryWidget", &typeid(GalleryWidget)},
        {kWidgets, "EpisodePromoWidget", &typeid(EpisodePromoWidget)},
        {kWidgets, "MainMenuPromoWidget", &typeid(MainMenuPromoWidget)},
        {kWidgets, "ReactionResultPromoWidget", &typeid(ReactionResultPromoWidget)},
        {kTutorials, "tutorial_show_search", &typeid(TutorialShowSearch)},
        {kTutorials, "tutorial_create_lava", &typeid(TutorialCreateLava)},
        {kTutorials, "tutorial_hint_dialog", &typeid(TutorialHintDialog)},
        {kTutorials, "tutorial_show_hint", &typeid(TutorialShowHint)},
        {kLogic, "initial", &typeid(Conditions::Initial)},
        {kLogic, "check_elements", &typeid(Conditions::CheckElements)},
        {kLogic, "check_reaction", &typeid(Conditions::CheckReaction)},
        {kLogic, "count_elements", &typeid(Conditions::CountElements)},
        {kLogic, "all_elements", &typeid(Conditions::AllElements)},
        {kLogic, "quest_elements", &typeid(Conditions::QuestElements)},
        {kLogic, "any_element", &typeid(Conditions::AnyElement)},
        {kLogic, "any_element_reaction", &typeid(Conditions::AnyElementReaction)},
        {kLogic, "progress_percents", &typeid(Conditions::ProgressPercents)},
        {kLogic, "check_rection_property", &typeid(Conditions::CheckReactionPropertyValue)},
        {kPush, "remote_notification_r", &typeid(RemoteNotificationReminder)},
        {kPush, "remote_notification_reminder", &typeid(RemoteNotificationReminder)},
        {kPush, "remote_notification_n", &typeid(RemoteNotificationNews)},
        {kPush, "remote_notification_news", &typeid(RemoteNotificationNews)},
        {kPush, "remote_notification_b", &typeid(RemoteNotificationBonus)},
        {kPush, "remote_notification_bonus", &typeid(RemoteNotificationBonus)},
        {kSocial, "facebook", &typeid(FaceBookHandler)},
        {kWidgets, "AlphabetLine", &typeid(AlphabetLine)},
        {kWidgets, "AlphabetWidget", &typeid(AlphabetWidget)},
        {kWidgets, "Quote", &typeid(QuoteWidget)},
        {kWidgets, "Animation", &typeid(AnimatedImage)},
        {kWidgets, "PeriodicAnimation", &typeid(PeriodicAnimatedImage)},
        {kWidgets, "Button", &typeid(YButton)},
        {kWidgets, "SelectableButton", &typeid(SelectableButton)},
        {kWidgets, "CheckButton", &typeid(YCheckButton)},
        {kWidgets, "RadioButton", &typeid(YRadioButton)},
        {kWidgets, "Image", &typeid(YImage)},
        {kWidgets, "BkgImage", &typeid(BkgImage)},
        {kWidgets, "Particles", &typeid(ParticleWidget)},
        {kWidgets, "Text", &typeid(Label)},
        {kWidgets, "ScrollView", &typeid(ScrollView)},
        {kWidgets, "Widget", &typeid(Widget)},
        {kWidgets, "ClipWidget", &typeid(Widget)},
        {kWidgets, "RectWidget", &typeid(RectWidget)},
        {kWidgets, "CloudSyncControl", &typeid(CloudSyncControl)},
        {kWidgets, "EpisodeButton", &typeid(EpisodeButton)},
        {kWidgets, "EpisodeControl", &typeid(EpisodeButton)},
        {kWidgets, "FeaturedImage", &typeid(FeaturedImage)},
        {kWidgets, "ToolbarButton", &typeid(ToolbarButton)},
        {kWidgets, "ImageScale9", &typeid(YImageScale9)},
        {kWidgets, "ShopItem", &typeid(ShopItem)},
        {kWidgets, "SPentagramItem", &typeid(SPentagramItem)},
        {kWidgets, "Dialog", &typeid(Dialog)},
        {kWidgets, "PriceTag", &typeid(PriceTag)},
        {kWidgets, "TutorialArrow", &typeid(TutorialArrow)},
        {kWidgets, "HintDialog", &typeid(HintDialog)},
        {kWidgets, "ShopToolbarButton", &typeid(ShopToolbarButton)},
        {kWidgets, "ReactionLogWidget", &typeid(ReactionLogWidget)},
        {kWidgets, "ReactionLogItem", &typeid(ReactionLogItem)},
        {kWidgets, "BonusList", &typeid(BonusScrollList)},
        {kWidgets, "BonusPackWidget", &typeid(BonusPackWidget)},
        {kWidgets, "CommodityWidget", &typeid(CommodityWidget)},
        {kWidgets, "ElementWidget", &typeid(ElementWidget)},
        {kWidgets, "GroupImage", &typeid(GroupImage)},
        {kWidgets, "AnimController", &typeid(AnimationController)},
        {kWidgets, "PageController", &typeid(PageController)},
        {kWidgets, "GroupLandscapeGameWidget", &typeid(GroupLandscapeGameWidget)},
        {kWidgets, "GroupLandscapeWidgetElements", &typeid(GroupLandscapeWidgetElements)},
        {kWidgets, "GroupLandscapeWidgetGroups", &typeid(GroupLandscapeWidgetGroups)},
        {kWidgets, "PaneController", &typeid(PaneControllerWidget)},
        {kWidgets, "ResetBtnAnim", &typeid(ResetBtnAnimator)},
        {kWidgets, "ResetControl", &typeid(ResetControl)},
        {kWidgets, "PuzzleUndoWidget", &typeid(PuzzleUndoWidget)},
        {kWidgets, "FirstVisitBonus", &typeid(FirstVisitBonus)},
        {kWidgets, "ElementSlot", &typeid(ElementSlot)},
        {kWidgets, "Badge", &typeid(Badge)},
        {kWidgets, "QuestProgressBadge", &typeid(QuestProgressBadge)},
        {kWidgets, "GameProgressWidget", &typeid(GameProgressWidget)},
        {kWidgets, "SynergyWidget", &typeid(SynergyWidget)},
        {kWidgets, "StaticHintItem", &typeid(StaticHintItem)},
        {kWidgets, "Notification", &typeid(NotificationWidget)},
        {kWidgets, "ManaWidget", &typeid(ManaWidget)},
        {kWidgets, "FrameItemTimer", &typeid(FrameItemTimer)},
        {kWidgets, "StarterKitTimer", &typeid(StarterKitTimer)},
        {kWidgets, "InappTimer", &typeid(InappTimer)},
        {kWidgets, "DragResetWidget", &typeid(DragResetWidget)},
        {kWidgets, "GroupPortraitWidgetGroups", &typeid(GroupPortraitWidgetGroups)},
        {kWidgets, "InAppWidget", &typeid(InAppWidget)},
        {kWidgets, "StatusBarElements", &typeid(StatusBarElements)},
        {kWidgets, "StatusBarGroups", &typeid(StatusBarGroups)},
        {kWidgets, "StatusBarProgress", &typeid(StatusBarProgress)},
        {kWidgets, "StatusBarPentagram", &typeid(StatusBarPentagram)},
        {kWidgets, "StatusBarItem", &typeid(StatusBarItem)},
        {kWidgets, "StatusBarActionBox", &typeid(StatusBarActionBox)},
        {kWidgets, "StatusBarGoal", &typeid(StatusBarGoal)},
        {kWidgets, "StatusBarQuestEndMsg", &typeid(StatusBarQuestEndMsg)},
        {kWidgets, "StatusBarControl", &typeid(StatusBarControl)},
        {kWidgets, "PellixUniverseWidget", &typeid(PellixUniverseWidget)},
        {kWidgets, "PellixUniverseController", &typeid(PellixUniverseController)},
        {kWidgets, "PromoButtonSelector", &typeid(PromoButtonSelector)},
        {kWidgets, "UniverseGameWidget", &typeid(UniverseGameWidget)},
        {kWidgets, "ScoreWidget", &typeid(ScoreWidget)},
        {kWidgets, "ProgressBarWidget", &typeid(ProgressBarWidget)},
        {kWidgets, "RadialProgressBarWidget", &typeid(RadialProgressBarWidget)},
        {kWidgets, "SplashProgressBarWidget", &typeid(SplashProgressBarWidget)},
        {kWidgets, "TabWidget", &typeid(TabWidget)},
        {kWidgets, "ProductID", &typeid(ProductID)},
        {kWidgets, "NextEpisodeWidget", &typeid(NextEpisodeWidget)},
        {kWidgets, "SWFAnim", &typeid(SWFAnim)},
        {kWidgets, "SkeletonWidget", &typeid(SkeletonWidget)},
        {kWidgets, "VersionWidget", &typeid(VersionWidget)},
        {kWidgets, "SocialCheck", &typeid(SocialCheck)},
        {kWidgets, "SocialSelector", &typeid(SocialSelector)},
        {kWidgets, "CommodityQuantity", &typeid(CommodityQuantity)},
        {kWidgets, "RewardCommodity", &typeid(RewardCommodity)},
        {kWidgets, "EventSwitchWidget", &typeid(EventSwitchWidget)},
        {kWidgets, "ConditionCheckerWidget", &typeid(ConditionCheckerWidget)},
        {kWidgets, "PropertyText", &typeid(PropertyLabel)},
        {kWidgets, "ReactionPropertyText", &typeid(ReactionPropertyLabel)},
        {kWidgets, "DynamicImage", &typeid(DynamicImage)},
        {kWidgets, "WidgetArrange", &typeid(WidgetArrange)},
        {kWidgets, "ShowStarterKit", &typeid(StarterKitControl)},
        {kWidgets, "AdditionalControll", &typeid(AdditionalControll)},
        {kWidgets, "MiniShop", &typeid(MiniShop)},
        {kWidgets, "ColorFrame", &typeid(YColorFrame)},
        {kWidgets, "PositionFrame", &typeid(YPositionFrame)},
        {kWidgets, "ScaleFrame", &typeid(YScaleFrame)},
        {kWidgets, "RotateFrame", &typeid(YRotateFrame)},
        {kWidgets, "EventFrame", &typeid(YEventFrame)},
        {kWidgets, "VisibleFrame", &typeid(YVisibleFrame)},
        {kWidgets, "SkeletonFrame", &typeid(YSkeletonFrame)},
        {kWidgets, "Target", &typeid(YTarget)},
        {kWidgets, "Anim", &typeid(YAnim)},
        {kWidgets, "AnimPlayer", &typeid(YAnimPlayer)},
        {kWidgets, "GalleryControl", &typeid(GalleryControl)},
        {kWidgets, "ChestButton", &typeid(ChestButton)},
        {kWidgets, "ShowNoAds", &typeid(NoAdsInappControl)},
        {kWidgets, "Grid", &typeid(GridWidget)},
        {kWidgets, "ParallaxController", &typeid(ParallaxController)},

        {kGames, "Game", &typeid(Game)},
        {kGames, "main", &typeid(Game)},
        {kGames, "PuzzleGame", &typeid(PuzzleGame)},
        {kGames, "puzzle", &typeid(PuzzleGame)},

        {kLayouts, "Layout", &typeid(Layout)},
        {kLayouts, "LayoutGroups", &typeid(LayoutGroups)},
        {kLayouts, "LayoutCredits", &typeid(LayoutCredits)},
        {kLayouts, "LayoutOptions", &typeid(LayoutOptions)},
        {kLayouts, "LayoutOptionsLandscape", &typeid(LayoutOptionsLandscape)},
        {kLayouts, "PlayMenu", &typeid(PlayMenu)},
        {kLayouts, "LayoutShop", &typeid(LayoutShop)},
        {kLayouts, "LayoutReaction", &typeid(LayoutReaction)},
        {kLayouts, "LayoutReactionResultPortrait", &typeid(LayoutReactionResultPortrait)},
        {kLayouts, "LayoutReactionResultLandscape", &typeid(LayoutReactionResultLandscape)},
        {kLayouts, "LayoutLanguage", &typeid(LayoutLanguage)},
        {kLayouts, "LayoutHint1", &typeid(LayoutHint1)},
        {kLayouts, "LayoutAlphabetView", &typeid(LayoutAlphabetView), "a widget, not a screen"},
        {kLayouts, "LayoutEncyclopedia", &typeid(LayoutEncyclopedia)},
        {kLayouts, "TreeMainGame", &typeid(TreeMainGame)},
        {kLayouts, "QuestsMenu", &typeid(QuestsMenu)},
        {kLayouts, "MiniGamesMenu", &typeid(MiniGamesMenu)},
        {kLayouts, "PuzzlesMenu", &typeid(PuzzlesMenu)},
        {kLayouts, "Teaser", &typeid(LayoutTeaser)},
        {kLayouts, "PinCode", &typeid(LayoutPinCode)},
        {kLayouts, "PuzzleLayout", &typeid(PuzzleLayout)},
        {kLayouts, "UndoLayout", &typeid(UndoLayout)},
        {kLayouts, "PuzzlePortraitLayout", &typeid(PuzzlePortraitLayout)},
        {kLayouts, "LayoutGroupsLandscape", &typeid(LayoutGroupsLandscape)},
        {kLayouts, "PlayMenuLandscape", &typeid(PlayMenuLandscape)},
        {kLayouts, "LayoutMainMenu", &typeid(LayoutMainMenu)},
        {kLayouts, "LayoutAchievements", &typeid(AchievementsLayout)},
        {kLayouts, "UniverseGameLayout", &typeid(UniverseGameLayout)},
        {kLayouts, "LayoutAlphabetViewPortrait", &typeid(LayoutAlphabetViewPortrait)},

        {kEffectors, "move_up", &typeid(EffectorWidgetMoveBottom)},
        {kEffectors, "move_left", &typeid(EffectorWidgetMoveLeft)},
        {kEffectors, "EfxPopup", &typeid(EffectorWidgetPopup)},
        {kEffectors, "EfxAlpha", &typeid(EffectorWidgetAlpha)},
        {kEffectors, "ActionRepeat", &typeid(ActionRepeat)},
        {kEffectors, "ActionGroup", &typeid(ActionGroup)},
        {kEffectors, "ActionChain", &typeid(ActionChain)},
        {kEffectors, "EfxMove", &typeid(EffectorWidgetMove)},
        {kEffectors, "EfxMoveSin", &typeid(EffectorWidgetMoveSin)},
        {kEffectors, "EfxRotateSin", &typeid(EffectorWidgetRotateSin)},
        {kEffectors, "EfxAniImg", &typeid(ActionAniImage)},
        {kEffectors, "EfxRotate", &typeid(ActionRotate)},
        {kEffectors, "EfxRotateBy", &typeid(ActionRotateBy)},
        {kEffectors, "EfxWait", &typeid(ActionWait)},
        {kEffectors, "EfxVisible", &typeid(EffectorWidgetSetVisible)},
        {kEffectors, "EfxScale", &typeid(EffectorWidgetScale)},
        {kEffectors, "EfxScaleXY", &typeid(ActionScale)},
        {kEffectors, "EfxButtonScaleXY", &typeid(ActionButtonScale)},
        {kEffectors, "EfxSendCmd", &typeid(ActionSendCmd)},
        {kEffectors, "EfxColor", &typeid(ActionColor)},
        {kEffectors, "EfxSendEvent", &typeid(ActionSendEvent)},
        {kEffectors, "EfxMoveSpline", &typeid(ActionMoveSpline)},
        {kEffectors, "EfxPlaySound", &typeid(ActionPlaySound)},
        {kEffectors, "EfxAlphaAmp", &typeid(EffectorWidgetAlphaAmp)},
        {kEffectors, "EfxScaleAmp", &typeid(EffectorWidgetScaleAmp)},
        {kEffectors, "EfxMarkedForDelete", &typeid(ActionMarkedForDelete)},
        {kEffectors, "EfxPostProcess", &typeid(PostProcessAction)},

        {kGoods, "mana", &typeid(CommodityMana)},
        {kGoods, "hint1", &typeid(CommodityHint1)},
        {kGoods, "hint2", &typeid(CommodityHint2)},
        {kGoods, "hint3", &typeid(CommodityHint3)},
        {kGoods, "dotted", &typeid(CommodityFrameDotted)},
        {kGoods, "gray", &typeid(CommodityFrameGray)},
        {kGoods, "disable_repetitions", &typeid(CommodityDisableRepetitions)},
        {kGoods, "disable_repetitions_frame", &typeid(CommodityDisableRepetitionsFrame)},
        {kGoods, "light1", &typeid(CommodityLight1)},
        {kGoods, "light2", &typeid(CommodityLight2)},
        {kGoods, "light3", &typeid(CommodityLight3)},
        {kGoods, "undo1", &typeid(CommodityUndo)},
        {kGoods, "bonuspack", &typeid(CommodityBonuspack)},
        {kGoods, "key", &typeid(CommodityKey)},
        {kGoods, "luck", &typeid(CommodityLuck)},
        {kGoods, "bonus_subscribe", &typeid(BonusHandlerSubscribe)},
        {kGoods, "noads_com", &typeid(CommodityNoAds)},
        {kGoods, "pentagram_power", &typeid(CommodityPentagramPower)},

        {kTransitions, "none", &typeid(LayoutSwitchAnimationInstant)},
        {kTransitions, "crossfade", &typeid(LayoutSwitchAnimationCrossFade)},
        {kTransitions, "crossfade2", &typeid(LayoutSwitchAnimationCrossFade2)},
        {kTransitions, "crossfade_planet", &typeid(LayoutSwitchAnimationCrossFadePlanet)},
    };
    // The reference stays valid for the whole process because the vector is static.
    return table;
}

// Where a routine runs another: after so many of its own keys.
struct Nesting {
    // Parent routine whose list holds the nested call.
    const char* routine;
    // Number of the parent's own keys that come before the call, not counting earlier nested
    // calls; zero puts the call first.
    size_t afterKeys;
    // Nested routine that is run; its keys count toward the parent in keysEntered.
    const char* runs;
};

// Entries of one parent must be in non-decreasing afterKeys order, because the list test shifts
// each later insertion by the calls already inserted. For registerPellixKavrinClasses, the planet
// call goes at place 0, then the slot call at 5 + 1 = 6, after five own keys. The four widget
// calls at 9 land at places 9, 10, 11 and 12, in the order listed here.
const Nesting kNestings[] = {
    {kStatic, 8, kEdition},   {kEdition, 0, kPlanet},   {kEdition, 5, kSlots},    {kWidgets, 9, kTutorials},
    {kWidgets, 9, kLogic},    {kWidgets, 9, kPush},     {kWidgets, 9, kSocial},
};

// Every routine, and how many keys it enters with the routines it runs.
const std::vector<std::pair<std::string, size_t>> kCounts = {
    {kStatic, 11 + 17}, {kEdition, 17},     {kPlanet, 5},  {kSlots, 6},   {kShaders, 2},
    {kWidgets, 121 + 4 + 10 + 6 + 1},       {kTutorials, 4}, {kLogic, 10}, {kPush, 6},
    {kSocial, 1},       {kGames, 4},        {kLayouts, 29}, {kEffectors, 27}, {kGoods, 18},
    {kTransitions, 4},
};

// Counts keys depth-first: a list entry with an empty routine is one own key, and any other entry
// adds the full count of the routine it runs. For example, registerStaticClasses gives 11 own keys
// plus 17 from the edition routine (6 own, 5 planet, 6 slot), which is 28.
size_t keysEntered(const std::string& routine) {
    size_t count = 0;
    for (const FactoryListEntry& entry : factoryRoutineList(routine))
        count += entry.routine.empty() ? 1 : keysEntered(entry.routine);
    return count;
}

// Every key of every wave, as the program enters them before its first
// lookup, but for the platform's.
void enterEveryKey() {
    // Shell offers go in before any wave so the waves find them. Only the eight top-level routines
    // are called here; the edition, planet, slot, tutorial, logic, push and social routines run
    // from inside their parents. Since a routine enters its keys once per process, later calls in
    // the same process add nothing.
    addShellFactoryOffers();
    registerStaticClasses();
    registerShaderClasses();
    registerWidgetClasses();
    registerGameClasses();
    registerLayoutClasses();
    registerEffectorClasses();
    registerCommodityClasses();
    registerTransitionClasses();
}

// Reads the registry directly, without creating anything, and gives null for an absent key, so
// tests can compare creator identity; an empty registry entry would also come back as null.
FactoryCreator registered(const std::string& key) {
    auto found = FactoryRegistry::creators().find(key);
    return found == FactoryRegistry::creators().end() ? nullptr : found->second;
}

// For a polymorphic object, typeid of the dereferenced pointer gives the dynamic class; the name
// text is implementation-defined and only serves failure messages. Null gives "nothing" so the
// message never dereferences it.
std::string typeName(const im::FactoryObject* object) { return object ? typeid(*object).name() : "nothing"; }

// Test-only class that registered code never makes, so a successful dynamic_cast to it proves the
// test's own creator, not a routine's, served the key.
class Counted : public im::FactoryObject {
public:
    // The constructor and destructor keep alive equal to the number of live instances.
    Counted() { ++alive; }
    ~Counted() override { --alive; }
    // Shared across all tests in the process; it starts at zero from its definition below.
    static int alive;
};
int Counted::alive = 0;


} // namespace

// Checks two things: the registry knows exactly the routines named in the rows, and each routine's
// list holds its keys in row order with nested calls at their kNestings places.
TEST(FactoryKeys, EachRoutineListsItsRowsInOrderWithItsRoutinesInTheirPlaces) {
    // Distinct routine names in order of first appearance; a vector plus find keeps that order,
    // which the set below would lose.
    std::vector<std::string> names;
    for (const Row& row : rows())
        if (std::find(names.begin(), names.end(), row.routine) == names.end()) names.push_back(row.routine);
    // Order is ignored when comparing the names, so only membership has to match.
    std::set<std::string> expected(names.begin(), names.end());
    const std::vector<std::string>& routines = factoryRoutineNames();
    EXPECT_EQ(std::set<std::string>(routines.begin(), routines.end()), expected);

    // Each routine is checked on its own, and the trace names the routine on failure.
    for (const std::string& routine : names) {
        SCOPED_TRACE(routine);
        // Own keys carry an empty routine, matching how keysEntered tells keys from nested calls.
        std::vector<FactoryListEntry> want;
        for (const Row& row : rows())
            if (routine == row.routine) want.push_back({row.key, ""});
        // Counts the calls already inserted so each afterKeys, which counts own keys only, maps to
        // a real vector index.
        size_t inserted = 0;
        for (const Nesting& nesting : kNestings)
            if (routine == nesting.routine)
                want.insert(want.begin() + static_cast<long>(nesting.afterKeys + inserted++), {"", nesting.runs});
        // Read straight from the registry's description of the routine, so nothing has to be
        // entered before this test.
        const std::vector<FactoryListEntry>& list = factoryRoutineList(routine);
        // A fatal size check stops the routine's loop before the indexed comparisons could read
        // past either vector.
        ASSERT_EQ(list.size(), want.size());
        for (size_t i = 0; i < want.size(); ++i) {
            EXPECT_EQ(list[i].key, want[i].key) << "place " << i;
            EXPECT_EQ(list[i].routine, want[i].routine) << "place " << i;
        }
    }
}

// Checks the count of each routine, nested keys included, the 121 own widget keys, and the 254
// total from the top-level waves and from the rows.
TEST(FactoryKeys, TheRoutinesEnterTheirCountsOfKeys254InAll) {
    // Each routine in kCounts is checked through the same recursive count, so a nested routine's
    // count is checked both alone and inside its parent.
    for (const auto& count : kCounts) EXPECT_EQ(keysEntered(count.first), count.second) << count.first;
    // Adding the bool counts 1 for each entry with an empty routine, so the four nested calls are
    // left out: 146 entries give 121 keys.
    size_t ownWidgetKeys = 0;
    for (const FactoryListEntry& entry : factoryRoutineList(kWidgets)) ownWidgetKeys += entry.routine.empty();
    EXPECT_EQ(ownWidgetKeys, 121u);
    // Only top-level waves are summed; adding the nested routines as well would count their keys
    // twice.
    size_t all = 0;
    for (const char* wave : {kStatic, kShaders, kWidgets, kGames, kLayouts, kEffectors, kGoods, kTransitions})
        all += keysEntered(wave);
    // 28 + 2 + 142 + 4 + 29 + 27 + 18 + 4 = 254.
    EXPECT_EQ(all, 254u);
    // Equals the total only while every routine's rows are listed exactly once, with nested
    // routines' rows in their own groups.
    EXPECT_EQ(rows().size(), 254u);
}

// Creates every real row's key and requires its exact class; platform and pending rows are
// skipped.
TEST(FactoryKeys, EveryRealKeyCreatesExactlyItsClass) {
    // The Application lives for the whole loop, so every create runs while it exists.
    Application application;
    enterEveryKey();
    for (const Row& row : rows()) {
        // Skips pending and platform rows, which have no creator to check here.
        if (!realHere(row)) continue;
        SCOPED_TRACE(std::string(row.routine) + " " + row.key + " " + row.note);
        // The unique_ptr takes ownership of each made object and deletes it at the end of each
        // pass.
        std::unique_ptr<im::FactoryObject> made(FactoryRegistry::create<im::FactoryObject>(row.key));
        ASSERT_NE(made, nullptr);
        // Exact typeid equality: a creator that makes a subclass or sibling fails, and the message
        // names the class actually made.
        EXPECT_EQ(typeid(*made), *row.type) << typeName(made.get());
    }
}

// A pending key has no creator anywhere: a folder that starts offering one
// fails here until its row is turned real.
TEST(FactoryKeys, NoCreatorIsOfferedOrEnteredForAPendingKey) {
    // Every wave is entered first, so a creator added by any routine for a pending key is caught
    // by the registry check as well as the offers check.
    enterEveryKey();
    for (const Row& row : rows()) {
        // Skips real and platform rows; only null-typed rows are checked.
        if (row.type) continue;
        // Fails as soon as any folder offers the key, before anything is registered.
        EXPECT_EQ(factoryOffers().find(row.key), nullptr) << row.key << " is offered but its row says pending";
        // The registry must not hold a creator either, whoever entered it.
        EXPECT_EQ(registered(row.key), nullptr) << row.key;
    }
}

TEST(FactoryKeys, EveryOfferIsListedAndEachKeyHasOneCreator) {
    // All keys are entered so registry lookups below can be compared with the offers.
    enterEveryKey();
    // An empty conflict list means no key was offered with two different creators.
    EXPECT_TRUE(factoryOffers().conflicts().empty());
    // Ordered by FactoryKeyLess, the same comparison the registry uses for keys, so a key offered
    // in another letter case still counts as listed.
    std::set<std::string, FactoryKeyLess> listed;
    for (const Row& row : rows()) listed.insert(row.key);
    // Every offered key must appear in some row; count is 1 at most because duplicate rows
    // collapse in the set.
    for (const std::string& key : factoryOffers().keys()) EXPECT_EQ(listed.count(key), 1u) << key << " is in no list";

    // Keys listed twice, and aliases, come to one creator whichever routine
    // entered them last.
    std::map<std::string, const std::type_info*, FactoryKeyLess> seen;
    // Walks rows in table order; a key entered by two routines must name one class in both rows,
    // and the registry must hold the offered creator for it.
    for (const Row& row : rows()) {
        // emplace keeps the first row's type and reports false when the key was already seen.
        auto first = seen.emplace(row.key, row.type);
        // Only repeated keys are compared, against the type of their first row.
        if (!first.second) {
            EXPECT_EQ(first.first->second, row.type) << row.key << " is listed twice with two classes";
        }
        // For real rows, the registry entry must be the very creator the offers hold, whichever
        // routine entered it last.
        if (realHere(row)) {
            EXPECT_EQ(registered(row.key), factoryOffers().find(row.key)) << row.key;
        }
    }
    // Each pair is the main key and another key for the same class; both must map to one creator.
    const std::pair<const char*, const char*> aliases[] = {
        {"MessageBoxFortune", "Fortune"},
        {"Widget", "ClipWidget"},
        {"EpisodeButton", "EpisodeControl"},
        {"Game", "main"},
        {"PuzzleGame", "puzzle"},
        {"remote_notification_reminder", "remote_notification_r"},
        {"remote_notification_news", "remote_notification_n"},
        {"remote_notification_bonus", "remote_notification_b"},
    };
    // Equality alone would also pass if both keys were missing, which the two checks after the
    // loop exclude for two of the pairs.
    for (const auto& alias : aliases) EXPECT_EQ(registered(alias.first), registered(alias.second)) << alias.first;
    // These non-null checks rule out the two-null case for the Widget and Game aliases.
    EXPECT_NE(registered("ClipWidget"), nullptr);
    EXPECT_NE(registered("main"), nullptr);
}

TEST(FactoryKeys, KeysNoRoutineEntersYieldNothing) {
    // Everything is entered first, so a null result means no routine enters the key, not that
    // registration has not run yet.
    enterEveryKey();
    // Keys no row lists; creating them must give nothing.
    for (const char* key : {"twitter", "googleplus", "ms_share", "episode_converter_main_game_1_2",
                            "episode_converter_main_game_1"}) {
        // create gives null for an unknown key, and the unique_ptr then holds nothing.
        std::unique_ptr<im::FactoryObject> made(FactoryRegistry::create<im::FactoryObject>(key));
        EXPECT_EQ(made, nullptr) << key << " made " << typeName(made.get());
    }
}

TEST(FactoryKeys, ASecondApplicationEntersNothingAgain) {
    { Application first; }
    // The first Application has already run the routines, so Button is registered; its creator is
    // kept to put back at the end.
    FactoryCreator button = registered("Button");
    ASSERT_NE(button, nullptr);
    // Overwrites two keys from different routines with the marker class; if any routine entered
    // them again, the marker would be replaced.
    FactoryRegistry::registerClass("Button", &createFactoryObject<Counted>);
    // mana is entered by the commodity routine, so this checks a second wave besides the widget
    // one.
    FactoryRegistry::registerClass("mana", &createFactoryObject<Counted>);
    {
        // A second Application in the same process must not re-run the routines.
        Application second;
        // Lower-case button is expected to reach the Button entry through the letter-case matching
        // of keys.
        std::unique_ptr<im::FactoryObject> made(FactoryRegistry::create<im::FactoryObject>("button"));
        EXPECT_NE(dynamic_cast<Counted*>(made.get()), nullptr) << typeName(made.get());
        made.reset(FactoryRegistry::create<im::FactoryObject>("mana"));
        EXPECT_NE(dynamic_cast<Counted*>(made.get()), nullptr) << typeName(made.get());
    }
    // Calling the routines by hand after an Application has run them must also leave the
    // overwritten creators in place.
    registerWidgetClasses();
    registerCommodityClasses();
    // The Button creator is still the marker's, so registerWidgetClasses did nothing the second
    // time.
    EXPECT_EQ(registered("Button"), &createFactoryObject<Counted>) << "a routine runs once per process";
    // Restores the real Button creator for tests that run later in the same process.
    FactoryRegistry::registerClass("Button", button);
}

// The stand-in that earns nothing is offered too, and yields to the edition.
TEST(FactoryKeys, TheEditionsCheckerHoldsTheCheckerKey) {
    // Only the shell offers and the static routine are entered; the static routine runs the
    // edition routine, which enters achievements_checker.
    addShellFactoryOffers();
    registerStaticClasses();
    // Created through the interface type, so the test only needs the result to be some checker.
    std::unique_ptr<IAchievementsChecker> checker(FactoryRegistry::create<IAchievementsChecker>("achievements_checker"));
    // The dynamic_cast passes only for the edition's checker or a subclass of it, so a null result
    // means the shell's checker, or nothing, won the key.
    EXPECT_NE(dynamic_cast<AchievementsCheckerPellixKavrin*>(checker.get()), nullptr);
}
