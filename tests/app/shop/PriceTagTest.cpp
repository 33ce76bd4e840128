// Price tags read from layout elements over the UI fixtures (a 40x20
// picture "pics/wide.png", DejaVu Sans at 20 units with 24-unit lines):
// the default icon, the icon one line high, the pair placed by each
// alignment, the extra space, setIcon and its icon forgotten on unload while
// the layout's stays,
// the drawing of the text beside the icon, a shown price, and the price of
// the shipped message box.

#include "shop/PriceTag.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <memory>
#include <string>

#include "kit/ScopedRecordingBackend.h"
#include "kit/ofFontCharacterSet.h"
#include "media/FontManager.h"
#include "media/ImageManager.h"
#include "media/ScalingFont.h"
#include "media/TextLayout.h"
#include "ui/Label.h"
#include "app/ApplicationEnvironment.h"
#include "app/ShippedDialogWorld.h"
#include "ui/YMessageBox.h"
#include "ui/YMessageBoxManager.h"
#include "ui/YImage.h"

namespace {

const std::string kFixtures = std::string(PK_TESTS_DIR) + "/ui/fixtures";
const std::string kSans = std::string(PK_DATA_DIR) + "/fonts/DejaVuSans.ttf";

class PriceTagTest : public testing::Test {
protected:
    void SetUp() override {
        auto fonts = std::make_unique<FontManager>(kFixtures);
        font = fonts->createFont("small", kSans, 20.0f, 24, false, std::make_shared<ofFontCharacterSet>(""));
        ASSERT_NE(font, nullptr);
        environment.application.setFontManager(std::move(fonts));
    }
    // A tag read from the element and entered.
    std::unique_ptr<PriceTag> tag(const std::string& xml) {
        // The element is parsed from a string. The tag is then entered and given one zero-length
        // update, so every test reads the tag laid out as after its first frame.
        TiXmlDocument document;
        document.Parse(xml.c_str());
        auto made = std::make_unique<PriceTag>();
        made->loadFromXml("tags.xml", document.RootElement());
        made->enter();
        double elapsed = 0.0;
        made->update(elapsed);
        return made;
    }

    // Members are built in the order they are declared, so the recording backend exists before the
    // environment and is destroyed after it, and any drawing the environment does while starting
    // or shutting down is recorded.
    ScopedRecordingBackend backend;
    ApplicationEnvironment environment{kFixtures, "full"};
    // Set in SetUp and only read by the tests, to compare against the tag's own measurements.
    ScalingFont* font = nullptr;
};

}  // namespace

TEST_F(PriceTagTest, ShowsTheLightningUnlessTheLayoutNamesAnIcon) {
    auto plain = tag(R"(<PriceTag font="small" text="100"/>)");
    EXPECT_EQ(plain->getIconPath(), "shop/lightning.png");
    EXPECT_EQ(plain->icon()->getName(), "tag");
    EXPECT_EQ(plain->icon()->getParent(), plain.get());
    EXPECT_EQ(plain->label().getName(), "price");
    EXPECT_EQ(plain->label().getParent(), nullptr) << "the label is drawn by the tag, not a child";
    EXPECT_EQ(plain->getColor(), 0xFFFFFFFFu);

    auto wide = tag(R"(<PriceTag font="small" price_icon="pics/wide.png" lineHeight="30" text="100"/>)");
    EXPECT_EQ(wide->getIconPath(), "pics/wide.png");
    ASSERT_NE(wide->icon()->getTexture(), nullptr);
    // The picture is 40x20 and the height is taken from lineHeight. So 30 high gives 30 * 40 / 20
    // = 60 wide.
    EXPECT_EQ(wide->icon()->getFrame().width, 60.0f) << "twice as wide as high at line height 30";
    EXPECT_EQ(wide->icon()->getFrame().height, 30.0f);
}

TEST_F(PriceTagTest, PlacesIconAndTextByTheAlignment) {
    struct Case {
        const char* align;
        float space;
    };
    // Each case pairs an alignment with a gap between the icon and the text. "C" appears twice, so
    // the gap's effect on the centred layout is checked.
    for (const Case& c : {Case{"C", 0.0f}, Case{"C", 5.0f}, Case{"NW", 0.0f}, Case{"SW", 3.0f}, Case{"E", 0.0f}}) {
        SCOPED_TRACE(c.align);
        // std::to_string turns the gap into text such as "5.000000", which is what the element's
        // space attribute receives.
        auto t = tag(std::string(R"(<PriceTag width="200" height="40" font="small" lineHeight="30" )") +
                     "price_icon=\"pics/wide.png\" color=\"FF00FF00\" text=\"250\" align=\"" + c.align +
                     "\" space=\"" + std::to_string(c.space) + "\"/>");
        const float w = 60.0f;
        const float tw = t->getTextSize().width;
        const float th = t->getTextSize().height;
        int widest = 0;
        // With a width of 1000, "250" stays on one line, and widest receives that line's width to
        // compare with the tag's text width.
        TextLayout::wrapText("250", *font, 1000, 30, &widest);
        EXPECT_FLOAT_EQ(tw, static_cast<float>(widest)) << "the text's one wrapped line";
        EXPECT_EQ(t->label().getTextColor(), 0xFF00FF00u);
        const std::string align = c.align;
        const ofPoint icon = t->getIconPosition();
        const ofPoint text = t->getTextPosition();
        if (align == "C") {
            // The centre offset counts only the text and the icon, not the gap. With space 5 the
            // text moves 5 to the right while the icon stays put. If tw were 36, f = (200 - 96) /
            // 2 = 52 and the text would start at 117.
            const float f = (200.0f - (tw + w)) * 0.5f;
            EXPECT_FLOAT_EQ(icon.x, f);
            EXPECT_FLOAT_EQ(text.x, f + w + c.space) << "the text clear of the icon";
            EXPECT_FLOAT_EQ(text.y, (40.0f - th) * 0.5f);
            // The icon is centred as if it were 0.8 of the text height. If th were 24, text.y = 8
            // and icon.y = (40 - 19.2) / 2 = 10.4.
            EXPECT_FLOAT_EQ(icon.y, (40.0f - 0.8f * th) * 0.5f);
        } else if (align == "NW" || align == "SW") {
            EXPECT_FLOAT_EQ(icon.x, 0.0f);
            // For "SW" with space 3, this is 63.
            EXPECT_FLOAT_EQ(text.x, w + c.space);
            // The label is fitted to its text, so its height is the text's.
            EXPECT_FLOAT_EQ(text.y, 0.0f);
            EXPECT_FLOAT_EQ(icon.y, 0.0f);
        } else {
            // Right: the fitted label is as wide as its text.
            EXPECT_FLOAT_EQ(text.x, 0.0f);
            // The icon sits one icon width to the left of the text's x of 0.
            EXPECT_FLOAT_EQ(icon.x, -w);
        }
        // Every alignment must leave the icon's frame exactly at the position reported, at the
        // 60x30 size.
        EXPECT_EQ(t->icon()->getFrame(), ofRectangle(icon.x, icon.y, w, 30.0f));
    }
}

TEST_F(PriceTagTest, AnIconWithoutLineHeightIsOneLineOfTheFontHigh) {
    auto t = tag(R"(<PriceTag font="small" price_icon="pics/wide.png" text="7" align="W"/>)");
    // With no lineHeight, the font's 24-unit line sets the height, so the frame is 24 high and 48
    // wide.
    EXPECT_FLOAT_EQ(t->icon()->getFrame().height, font->getLineHeight());
    EXPECT_FLOAT_EQ(t->icon()->getFrame().width, 2.0f * font->getLineHeight());
}

TEST_F(PriceTagTest, SetIconFallsBackToTheLightningAndUnloadForgetsIt) {
    auto t = tag(R"(<PriceTag font="small" lineHeight="30" text="1" align="W"/>)");
    // The default path is kept even though no texture is found for it.
    EXPECT_EQ(t->icon()->getTexture(), nullptr) << "the fixtures have no lightning picture";
    t->setIcon("pics/wide.png");
    EXPECT_EQ(t->getIconPath(), "pics/wide.png");
    EXPECT_NE(t->icon()->getTexture(), nullptr);
    // An empty path falls back to the lightning and drops the wide picture's texture.
    t->setIcon("");
    EXPECT_EQ(t->getIconPath(), "shop/lightning.png");
    EXPECT_EQ(t->icon()->getTexture(), nullptr);

    t->setIcon("pics/wide.png");
    // Leaving forgets the icon from setIcon. Since the layout named none, the path returns to the
    // lightning.
    t->leave();
    EXPECT_EQ(t->getIconPath(), "shop/lightning.png");
    EXPECT_FALSE(t->areResourcesLoaded());
    ImageManager& images = environment.images();
    // The cache entry must still exist, and its count of zero shows that both of setIcon's
    // acquisitions of the picture were released.
    auto status = images.entryStatus(ImageManager::cacheKey(images.imagePath("pics/wide.png", 0)));
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(status->references, 0) << "every acquire released";
}

// The layout's own icon survives leaving: the second visit shows it again,
// and only an icon given since by setIcon is forgotten.
TEST_F(PriceTagTest, TheLayoutsIconShowsOnEveryVisit) {
    auto t = tag(R"(<PriceTag font="small" lineHeight="30" price_icon="pics/wide.png" text="1" align="W"/>)");
    // The second pass shows that leave, enter and update reload the layout's picture, and that the
    // setIcon path from the first visit does not survive.
    for (int visit = 1; visit <= 2; ++visit) {
        SCOPED_TRACE(visit);
        EXPECT_EQ(t->getIconPath(), "pics/wide.png");
        ASSERT_NE(t->icon()->getTexture(), nullptr);
        EXPECT_FLOAT_EQ(t->icon()->getFrame().width, 60.0f);
        t->setIcon("shop/lightning.png");
        t->leave();
        EXPECT_EQ(t->getIconPath(), "pics/wide.png");
        t->enter();
        double elapsed = 0.0;
        t->update(elapsed);
    }
}

TEST_F(PriceTagTest, FitsToTheTextAndTheIconTogether) {
    auto t = tag(R"(<PriceTag height="30" font="small" lineHeight="30" price_icon="pics/wide.png" text="1000" align="W"/>)");
    // The width is cleared first, so the fitted width can only come from the text and the 60-wide
    // icon. Fitting keeps the height at 30.
    t->setSize(ofRectangle(0.0f, 0.0f, 0.0f, 30.0f));
    t->fitToChildren(false);
    EXPECT_FLOAT_EQ(t->getFrame().width, t->getTextSize().width + 60.0f);
    EXPECT_FLOAT_EQ(t->getFrame().height, 30.0f);
}

TEST_F(PriceTagTest, DrawsTheTextOnceBesideTheIcon) {
    auto t = tag(R"(<PriceTag width="200" height="40" font="small" lineHeight="30" price_icon="pics/wide.png" text="42" align="W"/>)");
    // Commands recorded while the tag was loaded are cleared, so only this draw is counted.
    backend->clearCommands();
    t->draw();
    int texts = 0;
    int quads = 0;
    for (const GraphicsCommand& command : backend->commands()) {
        // Text is counted as triangle commands and the icon as a quad. A second text command would
        // mean the label was drawn twice.
        if (command.kind == GraphicsCommandKind::Triangles) ++texts;
        if (command.kind == GraphicsCommandKind::Quad) ++quads;
    }
    EXPECT_EQ(texts, 1);
    EXPECT_EQ(quads, 1) << "the icon";
}

TEST_F(PriceTagTest, AShownPriceIsItsTextAsItIsBesideTheIconOrTheLightning) {
    // The text is a string key, so the label starts out localised. showPrice must replace it with
    // the literal price.
    auto t = tag(R"(<PriceTag font="small" lineHeight="30" text="SHOP_NO_MANA"/>)");
    ASSERT_TRUE(t->label().isLocalised());
    t->showPrice("250", "pics/wide.png");
    EXPECT_EQ(t->label().getText(), "250");
    EXPECT_FALSE(t->label().isLocalised());
    EXPECT_EQ(t->getIconPath(), "pics/wide.png");
    ASSERT_NE(t->icon()->getTexture(), nullptr);
    // An empty icon falls back to the lightning, just as setIcon("") does.
    t->showPrice("100", "");
    EXPECT_EQ(t->getIconPath(), "shop/lightning.png");
}

// The shipped message box shows its price in a tag: the mana lightning one
// line high beside the text.
TEST(PriceTagInMessageBox, TheBoxsPriceShowsTheLightningOneLineHighBesideItsText) {
    ShippedDialogWorld world;
    ASSERT_NE(world.screen, nullptr);
    YMessageBox* box = world.app().getMessageBoxManager()->obtain("");
    box->setTexts("SHOP_NO_MANA", "DISMISS", "");
    world.app().getDialogManager().enqueue(box, &world.app(), nullptr, 0);
    // These frames let the dialog queue bring the box on screen before a price is set.
    for (double ms : {0.0, 0.0, 100.0, 100.0, 0.0}) world.frame(ms);
    box->setPrice("100");
    // One more frame lays out the tag after setPrice, before the sizes are read.
    world.frame(0);
    auto* price = dynamic_cast<PriceTag*>(box->getPriceTag());
    ASSERT_NE(price, nullptr);
    ASSERT_TRUE(price->isVisible());
    EXPECT_EQ(price->getIconPath(), "shop/lightning.png");
    ASSERT_NE(price->icon()->getTexture(), nullptr);
    EXPECT_EQ(price->getFrame().height, 30.0f);
    // The icon is 30 high (the tag's line height), 32x48 scaled: 20 wide; the
    // pair is the text's width plus the icon's.
    EXPECT_FLOAT_EQ(price->icon()->getFrame().height, 30.0f);
    EXPECT_FLOAT_EQ(price->icon()->getFrame().width, 20.0f);
    EXPECT_FLOAT_EQ(price->getFrame().width, price->getTextSize().width + 20.0f);
    EXPECT_GT(price->getTextSize().width, 0.0f);
    box->closeNow();
}
