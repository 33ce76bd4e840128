// The teaser's effect widgets on the shipped element pictures: the flash
// covers the letterboxed window and fades, a flash of no length never shows;
// the captions slide in and sway, and restart on a new text; the bobbing row
// drops its icons one at a time and re-centres; the flying icons follow
// their curves only while shown.

#include "menus/TeaserWidgets.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/FactoryRegistry.h"
#include "kit/ScopedRecordingBackend.h"
#include "media/ScreenScaler.h"
#include "app/menus/IndexWorld.h"
#include "ui/FactoryKeys.h"
#include "ui/WidgetXml.h"
#include "utils/Random15.h"

namespace {

constexpr double kPiTeaser = 3.14159265358979323846;

template <class T>
std::unique_ptr<T> loadTeaserWidget(const std::string& xml) {
    TiXmlDocument document;
    document.Parse(xml.c_str());
    auto widget = std::make_unique<T>();
    widget->loadFromXml("teaser.xml", document.RootElement());
    return widget;
}

void stepTeaser(Widget& widget, double ms) {
    double elapsed = ms;
    widget.update(elapsed);
}

class TeaserWidgets : public ::testing::Test {
protected:
    ScopedRecordingBackend backend;
    IndexWorld world;

    // Element names the picture set holds.
    std::vector<std::string> pictured(size_t count) {
        std::vector<std::string> names;
        for (const auto& entry : world.app->getElementImagesManager()->elementPictures()) {
            if (names.size() == count) break;
            names.push_back(entry.first);
        }
        return names;
    }
};

}  // namespace

TEST_F(TeaserWidgets, FlashCoversTheDesignAreaButNotTheLetterboxAndFadesLinearly)
{
    ScreenScaler::instance().setWindowSize(1366, 768);
    auto blink = loadTeaserWidget<BlinkFullScreen>("<BlinkFullScreen name=\"blink\" time=\"0.4\"/>");
    EXPECT_FALSE(blink->isVisible());

    blink->setVisible(true);
    stepTeaser(*blink, 100.0);
    ASSERT_TRUE(blink->isVisible());
    backend->clearCommands();
    blink->draw();
    float alpha = -1.0f;
    float left = 1e9f, right = -1e9f, top = 1e9f, bottom = -1e9f;
    for (const GraphicsCommand& command : backend->commands()) {
        if (command.kind == GraphicsCommandKind::Color && alpha < 0.0f) alpha = command.values[3];
        if (command.kind != GraphicsCommandKind::Quad) continue;
        for (const GraphicsVertex& vertex : command.vertices) {
            left = std::min(left, vertex.x);
            right = std::max(right, vertex.x);
            top = std::min(top, vertex.y);
            bottom = std::max(bottom, vertex.y);
        }
    }
    // 300 of 400 ms left: three quarters of full white, over the design
    // area alone, the 171 pixels of letterbox on each side left alone.
    EXPECT_NEAR(alpha, 0.75f, 0.01f);
    EXPECT_FLOAT_EQ(left, 0.0f);
    EXPECT_FLOAT_EQ(right, 1024.0f);
    EXPECT_FLOAT_EQ(top, 0.0f);
    EXPECT_FLOAT_EQ(bottom, 768.0f);

    // Shown again while fading: full white again.
    stepTeaser(*blink, 200.0);
    blink->setVisible(true);
    EXPECT_DOUBLE_EQ(blink->getRemaining(), 400.0);
    stepTeaser(*blink, 399.0);
    EXPECT_TRUE(blink->isVisible());
    stepTeaser(*blink, 1.0);
    EXPECT_FALSE(blink->isVisible());
    EXPECT_DOUBLE_EQ(blink->getRemaining(), 0.0);
}

TEST_F(TeaserWidgets, FlashOfNoLengthIsNeverShown)
{
    for (const char* xml : {"<BlinkFullScreen/>", "<BlinkFullScreen time=\"0\"/>"}) {
        SCOPED_TRACE(xml);
        auto blink = loadTeaserWidget<BlinkFullScreen>(xml);
        blink->setVisible(true);
        EXPECT_FALSE(blink->isVisible());
        backend->clearCommands();
        blink->draw();
        EXPECT_TRUE(backend->commands().empty());
    }
}

TEST_F(TeaserWidgets, CaptionSlidesInFromOneDesignWidthLeftThenSways)
{
    auto caption = loadTeaserWidget<TeaserTextFromLeft>(
        "<TeaserTextFromLeft x=\"100\" y=\"600\" width=\"800\" height=\"40\" speed=\"1\"/>");
    caption->enter();
    caption->setText(true, "FIRST");
    EXPECT_FLOAT_EQ(caption->getFrame().x, 100.0f - 1024.0f);
    EXPECT_FLOAT_EQ(caption->getFrame().y, 600.0f);
    // Half the default half second: 1 - sin(3 pi / 4) of the width still to go.
    stepTeaser(*caption, 250.0);
    EXPECT_NEAR(caption->getFrame().x, 100.0 - 1024.0 * (1.0 - std::sin(0.75 * kPiTeaser)), 0.01);
    stepTeaser(*caption, 250.0);
    EXPECT_NEAR(caption->getFrame().x, 100.0f, 0.01f);
    // Then the sway: amplitude 5 by default, half a swing a second at speed 1.
    stepTeaser(*caption, 500.0);
    EXPECT_NEAR(caption->getFrame().x, 105.0f, 0.01f);

    // A second text soon after comes in from the far left again.
    caption->setText(true, "SECOND");
    EXPECT_FLOAT_EQ(caption->getFrame().x, 100.0f - 1024.0f);
    EXPECT_FLOAT_EQ(caption->getFrame().y, 600.0f);
}

TEST_F(TeaserWidgets, FadingCaptionGoesFromStartToEndAlphaAndRestartsOnNewText)
{
    auto caption = loadTeaserWidget<TeaserTextAlpha>(
        "<TeaserTextAlpha x=\"50\" y=\"10\" width=\"300\" height=\"40\" duration=\"1\" from=\"0.2\" to=\"1\""
        " amp=\"4\" speed=\"1\"/>");
    caption->enter();
    EXPECT_NEAR(caption->getAlpha(), 0.2f, 0.01f);
    stepTeaser(*caption, 500.0);
    EXPECT_NEAR(caption->getAlpha(), 0.6f, 0.01f);
    EXPECT_NEAR(caption->getFrame().x, 54.0f, 0.01f);
    stepTeaser(*caption, 1000.0);
    EXPECT_NEAR(caption->getAlpha(), 1.0f, 0.01f);
    caption->setText(true, "NEXT");
    EXPECT_NEAR(caption->getAlpha(), 0.2f, 0.01f);
    EXPECT_NEAR(caption->getFrame().x, 50.0f, 0.01f);
}

TEST_F(TeaserWidgets, ElementNamesAreOneCsvLine)
{
    struct Case {
        const char* attribute;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"fire,water", {"fire", "water"}},
        {"\"salt, sea\",air", {"salt, sea", "air"}},
        {"", {}},
        {"fire,,air", {"fire", "air"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attribute);
        TiXmlElement element("FloatingElements");
        element.SetAttribute("elements", c.attribute);
        EXPECT_EQ(teaserElementNames(&element), c.names);
    }
}

TEST_F(TeaserWidgets, RowBobsCentredDropsOneIconAtATimeAndRecentres)
{
    const std::vector<std::string> names = pictured(3);
    ASSERT_EQ(names.size(), 3u);
    const float s = world.iconWidth();
    ASSERT_GT(s, 0.0f);
    auto row = loadTeaserWidget<FloatingElements>("<FloatingElements width=\"600\" height=\"400\" elements=\"" +
                                                  names[0] + "," + names[1] + "," + names[2] +
                                                  "\" drop_time=\"1\"/>");
    ASSERT_EQ(row->getRow().size(), 3u);
    const float start = std::floor((600.0f - 3.0f * s) / 2.0f);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(row->getRow()[i]->getElementName(), names[i]);
        EXPECT_FLOAT_EQ(row->getRow()[i]->getFrame().x, start + static_cast<float>(i) * s);
        EXPECT_FLOAT_EQ(row->getRow()[i]->getFrame().width, s);
    }
    // A quarter second at speed 2: a quarter wave in, each icon a quarter
    // wave behind the one before.
    stepTeaser(*row, 250.0);
    EXPECT_NEAR(row->getRow()[0]->getFrame().y, 7.0f, 0.01f);
    EXPECT_NEAR(row->getRow()[1]->getFrame().y, 0.0f, 0.01f);
    EXPECT_NEAR(row->getRow()[2]->getFrame().y, -7.0f, 0.01f);

    EXPECT_FALSE(row->handleCommand("jump", {}));
    ASSERT_TRUE(row->handleCommand("drop", {}));
    WidgetHandle<Widget> first(row->getDropping());
    EXPECT_EQ(row->getDropping()->getElementName(), names[0]);
    // Half the drop: half-way to the bottom, half faded.
    stepTeaser(*row, 500.0);
    ASSERT_TRUE(first);
    EXPECT_NEAR(first->getFrame().y, 7.0f + (400.0f - 7.0f) * 0.5f, 0.5f);
    EXPECT_NEAR(first->getAlpha(), 0.5f, 0.01f);

    // A second drop while the first still falls: the first goes at once.
    ASSERT_TRUE(row->handleCommand("drop", {}));
    EXPECT_FALSE(first);
    EXPECT_EQ(row->getDropping()->getElementName(), names[1]);
    WidgetHandle<Widget> second(row->getDropping());

    // The one left slides to the centre at one icon a second.
    ElementImage* last = row->getRow().front();
    const float before = last->getFrame().x;
    stepTeaser(*row, 250.0);
    EXPECT_NEAR(last->getFrame().x, before - s / 4.0f, 0.01f);
    stepTeaser(*row, 2000.0);
    EXPECT_FLOAT_EQ(last->getFrame().x, std::floor((600.0f - s) / 2.0f));
    EXPECT_FALSE(second);
    EXPECT_EQ(row->getDropping(), nullptr);

    ASSERT_TRUE(row->handleCommand("drop", {}));
    EXPECT_FALSE(row->handleCommand("drop", {}));
    EXPECT_EQ(row->getDropping(), nullptr);
}

TEST_F(TeaserWidgets, FlyingIconsFollowFivePointCurvesOnlyWhileShown)
{
    const std::vector<std::string> names = pictured(2);
    const float iw = world.iconWidth();
    srand15(3);
    auto flying = loadTeaserWidget<FlyingElements>("<FlyingElements elements=\"" + names[0] + "," + names[1] +
                                                   "\" time=\"2\"/>");
    ASSERT_EQ(flying->getFlights().size(), 2u);
    const int halfIcon = static_cast<int>(iw) / 2;
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const FlyingElements::Flight& flight = flying->getFlights()[i];
        EXPECT_EQ(flight.image->getElementName(), names[i]);
        EXPECT_EQ(flight.path.size(), 5u);
        // Each icon starts one design width behind the one before, two icons
        // off the left edge, a quarter of the height down plus up to 99.
        const float startX = -static_cast<float>(i) * 1024.0f - 2.0f * iw;
        EXPECT_FLOAT_EQ(flight.image->getFrame().x, startX);
        EXPECT_GE(flight.image->getFrame().y, 192.0f);
        EXPECT_LE(flight.image->getFrame().y, 291.0f);
        // The card's own shape, which the tile is drawn at.
        EXPECT_FLOAT_EQ(flight.image->getFrame().width, iw);
        EXPECT_FLOAT_EQ(flight.image->getFrame().height, world.app->getElementImagesManager()->largestStateImage.y);
    }

    flying->setVisible(false);
    stepTeaser(*flying, 1000.0);
    EXPECT_DOUBLE_EQ(flying->getTime(), 0.0);
    flying->setVisible(true);
    stepTeaser(*flying, 1000.0);
    EXPECT_DOUBLE_EQ(flying->getTime(), 1000.0);
    // Half the flight: half the parameter, the curve's third point.
    const float mid = -2.0f * iw + 2.0f * static_cast<float>(1024 + halfIcon);
    EXPECT_NEAR(flying->getFlights()[0].image->getFrame().x, mid, 0.5f);
    // Long after the end the icons rest at their last point.
    stepTeaser(*flying, 5000.0);
    const float end = -2.0f * iw + 4.0f * static_cast<float>(1024 + halfIcon);
    EXPECT_NEAR(flying->getFlights()[0].image->getFrame().x, end, 1.0f);
}

TEST_F(TeaserWidgets, ElementImageKeyMakesTheNamedIcon)
{
    const std::string name = pictured(1).front();
    // The game enters these keys at start, before the application exists.
    registerStaticClasses();
    std::unique_ptr<Widget> widget(createWidgetByName("ElementImage"));
    ASSERT_NE(dynamic_cast<TeaserElementImage*>(widget.get()), nullptr);
    TiXmlDocument document;
    document.Parse(("<ElementImage element=\"" + name + "\"/>").c_str());
    widget->loadFromXml("teaser.xml", document.RootElement());
    EXPECT_EQ(static_cast<TeaserElementImage*>(widget.get())->getElementName(), name);
}
