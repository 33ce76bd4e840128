// The application's boxes over the shipped message box: captions by button
// count, the exit box, the restore and rating tags, the purchase box and the
// notice of a finished screen change. Boxes are shown by the real dialog
// queue on the overlay and answered by tapping their buttons.

#include "app/Application.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <utility>
#include <string>
#include <vector>

#include "app/BuyInAppMessageBox.h"
#include "app/QueuedBoxes.h"
#include "core/ScriptableDevice.h"
#include "utils/ofLog.h"
#include "shop/InAppManager.h"
#include "core/Command.h"
#include "media/ImageManager.h"
#include "media/ScalingImage.h"
#include "shop/CommodityManager.h"
#include "ui/Label.h"
#include "ui/YImage.h"
#include "app/ShippedDialogWorld.h"
#include "ui/YMessageBox.h"
#include "ui/YMessageBoxManager.h"

namespace {

// The commands that reach the handler with the empty name.
class NotedCommands : public CommandHandler {
public:
    // Joins the name and each parameter with single spaces, so "buy_energy" with {"mana200"} is
    // stored as "buy_energy mana200". It always answers true, so every command that reaches it
    // counts as handled.
    bool handleCommand(const std::string& name, const std::vector<std::string>& params) override {
        std::string line = name;
        for (const std::string& param : params) line += " " + param;
        lines.push_back(line);
        return true;
    }
    // The recorded commands in arrival order. The purchase test clears it before each case and
    // compares it whole with that case's expected list.
    std::vector<std::string> lines;
};

// Each test gets a fresh ShippedDialogWorld whose application has finished loading. Boxes are
// driven only through frames and taps, so a box counts as shown when its parent is the
// application's overlay, and as closed when it has no parent.
class ApplicationBoxes : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(world.screen, nullptr);
        // Marks loading as finished before any test asks for a box.
        world.app().loadingFinished = true;
    }
    Application& app() { return world.app(); }
    // The reference form of dynamic_cast throws std::bad_cast if the installed device is not a
    // PictureDevice, so a wrong device fails the test at once.
    PictureDevice& device() { return dynamic_cast<PictureDevice&>(*getDevice()); }
    // Counts the recorded device calls equal to name. The calls accumulate over the test, so a
    // test that needs per-case counts clears them first.
    int calls(const std::string& name) {
        return static_cast<int>(std::count(device().calls.begin(), device().calls.end(), name));
    }
    // Through the queue's two-update opening and the 200 ms appearance.
    void appear() {
        // The last zero-length frame runs once the appearance time has been used up, so the box's
        // shown state is settled before the test reads its buttons.
        for (double ms : {0.0, 0.0, 100.0, 100.0, 0.0}) world.frame(ms);
    }
    // Taps the named button, then runs 150 ms in three frames plus two empty ones. That covers the
    // closing, so the box has left its parent and its delegate has been told by the time the
    // caller checks.
    void answer(YMessageBox* box, const char* button) {
        world.tap(box->getButton(button));
        for (double ms : {0.0, 50.0, 50.0, 50.0, 0.0, 0.0}) world.frame(ms);
    }
    // Searches the whole subtree (the true argument) for the named child. It returns "(none)" when
    // the child is absent or is not a Label, so a wrong layout shows up as a readable mismatch
    // instead of a null dereference.
    std::string labelText(YMessageBox* box, const char* name) {
        auto* label = dynamic_cast<Label*>(box->findChild(name, true));
        return label ? label->getText() : "(none)";
    }

    ShippedDialogWorld world;
};

}  // namespace

// An empty second caption means one button: only the middle one shows and it carries the caption.
// Two captions show left and right and hide the middle.
TEST_F(ApplicationBoxes, OneCaptionGoesOnTheMiddleButtonTwoOnLeftAndRight) {
    struct Case {
        const char* left;
        const char* right;
        bool leftShown, middleShown, rightShown;
        const char* middleText;
    };
    const Case cases[] = {
        {"MESSAGEBOX_CONTINUE", "", false, true, false, "MESSAGEBOX_CONTINUE"},
        {"MESSAGEBOX_YES", "MESSAGEBOX_NO", true, false, true, nullptr},
    };
    // Each box is answered and closed before the next is asked for, so the second case can be
    // served by the box the first case gave back.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.left);
        // No delegate and tag 0: the answer only closes the box.
        YMessageBox* box = app().showMessageBoxSimple("SHOP_NO_MANA", nullptr, 0, c.left, c.right);
        appear();
        ASSERT_EQ(box->getParent(), &app().overlay);
        EXPECT_EQ(box->getButton("left")->isVisible(), c.leftShown);
        EXPECT_EQ(box->getButton("middle")->isVisible(), c.middleShown);
        EXPECT_EQ(box->getButton("right")->isVisible(), c.rightShown);
        if (c.middleText) { EXPECT_EQ(labelText(box, "middle_text"), c.middleText); }
        // With two captions, the right button's label must hold the second caption.
        if (!c.middleText) { EXPECT_EQ(labelText(box, "right_text"), "MESSAGEBOX_NO"); }
        answer(box, c.middleText ? "middle" : "right");
        EXPECT_EQ(box->getParent(), nullptr);
    }
    // Both went back to the cache, which hands out the one box again.
    EXPECT_EQ(app().getMessageBoxManager()->freeCount(""), 1u);
}

// A second request while an exit box is queued adds nothing. Cancelling clears exitBoxShown, so a
// later request queues a new box, and only the left answer reaches the device's exitApp.
TEST_F(ApplicationBoxes, TheExitBoxShowsOnceAllowsAnotherAfterACancelAndYesLeaves) {
    app().showExitDialog();
    app().showExitDialog();
    std::vector<QueuedBox> queued = queuedBoxes(app());
    ASSERT_EQ(queued.size(), 1u);
    // The exit box is queued under tag 2.
    EXPECT_EQ(queued[0].tag, 2);
    const std::string text = queued[0].box->textKey();
    // Any of the three exit texts is accepted, since the test does not fix which one is picked.
    EXPECT_TRUE(text == "MESSAGEBOX_EXIT_GAME" || text == "MESSAGEBOX_EXIT_GAME_2" || text == "MESSAGEBOX_EXIT_GAME_3")
        << text;
    appear();
    YMessageBox* box = queued[0].box;
    ASSERT_EQ(box->getParent(), &app().overlay);
    // The close button answers kCancel, which neither exits nor leaves the exit box marked as
    // shown.
    answer(box, "close");
    EXPECT_EQ(box->result, YMessageBox::kCancel);
    EXPECT_FALSE(app().exitBoxShown);
    EXPECT_EQ(calls("exitApp"), 0);

    app().showExitDialog();
    ASSERT_EQ(queuedBoxes(app()).size(), 1u);
    box = queuedBoxes(app())[0].box;
    appear();
    answer(box, "left");
    EXPECT_EQ(calls("exitApp"), 1);
    EXPECT_FALSE(app().exitBoxShown);
}

// Tag 1 is the restore question: only a left answer with a store present calls retrievePurchases.
// Tag 3 is the rating question: any answer except kCancel calls rateGame, whether or not a store
// is set.
TEST_F(ApplicationBoxes, RestoringAsksTheStoreOnYesAndRatingOpensOnAnyAnswerButACancel) {
    struct Case {
        int tag;
        int result;
        bool store;
        const char* call;
        int expected;
    };
    const Case cases[] = {
        {1, YMessageBox::kLeft, true, "retrievePurchases", 1},
        {1, YMessageBox::kRight, true, "retrievePurchases", 0},
        {1, YMessageBox::kLeft, false, "retrievePurchases", 0},
        {3, YMessageBox::kLeft, false, "rateGame", 1},
        {3, YMessageBox::kMiddle, false, "rateGame", 1},
        {3, YMessageBox::kRight, false, "rateGame", 1},
        {3, YMessageBox::kCancel, false, "rateGame", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.tag) + " " + std::to_string(c.result));
        device().calls.clear();
        // The store is replaced or removed for each case, so a case without a store shows that the
        // restore needs one.
        app().setInAppManager(c.store ? std::make_unique<InAppManager>() : nullptr);
        app().showMessageBoxSimple("MESSAGEBOX_RESTORE_INAPPS", &app(), c.tag, "MESSAGEBOX_RESTORE_INAPPS_OK",
                                   "MESSAGEBOX_RESTORE_INAPPS_CANCEL");
        // Answers the first queued box directly with the given result, without showing it or
        // tapping a button.
        answerOldestBox(app(), c.result);
        EXPECT_EQ(calls(c.call), c.expected);
    }
}

// The command handler registered under the empty name is swapped for NotedCommands, so the
// purchase command is recorded instead of run. The original handler is put back at the end.
TEST_F(ApplicationBoxes, APurchaseBoxShowsTheStorePriceOrTheFallbackAndBuysOnlyOnYes) {
    NotedCommands commands;
    CommandHandlers& handlers = getCommandHandlers();
    CommandHandler* application = handlers[std::string()];
    handlers[std::string()] = &commands;
    auto store = std::make_unique<InAppManager>();
    // Only mana200 has a store price. The unknown product falls back to the shown "1.99$".
    store->setProducts({StringTriple("mana200", "4,99 $", "")});
    app().setInAppManager(std::move(store));

    struct Case {
        const char* product;
        const char* button;
        const char* price;
        std::vector<std::string> bought;
    };
    const Case cases[] = {
        {"mana200", "left", "4,99 $", {"buy_energy mana200"}},
        {"unknown", "right", "1.99$", {}},
        {"unknown", "close", "1.99$", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.product) + " " + c.button);
        commands.lines.clear();
        auto delegate = std::make_unique<BuyInAppMessageBox>(c.product);
        // The token is taken while the test still owns the delegate, so it can later show whether
        // the box destroyed the delegate it adopted.
        const LivenessToken alive = delegate->dialogDelegateToken();
        YMessageBox* box = app().showBuyInAppBox("message_box/message_box.xml", "BUY_THIS_INAPP", delegate.get(), 0,
                                                 "MESSAGEBOX_YES", "MESSAGEBOX_NO");
        ASSERT_NE(box, nullptr);
        // The box takes ownership of the delegate after showing it. The local unique_ptr is empty
        // from here on.
        box->adoptDelegate(std::move(delegate), 0);
        appear();
        auto* price = dynamic_cast<Label*>(box->findChild("priceStr", true));
        ASSERT_NE(price, nullptr);
        EXPECT_TRUE(price->isVisible());
        EXPECT_EQ(price->getText(), c.price);
        // No bonus pack fills it: the pane stays as the layout has it.
        ASSERT_NE(box->findChild("inapp", true), nullptr);
        EXPECT_FALSE(box->findChild("inapp", true)->isVisible());
        answer(box, c.button);
        EXPECT_EQ(commands.lines, c.bought);
        // The next use of the box lets its answer go.
        YMessageBox* again = app().showBuyInAppBox("message_box/message_box.xml", "BUY_THIS_INAPP", nullptr, 0,
                                                   "MESSAGEBOX_YES", "MESSAGEBOX_NO");
        // The same cached box comes back, and the dead token shows that reusing it destroyed the
        // delegate adopted in the previous use.
        EXPECT_EQ(again, box);
        EXPECT_FALSE(alive.isAlive());
        // The reused box is still queued. Cancelling it leaves the queue empty for the next case.
        answerOldestBox(app(), YMessageBox::kCancel);
    }
    handlers[std::string()] = application;
}

// The config's inapp1 and inapp2 entries tie store ids to commodity contents. mana200 holds a pack
// that fills the pane, while empty200 points at "nothing_inside" and gets no pane. The prices are
// the store's, reformatted: "1 299,00 RUB" is expected as "1 299p." and "$4.00" as "$4".
TEST_F(ApplicationBoxes, APurchaseBoxFillsItsPackPaneFromTheProductsPackOrHidesIt) {
    app().getCommodityManager()->load(std::string(PK_TESTS_DIR) + "/app/fixtures/purchase_box/commodities.xml");
    app().getConfig()->setString("inapp1", R"({"id": "mana200", "what": "mana200"})");
    app().getConfig()->setString("inapp2", R"({"id": "empty200", "what": "nothing_inside"})");
    // This flag is switched off again at the end of the test.
    device().flags["isInAppEnabled"] = true;
    auto store = std::make_unique<InAppManager>();
    store->requestProducts();
    store->setProducts({StringTriple("mana200", "1 299,00 RUB", ""), StringTriple("empty200", "$4.00", "")});
    app().setInAppManager(std::move(store));
    // The icon's reference count is read from the image cache. The lambda answers 0 when the cache
    // holds no entry, so "released" and "never loaded" read alike.
    const std::string icon = ImageManager::cacheKey(world.environment.images().imagePath("shop/mana.png", 0));
    auto references = [&] {
        const auto status = world.environment.images().entryStatus(icon);
        return status ? status->references : 0;
    };

    // One box of the cache serves all three in turn: a pane filled for the
    // first must not show for the next.
    struct Case {
        const char* product;
        const char* price;
        bool pane;
    };
    const Case cases[] = {
        {"mana200", "1 299p.", true},
        {"empty200", "$4", false},
        {"mana200", "1 299p.", true},
        {"unknown", "1.99$", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.product);
        auto delegate = std::make_unique<BuyInAppMessageBox>(c.product);
        YMessageBox* box = app().showBuyInAppBox("message_box/message_box.xml", "BUY_THIS_INAPP", delegate.get(), 0,
                                                 "MESSAGEBOX_YES", "MESSAGEBOX_NO");
        ASSERT_NE(box, nullptr);
        box->adoptDelegate(std::move(delegate), 0);
        appear();
        EXPECT_EQ(labelText(box, "priceStr"), c.price);
        Widget* pane = box->findChild("inapp", true);
        ASSERT_NE(pane, nullptr);
        EXPECT_EQ(pane->isVisible(), c.pane);
        auto* image = dynamic_cast<YImage*>(pane->findChild("icon", false));
        ASSERT_NE(image, nullptr);
        // Only a filled pane gets the count "200", the localised short description and a loaded
        // icon holding one cache reference.
        if (c.pane) {
            EXPECT_EQ(labelText(box, "remain"), "200");
            auto* desc = dynamic_cast<Label*>(pane->findChild("desc", false));
            ASSERT_NE(desc, nullptr);
            EXPECT_EQ(desc->getText(), "COMMODITY_MANA_SHORT");
            EXPECT_TRUE(desc->isLocalised());
            ASSERT_NE(image->getTexture(), nullptr);
            EXPECT_GT(image->getTexture()->getWidth(), 0.0f);
            EXPECT_EQ(references(), 1);
        }
        // The right button answers no, so nothing is bought and the box closes.
        answer(box, "right");
        // The picture goes back when the box closes.
        EXPECT_EQ(references(), 0);
        // Each case ends with the reference dropped and the image emptied, including the cases
        // that never filled the pane.
        EXPECT_EQ(image->getTexture(), nullptr);
    }
    device().flags["isInAppEnabled"] = false;
}

TEST_F(ApplicationBoxes, AFinishedScreenChangeIsLoggedWithItsName) {
    // The old level is restored before the expectations run, so a failed expectation cannot leave
    // the log level raised for later tests.
    const int level = getLogLevel();
    setLogLevel(OF_NOTICE);
    testing::internal::CaptureStdout();
    // The screen name is expected in the notice wrapped in double quotes.
    app().layoutChangeFinished(&app().getChangeWidgetController(), "MainMenu");
    const std::string out = testing::internal::GetCapturedStdout();
    setLogLevel(level);
    EXPECT_NE(out.find("OF_NOTICE"), std::string::npos) << out;
    EXPECT_NE(out.find("\"MainMenu\""), std::string::npos) << out;
}

namespace {

// Records a (tag, result) pair for each closed dialog, with -1 as the result when the dialog is
// not a YMessageBox.
class Answers : public DialogDelegate {
public:
    void dialogDidClose(Dialog* dialog, int32_t tag) override {
        auto* box = dynamic_cast<YMessageBox*>(dialog);
        closed.push_back({tag, box ? box->result : -1});
    }
    std::vector<std::pair<int, int>> closed;
};

}  // namespace

// An empty layout key selects the default message_box.xml. The message is stored under text key 0
// and the lone caption under key 2, and the empty third argument sets the middle-only button mode.
TEST_F(ApplicationBoxes, TheShownBoxesAreRealBoxesOfTheCache) {
    Answers answers;
    YMessageBox* box = app().showMessageBox(&answers, 3, "SHOP_NO_MANA", "DISMISS", "");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->layoutKey, "");
    EXPECT_EQ(box->getXmlFile(), "message_box/message_box.xml");
    EXPECT_EQ(box->texts, (std::map<int, std::string>{{0, "SHOP_NO_MANA"}, {2, "DISMISS"}}));
    EXPECT_EQ(box->buttonMode, YMessageBox::kMiddleOnly);
    appear();
    ASSERT_EQ(box->getParent(), &app().overlay);
    answer(box, "middle");
    EXPECT_EQ(answers.closed, (std::vector<std::pair<int, int>>{{3, YMessageBox::kMiddle}}));
}

// The second use passes no message and two captions. Neither the old message (key 0) nor the old
// middle caption (key 2) may carry over, so the middle button stays hidden.
TEST_F(ApplicationBoxes, AReusedBoxShowsNothingOfItsLastUse) {
    Answers answers;
    YMessageBox* first = app().showMessageBox(&answers, 1, "SHOP_NO_MANA", "DISMISS", "");
    appear();
    answer(first, "middle");
    ASSERT_EQ(app().getMessageBoxManager()->freeCount(""), 1u);

    // No message of its own: the layout's, not the last box's.
    YMessageBox* second = app().showMessageBox(&answers, 2, "", "MESSAGEBOX_YES", "MESSAGEBOX_NO");
    ASSERT_EQ(second, first) << "the cached box again";
    EXPECT_EQ(second->texts.count(0), 0u);
    EXPECT_EQ(second->texts.count(2), 0u) << "the middle caption of the last use";
    appear();
    EXPECT_FALSE(second->getButton("middle")->isVisible());
}

// Of two boxes taken from the cache, one is given back. Losing focus deletes only the free one;
// the box still held by the caller stays alive and counted as in use.
TEST_F(ApplicationBoxes, LosingFocusDeletesTheFreeBoxesAndNeverOneInUse) {
    YMessageBoxManager& cache = *app().getMessageBoxManager();
    YMessageBox* used = cache.obtain("");
    YMessageBox* spare = cache.obtain("");
    cache.giveBack(spare);
    ASSERT_EQ(cache.freeCount(""), 1u);
    const LivenessToken freeOne = spare->livenessToken();
    const LivenessToken usedOne = used->livenessToken();
    app().onFocusLost();
    EXPECT_FALSE(freeOne.isAlive());
    EXPECT_TRUE(usedOne.isAlive()) << "a box in use is never deleted under its caller";
    EXPECT_EQ(cache.freeCount(""), 0u);
    EXPECT_EQ(cache.inUseCount(""), 1u);
}
