// What a screen leaves undrawn and unblended, through the recording backend:
// a picture without see-through texels at full alpha is drawn with blending
// off, whatever a picture covering the whole window opaquely hides is not
// drawn at all, and a layer faded out to alpha 0 draws nothing, children
// included. The layout (overdraw.xml) holds "under" (30 x 30), the full-screen
// "cover" and "above" (20 x 20) with "inside" (10 x 10); quads are told apart
// by their width.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "kit/ScopedRecordingBackend.h"
#include "kit/ofGraphics.h"
#include "media/ImageManager.h"
#include "media/ScalingImage.h"
#include "media/ScreenScaler.h"
#include "ui/LayoutEnvironment.h"
#include "ui/YImage.h"

namespace {

const std::string kOverdrawFixtures = std::string(PK_TESTS_DIR) + "/ui/fixtures";

class WidgetOverdraw : public testing::Test {
public:
    void SetUp() override { ScreenScaler::instance().setWindowSize(1024, 768); }
    void TearDown() override {
        for (const std::string& path : held) environment.images().releaseImage(path);
        // As a new process has it, for the tests after these.
        ofDisableAlphaBlending();
    }

    // A new copy of the layout, entered.
    std::unique_ptr<Widget> loadScreen() {
        auto screen = std::make_unique<Widget>();
        screen->loadFromFile("overdraw.xml");
        EXPECT_TRUE(screen->isXmlLoaded());
        screen->enter();
        return screen;
    }
    static YImage& coverOf(Widget& screen) {
        YImage* cover = dynamic_cast<YImage*>(screen.findChild("cover", false));
        if (!cover) throw std::runtime_error("no cover");
        return *cover;
    }

    // The frame as a list: "blend off", "blend alpha", "blend add" for each
    // change of blending, and the name of each picture drawn.
    std::vector<std::string> drawnFrame(Widget& screen) {
        ofEnableAlphaBlending();
        backend->clearCommands();
        screen.draw();
        std::vector<std::string> seen;
        for (const GraphicsCommand& command : backend->commands()) {
            if (command.kind == GraphicsCommandKind::Blend) {
                seen.push_back(command.blend == BlendMode::Disabled  ? "blend off"
                               : command.blend == BlendMode::Alpha ? "blend alpha"
                                                                   : "blend add");
            } else if (command.kind == GraphicsCommandKind::Quad) {
                const float width = command.vertices[1].x - command.vertices[0].x;
                seen.push_back(width == 30.0f   ? "under"
                               : width == 20.0f ? "above"
                               : width == 10.0f ? "inside"
                                                : "cover");
            }
        }
        return seen;
    }

    // The middle picture replaced by another of the fixtures.
    void coverWith(Widget& screen, const std::string& path) {
        ScalingImage* picture = environment.images().acquireImage(path);
        ASSERT_NE(picture, nullptr) << path;
        held.push_back(path);
        coverOf(screen).setTexture(picture);
    }

    ScopedRecordingBackend backend;
    LayoutEnvironment environment{kOverdrawFixtures, "full"};
    std::vector<std::string> held;
};

// "inside" is an opaque picture at full alpha: drawn unblended as well.
std::vector<std::string> withTop(std::vector<std::string> below) {
    for (const char* line : {"above", "blend off", "inside", "blend alpha"}) below.push_back(line);
    return below;
}
const std::vector<std::string> kCoverHidesUnder = withTop({"blend off", "cover", "blend alpha"});
const std::vector<std::string> kAllBlended = withTop({"under", "cover"});
const std::vector<std::string> kUnderAndUnblendedCover = withTop({"under", "blend off", "cover", "blend alpha"});

TEST_F(WidgetOverdraw, AnOpaqueFullWindowPictureHidesWhatLiesUnderIt) {
    std::unique_ptr<Widget> screen = loadScreen();
    EXPECT_EQ(drawnFrame(*screen), kCoverHidesUnder);
    // Larger than the window, and a picture without an alpha channel.
    coverOf(*screen).setFrame(ofRectangle(-10.0f, -20.0f, 1100.0f, 800.0f));
    EXPECT_EQ(drawnFrame(*screen), kCoverHidesUnder);
    coverWith(*screen, "pics/square30.png");
    EXPECT_EQ(drawnFrame(*screen), kCoverHidesUnder);
}

TEST_F(WidgetOverdraw, WhatShowsThroughOrBesideTheCoverIsStillDrawn) {
    struct Case {
        const char* what;
        std::function<void(WidgetOverdraw&, Widget&)> change;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"see-through texels", [](WidgetOverdraw& t, Widget& s) { t.coverWith(s, "pics/square30_half.png"); },
         kAllBlended},
        {"faded", [](WidgetOverdraw&, Widget& s) { coverOf(s).setAlpha(0.5f); }, kAllBlended},
        // The screen's tint reaches every picture: none is drawn unblended.
        {"its screen faded", [](WidgetOverdraw&, Widget& s) { s.setAlpha(0.5f); },
         {"under", "cover", "above", "inside"}},
        {"smaller than the window",
         [](WidgetOverdraw&, Widget& s) { coverOf(s).setFrame(ofRectangle(0.0f, 0.0f, 1000.0f, 768.0f)); },
         kUnderAndUnblendedCover},
        // The letterbox margins of a wider window lie outside the design.
        {"a wider window", [](WidgetOverdraw&, Widget&) { ScreenScaler::instance().setWindowSize(1366, 768); },
         kUnderAndUnblendedCover},
        {"turned", [](WidgetOverdraw&, Widget& s) { coverOf(s).getTransform().setRotation(90.0f); },
         kUnderAndUnblendedCover},
        {"added", [](WidgetOverdraw&, Widget& s) { coverOf(s).setAdditiveBlending(true); },
         withTop({"under", "blend add", "cover", "blend alpha"})},
        {"hidden", [](WidgetOverdraw&, Widget& s) { coverOf(s).setVisible(false); }, withTop({"under"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScreenScaler::instance().setWindowSize(1024, 768);
        std::unique_ptr<Widget> screen = loadScreen();
        c.change(*this, *screen);
        EXPECT_EQ(drawnFrame(*screen), c.expected);
    }
}

TEST_F(WidgetOverdraw, ALayerFadedToNothingDrawsNeitherItselfNorItsChildren) {
    std::unique_ptr<Widget> screen = loadScreen();
    Widget* above = screen->findChild("above", false);
    ASSERT_NE(above, nullptr);
    above->setAlpha(0.0f);
    EXPECT_EQ(drawnFrame(*screen), (std::vector<std::string>{"blend off", "cover", "blend alpha"}));
    // The least visible step still draws, and its tint keeps "inside" blended.
    above->setColor(0x01FFFFFF);
    EXPECT_EQ(drawnFrame(*screen), (std::vector<std::string>{"blend off", "cover", "blend alpha", "above", "inside"}));
}

}  // namespace
