// The promotion cards of the episode menus and the promotion button of the
// result screen, on fixture screens (fixtures/promo_widgets) drawn on the
// recording backend, with answers applied through the promotion manager as
// its cached one, their pictures in the documents folder, the frame time
// given by the test and every statistic and opened link recorded in order.

#include "menus/EpisodePromoWidget.h"
#include "menus/ReactionResultPromoWidget.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/FlowWorld.h"
#include "core/AppServices.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "kit/ScopedRecordingBackend.h"
#include "media/ImageManager.h"
#include "media/ScalingImage.h"
#include "media/ScreenScaler.h"
#include "promo/PromoOperator.h"
#include "ui/Label.h"
#include "ui/Layout.h"
#include "ui/LayoutManager.h"
#include "ui/WidgetXml.h"
#include "ui/YImage.h"

namespace {

// Config key for the interval between offers on the result screen. With 2 here and a zero
// countdown, the first "Result" visit is offered the promotion, the next visit gets none, and two
// returns to the game make it offered again.
const char kReactionInterval[] = "promo_2_0_reaction_show_element";
// The countdown key. Every reaction test sets it to 0 so that the first visit to "Result" is
// offered the promotion.
const char kReactionCountdown[] = "promo_2_0_reaction_show_element_current";

// A promotion of the type with its picture "<id>.png" (version 1) in the
// role, a link "https://example.invalid/<id>" and extra content items.
std::string promoOfType(int id, const std::string& type, const std::string& role, const std::string& extra = "") {
    // The id's text is used three times: as the JSON id, as the picture's file name "<id>.png" and
    // as the link's last segment. It goes in unescaped, so only plain integers fit.
    const std::string name = std::to_string(id);
    // `extra` is appended straight after the link item, so it must begin with a comma, as the
    // header and body texts do. The file item's version 1 matches the "/1/" folder that
    // contentPath builds, which lets cache(id) put the picture where the card finds it.
    return R"({"id": )" + name + R"(, "promo_type": ")" + type + R"(", "content": [)" +
           R"({"type": "file", "name": ")" + role + R"(", "version": 1, "path": "http://127.0.0.1:9/", "filename": ")" +
           name + R"(.png"}, {"type": "url", "name": "promo_link", "url": "https://example.invalid/)" + name +
           R"(", "platform": "pc", "store": "steam"})" + extra + "]}";
}

// The world the promotion tests run in: a FlowWorld over the given resources, a reset scaler, an
// image manager, and a promotion manager whose statistics land in `log`.
class PromoWidgetWorld {
public:
    // Defaults to the fixture screens. The shipped-screens test passes the data directory instead.
    explicit PromoWidgetWorld(const std::string& resources = std::string(PK_TESTS_DIR) + "/menus/fixtures/promo_widgets")
        : world(4, resources) {
        // Resets the singleton scaler so no earlier test's size carries over. The 1024 x 768
        // design size matches the resolution set given below.
        ScreenScaler::instance() = ScreenScaler();
        ScreenScaler::instance().setDesignSize(1024, 768);
        clearXmlDocumentCache();
        // The image manager is created and given one 1024x768 set at scale 1 before the layouts
        // load.
        world.app->createImageManager();
        world.app->getImageManager()->setResolutionSet(0, {"1024x768", 1.0f});
        PromoEnvironment environment;
        // Keeps only the statistic's name and drops its second argument. The lambda captures
        // `this`, which is why the destructor clears the environment.
        environment.sendStatistic = [this](const std::string& name, const std::string&) {
            log.push_back(name);
        };
        PromoManager::setEnvironment(environment);
        // Restarted after the environment is set, so no promotions from an earlier test remain.
        PromoManager::instance().restart();
        world.app->loadLayouts();
    }
    ~PromoWidgetWorld() {
        // Resets the screen controller first, so the shown screens are taken down before the
        // environment (and the lambda holding `this`) is cleared and the manager is restarted.
        world.app->getChangeWidgetController().reset();
        PromoManager::setEnvironment(PromoEnvironment());
        PromoManager::instance().restart();
        clearXmlDocumentCache();
        ScreenScaler::instance() = ScreenScaler();
    }

    // Wraps the entries as {"promo":[a,b,...]}, with a comma before every entry but the first. An
    // empty vector gives an empty list.
    static void apply(const std::vector<std::string>& promos) {
        std::string text = R"({"promo": [)";
        for (size_t i = 0; i < promos.size(); ++i) text += (i ? "," : "") + promos[i];
        PromoManager::instance().applyPromoData(text + "]}", false);
    }
    // The promotion's picture in the content cache (a real 256 x 192 PNG).
    void cache(int id) const {
        // For id 3 the path is promo_resources/3/1/3.png under the data path. Directories are
        // created as needed, and overwrite_existing lets a test cache the same id twice.
        const std::filesystem::path path = contentPath(id);
        std::filesystem::create_directories(path.parent_path());
        std::filesystem::copy_file(std::string(PK_TESTS_DIR) + "/promo/fixtures/files/bg.png", path,
                                   std::filesystem::copy_options::overwrite_existing);
    }
    static std::string contentPath(int id) {
        return appServices()->dataPath("promo_resources/" + std::to_string(id) + "/1/" + std::to_string(id) + ".png");
    }
    // switchNow changes screens without frames, so currentLayout is the screen just shown. The
    // previous screen leaves at once, which the tests use to free pictures and counts.
    Layout* show(const std::string& name) {
        world.app->getChangeWidgetController().switchNow(name);
        return world.app->currentLayout();
    }
    struct EpisodeCards {
        Layout* screen = nullptr;
        EpisodePromoWidget* quests = nullptr;
        EpisodePromoWidget* puzzles = nullptr;
        EpisodePromoWidget* bare = nullptr;
        // True only when all three cards were found. Tests assert this before dereferencing any
        // card.
        bool found() const { return quests && puzzles && bare; }
    };
    EpisodeCards showEpisodes() {
        EpisodeCards cards;
        cards.screen = show("Episodes");
        cards.quests = child<EpisodePromoWidget>(cards.screen, "quests");
        cards.puzzles = child<EpisodePromoWidget>(cards.screen, "puzzles");
        cards.bare = child<EpisodePromoWidget>(cards.screen, "bare");
        return cards;
    }
    template <class T>
    T* child(Layout* screen, const std::string& name) {
        // Returns null for a null screen, and dynamic_cast gives null when the child has another
        // type. Both cases are caught by the callers' assertions.
        return screen ? dynamic_cast<T*>(screen->findChild(name, true)) : nullptr;
    }
    // Passes a local copy, so the caller's value stays untouched whatever update does with its
    // argument.
    static void frame(Widget& widget, double ms) {
        double elapsed = ms;
        widget.update(elapsed);
    }
    // How many widgets are counted as showing a promotion. Leaving the screens must bring it back
    // to 0.
    int onScreen() const { return PromoManager::instance().promosOnScreen(); }

    // Declared before `world`, so the backend is built first and destroyed last.
    ScopedRecordingBackend backend;
    FlowWorld world;
    // Statistic names in the order sent. It stays empty while an OrderedLog has replaced the
    // environment.
    std::vector<std::string> log;
};

// The device records links and the manager statistics; one ordered list of
// both shows which came first.
class OrderedLog {
public:
    // Replaces the world's environment, so statistics reach `entries` instead of the world's
    // `log`.
    explicit OrderedLog(PromoWidgetWorld& world) : m_world(world) {
        PromoEnvironment environment;
        environment.sendStatistic = [this](const std::string& name, const std::string&) { note(name); };
        PromoManager::setEnvironment(environment);
        PromoManager::instance().restart();
    }
    void note(const std::string& statistic) {
        // Before recording a statistic, copies in every link opened since the last note. A link
        // opened before a statistic is therefore listed before it.
        const std::vector<std::string>& urls = m_world.world.device().openedURLs;
        for (; m_urlsSeen < urls.size(); ++m_urlsSeen) entries.push_back("open " + urls[m_urlsSeen]);
        entries.push_back(statistic);
    }
    // Notes a dummy "end" to flush any links opened after the last statistic, then drops that
    // dummy.
    std::vector<std::string> all() {
        note("end");
        entries.pop_back();
        return entries;
    }
    // Public so a test can clear setup noise. m_urlsSeen is not reset by that, so links already
    // seen are not added again.
    std::vector<std::string> entries;

private:
    PromoWidgetWorld& m_world;
    // Index of the first opened link not yet copied into `entries`.
    size_t m_urlsSeen = 0;
};

TEST(EpisodePromoCards, EachCardShowsAnEntryOfItsKindAsPlainTextOrHides) {
    const struct {
        const char* type;
        int kind;
    } kinds[] = {{"episodes_episodes", 2}, {"episodes_quests", 3}, {"episodes_puzzles", 4},
                 {"episodes_all", 0},      {"", 0},                {"Episodes_Quests", 0}};
    // The match is exact and case-sensitive. Any other type, including "episodes_all" and an empty
    // one, gives kind 0.
    for (const auto& k : kinds) EXPECT_EQ(EpisodePromoWidget::kindOfType(k.type), k.kind) << k.type;

    PromoWidgetWorld w;
    // Each text item starts with ", " because promoOfType appends `extra` directly.
    const std::string texts = R"(, {"type": "text", "name": "episode_promo_header", "text": "NEW_ELEMENT"})"
                              R"(, {"type": "text", "name": "episode_promo_body", "text": "Play <now>"})";
    w.apply({promoOfType(1, "episodes_quests", "episode_promo_image", texts),
             promoOfType(2, "episodes_episodes", "episode_promo_image")});
    w.cache(1);
    w.cache(2);
    const PromoWidgetWorld::EpisodeCards cards = w.showEpisodes();
    ASSERT_TRUE(cards.found());
    Layout* screen = cards.screen;
    EpisodePromoWidget* quests = cards.quests;
    EpisodePromoWidget* puzzles = cards.puzzles;
    EpisodePromoWidget* bare = cards.bare;
    // The kind comes from the fixture card, and 3 matches "episodes_quests", so promotion 1 is
    // offered to this card.
    EXPECT_EQ(quests->getKind(), 3);

    ASSERT_NE(quests->getEntry(), nullptr);
    EXPECT_EQ(quests->getEntry()->promo->id, 1);
    EXPECT_TRUE(quests->isVisible());
    auto* image = dynamic_cast<YImage*>(quests->findChild("promo_image", true));
    ASSERT_NE(image, nullptr);
    ASSERT_NE(image->getTexture(), nullptr) << "the picture of the documents folder";
    EXPECT_EQ(image->getTexture()->getWidth(), 256.0f);
    auto* header = w.child<Label>(screen, "promo_header");
    auto* body = w.child<Label>(screen, "promo_body");
    EXPECT_EQ(header->getText(), "NEW_ELEMENT") << "a server text is never a text key";
    EXPECT_FALSE(header->isLocalised());
    EXPECT_EQ(body->getText(), "Play <now>");
    // The card's own button answers to the card, so the link is opened through the card.
    EXPECT_EQ(w.child<YButton>(screen, "promo_button")->getDelegate(), quests);

    // Kind 2 is offered to neither of the others; they hide and count nothing.
    EXPECT_EQ(puzzles->getEntry(), nullptr);
    EXPECT_FALSE(puzzles->isVisible());
    EXPECT_FALSE(bare->isVisible());
    // Only a card holding an entry is counted.
    EXPECT_EQ(w.onScreen(), 1);

    // Leaving gives the picture and the count back.
    w.show("Other");
    // Showing another screen makes the card leave, which drops its texture and its entry.
    EXPECT_EQ(image->getTexture(), nullptr);
    EXPECT_EQ(quests->getEntry(), nullptr);
    EXPECT_EQ(w.onScreen(), 0);
    ImageManager& images = *w.world.app->getImageManager();
    // The cache entry outlives the card, but it holds no reference once the card has left.
    auto status = images.entryStatus(ImageManager::cacheKey(PromoWidgetWorld::contentPath(1)));
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(status->references, 0);

    // A promotion for all episodes is offered to every card, whatever its kind.
    w.apply({promoOfType(3, "episodes_all", "episode_promo_image")});
    w.cache(3);
    w.show("Episodes");
    for (EpisodePromoWidget* card : {quests, puzzles, bare}) {
        ASSERT_NE(card->getEntry(), nullptr) << card->getName();
        EXPECT_EQ(card->getEntry()->promo->id, 3) << card->getName();
        EXPECT_TRUE(card->isVisible()) << card->getName();
    }
    // Each card showing an entry counts, so three cards give 3.
    EXPECT_EQ(w.onScreen(), 3);
}

TEST(EpisodePromoCards, TheShownStatisticNeedsHalfASecondWithTheCentreStrictlyInside) {
    // Frames of 100 ms; x is the card's position in its pane at (100, 100),
    // so the 400-wide card's centre lies at x + 300.
    struct Step {
        float x;
        int frames;
    };
    const struct {
        const char* name;
        std::vector<Step> steps;
        int sent;
    } cases[] = {
        {"half a second inside", {{0, 5}}, 1},
        {"long inside, still once", {{0, 30}}, 1},
        {"0.4 s is not enough", {{0, 4}}, 0},
        {"half off screen, centre left of the screen", {{-320, 30}}, 0},
        {"centre on the left edge is not inside", {{-300, 30}}, 0},
        {"centre on the right edge is not inside", {{724, 30}}, 0},
        {"0.3 s, off, 0.3 s", {{0, 3}, {-320, 1}, {0, 3}}, 0},
        {"the time restarts after going off", {{0, 3}, {-320, 1}, {0, 5}}, 1},
    };
    PromoWidgetWorld w;
    w.apply({promoOfType(1, "episodes_quests", "episode_promo_image")});
    w.cache(1);
    for (const auto& c : cases) {
        w.log.clear();
        Layout* screen = w.show("Episodes");
        auto* card = w.child<EpisodePromoWidget>(screen, "quests");
        ASSERT_NE(card, nullptr);
        ASSERT_NE(card->getEntry(), nullptr) << c.name;
        for (const Step& step : c.steps) {
            // The position is set before each run of frames, and the frames go to the whole
            // screen.
            card->setPosition(step.x, 0);
            for (int i = 0; i < step.frames; ++i) PromoWidgetWorld::frame(*screen, 100.0);
        }
        // Expects c.sent copies of the statistic: one when the centre stayed strictly inside for
        // 0.5 s, otherwise none.
        const std::vector<std::string> expected(size_t(c.sent), "promo_2_0_episode_promo_showed");
        EXPECT_EQ(w.log, expected) << c.name;
        // Restores the position before leaving, so the next case starts from the pane origin.
        card->setPosition(0, 0);
        w.show("Other");
    }

    // Once per entry into the screen: the next visit counts afresh.
    w.log.clear();
    // Each visit runs 8 frames of 100 ms (0.8 s), enough for one statistic per visit and no more.
    for (int visit = 0; visit < 2; ++visit) {
        Layout* screen = w.show("Episodes");
        for (int i = 0; i < 8; ++i) PromoWidgetWorld::frame(*screen, 100.0);
        w.show("Other");
    }
    EXPECT_EQ(w.log, std::vector<std::string>(2, "promo_2_0_episode_promo_showed"));
}

TEST(EpisodePromoCards, TheButtonOpensTheLinkThenSendsTheClick) {
    PromoWidgetWorld w;
    OrderedLog log(w);
    w.apply({promoOfType(1, "episodes_quests", "episode_promo_image")});
    w.cache(1);
    Layout* screen = w.show("Episodes");
    // The button at (120, 140) in the card at (100, 100).
    EXPECT_TRUE(screen->touchDown(ofPoint(300, 260)));
    screen->touchUp(ofPoint(300, 260));
    // The link is opened before the click statistic is sent.
    EXPECT_EQ(log.all(), (std::vector<std::string>{"open https://example.invalid/1", "promo_2_0_episode_promo_click"}));
}

TEST(ReactionResultPromoButton, ItHidesTheNamedButtonWhileOfferedAndReportsEachAppearance) {
    PromoWidgetWorld w;
    // Interval 2 with countdown 0: the first visit gets the promotion, and then two returns to the
    // game are needed before the next offer.
    w.world.config().setUInt(kReactionInterval, 2);
    w.world.config().setUInt(kReactionCountdown, 0);
    w.apply({promoOfType(1, "reactionresult", "reactionresult_promo_image")});
    w.cache(1);

    Layout* screen = w.show("Result");
    auto* promo = w.child<ReactionResultPromoWidget>(screen, "promo");
    Widget* wiki = screen ? screen->findChild("wiki", true) : nullptr;
    ASSERT_TRUE(promo && wiki);
    // The replaced button's name and the tap picture come from the fixture screen's attributes.
    EXPECT_EQ(promo->getReplacedButtonName(), "wiki");
    EXPECT_EQ(promo->getTapPath(), "toolbar/tap.png");
    ASSERT_NE(promo->getEntry(), nullptr);
    EXPECT_TRUE(promo->isVisible());
    EXPECT_FALSE(wiki->isVisible());
    EXPECT_NE(w.child<YImage>(screen, "promo_image")->getTexture(), nullptr);
    EXPECT_EQ(w.onScreen(), 1);
    EXPECT_EQ(w.log, std::vector<std::string>{"promo_2_0_reactionresult_promo_shown"});
    // A box closing over the screen makes it appear again.
    screen->willDisappear();
    screen->didAppear();
    EXPECT_EQ(w.log, std::vector<std::string>(2, "promo_2_0_reactionresult_promo_shown"));

    // The countdown holds the next screen back: the named button returns.
    w.show("Other");
    EXPECT_EQ(w.onScreen(), 0);
    // Leaving the screen makes the promotion widget show "wiki" again.
    EXPECT_TRUE(wiki->isVisible()) << "given back when the screen goes";
    w.log.clear();
    screen = w.show("Result");
    EXPECT_EQ(promo->getEntry(), nullptr);
    EXPECT_FALSE(promo->isVisible());
    EXPECT_TRUE(wiki->isVisible());
    EXPECT_TRUE(w.log.empty());
    EXPECT_EQ(w.onScreen(), 0);

    // A button its screen hides (as the kids' mode hides "wiki") stays
    // hidden without a promotion.
    w.show("Other");
    // Hidden by the screen itself before entering. With no promotion, the widget leaves that
    // visibility alone.
    wiki->setVisible(false);
    w.show("Result");
    EXPECT_EQ(promo->getEntry(), nullptr);
    EXPECT_FALSE(wiki->isVisible());
    wiki->setVisible(true);

    // Two returns to the game later it is offered again.
    w.show("Other");
    // Two return events (matching the interval of 2) make the promotion offered again on the next
    // visit.
    for (int i = 0; i < 2; ++i) sendEventByName(event_return_to_game_from_reaction, nullptr);
    screen = w.show("Result");
    EXPECT_NE(promo->getEntry(), nullptr);
    EXPECT_FALSE(wiki->isVisible());
    EXPECT_EQ(w.log, std::vector<std::string>{"promo_2_0_reactionresult_promo_shown"});
}

TEST(ReactionResultPromoButton, APressReleasedInsideOpensTheLinkThenSendsTheClick) {
    PromoWidgetWorld w;
    OrderedLog log(w);
    w.world.config().setUInt(kReactionInterval, 1);
    w.world.config().setUInt(kReactionCountdown, 0);
    w.apply({promoOfType(1, "reactionresult", "reactionresult_promo_image")});
    w.cache(1);
    Layout* screen = w.show("Result");
    auto* promo = w.child<ReactionResultPromoWidget>(screen, "promo");
    ASSERT_NE(promo, nullptr);
    ASSERT_NE(promo->getEntry(), nullptr);
    log.entries.clear();

    // A release without a press, and a press released outside, open nothing.
    promo->touchUp(ofPoint(400, 680));
    promo->touchDown(ofPoint(400, 680));
    promo->touchUp(ofPoint(100, 100));
    EXPECT_TRUE(log.all().empty());

    // The screen routes a touch at (400, 680) to the promotion widget.
    EXPECT_TRUE(screen->touchDown(ofPoint(400, 680)));
    screen->touchUp(ofPoint(400, 680));
    EXPECT_EQ(log.all(),
              (std::vector<std::string>{"open https://example.invalid/1", "promo_2_0_reactionresult_promo_click"}));
    // A click also starts the toolbar-style tap flash at its full length.
    EXPECT_EQ(promo->getTapCountdown(), ToolbarButton::kTapMs) << "the toolbar button's tap flashes";
}

TEST(PromoWidgetsOnScreenCount, OnlyACountedWidgetUncountsSoAWaitingAnswerWaitsForTheLastEntry) {
    PromoWidgetWorld w;
    w.apply({promoOfType(1, "episodes_quests", "episode_promo_image"),
             promoOfType(2, "episodes_puzzles", "episode_promo_image")});
    w.cache(1);
    w.cache(2);
    const PromoWidgetWorld::EpisodeCards cards = w.showEpisodes();
    ASSERT_TRUE(cards.found());
    EpisodePromoWidget* quests = cards.quests;
    EpisodePromoWidget* puzzles = cards.puzzles;
    EpisodePromoWidget* bare = cards.bare;
    // Counted only because these cards hold an entry. The bare card holds none and is not counted.
    ASSERT_TRUE(quests->isCounted() && puzzles->isCounted());
    EXPECT_FALSE(bare->isCounted());
    EXPECT_EQ(w.onScreen(), 2);

    // A new answer waits while the cards show the old one.
    w.apply({promoOfType(7, "episodes_all", "episode_promo_image")});
    // Two cards are counted, so the new answer is held back.
    EXPECT_TRUE(PromoManager::instance().hasPendingData());

    // The card without an entry leaves (twice): the count stays.
    bare->leave();
    // Leaving twice shows that an uncounted widget never lowers the count.
    bare->leave();
    EXPECT_EQ(w.onScreen(), 2);
    quests->leave();
    // The second leave of the same card uncounts nothing more, so the count drops only to 1.
    quests->leave();
    EXPECT_EQ(w.onScreen(), 1);
    ASSERT_TRUE(PromoManager::instance().hasPendingData()) << "the puzzles card still shows its entry";
    ASSERT_NE(puzzles->getEntry(), nullptr);
    EXPECT_EQ(puzzles->getEntry()->promo->id, 2);
    EXPECT_EQ(puzzles->getEntry()->link, "https://example.invalid/2");

    // The last counted widget leaving lets the answer in.
    w.show("Other");
    // When the last counted widget leaves, the pending answer is applied and only promotion 7
    // remains.
    EXPECT_EQ(w.onScreen(), 0);
    EXPECT_FALSE(PromoManager::instance().hasPendingData());
    ASSERT_EQ(PromoManager::instance().promos().size(), 1u);
    EXPECT_EQ(PromoManager::instance().promos()[0]->id, 7);
}

TEST(PromoWidgetsOnScreenCount, AShareCountsOnceAndGivesBackWhenItGoes) {
    PromoWidgetWorld w;
    {
        // A share counts at most once however often count() is called. giveBack() on a share that
        // never counted changes nothing.
        PromoOnScreenShare first;
        PromoOnScreenShare second;
        first.count();
        first.count();
        second.giveBack();
        EXPECT_EQ(w.onScreen(), 1);
        second.count();
        EXPECT_EQ(w.onScreen(), 2);
    }
    // Destroying a counted share gives its count back.
    EXPECT_EQ(w.onScreen(), 0);
}

TEST(ShippedPromoWidgets, TheEpisodeMenusAskForTheirKindAndTheResultButtonStandsInForWiki) {
    // Uses the shipped data rather than the fixtures, checking the real menus.
    PromoWidgetWorld w(PK_DATA_DIR);
    LayoutManager& layouts = *w.world.app->getLayoutManager();
    const struct {
        const char* screen;
        int kind;
    } menus[] = {{"MainGameMenu", 2}, {"PuzzlesMenu", 4}, {"QuestsMenu", 3}};
    for (const auto& menu : menus) {
        Layout* screen = layouts.acquireLayout(menu.screen);
        ASSERT_NE(screen, nullptr) << menu.screen;
        PreloadQueue queue;
        // Preloading builds the children, so the card and its parts can be found.
        screen->preload(queue, false);
        auto* card = w.child<EpisodePromoWidget>(screen, "promo");
        ASSERT_NE(card, nullptr) << menu.screen;
        EXPECT_EQ(card->getKind(), menu.kind) << menu.screen;
        EXPECT_NE(dynamic_cast<YImage*>(card->findChild("promo_image", true)), nullptr) << menu.screen;
        EXPECT_NE(dynamic_cast<Label*>(card->findChild("promo_header", true)), nullptr) << menu.screen;
        EXPECT_NE(dynamic_cast<Label*>(card->findChild("promo_body", true)), nullptr) << menu.screen;
        EXPECT_NE(dynamic_cast<YButton*>(card->findChild("promo_button", true)), nullptr) << menu.screen;
        // Releases each screen after acquiring it, keeping the registry's holds balanced.
        layouts.releaseLayout(menu.screen);
    }

    Layout* result = layouts.acquireLayout("ReactionResult");
    ASSERT_NE(result, nullptr);
    PreloadQueue queue;
    result->preload(queue, false);
    auto* button = w.child<ReactionResultPromoWidget>(result, "promo");
    ASSERT_NE(button, nullptr);
    // The button the widget stands in for must exist on the shipped result screen.
    EXPECT_NE(result->findChild(button->getReplacedButtonName(), true), nullptr) << button->getReplacedButtonName();
    EXPECT_NE(dynamic_cast<YImage*>(button->findChild("promo_image", true)), nullptr);
    layouts.releaseLayout("ReactionResult");
}

}  // namespace
