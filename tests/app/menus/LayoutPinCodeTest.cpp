// The kids-mode PIN screen on its shipped layout, reached from the main menu
// through the screen switcher, headless with the recording backend and the
// shipped element pictures and sounds (logged, not played): the dressed
// digits, choosing and confirming a code, a mismatch, turning kids mode off
// with the code and only with it, the fifth click, the one back request,
// and the code kept as a salted hash (a plain one converted once).

#include "menus/LayoutPinCode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/QueuedBoxes.h"
#include "app/ShippedDialogWorld.h"
#include "core/Config.h"
#include "core/ConfigKeys.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "core/WorldRecorders.h"
#include "media/ElementImagesManager2.h"
#include "media/SoundFactory.h"
#include "ui/LoggedSounds.h"
#include "widgets/ElementImage.h"
#include "widgets/ElementSlot.h"

namespace {

// Collects the kids-safe toggle as a number, -1 when the parameter holds none, and the
// kids_mode_change flag when its parameter holds a bool; a kids_mode_change with any other
// parameter is dropped.
class KidsModeRecorder : public EventListener {
public:
    KidsModeRecorder() {
        EventManager::instance()->addListener(event_kids_safe_toggle, this);
        EventManager::instance()->addListener("kids_mode_change", this);
    }
    ~KidsModeRecorder() override { EventManager::instance()->removeListener(this); }
    bool onEvent(Event* event) override {
        if (event->name == event_kids_safe_toggle) {
            toggles.push_back(static_cast<int>(event->parameter.asNumber().value_or(-1)));
        } else if (const bool* kidsOn = event->parameter.asObject<bool>()) {
            changes.push_back(*kidsOn);
        }
        return false;
    }
    std::vector<int> toggles;
    std::vector<bool> changes;
};

class PinCodeScreenTest : public testing::Test {
protected:
    void SetUp() override {
        installSoundFactory(std::make_unique<LoggedSoundFactory>(sounds));
        // The shipped sound table with the logged factory, so each play shows up in sounds.
        app().getSoundLoader().load(app().resourcePath("sounds/sounds.xml"), PK_DATA_DIR);
        // The shipped element pictures, which give each digit's picture the size the dressing test
        // checks.
        app().getElementImagesManager()->load("elements/elements.xml", &world.environment.images());
        app().getChangeWidgetController().backEnabled = true;
    }
    void TearDown() override {
        app().getChangeWidgetController().reset();
        installSoundFactory(nullptr);
    }

    Application& app() { return world.app(); }
    Config& config() { return *app().getConfig(); }
    // From the main menu to the PIN screen, once the switch has finished.
    LayoutPinCode* open() {
        app().changeLayout("PinCode");
        // Up to 200 frames of 16 ms run until the switcher reports the PIN screen as current, then
        // 50 more let the transition end; a missing screen fails and returns null.
        for (int i = 0; i < 200 && app().currentLayoutName() != "PinCode"; ++i) switcherFrame(16.0);
        for (int i = 0; i < 50; ++i) switcherFrame(16.0);
        auto* screen = dynamic_cast<LayoutPinCode*>(app().getLayout("PinCode"));
        EXPECT_NE(screen, nullptr);
        return screen;
    }
    void switcherFrame(double ms) {
        double elapsed = ms;
        app().getChangeWidgetController().update(elapsed);
    }
    void frame(LayoutPinCode* screen, double ms) {
        double elapsed = ms;
        screen->update(elapsed);
    }
    // Clicks the buttons element_0 to element_9 named by the digits, in order, through the
    // screen's buttonClicked.
    void enter(LayoutPinCode* screen, const std::string& digits) {
        for (char digit : digits) {
            auto* button = dynamic_cast<YButton*>(screen->findChild(std::string("element_") + digit, true));
            ASSERT_NE(button, nullptr);
            screen->buttonClicked(button);
        }
    }
    // The name of the element in slot placeN, or empty when the slot or its element is missing;
    // the first digit lands in place 3 and later ones count down.
    std::string placed(LayoutPinCode* screen, int place) {
        auto* slot = dynamic_cast<ElementSlot*>(screen->findChild("place" + std::to_string(place), true));
        ElementImage* image = slot ? slot->getElement() : nullptr;
        return image ? image->getElementName() : std::string();
    }
    // Title 0 belongs to checking a code, 1 to choosing one and 2 to confirming it, as the tests
    // below show.
    bool titleShown(LayoutPinCode* screen, int mode) { return screen->findChild("title_" + std::to_string(mode), true)->isVisible(); }
    // Counts only requests named kBack; other pending switches are ignored.
    size_t backRequests() {
        size_t count = 0;
        for (const auto& request : app().getChangeWidgetController().pendingRequests())
            count += request.first == ChangeWidgetController::kBack ? 1 : 0;
        return count;
    }
    // Drops the first six characters of each line, so "sound children_mode_on" becomes
    // "children_mode_on".
    std::vector<std::string> played() const {
        std::vector<std::string> names;
        for (const std::string& line : sounds) names.push_back(line.substr(6));
        return names;
    }

    ShippedDialogWorld world;
    Log sounds;
    KidsModeRecorder kids;
};

TEST_F(PinCodeScreenTest, TheDigitsAreDressedOnceWithTheirElementPictures) {
    LayoutPinCode* screen = open();
    ASSERT_NE(screen, nullptr);
    for (int digit = 0; digit < 10; ++digit) {
        SCOPED_TRACE(digit);
        Widget* button = screen->findChild("element_" + std::to_string(digit), true);
        ASSERT_NE(button, nullptr);
        int images = 0;
        // Each digit button must hold exactly one element picture, sized to the button.
        for (Widget* child : button->getChildren())
            if (auto* image = dynamic_cast<ElementImage*>(child)) {
                ++images;
                EXPECT_EQ(image->getElementName(), LayoutPinCode::kDigitElements[digit]);
                EXPECT_GT(image->getPictureLayer().rect.width, 0.0f) << "the picture exists in the shipped set";
                EXPECT_EQ(button->getFrame().width, image->getFrame().width);
                EXPECT_EQ(button->getFrame().height, image->getFrame().height);
            }
        EXPECT_EQ(images, 1);
    }
    const std::vector<std::string> dressed = {"Human", "Air", "Earth", "Fire", "Life", "Metal", "Tree", "Water", "Fish", "Book"};
    for (int digit = 0; digit < 10; ++digit) EXPECT_EQ(dressed[digit], LayoutPinCode::kDigitElements[digit]);

    // Entering again re-reads the settings but dresses nothing twice.
    screen->leave();
    screen->enter();
    size_t children = screen->findChild("element_3", true)->getChildren().size();
    screen->leave();
    screen->enter();
    EXPECT_EQ(screen->findChild("element_3", true)->getChildren().size(), children);
}

TEST_F(PinCodeScreenTest, ChoosingAndConfirmingACodeTurnsKidsModeOnAndGoesBackOnce) {
    LayoutPinCode* screen = open();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->mode(), LayoutPinCode::kSet);
    EXPECT_TRUE(titleShown(screen, 1));
    EXPECT_FALSE(titleShown(screen, 0));

    enter(screen, "04");
    // The first digit fills place 3, the next place 2.
    EXPECT_EQ(placed(screen, 3), "Human");
    EXPECT_EQ(placed(screen, 2), "Life");
    EXPECT_EQ(placed(screen, 1), "");
    enter(screen, "27");
    // After the fourth digit the cursor is -1, and later clicks are ignored until the entry starts
    // over.
    EXPECT_EQ(screen->cursor(), -1);
    // The step to confirming waits on time: 99 ms is not enough, 2 ms more (101 in all) is.
    frame(screen, 99.0);
    EXPECT_EQ(screen->mode(), LayoutPinCode::kSet);
    frame(screen, 2.0);
    EXPECT_EQ(screen->mode(), LayoutPinCode::kConfirm);
    EXPECT_TRUE(titleShown(screen, 2));
    EXPECT_EQ(placed(screen, 3), "");

    // A matching second entry turns kids mode on, stores a salted hash, sends one toggle of 1 and
    // one change of true, and plays children_mode_on.
    enter(screen, "0427");
    EXPECT_TRUE(config().getBool(ConfigKey::options_kids_safe));
    const std::string stored = config().getString(ConfigKey::options_pin_code);
    EXPECT_TRUE(LayoutPinCode::isHashedCode(stored)) << stored;
    // The hash is random hex, which may hold the digits by chance: only the
    // code itself as the stored value would be the clear text.
    EXPECT_NE(stored, "0427");
    EXPECT_TRUE(LayoutPinCode::matchesCode(stored, "0427"));
    EXPECT_EQ(kids.toggles, std::vector<int>{1});
    EXPECT_EQ(kids.changes, std::vector<bool>{true});
    EXPECT_EQ(played(), std::vector<std::string>{"children_mode_on"});

    // A fifth click before anything starts over does nothing.
    enter(screen, "9");
    EXPECT_EQ(placed(screen, 3), "Human");
    EXPECT_EQ(backRequests(), 0u);
    // The back request comes after a delay, not with the last digit, and only once however many
    // frames follow.
    frame(screen, 100.0);
    EXPECT_EQ(backRequests(), 1u);
    for (int i = 0; i < 20; ++i) frame(screen, 100.0);
    EXPECT_EQ(backRequests(), 1u);
}

TEST_F(PinCodeScreenTest, ADifferentSecondEntryPlaysNoAndStartsOver) {
    LayoutPinCode* screen = open();
    ASSERT_NE(screen, nullptr);
    enter(screen, "1234");
    frame(screen, 100.0);
    // 1243 swaps the last two digits of the first entry.
    enter(screen, "1243");
    EXPECT_EQ(played(), std::vector<std::string>{"no"});
    EXPECT_FALSE(config().getBool(ConfigKey::options_kids_safe));
    EXPECT_EQ(config().getString(ConfigKey::options_pin_code), "");
    EXPECT_TRUE(kids.toggles.empty());
    // After the delay the screen returns to choosing a code, with every entered digit reset to -1.
    frame(screen, 100.0);
    EXPECT_EQ(screen->mode(), LayoutPinCode::kSet);
    EXPECT_EQ(placed(screen, 3), "");
    for (int32_t entry : screen->entered()) EXPECT_EQ(entry, -1);
    EXPECT_EQ(backRequests(), 0u);
}

TEST_F(PinCodeScreenTest, WithKidsModeOnOnlyTheCodeInItsOrderTurnsItOff) {
    // The code is stored already hashed, so the screen opens in check mode.
    config().setString(ConfigKey::options_pin_code, LayoutPinCode::hashCode("3051"));
    config().setBool(ConfigKey::options_kids_safe, true);
    LayoutPinCode* screen = open();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->mode(), LayoutPinCode::kCheck);
    EXPECT_TRUE(titleShown(screen, 0));

    // Reordered, off-by-one and all-zero entries each fail.
    for (const char* wrong : {"1503", "0351", "3050", "0000"}) {
        SCOPED_TRACE(wrong);
        enter(screen, wrong);
        std::vector<QueuedBox> boxes = queuedBoxes(app());
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].box->textKey(), "PINCODE_WRONG_CODE");
        EXPECT_EQ(boxes[0].box->middleButton(), "DISMISS");
        EXPECT_EQ(boxes[0].delegate, nullptr);
        EXPECT_EQ(boxes[0].tag, 0);
        answerOldestBox(app(), 2);
        EXPECT_TRUE(config().getBool(ConfigKey::options_kids_safe));
        frame(screen, 100.0);
        EXPECT_EQ(screen->mode(), LayoutPinCode::kCheck);
        EXPECT_EQ(placed(screen, 3), "");
    }
    EXPECT_EQ(played(), std::vector<std::string>(4, "no"));

    // Only the code in its own order sends the toggle, with 0.
    enter(screen, "3051");
    EXPECT_FALSE(config().getBool(ConfigKey::options_kids_safe));
    EXPECT_EQ(kids.toggles, std::vector<int>{0});
    EXPECT_EQ(kids.changes, std::vector<bool>{false});
    EXPECT_TRUE(queuedBoxes(app()).empty());
    frame(screen, 100.0);
    EXPECT_EQ(backRequests(), 1u);
}

TEST_F(PinCodeScreenTest, APlainStoredCodeIsConvertedOnceAndStillOpens) {
    const struct {
        const char* stored;
        bool converted;
        const char* digits;
    } cases[] = {{"1234", true, "1234"}, {"42", true, "0042"}, {"0", true, "0000"},
                 {"-1", false, ""},      {"", false, ""},      {"12ab", false, ""}};
    // Digit-only values are taken as plain codes and padded to four digits, "42" to "0042" and "0"
    // to "0000"; negative, empty or non-digit values are left as stored.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        config().setString(ConfigKey::options_pin_code, c.stored);
        EXPECT_EQ(LayoutPinCode::convertLegacyCode(config()), c.converted);
        const std::string after = config().getString(ConfigKey::options_pin_code);
        if (c.converted) {
            EXPECT_TRUE(LayoutPinCode::matchesCode(after, c.digits));
            // A converted value is already a hash, so a second call changes nothing and returns
            // false.
            EXPECT_FALSE(LayoutPinCode::convertLegacyCode(config())) << "once";
            EXPECT_EQ(config().getString(ConfigKey::options_pin_code), after);
        } else {
            EXPECT_EQ(after, c.stored);
        }
    }
    // Two hashes of one code differ by their salt; neither matches another code.
    const std::string a = LayoutPinCode::hashCode("1234");
    const std::string b = LayoutPinCode::hashCode("1234");
    EXPECT_NE(a, b);
    EXPECT_TRUE(LayoutPinCode::matchesCode(b, "1234"));
    EXPECT_FALSE(LayoutPinCode::matchesCode(a, "1243"));
    // A malformed prefix, a hash cut short by one character, a plain code and an empty value never
    // match.
    for (const std::string& broken : {std::string("h1:zz"), a.substr(0, a.size() - 1), std::string("1234"), std::string()})
        EXPECT_FALSE(LayoutPinCode::matchesCode(broken, "1234")) << broken;
}

TEST_F(PinCodeScreenTest, KidsModeOnWithoutAStoredCodeAsksForANewOne) {
    config().setBool(ConfigKey::options_kids_safe, true);
    // An empty, negative or malformed stored value counts as no code, so with kids mode on the
    // screen still opens in the choosing mode.
    for (const char* stored : {"", "-1", "h1:broken"}) {
        SCOPED_TRACE(stored);
        config().setString(ConfigKey::options_pin_code, stored);
        LayoutPinCode* screen = open();
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->mode(), LayoutPinCode::kSet);
        screen->leave();
        screen->enter();
        // Drops any pending switch and returns to the main menu at once, so the next round's open
        // makes a full switch again.
        app().getChangeWidgetController().reset();
        app().getChangeWidgetController().switchNow("MainMenu");
    }
}

}  // namespace
