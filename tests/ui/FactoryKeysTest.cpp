// The factory routines as a mechanism, over the keys of the floors up to the
// widget tree: keys found whatever their letter case, offers that arrive
// after their routine ran, a real offer taking the key of an entered
// stand-in, the offers table itself, screens of a widget's key and games of
// any key. Which key of the program makes which class is the application's
// test.

#include "ui/FactoryKeys.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "animation/EffectorWidgetMove.h"
#include "core/FactoryRegistry.h"
#include "game/Game.h"
#include "game/IAchievementsChecker.h"
#include "ui/FactoryKeysEnvironment.h"
#include "ui/Label.h"
#include "ui/Layout.h"
#include "ui/LayoutManager.h"
#include "ui/Widget.h"
#include "ui/YButton.h"

namespace {

const testing::Environment* const s_keys = enterFactoryKeys();

FactoryCreator registered(const std::string& key) {
    auto found = FactoryRegistry::creators().find(key);
    return found == FactoryRegistry::creators().end() ? nullptr : found->second;
}

class Counted : public im::FactoryObject {
public:
    Counted() { ++alive; }
    ~Counted() override { --alive; }
    static int alive;
};
int Counted::alive = 0;

class Stranger : public im::FactoryObject {};

// Classes a folder above the widget tree would bring.
class LateQuote : public Widget {};
class LateLock : public Widget {};
class EditionChecker : public NullAchievementsChecker {};

void offerLateWidgets(FactoryOffers& offers) {
    offers.offer("Quote", &createFactoryObject<LateQuote>);
    offers.offer("LockWidget", &createFactoryObject<LateLock>);
}
void offerEditionChecker(FactoryOffers& offers) {
    offers.offer("achievements_checker", &createFactoryObject<EditionChecker>);
}

template <class T>
bool makes(const std::string& key) {
    std::unique_ptr<im::FactoryObject> made(FactoryRegistry::create<im::FactoryObject>(key));
    return made && typeid(*made) == typeid(T);
}

}  // namespace

TEST(FactoryKeys, KeysAreFoundWithoutRegardToLetterCase) {
    const std::pair<const char*, const std::type_info*> cases[] = {
        {"button", &typeid(YButton)}, {"BUTTON", &typeid(YButton)},   {"Button", &typeid(YButton)},
        {"text", &typeid(Label)},     {"clipwidget", &typeid(Widget)}, {"EFXMOVE", &typeid(EffectorWidgetMove)},
        {"MAIN", &typeid(Game)},
    };
    for (const auto& c : cases) {
        std::unique_ptr<im::FactoryObject> made(FactoryRegistry::create<im::FactoryObject>(c.first));
        ASSERT_NE(made, nullptr) << c.first;
        EXPECT_EQ(typeid(*made), *c.second) << c.first;
    }
}

// The widget routine has run (the environment ran it); the start-up routine
// has not. Offers added now are entered for the first and wait for the second.
TEST(FactoryKeys, OffersAddedAfterTheirRoutineRanAreEnteredAndOthersWaitForTheirRoutine) {
    ASSERT_EQ(registered("Quote"), nullptr) << "no folder of these floors offers it";
    addFactoryOffers(&offerLateWidgets);
    EXPECT_TRUE(makes<LateQuote>("quote"));
    EXPECT_EQ(registered("LockWidget"), nullptr) << "its routine has not run";
    registerStaticClasses();
    EXPECT_TRUE(makes<LateLock>("LockWidget"));
    // The same offers again change nothing.
    addFactoryOffers(&offerLateWidgets);
    EXPECT_EQ(factoryOffers().find("Quote"), &createFactoryObject<LateQuote>);
}

TEST(FactoryKeys, ARealOfferTakesTheKeyOfAnEnteredStandIn) {
    registerStaticClasses();
    EXPECT_TRUE(makes<NullAchievementsChecker>("achievements_checker")) << "the model's stand-in";
    addFactoryOffers(&offerEditionChecker);
    EXPECT_TRUE(makes<EditionChecker>("achievements_checker"));
    EXPECT_EQ(registered("achievements_checker"), &createFactoryObject<EditionChecker>);
}

TEST(FactoryKeys, AScreenOfAWidgetsClassIsAPlainLayout) {
    LayoutManager screens;
    screens.registerLayout("LayoutAlphabetView", "Index", "index.xml");
    std::unique_ptr<Layout> screen = screens.createLayout("Index");
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(typeid(*screen), typeid(Layout));

    // So it stays when the widget of that key exists.
    FactoryRegistry::registerClass("LayoutAlphabetView", &createFactoryObject<Widget>);
    screen = screens.createLayout("Index");
    FactoryRegistry::creators().erase("LayoutAlphabetView");
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(typeid(*screen), typeid(Layout));
}

TEST(FactoryKeys, CreateGameGivesAGameForEveryKey) {
    registerGameClasses();
    FactoryRegistry::registerClass("factory_test_not_a_game", &createFactoryObject<Counted>);
    for (const char* key : {"main", "Game", "MAIN", "", "no_such_game", "puzzle", "factory_test_not_a_game"}) {
        std::unique_ptr<Game> game = createGame(key);
        ASSERT_NE(game, nullptr) << key;
        EXPECT_EQ(typeid(*game), typeid(Game)) << key;
    }
    EXPECT_EQ(Counted::alive, 0) << "what the key made instead of a game is deleted";
    FactoryRegistry::creators().erase("factory_test_not_a_game");
}

TEST(FactoryOffers, ARealOfferTakesAStandInsKeyAndTwoClassesForOneKeyAreRefused) {
    FactoryOffers offers;
    offers.offerStandIn("checker", &createFactoryObject<Stranger>);
    EXPECT_EQ(offers.find("checker"), &createFactoryObject<Stranger>);
    offers.offer("CHECKER", &createFactoryObject<Counted>);
    EXPECT_EQ(offers.find("checker"), &createFactoryObject<Counted>);
    offers.offerStandIn("checker", &createFactoryObject<Stranger>);
    EXPECT_EQ(offers.find("checker"), &createFactoryObject<Counted>) << "a stand-in never replaces a real offer";
    EXPECT_TRUE(offers.conflicts().empty());

    offers.offer("checker", &createFactoryObject<Counted>);
    EXPECT_TRUE(offers.conflicts().empty()) << "the same creator twice is one offer";
    offers.offer("Checker", &createFactoryObject<Stranger>);
    EXPECT_EQ(offers.find("checker"), &createFactoryObject<Counted>) << "the first class keeps the key";
    EXPECT_EQ(offers.conflicts(), std::vector<std::string>{"Checker"});

    offers.offer("nothing", nullptr);
    EXPECT_EQ(offers.find("nothing"), nullptr);
    EXPECT_EQ(offers.keys(), std::vector<std::string>{"checker"});
}
