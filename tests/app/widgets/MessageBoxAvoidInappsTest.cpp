// The purchases-off box of the shipped layout over the shipped main menu:
// its three texts scaled by the language, "yes" switching purchases on and
// letting unused screens go, every button answering as a cancel, and a
// second tap on "yes" that cannot switch purchases off again.

#include "widgets/MessageBoxAvoidInapps.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/Config.h"
#include "core/ConfigKeys.h"
#include "ui/LayoutManager.h"
#include "app/ShippedDialogWorld.h"

namespace {

// Records each closing box's result; the dialog is cast to YMessageBox, so only message boxes may
// be reported here.
class Results : public DialogDelegate {
public:
    void dialogDidClose(Dialog* dialog, int32_t) override {
        results.push_back(static_cast<YMessageBox*>(dialog)->result);
    }
    std::vector<int> results;
};

class MessageBoxAvoidInappsTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_NE(world.screen, nullptr); }
    Config& config() { return *world.app().getConfig(); }
    // The dialog manager gets a raw pointer while the test owns the box, which must outlive the
    // closing frames in finish.
    std::unique_ptr<MessageBoxAvoidInapps> show() {
        auto box = std::make_unique<MessageBoxAvoidInapps>();
        world.app().getDialogManager().enqueue(box.get(), &world.app(), &delegate, 4);
        // These frames carry the box through opening before the test looks at it.
        for (double ms : {0.0, 0.0, 100.0, 100.0, 0.0}) world.frame(ms);
        return box;
    }
    void finish() {
        for (double ms : {0.0, 100.0, 100.0, 0.0, 0.0}) world.frame(ms);
    }

    ShippedDialogWorld world;
    Results delegate;
};

}  // namespace

TEST_F(MessageBoxAvoidInappsTest, ScalesItsTextsByTheLanguage) {
    struct Case {
        const char* language;
        float scale;
    };
    // The language code is matched without regard to case: "RU" scales like "en", and "JA" like
    // "ko".
    for (const Case& c : {Case{"en", 0.85f}, Case{"RU", 0.85f}, Case{"ko", 0.7f}, Case{"JA", 0.7f}}) {
        SCOPED_TRACE(c.language);
        config().setString(ConfigKey::options_language, c.language);
        auto box = show();
        ASSERT_EQ(box->getParent(), &world.app().overlay);
        for (const char* name : {"text1", "text2", "text3"}) {
            Widget* text = box->findChild(name, true);
            ASSERT_NE(text, nullptr) << name;
            EXPECT_FLOAT_EQ(text->getTransform().getScale().x, c.scale) << name;
        }
        // Cancelling and running the closing frames clears the box before the next language shows
        // a new one.
        box->cancel();
        finish();
    }
}

TEST_F(MessageBoxAvoidInappsTest, YesSwitchesPurchasesOnAndEveryButtonCancels) {
    struct Case {
        const char* button;
        bool before;
        bool after;
    };
    // Each case sets the flag, taps the button twice and checks the flag afterwards and that
    // exactly one result, a cancel, reaches the delegate.
    const Case cases[] = {
        {"yes", false, true}, {"yes", true, false}, {"no", false, false}, {"close", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        delegate.results.clear();
        config().setBool(ConfigKey::steam_inapp_enable, c.before);
        auto box = show();
        Widget* button = box->findChild(c.button, true);
        ASSERT_NE(button, nullptr);
        world.tap(button);
        world.tap(button);  // the second tap falls into the dismissal
        finish();
        EXPECT_EQ(config().getBool(ConfigKey::steam_inapp_enable), c.after);
        EXPECT_EQ(delegate.results, std::vector<int>{YMessageBox::kCancel});
    }
}

TEST_F(MessageBoxAvoidInappsTest, YesLetsTheScreensNobodyHoldsGo) {
    LayoutManager& screens = *world.app().getLayoutManager();
    screens.registerLayout("Layout", "Spare", "main_menu.xml");
    ASSERT_NE(screens.acquireLayout("Spare"), nullptr);
    screens.releaseLayout("Spare");
    // A released layout stays loaded at count 0; a count of -1 means it has been let go.
    ASSERT_EQ(screens.count("Spare"), 0) << "live at count 0 until a purge";
    auto box = show();
    world.tap(box->findChild("yes", true));
    finish();
    EXPECT_EQ(screens.count("Spare"), -1);
    // Only layouts nobody holds are purged, so the main menu underneath keeps its count of 1.
    EXPECT_EQ(screens.count("MainMenu"), 1) << "the screen being shown stays";
}
