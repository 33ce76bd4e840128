// Message boxes of the shipped layout over the shipped main menu, queued on
// the global dialog queue of the widget tree's test services and answered by
// taps on the overlay: the dimmer below the box (its picture, z, frame over
// the letterbox bars and its fades), the answers of each button and of the
// back key, two quick taps, the message and price centred together, the
// cache of boxes, and a reused box that shows nothing of its previous caller.

#include "ui/YMessageBox.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/FactoryRegistry.h"
#include "kit/ScopedRecordingBackend.h"
#include "kit/ofFontCharacterSet.h"
#include "media/FontManager.h"
#include "media/ImageManager.h"
#include "media/Localization.h"
#include "media/ScreenScaler.h"
#include "ui/Label.h"
#include "ui/Layout.h"
#include "ui/LayoutEnvironment.h"
#include "ui/PriceField.h"
#include "ui/YMessageBoxManager.h"
#include "utils/AffineTransform.h"

namespace {

// The shipped box names the shop's price tag; in its place here a field that
// keeps what it was asked to show and takes 12 units a character of width at
// the height the box gives it.
class NotedPrice : public PriceField {
public:
    void showPrice(const std::string& text, const std::string& iconPath) override {
        shown = text;
        icon = iconPath;
    }
    bool fitToChildren(bool) override {
        setSize(ofRectangle(0.0f, 0.0f, 12.0f * static_cast<float>(shown.size()), getFrame().height));
        return true;
    }
    std::string shown;
    std::string icon = "(none)";
};
const FactoryRegistration s_priceKey("PriceTag", &createFactoryObject<NotedPrice>);

// The shipped data folder as the boxes see it: its layouts, pictures of the
// 1024x768 set, the English texts, the two fonts of "fontconfig.xml" (DejaVu
// Sans Bold at 18 and 14 units), the screens list with "MainMenu" entered as
// the current screen, a 1366x768 window (so the design screen has 171-unit
// letterbox bars), and the recording graphics backend. One frame updates the
// screen, the global dialog queue and the overlay, as the application's
// update will.
class ShippedBoxWorld {
public:
    ShippedBoxWorld() {
        ScreenScaler::instance().setWindowSize(1366, 768);
        auto fonts = std::make_unique<FontManager>(PK_DATA_DIR);
        auto glyphs = std::make_shared<ofFontCharacterSet>("");
        const std::string bold = std::string(PK_DATA_DIR) + "/fonts/DejaVuSans-Bold.ttf";
        fonts->createFont("small", bold, 18.0f, 22, false, glyphs);
        fonts->createFont("verysmall", bold, 14.0f, 17, false, glyphs);
        host().fonts = std::move(fonts);
        localization = std::make_unique<Localization>(std::string(PK_DATA_DIR) + "/localization", "EN");
        localization->getLanguages();
        std::set<std::string> characters;
        localization->setLanguage("EN", characters);
        Localization::setInstance(localization.get());
        host().loadLayouts();
        host().switcher.switchNow("MainMenu");
        screen = host().layouts->getLayout("MainMenu");
    }
    ~ShippedBoxWorld() {
        if (screen) {
            screen->leave();
            host().layouts->releaseLayout("MainMenu");
            host().switcher.reset();
        }
        Localization::setInstance(nullptr);
    }
    ShippedBoxWorld(const ShippedBoxWorld&) = delete;
    ShippedBoxWorld& operator=(const ShippedBoxWorld&) = delete;

    TreeServices& host() { return environment.services; }

    void frame(double ms) {
        double elapsed = ms;
        if (screen) screen->update(elapsed);
        elapsed = ms;
        host().dialogs.update(elapsed);
        elapsed = ms;
        host().overlay.update(elapsed);
    }
    // A press and a release at the centre of the widget, given to the
    // overlay in design units, as the application feeds its input.
    void tap(Widget* widget) {
        const ofRectangle bounds = widget->getLocalBounds();
        const ofPoint centre =
            transformPoint(ofPoint(bounds.width * 0.5f, bounds.height * 0.5f, 0.0f), widget->getWorldTransform());
        host().overlay.touchDown(centre);
        host().overlay.touchUp(centre);
    }

    ScopedRecordingBackend backend;
    LayoutEnvironment environment{PK_DATA_DIR, "1024x768"};
    std::unique_ptr<Localization> localization;
    Layout* screen = nullptr;
};

class Answers : public DialogDelegate {
public:
    void dialogDidClose(Dialog* dialog, int32_t tag) override {
        auto* box = dynamic_cast<YMessageBox*>(dialog);
        closed.push_back({tag, box ? box->result : -1});
    }
    struct Closed {
        int tag;
        int result;
        bool operator==(const Closed& o) const { return tag == o.tag && result == o.result; }
    };
    std::vector<Closed> closed;
};

class YMessageBoxTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(world.screen, nullptr);
        world.host().loadingFinished = true;
    }
    YMessageBoxManager& cache() { return *world.host().boxes; }
    // Obtained, filled the way the application fills a box, queued on the
    // overlay and shown through its 200 ms appearance.
    YMessageBox* show(const std::string& text, const std::string& first, const std::string& second, int tag = 7) {
        YMessageBox* box = cache().obtain("");
        box->setTexts(text, first, second);
        world.host().dialogs.enqueue(box, &world.host(), &answers, tag);
        for (double ms : {0.0, 0.0, 100.0, 100.0, 0.0}) world.frame(ms);
        return box;
    }
    void runDismissal() {
        for (double ms : {0.0, 50.0, 50.0, 50.0, 0.0, 0.0}) world.frame(ms);
    }

    ShippedBoxWorld world;
    Answers answers;
};

}  // namespace

TEST_F(YMessageBoxTest, AYesNoBoxDimsTheScreenAndAnswersByItsButtons) {
    YMessageBox* box = show("MESSAGEBOX_EXIT_GAME", "MESSAGEBOX_YES", "MESSAGEBOX_NO");
    ASSERT_EQ(box->getParent(), &world.host().overlay);
    EXPECT_TRUE(box->getButton("left")->isVisible());
    EXPECT_TRUE(box->getButton("right")->isVisible());
    EXPECT_FALSE(box->getButton("middle")->isVisible());
    EXPECT_TRUE(box->getButton("close")->isVisible());
    EXPECT_EQ(box->getMessageLabel()->getText(), "MESSAGEBOX_EXIT_GAME");

    YImage& dimmer = box->getDimmer();
    EXPECT_EQ(dimmer.getParent(), world.screen);
    EXPECT_EQ(dimmer.getZ(), 2000);
    ASSERT_NE(dimmer.getTexture(), nullptr) << "message_box/semiblack.png";
    // 1366x768 letterboxes the 1024x768 design with 171-unit bars.
    EXPECT_EQ(dimmer.getFrame(), ofRectangle(-171.0f, 0.0f, 1366.0f, 768.0f));
    EXPECT_EQ(dimmer.getAlpha(), 1.0f) << "faded in over 200 ms";

    world.tap(box->getButton("left"));
    world.frame(0);
    world.frame(50);
    EXPECT_NEAR(dimmer.getAlpha(), 0.5f, 1.0f / 255.0f) << "halfway through the 100 ms fade out";
    runDismissal();
    EXPECT_EQ(answers.closed, (std::vector<Answers::Closed>{{7, YMessageBox::kLeft}}));
    EXPECT_EQ(dimmer.getParent(), nullptr);
    EXPECT_EQ(box->getParent(), nullptr);
}

TEST_F(YMessageBoxTest, EveryWayOfClosingGivesItsResult) {
    struct Case {
        const char* how;
        bool twoButtons;
        int result;
    };
    const Case cases[] = {
        {"left", true, YMessageBox::kLeft},     {"right", true, YMessageBox::kRight},
        {"close", true, YMessageBox::kCancel},  {"back key", true, YMessageBox::kCancel},
        {"dismiss", true, YMessageBox::kNone},  {"middle", false, YMessageBox::kMiddle},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        answers.closed.clear();
        YMessageBox* box = c.twoButtons ? show("MESSAGEBOX_EXIT_GAME", "MESSAGEBOX_YES", "MESSAGEBOX_NO")
                                        : show("SHOP_NO_MANA", "DISMISS", "");
        if (!c.twoButtons) {
            EXPECT_TRUE(box->getButton("middle")->isVisible());
            EXPECT_FALSE(box->getButton("left")->isVisible());
            EXPECT_FALSE(box->getButton("right")->isVisible());
        }
        const std::string how = c.how;
        if (how == "back key") {
            box->cancel();
        } else {
            YButton* button = box->getButton(how);
            ASSERT_NE(button, nullptr);
            // The default layout keeps "dismiss" hidden; a layout may show it.
            button->setVisible(true);
            world.tap(button);
        }
        runDismissal();
        EXPECT_EQ(answers.closed, (std::vector<Answers::Closed>{{7, c.result}}));
    }
}

TEST_F(YMessageBoxTest, TwoQuickTapsAnswerOnce) {
    YMessageBox* box = show("MESSAGEBOX_EXIT_GAME", "MESSAGEBOX_YES", "MESSAGEBOX_NO");
    auto* next = cache().obtain("");
    next->setTexts("SHOP_NO_MANA", "DISMISS", "");
    world.host().dialogs.enqueue(next, &world.host(), &answers, 8);

    world.tap(box->getButton("left"));
    world.tap(box->getButton("right"));  // falls into the dismiss animation
    box->buttonClicked(box->getButton("right"));
    EXPECT_EQ(box->result, YMessageBox::kLeft);
    runDismissal();
    EXPECT_EQ(answers.closed, (std::vector<Answers::Closed>{{7, YMessageBox::kLeft}}));
    EXPECT_EQ(next->getParent(), &world.host().overlay) << "the next box shows, still unanswered";
}

TEST_F(YMessageBoxTest, MessageAndPriceAreCentredTogether) {
    YMessageBox* box = show("SHOP_NO_MANA", "DISMISS", "");
    Label* message = box->getMessageLabel();
    auto* price = dynamic_cast<NotedPrice*>(box->getPriceTag());
    Widget* field = box->getMessageField();
    ASSERT_TRUE(message && price && field);
    const float fieldHeight = field->getFrame().height;
    const float fieldWidth = field->getFrame().width;

    // One line alone: centred vertically, no price shown.
    const float m = message->getFrame().height;
    EXPECT_EQ(m, 26.0f) << "one line of the layout's line height";
    EXPECT_FALSE(price->isVisible());
    EXPECT_FLOAT_EQ(message->getFrame().y, (fieldHeight - m) * 0.5f);

    // With a price: the gap is the larger of the label's line height (26)
    // and the font's (22); the field shows the text as it is with its default
    // icon, at the layout's height, centred below the message.
    box->setPrice("100");
    world.frame(0);
    ASSERT_TRUE(price->isVisible());
    EXPECT_EQ(price->shown, "100");
    EXPECT_EQ(price->icon, "");
    const float p = price->getFrame().height;
    EXPECT_EQ(p, 30.0f);
    EXPECT_EQ(price->getFrame().width, 36.0f);
    EXPECT_FLOAT_EQ(message->getFrame().y, (fieldHeight - (m + p + 26.0f)) * 0.5f);
    EXPECT_FLOAT_EQ(price->getFrame().y, message->getFrame().y + m + 26.0f);
    EXPECT_FLOAT_EQ(price->getFrame().x, (fieldWidth - 36.0f) * 0.5f);

    // A field too low for the pair takes half the font's line height.
    field->setFrame(ofRectangle(field->getFrame().x, field->getFrame().y, fieldWidth, 60.0f));
    box->setNeedsLayout();
    world.frame(0);
    EXPECT_FLOAT_EQ(price->getFrame().y, message->getFrame().y + m + 11.0f);
    EXPECT_FLOAT_EQ(message->getFrame().y, (60.0f - (m + p + 11.0f)) * 0.5f);

    // An empty price hides the tag again and the message is alone.
    box->setPrice("");
    world.frame(0);
    EXPECT_FALSE(price->isVisible());
    EXPECT_FLOAT_EQ(message->getFrame().y, (60.0f - m) * 0.5f);
}

TEST_F(YMessageBoxTest, BoxesAreReusedLowestAddressFirstAndClearingDeletesTheFreeOnes) {
    YMessageBox* a = show("MESSAGEBOX_EXIT_GAME", "MESSAGEBOX_YES", "MESSAGEBOX_NO", 1);
    YMessageBox* b = cache().obtain("");
    EXPECT_NE(a, b) << "the first is still shown";
    b->setTexts("SHOP_NO_MANA", "DISMISS", "");
    world.host().dialogs.enqueue(b, &world.host(), &answers, 2);
    EXPECT_EQ(cache().inUseCount(""), 2u);

    a->cancel();
    runDismissal();
    for (double ms : {0.0, 100.0, 100.0, 0.0}) world.frame(ms);
    b->cancel();
    runDismissal();
    ASSERT_EQ(answers.closed.size(), 2u);
    EXPECT_EQ(cache().inUseCount(""), 0u);
    EXPECT_EQ(cache().freeCount(""), 2u);
    EXPECT_EQ(cache().obtain(""), std::min(a, b));
    EXPECT_EQ(cache().freeCount(""), 1u);

    const LivenessToken freeOne = std::max(a, b)->livenessToken();
    const LivenessToken usedOne = std::min(a, b)->livenessToken();
    cache().clear();
    EXPECT_FALSE(freeOne.isAlive());
    EXPECT_TRUE(usedOne.isAlive()) << "a box in use is never deleted under its caller";
    EXPECT_EQ(cache().freeCount(""), 0u);
    EXPECT_EQ(cache().inUseCount(""), 1u);
}

TEST_F(YMessageBoxTest, BeforeLoadingHasFinishedABoxStaysInUse) {
    world.host().loadingFinished = false;
    YMessageBox* box = show("SHOP_NO_MANA", "DISMISS", "");
    box->cancel();
    runDismissal();
    EXPECT_EQ(cache().inUseCount(""), 1u);
    EXPECT_EQ(cache().freeCount(""), 0u);
}

TEST_F(YMessageBoxTest, AReusedBoxShowsNothingOfItsPreviousCaller) {
    YMessageBox* first = show("MESSAGEBOX_EXIT_GAME", "MESSAGEBOX_YES", "MESSAGEBOX_NO");
    first->setPrice("100");
    world.frame(0);
    ASSERT_TRUE(first->getPriceTag()->isVisible());
    first->cancel();
    runDismissal();

    YMessageBox* again = cache().obtain("");
    ASSERT_EQ(again, first);
    EXPECT_TRUE(again->texts.empty());
    EXPECT_EQ(again->buttonMode, 0);
    EXPECT_TRUE(again->priceText.empty());
    // Only buttons, no message: the labels show the layout's texts again.
    again->setTexts("", "DISMISS", "");
    world.host().dialogs.enqueue(again, &world.host(), &answers, 9);
    for (double ms : {0.0, 0.0, 100.0, 100.0, 0.0}) world.frame(ms);
    EXPECT_EQ(again->getMessageLabel()->getText(), "") << "not the previous caller's message";
    EXPECT_EQ(dynamic_cast<Label*>(again->findChild("left_text", true))->getText(), "MESSAGEBOX_YES");
    EXPECT_EQ(dynamic_cast<Label*>(again->findChild("right_text", true))->getText(), "MESSAGEBOX_NO");
    EXPECT_FALSE(again->getPriceTag()->isVisible());
    EXPECT_TRUE(again->getButton("middle")->isVisible());
    again->cancel();
    runDismissal();
}
