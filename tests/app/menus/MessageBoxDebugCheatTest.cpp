// The developer box over the shipped settings defaults and its shipped
// layout: the keys taken once (defaults included), the lines a frame draws
// in a 1366x768 window, secrets masked, the drag and the flick with their
// single-precision factors and no limit, and "close" at the top right.

#include "menus/MessageBoxDebugCheat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/ShippedDialogWorld.h"
#include "core/Config.h"
#include "core/ConfigKeys.h"

namespace {

class DebugBoxTest : public testing::Test {
protected:
    Config& config() { return *world.app().getConfig(); }
    // Runs the box's visibleLines into a fresh vector, so each call reflects the config values and
    // scroll offsets as they stand at that moment.
    std::vector<MessageBoxDebugCheat::Line> lines(const MessageBoxDebugCheat& box) {
        std::vector<MessageBoxDebugCheat::Line> out;
        box.visibleLines(out);
        return out;
    }
    // Matches on the key followed by " = ", so "aaa" cannot match "aaa_stored"; an empty string
    // means no drawn line carries the key, for instance when it lies outside the window.
    static std::string lineOf(const std::vector<MessageBoxDebugCheat::Line>& lines, const std::string& key) {
        for (const auto& line : lines)
            if (line.text.compare(0, key.size() + 3, key + " = ") == 0) return line.text;
        return std::string();
    }

    ShippedDialogWorld world;
};

// The box is built after the four keys are set but before "aaa_after", so its list must hold the
// first four and both kinds of stored values, yet not the late key.
TEST_F(DebugBoxTest, ListsEveryKeyOnceWithItsValueAndMasksSecrets) {
    config().setDefaultString("aaa_default_only", "from the defaults");
    config().setString("aaa_stored", "stored value");
    config().setString(ConfigKey::options_pin_code, "h1:00:11");
    config().setString(ConfigKey::social_net_FaceBookToken, "EAAB-token");
    MessageBoxDebugCheat box("message_box/message_box_debug_cheat.xml");
    config().setString("aaa_after", "late");

    std::vector<std::string> all;
    config().keysWithPrefix(all, "");
    // The current key list minus the late key is what the box should have taken when it was built.
    all.erase(std::remove(all.begin(), all.end(), "aaa_after"), all.end());
    EXPECT_EQ(box.getKeys(), all) << "every key then, defaults too, none added later";
    ASSERT_GT(all.size(), 60u) << "more keys than one window shows";

    // A 768-pixel window: lines at 20, 40, ... 760.
    const auto shown = lines(box);
    // 768 / 20 leaves room for 38 whole rows, one per key from the top of the list.
    ASSERT_EQ(shown.size(), 38u);
    EXPECT_FLOAT_EQ(shown.front().y, 20.0f);
    EXPECT_FLOAT_EQ(shown.back().y, 760.0f);
    EXPECT_EQ(shown[0].text, all[0] + " = " + config().getString(all[0]));
    EXPECT_EQ(lineOf(shown, "aaa_default_only"), "aaa_default_only = from the defaults");
    EXPECT_EQ(lineOf(shown, "aaa_stored"), "aaa_stored = stored value");

    // Values are read anew each frame; secrets never show.
    config().setString("aaa_stored", "changed");
    EXPECT_EQ(lineOf(lines(box), "aaa_stored"), "aaa_stored = changed");
    for (const char* key : {ConfigKey::options_pin_code, ConfigKey::social_net_FaceBookToken,
                            ConfigKey::config_secret_key, ConfigKey::social_net_TwitterSecret, "salt"}) {
        SCOPED_TRACE(key);
        EXPECT_TRUE(MessageBoxDebugCheat::isSecretKey(key));
    }
    for (const char* key : {"options_sound", "aaa_stored", "fortune_spin_price"}) EXPECT_FALSE(MessageBoxDebugCheat::isSecretKey(key)) << key;
    // The pin-code key at index i sits at 20 * (i + 1) plus the scroll, so a scroll of -20 * i
    // brings it onto the first row.
    box.scrollOffset.y = -20.0f * static_cast<float>(std::find(all.begin(), all.end(), ConfigKey::options_pin_code) - all.begin());
    EXPECT_EQ(lineOf(lines(box), ConfigKey::options_pin_code), std::string(ConfigKey::options_pin_code) + " = ***");
}

TEST_F(DebugBoxTest, DragsAndFlicksWithoutLimit) {
    MessageBoxDebugCheat box("message_box/message_box_debug_cheat.xml");
    const size_t keys = box.getKeys().size();
    EXPECT_TRUE(box.touchDown(ofPoint(100.0f, 300.0f)));
    box.touchMoved(ofPoint(110.0f, 200.0f));
    box.touchMoved(ofPoint(130.0f, -200.0f));
    // Drag offset is the latest point minus the touch-down point: (130 - 100, -200 - 300) = (30,
    // -500); velocity is the last move's step, -200 - 200 = -400 (and 130 - 110 = 20 across).
    EXPECT_FLOAT_EQ(box.dragOffset.x, 30.0f);
    EXPECT_FLOAT_EQ(box.dragOffset.y, -500.0f);
    EXPECT_FLOAT_EQ(box.velocity.y, -400.0f);
    auto shown = lines(box);
    ASSERT_FALSE(shown.empty());
    EXPECT_FLOAT_EQ(shown.front().x, 30.0f);
    // 20 * k - 500 > -20 first holds for k = 25.
    EXPECT_FLOAT_EQ(shown.front().y, 0.0f);
    // The 25th key, index 24, is the first one not pushed above the top.
    EXPECT_EQ(shown.front().text.substr(0, box.getKeys()[24].size()), box.getKeys()[24]);

    // While dragging nothing flicks.
    double ms = 10.0;
    box.update(ms);
    EXPECT_FLOAT_EQ(box.scrollOffset.y, 0.0f);

    // Releasing folds the drag offset into the scroll offset and clears the drag.
    box.touchUp(ofPoint(130.0f, -200.0f));
    EXPECT_FALSE(box.dragging);
    EXPECT_FLOAT_EQ(box.scrollOffset.y, -500.0f);
    EXPECT_FLOAT_EQ(box.dragOffset.y, 0.0f);

    // One 10 ms frame: velocity / (1 * 10 * 0.01 + 1), then scroll += v * 10 * 0.05.
    const float t = 10.0f;
    // Kept in float like the box's own sums so FLOAT_EQ holds: 1 / 1.1 gives vy ≈ -363.6 and
    // scroll y ≈ -500 - 181.8 ≈ -681.8.
    const float vx = 20.0f * (1.0f / (1.0f * t * 0.01f + 1.0f));
    const float vy = -400.0f * (1.0f / (1.0f * t * 0.01f + 1.0f));
    box.update(ms);
    EXPECT_FLOAT_EQ(box.velocity.x, vx);
    EXPECT_FLOAT_EQ(box.velocity.y, vy);
    EXPECT_FLOAT_EQ(box.scrollOffset.x, 30.0f + vx * (t * 0.05f));
    EXPECT_FLOAT_EQ(box.scrollOffset.y, -500.0f + vy * (t * 0.05f));

    // Past the end of the list and back above its top: no limit either way.
    box.touchDown(ofPoint(0.0f, 0.0f));
    box.touchMoved(ofPoint(0.0f, -100000.0f));
    box.touchUp(ofPoint(0.0f, -100000.0f));
    // A drag of 100000 pixels runs far past 20 pixels per key, leaving nothing on screen.
    EXPECT_LT(box.scrollOffset.y, -20.0f * static_cast<float>(keys));
    EXPECT_TRUE(lines(box).empty());
    box.velocity = ofPoint();
    // A scroll of +5000 pushes even the first row below the 768-pixel window.
    box.scrollOffset = ofPoint(0.0f, 5000.0f);
    EXPECT_TRUE(lines(box).empty());
}

TEST_F(DebugBoxTest, CloseSitsAtTheTopRightOfTheDesign) {
    // Allocated raw: once shown the box deletes itself on close, and the WidgetHandle turns false
    // when that happens.
    auto* box = new MessageBoxDebugCheat("message_box/message_box_debug_cheat.xml");
    world.app().fillMessageBox(box, box, 0, "", "", "");
    WidgetHandle<MessageBoxDebugCheat> handle(box);
    // Up to 60 frames of 16 ms, until the box has been attached to a parent.
    for (int i = 0; i < 60 && handle && !handle->getParent(); ++i) world.frame(16.0);
    ASSERT_TRUE(handle && handle->getParent());
    Widget* close = box->findChild("close", true);
    ASSERT_NE(close, nullptr);
    // The box and its close button follow the 1024x768 design, not the 1366-wide window.
    EXPECT_FLOAT_EQ(close->getFrame().x + close->getFrame().width, 1024.0f);
    EXPECT_FLOAT_EQ(close->getFrame().y, 0.0f);
    EXPECT_EQ(box->getFrame(), ofRectangle(0.0f, 0.0f, 1024.0f, 768.0f));
    box->draw();  // a frame on the recording backend
    box->buttonClicked(dynamic_cast<YButton*>(close));
    for (int i = 0; i < 200 && handle; ++i) world.frame(16.0);
    EXPECT_FALSE(handle) << "closed, it deletes itself";
}

}  // namespace
