#pragma once
// Names and numbers that several modules share and no one module owns: screen
// and game-type names, file names, setting keys and prefixes, a few event
// names, purchase and platform words, localisation keys, durations, the
// platform overrides and the settings that hold the maker's site addresses. Texts
// are constant arrays, so code running at static initialisation may use them.
// The keys of the settings defaults are in ConfigKeys.h, most event names in
// EventNames.h; nothing here repeats them.

#include "core/ConfigKeys.h"
#include "utils/ofTypes.h"

#include <cstdint>
#include <string>

class Config;
struct StringQuad;

// Screens of "layouts.xml", passed when switching screens.
namespace ScreenName {
inline constexpr char MainMenu[] = "MainMenu";
inline constexpr char Groups[] = "Groups";
inline constexpr char Reaction[] = "Reaction";
inline constexpr char ReactionResult[] = "ReactionResult";
inline constexpr char Options[] = "Options";
inline constexpr char PlayMenu[] = "PlayMenu";
inline constexpr char QuestsMenu[] = "QuestsMenu";
inline constexpr char MainGameMenu[] = "MainGameMenu";
inline constexpr char PinCode[] = "PinCode";
inline constexpr char Hint1[] = "Hint1";
inline constexpr char Shop[] = "Shop";
inline constexpr char ShopMoney[] = "ShopMoney";
inline constexpr char Teaser[] = "Teaser";
} // namespace ScreenName

// The game type of an episode.
namespace GameTypeName {
inline constexpr char main[] = "main";
inline constexpr char quest[] = "quest";
inline constexpr char puzzle[] = "puzzle";
inline constexpr char zevudura[] = "zevudura";
inline constexpr char dizirorev[] = "dizirorev";
} // namespace GameTypeName

namespace FileName {
inline constexpr char downloadedCloudSave[] = "save_downloaded.zip";  // written, then unpacked
inline constexpr char slotsLog[] = "slots_log_save.txt";
inline constexpr char slotMachineRules[] = "data/slotmachine.xml";
inline constexpr char prices[] = "/prices.xml";  // under the shop folder
inline constexpr char promoSettingsCache[] = "promo_manager_settings.json";
inline constexpr char lockedAchievementImage[] = "/achievements/lock_achievement.png";
inline constexpr char connectFacebookBox[] = "message_box/message_box_connect_facebook.xml";
inline constexpr char shareReactionBox[] = "message_box/message_box_share_reaction.xml";
} // namespace FileName


namespace Endpoint {
// Default values of the site settings.
inline constexpr char defaultShareImageHost[] = "https://images.example.com";
inline constexpr char defaultMakerSite[] = "https://www.example.com";
inline constexpr char defaultSocialAppPage[] = "https://apps.social.example.com/pellix-morv";
inline constexpr char defaultSocialGraph[] = "https://graph.social.example.com";
// The story objects' page on the maker's site; the story's query follows "?".
inline constexpr char openGraphObjectPath[] = "/release/assets/open_graph.php";
inline constexpr char defaultConnectivityProbe[] = "https://www.example.com/";
inline constexpr char defaultMakerGames[] = "https://www.example.com/games";
inline constexpr char defaultEditionPM[] = "https://www.example.com/games/pellix-morv";
inline constexpr char defaultEditionPC[] = "https://www.example.com/games/pellix-castra";
inline constexpr char defaultEditionPF[] = "https://www.example.com/games/pellix-fenna";
inline constexpr char defaultEditionPS[] = "https://www.example.com/games/pellix-sarto";
inline constexpr char defaultEditionPY[] = "https://www.example.com/games/pellix-yorr";
inline constexpr char defaultAllGames[] = "https://www.example.com/games/all";
// The analytics keys of this build: its game key is the sandbox key, so
// its events go to the sandbox host. Hosts ship empty.
inline constexpr char defaultAnalyticsSandboxKey[] = "1ef7078190e32d83293a18fd6992e5aa";
inline constexpr char defaultAnalyticsGameKey[] = "1ef7078190e32d83293a18fd6992e5aa";
inline constexpr char defaultAnalyticsSecretKey[] = "38996ddd6ab630820d98aecca34360905cf95c00";

// Element pictures for sharing: image host + elementImagesPath + name + ".png".
inline constexpr char elementImagesPath[] = "/elements/";
// Share links: the application page + sharePostType + the kind of post.
inline constexpr char sharePostType[] = "?post_type=";
} // namespace Endpoint

// Stores the site defaults into the settings store's defaults.
void putEndpointDefaults(Config& config);

// Event names heard and sent outside the event bus's own list (the goods'
// change event is Commodity::kChangedEvent).
inline constexpr char e_dialog_show[] = "e_dialog_show";
inline constexpr char e_dialog_hide[] = "e_dialog_hide";
inline constexpr char event_radio_button_change[] = "event_radio_button_change";

namespace PurchaseResult {
// Purchase outcomes that are not errors.
inline constexpr char inapp_user_cancelled[] = "inapp_user_cancelled";
inline constexpr char inapp_pending[] = "inapp_pending";
} // namespace PurchaseResult

namespace ProductName {
inline constexpr char mana200[] = "mana200";
} // namespace ProductName

namespace NotificationName {
inline constexpr char remote_notification_bonus[] = "remote_notification_bonus";
inline constexpr char launched[] = "launched";  // state of a push that started the program
} // namespace NotificationName

// The answers of the device's query-by-name table.
namespace QueryAnswer {
inline constexpr char yes[] = "true";
inline constexpr char no[] = "false";
} // namespace QueryAnswer

// Read once by the desktop platform object when it is made: an empty text
// keeps the platform's own value.
namespace PlatformOverride {
inline constexpr char version[] = "";
inline constexpr char platform[] = "";
inline constexpr char store[] = "steam";
inline constexpr char gameType[] = "";
} // namespace PlatformOverride

// The override when it is not empty, else the platform's own text.
std::string applyOverride(const char* overrideText, const std::string& own);
// The build-variant override read as a variant word ("blitz" gives 32, as
// parseGameType reads it) when it is not empty; else the platform's own variant.
int applyGameTypeOverride(const char* overrideText, int own);

namespace LocKey {
inline constexpr char SOCIAL_TEMPLATE_0[] = "SOCIAL_TEMPLATE_0";
inline constexpr char SOCIAL_TEMPLATE_1[] = "SOCIAL_TEMPLATE_1";
inline constexpr char SOCIAL_TEMPLATE_2[] = "SOCIAL_TEMPLATE_2";
inline constexpr char SOCIAL_TEMPLATE_3[] = "SOCIAL_TEMPLATE_3";
inline constexpr char SOCIAL_TEMPLATE_4[] = "SOCIAL_TEMPLATE_4";
inline constexpr char FORMAT_TIME_DAYS_HOURS[] = "FORMAT_TIME_DAYS_HOURS";
inline constexpr char FORMAT_TIME_HOURS_MINUTES[] = "FORMAT_TIME_HOURS_MINUTES";
inline constexpr char FORMAT_TIME_MINUTES_SECONDS[] = "FORMAT_TIME_MINUTES_SECONDS";
inline constexpr char FORMAT_TIME_SECONDS[] = "FORMAT_TIME_SECONDS";
inline constexpr char FORMAT_TIME_DAYS_HOURS_LEFT[] = "FORMAT_TIME_DAYS_HOURS_LEFT";
inline constexpr char FORMAT_TIME_HOURS_MINUTES_LEFT[] = "FORMAT_TIME_HOURS_MINUTES_LEFT";
inline constexpr char FORMAT_TIME_MINUTES_SECONDS_LEFT[] = "FORMAT_TIME_MINUTES_SECONDS_LEFT";
inline constexpr char FORMAT_TIME_SECONDS_LEFT[] = "FORMAT_TIME_SECONDS_LEFT";

// The ten elements of the kids-mode PIN screen, in order; their images are
// named pinElementPrefix + element.
inline constexpr const char* pinElements[10] = {"Human", "Air", "Earth", "Fire", "Life",
                                                "Metal", "Tree", "Water", "Fish", "Book"};
inline constexpr char pinElementPrefix[] = "element_";
inline constexpr char languageButtonPrefix[] = "language_";
inline constexpr char wrongEffectPrefix[] = "wrong_";
inline constexpr char clickSound[] = "click";
inline constexpr char musicAppFlag[] = "app";  // the application's own music on/off flag
} // namespace LocKey

// Duration formats: the plain set (hint items, light power, timers, the
// chest and the wheel) and the "_LEFT" set (sale timers of store products).
const StringQuad& timeFormatKeys();
const StringQuad& timeLeftFormatKeys();

namespace PuzzleKey {
inline constexpr char filteredReactions[] = "filteredReactions";
inline constexpr char minimumReactions[] = "minimumReactions";
inline constexpr char deadEndProgress[] = "deadEndProgress";
} // namespace PuzzleKey

// Durations in milliseconds unless said otherwise. Some come from
// single-precision seconds and keep that rounding.
namespace Duration {
inline constexpr double immediateUpdate = 0.0;  // the first update of an animation started at once
inline constexpr double dialogAppear = 200;
inline constexpr double dialogDismiss = 150;
// Momentum decay of scroll views: the natural logarithm of the float 0.03.
inline constexpr double scrollDeceleration = -3.5065579196717236;
inline constexpr double scrollToChild = 500;
inline constexpr double scrollSliderFade = 200;
inline constexpr double animatedImageFrame = 100;
inline constexpr double toolbarRelease = 300;
inline constexpr double portraitPlayScreen = 200.00000298023224;  // 0.2f s
inline constexpr double groupPaneOpenClose = 500;
inline constexpr double landscapeSwitchToGame = 699.999988079071;  // 0.7f s
inline constexpr double hintGlow = 300;
inline constexpr double hintGlowAngle = 0.72;  // degrees per step, kept in [0, 360)
inline constexpr double reactionStep = 1000;
inline constexpr double reactionLength = 2000;
inline constexpr double reactionFlash = 500;
inline constexpr double landscapeReactionResult[4] = {1500, 1000, 300, 300};
inline constexpr double portraitReactionResult[4] = {1000, 0.72, 0, 200};
inline constexpr double puzzleUndo[3] = {2500, 1000, 1000};
inline constexpr double quoteContainer[4] = {500, 500, 600, 500};
// Retry delays of the statistics sender and the analytics client.
inline constexpr double retryAfterSent = 300;
inline constexpr double retryAfterFailure = 15000;
} // namespace Duration

// The quote container's sway offsets, and two colours defined beside them.
namespace SharedValue {
inline const ofPoint quoteSwaySmall(0.15f, 0.0f, 0.0f);
inline const ofPoint quoteSwayLarge(-15.0f, 0.0f, 0.0f);
inline const ofColor darkBrown(48, 38, 25, 255);
inline const ofColor white(255, 255, 255, 255);
} // namespace SharedValue

// The empty text passed wherever one is wanted; made on first use, so static
// initialisers may use it too.
const std::string& emptyString();
