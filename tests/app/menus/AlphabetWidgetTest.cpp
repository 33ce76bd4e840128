// The element index over the shipped element pictures and a small alphabet
// (a to m ranked, É read as E): grouping and labels, names that collide,
// rows that wrap at the index's width, the index buttons and their glide,
// touches passed on corrected for scrolling, the overlap search of a drag,
// the random draw, the rebuild event, and the first character of a name.

#include "menus/AlphabetWidget.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/Command.h"
#include "core/EventManager.h"
#include "kit/ScopedRecordingBackend.h"
#include "media/Localization.h"
#include "app/menus/IndexWorld.h"
#include "menus/LayoutAlphabetView.h"
#include "ui/Label.h"
#include "ui/YButton.h"

namespace {

// The widget's layout. Its Command child binds the choose command pick to the handler name that
// Picker registers, so picks by the widget reach Picker. ReadsItsLayoutAttributes expects three
// results from this XML: header_xml loses its leading slash, the choose command is pick, and with
// sound set the index sound is select_alphabetical_tab.
const char kIndexXml[] =
    "<AlphabetWidget name=\"search\" width=\"400\" height=\"600\" header_xml=\"/alphabet/alphabet_header.xml\""
    " header_label=\"letters\" sound=\"1\"><Command cmd=\"pick\" handler=\"index_test_picker\"/></AlphabetWidget>";

// Registers itself in the global handler map under index_test_picker for its whole lifetime. The
// destructor unregisters it, so no later dispatch reaches a destroyed picker.
class Picker : public CommandHandler {
public:
    Picker() { getCommandHandlers()["index_test_picker"] = this; }
    ~Picker() override { unregisterCommandHandler(getCommandHandlers(), "index_test_picker", this); }
    // Joins the command name and its parameters with spaces, so a pick of Apple is recorded as
    // "pick Apple", and reports the command as handled.
    bool handleCommand(const std::string& name, const std::vector<std::string>& params) override {
        std::string line = name;
        for (const std::string& param : params) line += " " + param;
        picked.push_back(line);
        return true;
    }
    std::vector<std::string> picked;
};

// Records each touch the widget passes on as "what name x,y", with the coordinates truncated to
// int and a null image written as null. Entries can then be compared as plain strings.
class TouchLog : public ElementImageDelegate {
public:
    void elementTouchBegan(BaseElementImage* image, const ofPoint& point) override { add("began", image, point); }
    void elementTouchMoved(BaseElementImage* image, const ofPoint& point) override { add("moved", image, point); }
    void elementTouchEnded(BaseElementImage* image, const ofPoint& point) override { add("ended", image, point); }
    void add(const char* what, BaseElementImage* image, const ofPoint& point) {
        lines.push_back(std::string(what) + " " + (image ? image->getName() : "null") + " " +
                        std::to_string(static_cast<int>(point.x)) + "," + std::to_string(static_cast<int>(point.y)));
    }
    std::vector<std::string> lines;
};

// Counts e_alphabet_rebuild events by keeping each event's sender, which shows both how often the
// rebuild was announced and who announced it. The listener is removed in the destructor because
// the EventManager instance outlives the fixture.
class RebuildCount : public EventListener {
public:
    RebuildCount() { EventManager::instance()->addListener("e_alphabet_rebuild", this); }
    ~RebuildCount() override { EventManager::instance()->removeListener(this); }
    bool onEvent(Event* event) override {
        senders.push_back(event->sender);
        return false;
    }
    std::vector<void*> senders;
};

class AlphabetIndex : public testing::Test {
protected:
    // Loads the index fixture texts, switches them to EN and makes them the global localization,
    // which supplies the letter order the widget groups by.
    AlphabetIndex() {
        texts = std::make_unique<Localization>(std::string(PK_TESTS_DIR) + "/menus/fixtures/index", "EN");
        texts->getLanguages();
        std::set<std::string> characters;
        texts->setLanguage("EN", characters);
        Localization::setInstance(texts.get());

        TiXmlDocument document;
        document.Parse(kIndexXml);
        index = std::make_unique<AlphabetWidget>();
        // Loaded from the static XML, so every fixture starts from the same name, size, header
        // file and pick command.
        index->loadFromXml("/alphabet/search_page.xml", document.RootElement());
        // Rebuilt on each call from the current records, so after show() replaces them the next
        // refresh sees the new set. The map holds pointers into records, which stay valid only
        // until records changes.
        index->elementSource = [this]() {
            Game::ElementRefMap map;
            for (auto& entry : records) map.emplace(entry.first, &entry.second);
            return map;
        };
        // Ten buttons named 1 to 10, each 50 x 50 and stacked at y = 60 * i, each with one Label
        // child for labelOf to read. Only the tests that assign it to indexWidget drive it.
        strip = std::make_unique<Widget>("index");
        for (int i = 1; i <= 10; ++i) {
            auto* button = new YButton(std::to_string(i));
            button->setOwned(true);
            button->setFrame(ofRectangle(0, 60.0f * i, 50, 50));
            auto* label = new Label();
            label->setOwned(true);
            button->addChild(label);
            strip->addChild(button);
        }
    }
    // The index goes first, while the fixture texts still exist. The global localization is then
    // handed back to the world's instance before texts frees its own, so the global never points
    // at freed memory.
    ~AlphabetIndex() override {
        index.reset();
        Localization::setInstance(world.app->getLocalization());
    }

    // Each record carries only its name and is keyed by it, so a repeated name collapses into one
    // record. Setting the frame before refresh() makes the rebuild lay rows out at the requested
    // width.
    void show(const std::vector<std::string>& names, float width = 400.0f) {
        records.clear();
        for (const std::string& name : names) {
            Game::ElementInfo record;
            record.name = name;
            records.emplace(name, record);
        }
        index->setFrame(ofRectangle(0, 0, width, 600));
        index->refresh();
    }
    // The header texts and the icon names of each row, in content order.
    std::vector<std::string> layout() {
        // Children that are neither a row nor a header with a direct letters label are skipped.
        std::vector<std::string> out;
        for (Widget* child : index->getContent()->getChildren()) {
            if (auto* row = dynamic_cast<AlphabetLine*>(child)) {
                std::string line = "row";
                for (Widget* icon : row->getChildren()) line += " " + icon->getName();
                out.push_back(line);
            } else if (auto* label = dynamic_cast<Label*>(child->findChild("letters", false))) {
                out.push_back("header " + label->getText());
            }
        }
        return out;
    }
    // Looks only at the strip's direct children by name, and labelOf takes the button's first
    // child as its label.
    YButton* button(int n) { return dynamic_cast<YButton*>(strip->findChild(std::to_string(n), false)); }
    std::string labelOf(int n) { return dynamic_cast<Label*>(button(n)->getChildren().front())->getText(); }

    ScopedRecordingBackend backend;
    IndexWorld world;
    std::unique_ptr<Localization> texts;
    std::map<std::string, Game::ElementInfo> records;
    std::unique_ptr<AlphabetWidget> index;
    std::unique_ptr<Widget> strip;
};

}  // namespace

TEST(AlphabetFirstCharacter, TakesOneUtf8SequenceAndNeverReadsPastTheEnd) {
    // Sequences from RFC 3629: one to four bytes; cut sequences stop at the
    // end; the old five- and six-byte leads and stray bytes stand alone.
    const struct {
        const char* text;
        const char* first;
    } cases[] = {
        {"", ""},
        {"Apple", "A"},
        {"\xC3\x89" "clair", "\xC3\x89"},
        {"\xE2\x82\xAC" "1", "\xE2\x82\xAC"},
        {"\xF0\x90\x8D\x88x", "\xF0\x90\x8D\x88"},
        {"\xE2\x82", "\xE2\x82"},
        {"\xF0\x90", "\xF0\x90"},
        {"\xF8\x88\x80\x80\x80" "a", "\xF8"},
        {"\xFC\x84\x80\x80\x80\x80", "\xFC"},
        {"\x80" "a", "\x80"},
        {"\xFF" "a", "\xFF"},
    };
    // SCOPED_TRACE prints the input bytes, so a failure names its case. Every cut or over-long
    // lead yields only the bytes that are actually present.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
        EXPECT_EQ(AlphabetWidget::firstCharacter(c.text), c.first);
    }
}

TEST_F(AlphabetIndex, ReadsItsLayoutAttributes) {
    // The leading slash of header_xml is dropped.
    EXPECT_EQ(index->getHeaderFile(), "alphabet/alphabet_header.xml");
    EXPECT_EQ(index->getChooseCommand(), "pick");
    EXPECT_EQ(index->getIndexSound(), "select_alphabetical_tab");
}

TEST_F(AlphabetIndex, GroupsByInitialAfterTheLetterMapAndLabelsMixedGroupsByKey) {
    // Only with indexWidget set are the strip's buttons labelled.
    index->indexWidget = strip.get();
    // The two initials differ but fall under the same letter-map key, so they form one group. The
    // header lists both initials joined by ", ", while the index button shows the key e.
    show({"Earth", "\xC3\x89" "clair"});
    EXPECT_EQ(layout(), (std::vector<std::string>{"header E, \xC3\x89", "row Earth \xC3\x89" "clair"}));
    EXPECT_EQ(labelOf(1), "e");

    // With one initial in the group, both the header and the button show that initial itself.
    show({"Earth", "Egg"});
    EXPECT_EQ(layout(), (std::vector<std::string>{"header E", "row Earth Egg"}));
    EXPECT_EQ(labelOf(1), "E");
}

TEST_F(AlphabetIndex, OrdersGroupsByTheAlphabetAndKeepsOneIconPerShownName) {
    // Ranked initials first, the rest in plain text order; "fire_a" and
    // "fire_b" both show "Fire": the first by element name stays. "Bat" and
    // "bat" tie in the alphabet and both stay, in plain text order.
    show({"Zoo", "apple", "Cat", "fire_b", "fire_a", "bat", "Bat"});
    // Initials a, B/b, C and F are ranked and come first; Z is unranked and comes after them. The
    // header reads "a" because apple is the only name with that initial.
    EXPECT_EQ(layout(), (std::vector<std::string>{"header a", "row apple", "header B, b", "row Bat bat", "header C",
                                                  "row Cat", "header F", "row fire_a", "header Z", "row Zoo"}));
}

TEST_F(AlphabetIndex, ARowExactlyAsWideAsTheIndexKeepsItsIcon) {
    // w is the width one icon takes in a row.
    const float w = world.iconWidth();
    ASSERT_GT(w, 0.0f);
    // At exactly 3w, three icons fit, so a row may fill the width exactly.
    show({"Aa", "Ab", "Ac", "Ad"}, 3 * w);
    EXPECT_EQ(layout(), (std::vector<std::string>{"header A", "row Aa Ab Ac", "row Ad"}));
    // One unit narrower and the third icon wraps to the next row.
    show({"Aa", "Ab", "Ac", "Ad"}, 3 * w - 1);
    EXPECT_EQ(layout(), (std::vector<std::string>{"header A", "row Aa Ab", "row Ac Ad"}));
}

// Twelve groups A to L but only ten buttons. Buttons 1 to 9 take A to I, and the tenth reads "J.."
// because it stands for J through L.
TEST_F(AlphabetIndex, TwelveGroupsLabelTenButtonsAndMarkTheLastOne) {
    index->indexWidget = strip.get();
    show({"Apple", "Bread", "Cat", "Dog", "Egg", "Fig", "Goat", "Hat", "Ink", "Jam", "Kite", "Lamp"});
    for (int n = 1; n <= 10; ++n) {
        SCOPED_TRACE(n);
        EXPECT_TRUE(button(n)->isVisible());
        // Each button is given the widget's index sound as its click sound.
        EXPECT_EQ(button(n)->getClickSound(), "select_alphabetical_tab");
        EXPECT_EQ(labelOf(n), n < 10 ? std::string(1, static_cast<char>('A' + n - 1)) : std::string("J.."));
    }

    // Eight groups on a refresh after twelve: buttons 9 and 10 are hidden again, so every refresh
    // re-applies visibility.
    show({"Apple", "Bread", "Cat", "Dog", "Egg", "Fig", "Goat", "Hat"});
    for (int n = 1; n <= 10; ++n) EXPECT_EQ(button(n)->isVisible(), n <= 8) << n;
    EXPECT_EQ(labelOf(8), "H");
}

TEST_F(AlphabetIndex, AnIndexButtonGlidesToItsHeaderWithASlideSound) {
    index->indexWidget = strip.get();
    show({"Apple", "Bread", "Cat", "Dog"});
    std::vector<Widget*> headers;
    // Headers are the content children that are not rows, in content order; button 3 belongs to
    // the third, C.
    for (Widget* child : index->getContent()->getChildren())
        if (!dynamic_cast<AlphabetLine*>(child)) headers.push_back(child);
    ASSERT_EQ(headers.size(), 4u);

    index->buttonClicked(button(3));
    const float y = index->getContent()->getPosition().y + headers[2]->getPosition().y;
    EXPECT_GT(headers[2]->getPosition().y, 0.0f);
    // The widget glides instead of jumping: the velocity is ScrollView::K times the header's y in
    // view coordinates, which is the content offset plus the header's own y.
    EXPECT_FLOAT_EQ(index->getVelocity().y, ScrollView::K * y);
    ASSERT_EQ(world.sounds.size(), 1u);
    // The slide sound is one of two variants, so either is accepted.
    EXPECT_TRUE(world.sounds[0] == "sound encyclopedia_sorting_slide_0" ||
                world.sounds[0] == "sound encyclopedia_sorting_slide_1")
        << world.sounds[0];

    // Beyond the headers, or not a number: nothing.
    world.sounds.clear();
    index->getContent()->setPosition(0, 0);
    // Button 5 lies beyond the four headers.
    index->buttonClicked(button(5));
    YButton other("x");
    // A button whose name is not a number, and a null button: neither moves the list or plays a
    // sound.
    index->buttonClicked(&other);
    index->buttonClicked(nullptr);
    EXPECT_TRUE(world.sounds.empty());
}

TEST_F(AlphabetIndex, TouchesReachTheDelegateAsIfTheListHadNotScrolled) {
    Picker picker;
    TouchLog log;
    index->touchDelegate = &log;
    show({"Apple", "Avocado"});
    BaseElementImage* apple = index->getImages().at(0);
    // Began is passed on as 5,5 while the content sits at 0.
    index->elementTouchBegan(apple, ofPoint(5, 5));
    index->getContent()->setPosition(0, -40);
    // With the content moved to y = -40, the moved point is passed on shifted by that offset: 5 +
    // (-40) = -35. Began and ended arrive as 5,5.
    index->elementTouchMoved(apple, ofPoint(5, 5));
    index->elementTouchEnded(apple, ofPoint(5, 5));
    EXPECT_EQ(log.lines, (std::vector<std::string>{"began Apple 5,5", "moved Apple 5,-35", "ended Apple 5,5"}));
    // A touch that ends inside the icon issues the choose command with the element's name.
    EXPECT_EQ(picker.picked, std::vector<std::string>{"pick Apple"});

    // A tap that ends outside the icon is still passed on but picks nothing.
    const ofRectangle bounds = apple->getLocalBounds();
    // One unit past the icon's right edge: the delegate still sees the end, but nothing is picked.
    index->elementTouchEnded(apple, ofPoint(bounds.width + 1, 5));
    EXPECT_EQ(log.lines.size(), 4u);
    EXPECT_EQ(picker.picked.size(), 1u);

    // Without a delegate only the pick remains.
    index->touchDelegate = nullptr;
    index->elementTouchMoved(apple, ofPoint(5, 5));
    // With no delegate the touches are not logged, yet the end inside the icon still picks.
    index->elementTouchEnded(apple, ofPoint(5, 5));
    EXPECT_EQ(log.lines.size(), 4u);
    EXPECT_EQ(picker.picked.size(), 2u);
}

TEST_F(AlphabetIndex, TheDragFindsTheStrictlyGreatestOverlap) {
    show({"Aa", "Ab", "Ac"});
    Widget root("root");
    // Both the index and the dragged widget hang under root, so their bounds are compared in one
    // coordinate space, that of root.
    root.addChild(index.get());
    Widget dragged("dragged");
    root.addChild(&dragged);
    const std::vector<BaseElementImage*>& icons = index->getImages();
    ASSERT_EQ(icons.size(), 3u);
    const ofRectangle first = Widget::mapBoundsFromWidget(&root, icons[0]);
    const float w = first.width;
    const float h = first.height;

    const struct {
        float dx;
        const char* winner;
        float fraction;
    } cases[] = {
        {0.0f, "Aa", 1.0f},        // covers the first
        {w * 0.5f, "Aa", 0.5f},    // a tie: the earlier stays
        {w * 0.5f + 2, "Ab", (w * 0.5f + 2) / w},
        {w * 1.25f, "Ab", 0.75f},
        {w * 10, nullptr, 0.0f},   // touches none
        {w * 3, nullptr, 0.0f},    // only an edge of the last: empty
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dx);
        dragged.setFrame(ofRectangle(first.x + c.dx, first.y, w, h));
        float fraction = -1.0f;
        BaseElementImage* found = index->findOverlappedImage(&dragged, &fraction);
        // When nothing is found, the fraction output keeps its -1 untouched.
        if (!c.winner) {
            EXPECT_EQ(found, nullptr);
            EXPECT_FLOAT_EQ(fraction, -1.0f);
            continue;
        }
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->getName(), c.winner);
        EXPECT_NEAR(fraction, c.fraction, 1e-4);
    }
    // A hidden icon is passed by.
    icons[0]->setVisible(false);
    // At a quarter-width shift Aa would win with 0.75, but Aa is hidden, so Ab wins with its 0.25.
    dragged.setFrame(ofRectangle(first.x + w * 0.25f, first.y, w, h));
    ASSERT_NE(index->findOverlappedImage(&dragged), nullptr);
    EXPECT_EQ(index->findOverlappedImage(&dragged)->getName(), "Ab");
    // Both children are detached while root is still alive, so neither is still attached to it
    // when root is destroyed.
    root.removeChild(&dragged);
    root.removeChild(index.get());
}

TEST_F(AlphabetIndex, TheRandomDrawReachesEveryIconAndNothingWithoutIcons) {
    // No names: no icons, no headers, no rows, and the draw returns null.
    show({});
    EXPECT_EQ(index->randomImage(), nullptr);
    EXPECT_TRUE(layout().empty());

    show({"Aa", "Ab", "Ac"});
    std::set<std::string> drawn;
    // With three icons, the chance that 300 draws miss a given one is (2/3)^300, which is
    // negligible.
    for (int i = 0; i < 300; ++i) drawn.insert(index->randomImage()->getName());
    EXPECT_EQ(drawn, (std::set<std::string>{"Aa", "Ab", "Ac"}));
}

TEST_F(AlphabetIndex, EveryRefreshAnnouncesTheRebuildAndEnteringDoesNot) {
    RebuildCount rebuilds;
    records.emplace("Aa", Game::ElementInfo());
    // enter() builds the icons from elementSource without announcing a rebuild.
    index->enter();
    EXPECT_TRUE(rebuilds.senders.empty());
    EXPECT_EQ(index->getImages().size(), 1u);
    index->refresh();
    index->refresh();
    // Each refresh() announces once, with the widget itself as the sender.
    EXPECT_EQ(rebuilds.senders, (std::vector<void*>{index.get(), index.get()}));
    // leave() drops both the icons and every content child.
    index->leave();
    EXPECT_TRUE(index->getImages().empty());
    EXPECT_TRUE(index->getContent()->getChildren().empty());
}

TEST_F(AlphabetIndex, ALanguageWithoutLetterOrderMakesOneGroupAndTheSearchPageHidesItsButtons) {
    std::set<std::string> characters;
    // The XX language has no letter order, so no groups form. All names land in one row, in byte
    // order: uppercase before lowercase.
    texts->setLanguage("XX", characters);
    index->indexWidget = strip.get();
    show({"Zoo", "apple", "Cat"});
    EXPECT_EQ(layout(), (std::vector<std::string>{"row Cat Zoo apple"}));
    // Without groups, every index button is hidden.
    for (int n = 1; n <= 10; ++n) EXPECT_FALSE(button(n)->isVisible()) << n;

    LayoutAlphabetView page;
    page.loadFromFile("/alphabet/search_page.xml");
    // On entering, the search page hides its own index child and leaves the alphabet's indexWidget
    // unset.
    page.enter();
    ASSERT_NE(page.findChild("index", false), nullptr);
    EXPECT_FALSE(page.findChild("index", false)->isVisible());
    EXPECT_EQ(page.alphabet()->indexWidget, nullptr);
    page.leave();
}
