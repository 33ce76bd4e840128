// Images decided at run time, over a small edition and the recording
// backend: the episode's picture or the layout's, a background covering a
// 1366x768 window (the 1024x1024 picture cut by about 299 units at top and
// bottom), fitting again on a resize only while entered, a frame left as laid
// out without a picture; and the build identity line.

#include "widgets/BkgImage.h"
#include "widgets/DynamicImage.h"
#include "widgets/ProductID.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <memory>
#include <regex>
#include <string>

#include "core/FactoryRegistry.h"
#include "media/ScalingImage.h"
#include "media/PictureDevice.h"
#include "ui/Label.h"
#include "app/widgets/PlayHelpersWorld.h"

namespace {

template <class T>
std::unique_ptr<T> fromXml(const std::string& xml) {
    TiXmlDocument document;
    document.Parse(xml.c_str());
    std::unique_ptr<T> widget(FactoryRegistry::create<T>(document.RootElement() ? document.RootElement()->Value() : ""));
    if (widget) widget->loadFromXml("test.xml", document.RootElement());
    return widget;
}

void expectFrame(const ofRectangle& frame, float x, float y, float w, float h) {
    EXPECT_NEAR(frame.x, x, 0.5f);
    EXPECT_NEAR(frame.y, y, 0.5f);
    EXPECT_NEAR(frame.width, w, 0.5f);
    EXPECT_NEAR(frame.height, h, 0.5f);
}

class DynamicImageTest : public testing::Test {
protected:
    void SetUp() override {
        // The first size is taken without a resize event.
        ScreenScaler::instance().setWindowSize(1366, 768);
    }
    PlayHelpersWorld world;
};

}  // namespace

TEST_F(DynamicImageTest, ShowsTheCurrentEpisodesPictureElseTheLayouts) {
    struct Case {
        const char* game;  // "" for no current game
        const char* xml;
        const char* picture;
    };
    const Case cases[] = {
        {"", R"(<DynamicImage image="bkg/square.png" property="background"/>)", "bkg/square.png"},
        {"meadow", R"(<DynamicImage image="bkg/square.png" property="background"/>)", "bkg/square.png"},
        {"harbour", R"(<DynamicImage image="bkg/square.png" property="background"/>)", "bkg/harbour.png"},
        {"harbour", R"(<DynamicImage image="bkg/square.png"/>)", "bkg/square.png"},
        {"harbour", R"(<DynamicImage image="bkg/square.png" property="gameNameX"/>)", "bkg/square.png"},
        {"meadow", R"(<DynamicImage image="bkg/square.png" property="background"/>)", "bkg/square.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.game << " " << c.xml);
        if (*c.game) world.play(c.game);
        auto image = fromXml<DynamicImage>(c.xml);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->getDefaultImage(), "bkg/square.png");
        image->enter();
        EXPECT_EQ(image->getImagePath(), c.picture);
        ASSERT_NE(image->getTexture(), nullptr);
        image->leave();
    }
}

TEST_F(DynamicImageTest, ABackgroundCoversTheWindowCentredAndFitsAgainOnResize) {
    auto background = fromXml<BkgImage>(R"(<BkgImage image="bkg/square.png"/>)");
    ASSERT_NE(background, nullptr);
    background->enter();
    // scale = max(1366 / 1024, 768 / 1024); the design screen starts 171 units
    // left of the design origin in a 1366-wide window.
    expectFrame(background->getFrame(), -171.0f, -299.0f, 1366.0f, 1366.0f);

    ScreenScaler::instance().setWindowSize(1024, 1024);
    expectFrame(background->getFrame(), 0.0f, -128.0f, 1024.0f, 1024.0f);

    background->leave();
    ScreenScaler::instance().setWindowSize(1366, 768);
    expectFrame(background->getFrame(), 0.0f, -128.0f, 1024.0f, 1024.0f);
    background->enter();
    expectFrame(background->getFrame(), -171.0f, -299.0f, 1366.0f, 1366.0f);
}

TEST_F(DynamicImageTest, ABackgroundKeepsTheLaidOutAxisAndTheLaidOutFrameWithoutAPicture) {
    auto sized = fromXml<BkgImage>(R"(<BkgImage width="300" image="bkg/square.png"/>)");
    sized->enter();
    expectFrame(sized->getFrame(), 0.0f, -299.0f, 1024.0f, 1366.0f);

    auto missing = fromXml<BkgImage>(R"(<BkgImage x="5" y="6" width="70" height="80" image="bkg/none.png"/>)");
    missing->enter();
    expectFrame(missing->getFrame(), 5.0f, 6.0f, 70.0f, 80.0f);
    ScreenScaler::instance().setWindowSize(1024, 1024);
    expectFrame(missing->getFrame(), 5.0f, 6.0f, 70.0f, 80.0f);

    // A picture handed over in code fits at once.
    ScalingImage* square = world.app->getImageManager()->acquireImage("bkg/square.png");
    ASSERT_NE(square, nullptr);
    missing->setTexture(square);
    expectFrame(missing->getFrame(), 0.0f, 0.0f, 1024.0f, 1024.0f);
    missing->leave();
    missing->clearTexture();
    world.app->getImageManager()->releaseImage("bkg/square.png");
}

TEST(ProductID, WritesTheIdentityLineIntoItsValueLabel) {
    PlayHelpersWorld world;
    struct SuffixDevice : PictureDevice {
        std::string getShortGameIDSuffix() override { return "_hd"; }
    };
    auto device = std::make_unique<SuffixDevice>();
    device->texts["getStore"] = "GOG";
    installDevice(std::move(device));
    EXPECT_EQ(ProductID::identityString(), "3.1.61//PAID/pk_hd/linux/GOG/0123456789abcdef0123456789abcdef");
    auto widget = fromXml<ProductID>(R"(<ProductID><Widget name="row"><Text name="value"/></Widget></ProductID>)");
    ASSERT_NE(widget, nullptr);
    widget->enter();
    auto* value = dynamic_cast<Label*>(widget->findChild("value", true));
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->getText(), "3.1.61//PAID/pk_hd/linux/GOG/0123456789abcdef0123456789abcdef");

    auto plain = fromXml<ProductID>(R"(<ProductID><Widget name="value"/></ProductID>)");
    plain->enter();  // a value that is no label is left alone
}
