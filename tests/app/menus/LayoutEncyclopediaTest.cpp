// The encyclopedia over the shipped layout, game and quotes: the page
// filled on entering from a drawn element, a touched element replacing it,
// the page buttons under the settings, the article link, and the share box
// with its toggles, its neutral content and a share through a scripted
// network handler; then the portrait index screen's "selectElement".

#include "menus/LayoutEncyclopedia.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/Config.h"
#include "core/ConfigKeys.h"
#include "core/EventManager.h"
#include "core/FactoryRegistry.h"
#include "core/QuoteTable.h"
#include "game/GameFlow.h"
#include "game/GameList.h"
#include "game/LogicEpisode.h"
#include "kit/ScopedRecordingBackend.h"
#include "media/Localization.h"
#include "menus/AlphabetWidget.h"
#include "app/menus/IndexWorld.h"
#include "online/social/ShareLinks.h"
#include "online/social/SocialHandler.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"
#include "ui/YMessageBox.h"
#include "widgets/ElementImage.h"

namespace {

// Every share that EncyclopediaNetwork performs lands in this one function-local vector. It
// outlives any handler the factory creates and is kept between tests, so the fixture constructor
// clears it before each one.
std::vector<SocialShareInfo>& encyclopediaShares() {
    static std::vector<SocialShareInfo> records;
    return records;
}

class EncyclopediaNetwork : public SocialHandler {
public:
    EncyclopediaNetwork() : SocialHandler("twitter") {}
    void share() override {
        encyclopediaShares().push_back(request());
        finishRequest();
    }
};

// Collects the text of every "event_wikipedia_click" event raised while it exists. The destructor
// removes it from the event manager so no listener is left dangling after the test.
class WikiClicks : public EventListener {
public:
    WikiClicks() { EventManager::instance()->addListener("event_wikipedia_click", this); }
    ~WikiClicks() override { EventManager::instance()->removeListener(this); }
    bool onEvent(Event* event) override {
        // Events whose parameter is not text are ignored and add nothing to links.
        if (const std::string* text = event->parameter.asText()) links.push_back(*text);
        return false;
    }
    std::vector<std::string> links;
};

// Members are built in declaration order: backend, then world, then screen. The constructor body
// runs after that, so the layout is loaded while the shipped world already exists. The destructor
// leaves the screen before destroying it, and world and backend are destroyed after it.
class Encyclopedia : public testing::Test {
protected:
    Encyclopedia() {
        encyclopediaShares().clear();
        screen = std::make_unique<LayoutEncyclopedia>();
        screen->loadFromFile("encyclopedia.xml");
    }
    ~Encyclopedia() override {
        screen->leave();
        screen.reset();
    }

    // The cast result is dereferenced without a check, so the layout must hold a ScrollView named
    // element_info.
    ScrollView& page() { return *dynamic_cast<ScrollView*>(screen->findChild("element_info", true)); }
    // The names of the page's blocks, in order.
    std::vector<std::string> blocks() {
        std::vector<std::string> out;
        for (Widget* child : page().getContent()->getChildren()) out.push_back(child->getName());
        return out;
    }
    // Returns an empty name when the page has no "element" child or that child is not an
    // ElementImage.
    std::string pageElement() {
        Widget* icon = page().findChild("element", true);
        auto* image = dynamic_cast<ElementImage*>(icon);
        return image ? image->getElementName() : std::string();
    }
    // Reports false both for a missing widget and for a hidden one.
    bool shown(const char* name) {
        Widget* widget = screen->findChild(name, true);
        return widget && widget->isVisible();
    }
    size_t quotesOf(const std::string& element) { return world.app->getQuoteTable()->getList(element).size(); }
    // Drains the dialog manager until dequeue returns null. Tests call it before a click so that
    // only that click's dialog is left to count.
    std::vector<std::unique_ptr<DialogEntry>> takeQueued() {
        std::vector<std::unique_ptr<DialogEntry>> out;
        while (auto entry = world.app->getDialogManager().dequeue()) out.push_back(std::move(entry));
        return out;
    }
    // The named button is looked up inside the share box and cast without a check, so it must
    // exist there.
    std::string toggle(const char* name) {
        return dynamic_cast<YButton*>(screen->shareBox()->findChild(name, true))->getState();
    }

    ScopedRecordingBackend backend;
    IndexWorld world;
    std::unique_ptr<LayoutEncyclopedia> screen;
};

}  // namespace

TEST_F(Encyclopedia, EnteringFillsThePageFromADrawnElementOfAnUnlockedGame) {
    screen->enter();
    AlphabetWidget* index = screen->findIndex();
    ASSERT_NE(index, nullptr);
    // Touches on the index go to the screen itself.
    EXPECT_EQ(index->touchDelegate, screen.get());
    const Game::ElementRefMap all = LayoutEncyclopedia::allOpenedElements();
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(index->getImages().size(), all.size()) << "the index lists every opened element once";

    ASSERT_NE(screen->selectedImage(), nullptr);
    EXPECT_TRUE(screen->selectedOwned());
    const std::string drawn = screen->selectedImage()->getElementName();
    EXPECT_EQ(all.count(drawn), 1u);
    EXPECT_EQ(pageElement(), drawn);
    std::vector<std::string> expected{"header", "description"};
    // One "quote" block is expected per quote of the drawn element. For example, 2 quotes give
    // header, description, quote, quote.
    expected.insert(expected.end(), quotesOf(drawn), "quote");
    EXPECT_EQ(blocks(), expected);
    EXPECT_NE(page().findChild("group", true), nullptr);
    // Entering leaves the page moving, with a vertical velocity of K times -100.
    EXPECT_FLOAT_EQ(page().getVelocity().y, ScrollView::K * -100.0f);
}

TEST_F(Encyclopedia, ATouchedElementFillsThePageWithItsQuotes) {
    screen->enter();
    AlphabetWidget* index = screen->findIndex();
    // An element of the game with quotes, as the shipped quote table has them.
    Game::ElementInfo* record = nullptr;
    // Picks the first element with quotes. The const_cast is there because map entries are const
    // while ElementImage takes a mutable record.
    for (const auto& entry : world.game().elements())
        if (!record && quotesOf(entry.first) > 0) record = const_cast<Game::ElementInfo*>(&entry.second);
    ASSERT_NE(record, nullptr);
    ElementImage icon(record, record->name);
    ElementImage* quoted = &icon;

    // A touch ending at x -1 is ignored: the selection stays the screen's own image.
    screen->elementTouchEnded(quoted, ofPoint(-1, 5));
    EXPECT_TRUE(screen->selectedOwned()) << "a touch ending at a negative point changes nothing";

    screen->elementTouchEnded(quoted, ofPoint(5, 5));
    EXPECT_EQ(screen->selectedImage(), quoted);
    EXPECT_FALSE(screen->selectedOwned());
    EXPECT_TRUE(quoted->isSelected());
    EXPECT_EQ(pageElement(), quoted->getElementName());
    const QuoteList& quotes = world.app->getQuoteTable()->getList(quoted->getElementName());
    std::vector<std::string> expected{"header", "description"};
    expected.insert(expected.end(), quotes.size(), "quote");
    EXPECT_EQ(blocks(), expected);
    Widget* block = page().getContent()->getChildren().at(2);
    auto* text = dynamic_cast<Label*>(block->findChild("quote", false));
    auto* author = dynamic_cast<Label*>(block->findChild("author", false));
    EXPECT_EQ(text->getText(), quotes[0].second);
    EXPECT_EQ(author->getText(), quotes[0].third);
    // The author label sits 5 below the bottom of the quote's frame. For example, a quote at y 10
    // with height 40 puts the author at y 55.
    EXPECT_FLOAT_EQ(author->getPosition().y, text->getFrame().y + text->getFrame().height + 5);

    // Another touch moves the selection.
    BaseElementImage* other = index->getImages().front();
    // The selection moves: the earlier image loses its selected state and the index image gains
    // it.
    screen->elementTouchEnded(other, ofPoint(5, 5));
    EXPECT_FALSE(quoted->isSelected());
    EXPECT_TRUE(other->isSelected());
}

// Only a few elements have quotes: the description is what a page says of
// every other one, under its head and above its quotes. An element the
// string tables describe nowhere gets no block that would show a bare key.
TEST_F(Encyclopedia, ThePageSaysWhatItsElementIsAboveItsQuotes) {
    screen->enter();
    // unquoted is the first element without quotes. unknown copies it under a name the string
    // tables do not describe.
    Game::ElementInfo unquoted, unknown;
    for (const auto& entry : world.game().elements())
        if (unquoted.name.empty() && quotesOf(entry.first) == 0) unquoted = entry.second;
    ASSERT_FALSE(unquoted.name.empty());
    unknown = unquoted;
    unknown.name = "no_such_element";

    screen->showElementInfo(&unquoted);
    EXPECT_EQ(blocks(), (std::vector<std::string>{"header", "description"}));
    Widget* block = page().getContent()->getChildren().at(1);
    auto* text = dynamic_cast<Label*>(block->findChild("text", false));
    ASSERT_NE(text, nullptr);
    // The label keeps the key (name + "_DESC"), while its resolved text is whatever Localization
    // gives for that key.
    EXPECT_EQ(text->getText(), unquoted.name + "_DESC");
    EXPECT_EQ(text->getResolvedText(), Localization::textFor(unquoted.name + "_DESC"));
    EXPECT_GT(text->getTextSize().height, 0.0f);
    const Widget* header = page().getContent()->getChildren().at(0);
    EXPECT_GE(block->getFrame().y, header->getFrame().y + header->getFrame().height) << "stacked under the head";
    EXPECT_GE(block->getFrame().height, text->getFrame().y + text->getTextSize().height) << "as tall as its text";

    screen->showElementInfo(&unknown);
    // For the unknown name, only the header is built.
    EXPECT_EQ(blocks(), std::vector<std::string>{"header"});
}

// Every element of every shipped game, in every shipped language: its page
// shows a text of its own, laid out. Names the ones that would show none.
TEST_F(Encyclopedia, EveryShippedElementsPageShowsTextInEveryLanguage) {
    screen->enter();
    Localization& texts = *world.app->getLocalization();
    const std::set<std::string> languages = texts.getLanguages();
    ASSERT_GE(languages.size(), 2u);
    std::map<std::string, Game::ElementInfo> records;
    const GameList& games = world.flow().gameList();
    // Records are gathered from every package in order. emplace keeps the first record for each
    // name, so an element shared by several games is checked once.
    for (const std::string& package : games.getPackagesInOrder())
        if (const LogicEpisode* episode = games.findPackage(package))
            for (const auto& entry : episode->elements.elements) records.emplace(entry.first, entry.second);
    EXPECT_GT(records.size(), 400u) << "the shipped games were not read";

    // Each failure appends a line of the form "[language] element", so one final expectation names
    // every bare page.
    std::string bare;
    for (const std::string& code : languages) {
        texts.loadLanguage(code);
        ASSERT_EQ(texts.currentLanguage(), code);
        for (auto& [name, record] : records) {
            screen->showElementInfo(&record);
            Widget* block = page().getContent()->findChild("description", false);
            const auto* text = block ? dynamic_cast<Label*>(block->findChild("text", false)) : nullptr;
            // A page fails when it has no description label, when its text resolves to nothing, or
            // when its text has no height.
            if (!text || text->getResolvedText().empty() || text->getTextSize().height <= 0.0f)
                bare += "\n  [" + code + "] " + name;
        }
    }
    // Switches back to EN after cycling through every language.
    texts.loadLanguage("EN");
    EXPECT_EQ(bare, "") << "pages without their description";
}

TEST_F(Encyclopedia, PageButtonsFollowTheSettings) {
    // Sharing needs a network the device can share to, and never shows in
    // kids mode: its box's "Yes" would otherwise do nothing.
    const struct {
        bool hidden, kidsSafe, network;
        bool wiki, facebook;
    } cases[] = {
        {false, false, true, true, true},
        {true, false, true, false, false},
        {false, true, true, false, false},
        {true, true, true, false, false},
        {false, false, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "hidden " << c.hidden << " kids " << c.kidsSafe << " network "
                                        << c.network);
        world.config().setBool(ConfigKey::social_net_config_hidden, c.hidden);
        world.config().setBool(ConfigKey::options_kids_safe, c.kidsSafe);
        world.device().flags["hasFacebookSupport"] = c.network;
        // Settings are read on entering, so each row enters and leaves the screen again.
        screen->enter();
        EXPECT_EQ(shown("wiki"), c.wiki);
        EXPECT_EQ(shown("facebook"), c.facebook);
        screen->leave();
    }
}

TEST_F(Encyclopedia, WikiOpensTheArticleOfTheLanguageAndTellsOfIt) {
    WikiClicks clicks;
    screen->enter();
    // An element with an article in the shipped links table.
    BaseElementImage* linked = nullptr;
    // Keeps the last index image whose element has a non-empty link in the links table.
    for (BaseElementImage* icon : screen->findIndex()->getImages())
        if (!world.app->getLocalization()->getLink(icon->getElementName()).empty()) linked = icon;
    ASSERT_NE(linked, nullptr);
    screen->elementTouchEnded(linked, ofPoint(5, 5));
    const std::string link = world.app->getLocalization()->getLink(linked->getElementName());
    EXPECT_EQ(link.rfind("https://", 0), 0u) << link;

    screen->buttonClicked(dynamic_cast<YButton*>(page().findChild("wiki", true)));
    EXPECT_EQ(world.device().openedURLs, std::vector<std::string>{link});
    // A single click both opens the URL and raises the event carrying that same link.
    EXPECT_EQ(clicks.links, std::vector<std::string>{link});
}

TEST_F(Encyclopedia, TheShareBoxPicksTheAskedNetworkAndComesBackNeutral) {
    screen->enter();
    // Empties whatever entering queued, so only the click's dialog is counted.
    takeQueued();
    screen->buttonClicked(dynamic_cast<YButton*>(page().findChild("facebook", true)));
    auto queued = takeQueued();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0]->tag, LayoutEncyclopedia::kShareTag);
    YMessageBox* box = screen->shareBox();
    ASSERT_EQ(queued[0]->liveDialog(), box);
    EXPECT_EQ(toggle("facebook_button"), "ON");
    EXPECT_EQ(toggle("twitter_button"), "OFF") << "the player is logged in nowhere";

    screen->dialogDidShow(box, 4);
    Widget* placeholder = box->findChild("element_placeholder", true);
    ASSERT_EQ(placeholder->getChildren().size(), 1u);
    EXPECT_EQ(placeholder->getChildren()[0]->getName(), "element_template");
    auto* message = dynamic_cast<Label*>(box->findChild("message", true));
    EXPECT_EQ(message->getText(), "MESSAGEBOX_SHARE_ELEMENT");
    EXPECT_FALSE(box->findChild("twitter_button", true)->isVisible()) << "the device has no short network";

    // A toggle flips on its click.
    screen->buttonClicked(dynamic_cast<YButton*>(box->findChild("twitter_button", true)));
    EXPECT_EQ(toggle("twitter_button"), "ON");

    // Closing with kRight shares nothing. It empties the placeholder and puts the message back to
    // its artifact key.
    box->result = YMessageBox::kRight;
    screen->dialogDidClose(box, 4);
    EXPECT_TRUE(placeholder->getChildren().empty());
    EXPECT_EQ(message->getText(), "MESSAGEBOX_SHARE_ARTIFACT");
    EXPECT_TRUE(encyclopediaShares().empty());
}

TEST_F(Encyclopedia, AYesSharesTheElementToEachToggledNetwork) {
    FactoryRegistry::registerClass("twitter", &createFactoryObject<EncyclopediaNetwork>);
    screen->enter();
    const std::string name = screen->selectedImage()->getElementName();
    // Opening the box for {"twitter"} turns on only the twitter toggle.
    screen->openShareBox({"twitter"});
    takeQueued();
    EXPECT_EQ(toggle("twitter_button"), "ON");
    EXPECT_EQ(toggle("facebook_button"), "OFF");
    YMessageBox* box = screen->shareBox();
    screen->dialogDidShow(box, 4);
    box->result = YMessageBox::kLeft;
    screen->dialogDidClose(box, 4);

    // A layout property named after the network chooses its text key.
    screen->set("twitter", "ENCYCLOPEDIA_TEST_KEY");
    // The second opening skips dialogDidShow. It closes with the box taken before the first share,
    // whose result was set to kLeft.
    screen->openShareBox({"twitter"});
    takeQueued();
    screen->dialogDidClose(box, 4);
    FactoryRegistry::creators().erase("twitter");

    ASSERT_EQ(encyclopediaShares().size(), 2u);
    const SocialShareInfo& first = encyclopediaShares()[0];
    EXPECT_EQ(first.network, "twitter");
    EXPECT_EQ(first.action, "share");
    // The default text puts the element's localized name, stripped of break marks, into a fixed
    // sentence. The picture and link come from elementImagePath and makeShareLink.
    EXPECT_EQ(first.text, "I have discovered " + stripBreakMarks(Localization::textFor(name)) + " in the city!");
    EXPECT_EQ(first.picture, elementImagePath(name));
    EXPECT_EQ(first.link, makeShareLink());
    // The second share uses the key set by the "twitter" property; here that key is the text
    // itself.
    EXPECT_EQ(encyclopediaShares()[1].text, "ENCYCLOPEDIA_TEST_KEY");
}

TEST(AlphabetViewPortrait, SelectElementHandsTheNameBackAndGoesBack) {
    ScopedRecordingBackend backend;
    IndexWorld world;
    LayoutAlphabetViewPortrait screen;
    SimpleMessageQueue& queue = world.app->getMessageQueue();

    // The name is posted under kSelectMessage, and the screen asks to go back.
    EXPECT_TRUE(screen.handleCommand("selectElement", {"police"}));
    EXPECT_EQ(queue.popMessage(LayoutAlphabetViewPortrait::kSelectMessage), "police");
    // Without an argument the command is still handled and still goes back, but it posts no
    // message.
    EXPECT_TRUE(screen.handleCommand("selectElement", {}));
    EXPECT_FALSE(queue.hasMessage(LayoutAlphabetViewPortrait::kSelectMessage));
    const auto requested = world.requestedScreens();
    ASSERT_EQ(requested.size(), 2u);
    EXPECT_EQ(requested[0].first, "CWC_BACK");
    EXPECT_EQ(requested[1].first, "CWC_BACK");
    // Any other command is left unhandled.
    EXPECT_FALSE(screen.handleCommand("other", {}));
}
