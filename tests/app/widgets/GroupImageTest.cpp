// Group buttons over the shipped group sheets, fonts and English texts,
// drawn through the recording backend: how they are made and read from a
// layout, the tile, halo and colour they take, the badge that follows the
// current game's new elements, the halo's fade with the size, the caption,
// and renaming and copying.

#include "widgets/GroupImage.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/BackgroundWriter.h"
#include "core/FactoryRegistry.h"
#include "game/GameFlow.h"
#include "kit/ScopedRecordingBackend.h"
#include "media/ScalingFont.h"
#include "media/ScalingImage.h"
#include "ui/LayoutManager.h"
#include "ui/WidgetXml.h"
#include "widgets/GroupImagesManager.h"
#include "app/widgets/ShippedElements.h"

namespace {

// Gives 0 for a null picture, so a missing halo reads as no texture; the halo test asserts a
// non-zero id before matching quads against it. The const_cast lets a const picture be queried
// through getTextureReference.
TextureId textureOf(const ScalingImage* image) {
    return image ? const_cast<ScalingImage*>(image)->getTextureReference().getTextureData().textureID : 0;
}

// Counts leaving, to see a rename that does not re-enter.
class CountingGroupImage : public GroupImage {
public:
    using GroupImage::GroupImage;
    // Both overrides count and then call the base, so the button behaves as usual; the rename test
    // reads leaves and enters to tell a real re-entry (one more of each) from a no-op rename (no
    // change).
    void leave() override {
        ++leaves;
        GroupImage::leave();
    }
    void enter() override {
        ++enters;
        GroupImage::enter();
    }
    // Both counters start at zero and are only read by the test.
    int leaves = 0;
    int enters = 0;
};

// Fixture over the shipped elements with the group sheets already loaded. Members are built in
// declaration order, so the recording backend exists before the elements load and is destroyed
// after them.
class GroupImageTest : public testing::Test {
protected:
    // The cell is read only after the sheets are loaded, since largestSize comes from them; the
    // first test expects 128 x 128.
    GroupImageTest() {
        loadGroupImages(groups(), &elements.environment.images());
        cell = groups().largestSize;
    }

    // Every helper reaches the application owned by the shipped elements, so layouts, fonts and
    // group records all come from the same environment.
    GroupImagesManager& groups() { return *elements.environment.application.getGroupImagesManager(); }
    Application& application() { return elements.environment.application; }
    // The layouts are reloaded after installing the device so the layout manager picks up its
    // portrait orientation. The ASSERT inside this void helper only returns from the helper; the
    // calling test carries on.
    void usePortraitLayouts() {
        installDevice(std::make_unique<PortraitDevice>());
        application().loadLayouts();
        ASSERT_FALSE(application().getLayoutManager()->isLandscape());
    }
    // Builds the button by its registered name, as a layout does, and reads it from the document's
    // root element; loading is skipped when the factory gives nothing, and callers assert the
    // result is not null.
    std::unique_ptr<GroupImage> fromLayout(const char* xml) {
        TiXmlDocument document;
        document.Parse(xml);
        std::unique_ptr<GroupImage> image(FactoryRegistry::create<GroupImage>("GroupImage"));
        if (image) image->loadFromXml("groups.xml", document.RootElement());
        return image;
    }
    // Reference count of the cached entry for the picture at path, keyed through its resolved
    // path. It is 0 when no entry exists, so a picture never loaded and one fully let go read
    // alike.
    int references(const std::string& path) {
        auto status = elements.environment.images().entryStatus(
            ImageManager::cacheKey(elements.environment.images().imagePath(path, 0)));
        return status ? status->references : 0;
    }
    // The colour commands and quads of one draw, as text.
    std::vector<GraphicsCommand> drawCommands(Widget& widget) {
        // Clearing first makes the result hold only this one draw.
        backend->clearCommands();
        widget.draw();
        return backend->commands();
    }

    ScopedRecordingBackend backend;
    ShippedElements elements;
    ofPoint cell;
};

}  // namespace

// With an empty widget name, the name falls back to the group name. In all three cases, including
// an empty group, the frame is the 128 cell and the badge is the only child.
TEST_F(GroupImageTest, ANamedButtonHasItsBadgeAndTheCellSizeAndAFactoryMadeOneNeither) {
    ASSERT_EQ(cell, ofPoint(128, 128, 0));
    struct Case {
        const char* group;
        const char* widget;
        const char* name;
    };
    // Each entry is group, widget name and the name expected back.
    const Case cases[] = {{"Crime", "", "Crime"}, {"Crime", "crime_button", "crime_button"}, {"", "", ""}};
    for (const Case& c : cases) {
        GroupImage image(c.group, c.widget);
        EXPECT_EQ(image.getName(), c.name);
        EXPECT_EQ(image.getGroupName(), c.group);
        EXPECT_EQ(image.getFrame(), ofRectangle(0, 0, 128, 128));
        EXPECT_EQ(image.getInitialFrame(), ofRectangle(0, 0, 128, 128));
        ASSERT_EQ(image.getChildren().size(), 1u);
        EXPECT_EQ(image.getChildren()[0], &image.getBadge());
        EXPECT_FALSE(image.isHoverable());
        EXPECT_EQ(image.getDownEffect(), nullptr);
    }

    // Even with show_badge set, a factory-made button does not hold the badge as its first child.
    auto made = fromLayout(R"(<GroupImage group="Crime" show_badge="1"/>)");
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->getChildren().empty() || made->getChildren()[0] != &made->getBadge());
    EXPECT_FALSE(made->isHoverable());
}

TEST_F(GroupImageTest, ReadsItsAttributesFromTheLayout) {
    struct Case {
        const char* xml;
        const char* group;
        bool badge, halo, text;
    };
    // Without attributes the badge is on and halo and text are off; "true" and "false" are read
    // like "1" and "0".
    const Case cases[] = {
        {R"(<GroupImage/>)", "", true, false, false},
        {R"(<GroupImage group="Sea" show_badge="0" show_halo="1" show_text="1"/>)", "Sea", false, true, true},
        {R"(<GroupImage group="Town" show_halo="true" show_text="false"/>)", "Town", true, true, false},
    };
    for (const Case& c : cases) {
        auto image = fromLayout(c.xml);
        ASSERT_NE(image, nullptr) << c.xml;
        EXPECT_EQ(image->getGroupName(), c.group) << c.xml;
        EXPECT_EQ(image->getShowBadge(), c.badge) << c.xml;
        EXPECT_EQ(image->getShowHalo(), c.halo) << c.xml;
        EXPECT_EQ(image->getShowText(), c.text) << c.xml;
    }
}

TEST_F(GroupImageTest, EnteringTakesTheTileAndOutsideLandscapeTheHaloAndColour) {
    // The shipped layouts are landscape ones: tile only.
    application().loadLayouts();
    // Under landscape layouts, show_halo alone does not bring a halo or a tint.
    auto landscape = fromLayout(R"(<GroupImage group="Crime" show_halo="1"/>)");
    landscape->enter();
    const GroupImageRecord crime = groups().getRecord("Crime");
    ASSERT_NE(crime.image, nullptr);
    EXPECT_EQ(landscape->getTextureRegion().image, crime.image);
    EXPECT_EQ(landscape->getTextureRegion().source, crime.rect);
    // The tile is drawn from a region of the group sheet, not from a picture path of its own.
    EXPECT_TRUE(landscape->getImagePath().empty());
    // A layout image without a size takes the tile's.
    EXPECT_EQ(landscape->getFrame(), ofRectangle(0, 0, 128, 128));
    EXPECT_EQ(landscape->getHaloImage(), nullptr);
    // All channels 0xFF: drawn untinted.
    EXPECT_EQ(landscape->getGroupColor(), 0xFFFFFFFFu);
    // Exactly one quad is drawn, the tile.
    size_t quads = 0;
    for (const GraphicsCommand& command : drawCommands(*landscape))
        quads += command.kind == GraphicsCommandKind::Quad ? 1 : 0;
    EXPECT_EQ(quads, 1u) << "a tile and no halo";
    landscape->leave();

    // Portrait layouts make entering fetch the halo and the group colour.
    usePortraitLayouts();
    // The baseline covers any other holder of the halo picture, so the checks below see only this
    // button's share: one reference taken on enter, given back on leave.
    const int held = references(GroupImage::kHaloPath);
    GroupImage portrait("Crime", "");
    portrait.enter();
    EXPECT_NE(portrait.getHaloImage(), nullptr);
    EXPECT_EQ(references(GroupImage::kHaloPath), held + 1);
    EXPECT_EQ(portrait.getGroupColor(), groups().getColor("Crime"));
    EXPECT_NE(portrait.getGroupColor(), 0xFFFFFFFFu);
    portrait.leave();
    EXPECT_EQ(portrait.getHaloImage(), nullptr);
    EXPECT_EQ(references(GroupImage::kHaloPath), held);

    // An unknown group: no tile and white.
    GroupImage unknown("No such group", "");
    // An unknown group leaves the texture region empty and the colour white, without failing.
    unknown.enter();
    EXPECT_EQ(unknown.getTextureRegion().image, nullptr);
    EXPECT_EQ(unknown.getGroupColor(), 0xFFFFFFFFu);
    unknown.leave();
}

TEST_F(GroupImageTest, TheBadgeFollowsTheCurrentGamesNewElementsOfTheGroup) {
    // mkdtemp rewrites the X's in place, so the pattern must be a writable array.
    char pattern[] = "/tmp/pk_group_image_XXXXXX";
    const std::string folder = mkdtemp(pattern);
    // Pointing the data folder at the temporary folder keeps the game this test creates out of any
    // other data.
    application().setDataFolder(folder);
    application().initConfig();

    GroupImage image("Crime", "");
    image.enter();
    double elapsed = 16.0;
    // No current game: no badge.
    image.update(elapsed);
    EXPECT_EQ(image.getBadgePath(), "");

    GameFlow& flow = *application().getGameFlow();
    // A game has to be created and made current before new marks can be added; until then update
    // leaves the badge empty.
    flow.init();
    const std::string name = flow.resolveStartGameName();
    flow.createGame(name);
    flow.setCurrentGame(name);
    Game* game = flow.getCurrentGame();
    ASSERT_NE(game, nullptr);

    struct Case {
        int count;
        const char* path;
    };
    // Marks accumulate across cases, since the loop only tops up to each count. From three marks
    // on the badge stays new3, so seven gives the same picture.
    const Case cases[] = {{0, ""},
                          {1, "interface/new1.png"},
                          {2, "interface/new2.png"},
                          {3, "interface/new3.png"},
                          {7, "interface/new3.png"}};
    int marks = 0;
    for (const Case& c : cases) {
        while (marks < c.count) {
            game->addNewMark("Crime");
            ++marks;
        }
        image.update(elapsed);
        EXPECT_EQ(image.getBadgePath(), c.path) << c.count;
        if (c.count == 0) continue;
        // The button holds exactly one reference to the picture it shows.
        EXPECT_EQ(references(c.path), 1) << c.count;
        ASSERT_NE(image.getBadge().getTexture(), nullptr);
        // In the top right corner, at the badge picture's size for a button of cell size.
        const float side = image.getBadge().getTexture()->getWidth();
        EXPECT_EQ(image.getBadge().getFrame(), ofRectangle(128 - side, 0, side, side)) << c.count;
    }
    // Another group of the same game has none.
    GroupImage other("Sea", "");
    other.enter();
    other.update(elapsed);
    EXPECT_EQ(other.getBadgePath(), "");

    // Scaled with the button: half the size, half the badge.
    image.setFrame(ofRectangle(0, 0, 64, 64));
    // At 64 x 64, half the cell, the badge is 20 x 20, half of a 40-unit picture, and sits flush
    // right at 64 - 20 = 44.
    image.update(elapsed);
    EXPECT_EQ(image.getBadge().getFrame(), ofRectangle(44, 0, 20, 20));

    // Leaving lets go of the badge picture.
    image.leave();
    // Leaving drops the badge picture's count to zero and clears the path.
    EXPECT_EQ(references("interface/new3.png"), 0);
    EXPECT_EQ(image.getBadgePath(), "");
    other.leave();

    application().getGameFlow()->getCurrentGame()->clearNewMarks();
    // Pending saves are flushed before the temporary folder is removed.
    flushSavedDocuments();
    std::filesystem::remove_all(folder);
}

TEST_F(GroupImageTest, ABadgeOnAButtonWithoutAFirstSizeKeepsItsOwnSize) {
    // Before the group sheets are read the cell is 0 x 0.
    groups().largestSize = ofPoint(0, 0, 0);
    // The button is built after largestSize is zeroed, so its first frame is 0 x 0.
    GroupImage image("Crime", "");
    EXPECT_EQ(image.getInitialFrame(), ofRectangle(0, 0, 0, 0));
    image.setBadgeImage("interface/new2.png");
    double elapsed = 0.0;
    // Showing is turned off before the update, so the badge here comes only from the picture set
    // by hand.
    image.setShowBadge(false);
    image.update(elapsed);
    const ofRectangle badge = image.getBadge().getFrame();
    EXPECT_EQ(badge.width, 40.0f);
    EXPECT_EQ(badge.height, 40.0f);
    EXPECT_EQ(badge.y, 0.0f);
    // A zero-size frame gives no halo alpha. Setting an empty badge picture afterwards lets go of
    // new2.
    EXPECT_EQ(image.haloAlpha(), 0.0f);
    image.setBadgeImage("");
}

// The shown alphas fit a linear ramp on the smaller of the two side ratios to the cell: 0 at 0.8,
// 1 at 1.0, clamped outside. For example, 115.2 / 128 = 0.9 gives (0.9 - 0.8) / 0.2 = 0.5.
TEST_F(GroupImageTest, TheHaloFadesInFromFourFifthsOfTheCellToTheColoursAlpha) {
    usePortraitLayouts();
    GroupImage image("Crime", "");
    image.setShowHalo(true);
    image.enter();
    const uint32_t color = groups().getColor("Crime");
    struct Case {
        float width, height;
        float alpha;
    };
    // The 256 x 115.2 case has ratios 2 and 0.9; only 0.9 counts, giving 0.5.
    const Case cases[] = {
        {102.4f, 102.4f, 0.0f},  // 0.8
        {115.2f, 115.2f, 0.5f},  // 0.9
        {128, 128, 1.0f},
        {192, 160, 1.0f},
        {256, 115.2f, 0.5f},  // the smaller ratio counts
        {64, 64, 0.0f},
    };
    // The halo's texture id is taken once and used to find its quad in every draw.
    const TextureId halo = textureOf(image.getHaloImage());
    ASSERT_NE(halo, 0u);
    for (const Case& c : cases) {
        image.setFrame(ofRectangle(0, 0, c.width, c.height));
        EXPECT_NEAR(image.haloAlpha(), c.alpha, 1e-5) << c.width << "x" << c.height;
        const std::vector<GraphicsCommand> commands = drawCommands(image);
        const GraphicsCommand* haloQuad = nullptr;
        const GraphicsCommand* haloColor = nullptr;
        const GraphicsCommand* lastColor = nullptr;
        // lastColor tracks the colour in force at each point, so haloColor is the one set just
        // before the halo quad.
        for (const GraphicsCommand& command : commands) {
            if (command.kind == GraphicsCommandKind::Color) lastColor = &command;
            if (command.kind == GraphicsCommandKind::Quad && command.texture == halo) {
                haloQuad = &command;
                haloColor = lastColor;
            }
        }
        // At zero alpha no halo quad is drawn at all, not a transparent one.
        if (c.alpha == 0.0f) {
            EXPECT_EQ(haloQuad, nullptr) << c.width;
            continue;
        }
        ASSERT_NE(haloQuad, nullptr) << c.width;
        // The group's colour at the halo's alpha, truncated to a byte.
        ASSERT_NE(haloColor, nullptr);
        // The group colour's red, green and blue are its bytes 16, 8 and 0.
        EXPECT_FLOAT_EQ(haloColor->values[0], static_cast<float>((color >> 16) & 0xFFu) / 255.0f) << c.width;
        EXPECT_FLOAT_EQ(haloColor->values[1], static_cast<float>((color >> 8) & 0xFFu) / 255.0f) << c.width;
        EXPECT_FLOAT_EQ(haloColor->values[2], static_cast<float>(color & 0xFFu) / 255.0f) << c.width;
        // The alpha is truncated to a byte, not rounded: 0.5 * 255 = 127.5 gives 127, so 127 / 255
        // is expected.
        EXPECT_FLOAT_EQ(haloColor->values[3], static_cast<float>(static_cast<int>(c.alpha * 255.0f)) / 255.0f)
            << c.width;
        // Drawn at the halo's size times each ratio, centred.
        const float kx = c.width / 128.0f;
        // The halo picture is stretched by each axis's ratio to the cell and centred: at 128 x 128
        // both ratios are 1, so the halo keeps its own size and its corner sits at (128 - w) / 2.
        const float ky = c.height / 128.0f;
        const float w = image.getHaloImage()->getWidth() * kx;
        const float h = image.getHaloImage()->getHeight() * ky;
        EXPECT_NEAR(haloQuad->vertices[0].x, (c.width - w) / 2, 1e-3);
        EXPECT_NEAR(haloQuad->vertices[0].y, (c.height - h) / 2, 1e-3);
        EXPECT_NEAR(haloQuad->vertices[2].x, (c.width + w) / 2, 1e-3);
    }
    // With the halo switched off, it is not drawn even at a size where its alpha would be 1.
    image.setShowHalo(false);
    image.setFrame(ofRectangle(0, 0, 128, 128));
    for (const GraphicsCommand& command : drawCommands(image))
        EXPECT_FALSE(command.kind == GraphicsCommandKind::Quad && command.texture == halo);
    image.leave();
}

// Caption glyphs show up as triangle commands, and leaving releases the fonts, so the caption font
// reads null afterwards.
TEST_F(GroupImageTest, TheCaptionIsTheGroupsNameUnderTheTileInTheGroupFont) {
    auto image = fromLayout(R"(<GroupImage group="Crime" show_text="1"/>)");
    image->enter();
    // W = 128: on the picture's light band, 104 wide from x 13; 20 high from
    // 2/3 of the height less 3.
    const ofRectangle rect = image->getCaptionRect();
    // About 82.33 for y at a height of 128.
    EXPECT_FLOAT_EQ(rect.x, 13.0f);
    EXPECT_FLOAT_EQ(rect.width, 104.0f);
    EXPECT_FLOAT_EQ(rect.height, 20.0f);
    EXPECT_FLOAT_EQ(rect.y, 128.0f * 2.0f / 3.0f - 3.0f);
    EXPECT_EQ(image->getCaptionText(), "Crime");
    EXPECT_EQ(image->getCaptionColor(), elements.manager().colorFor(kStateSolid));
    EXPECT_EQ(image->getCaptionFont(), elements.font("group"));
    EXPECT_EQ(image->getSmallCaptionFont(), elements.font("veryverysmall"));
    EXPECT_FALSE(image->isSmallCaption());
    bool glyphs = false;
    for (const GraphicsCommand& command : drawCommands(*image))
        glyphs = glyphs || command.kind == GraphicsCommandKind::Triangles;
    EXPECT_TRUE(glyphs);
    image->leave();
    EXPECT_EQ(image->getCaptionFont(), nullptr);

    // Caption rectangles of degenerate frames.
    GroupImage sized("Crime", "");
    // A frame 0 wide and 96 high gives a caption 0 wide. The shown heights, 20 at 128, 36 at 256
    // and 16 at 96, all fit height / 8 + 4.
    sized.setShowText(true);
    sized.setFrame(ofRectangle(0, 0, 0, 96));
    sized.enter();
    EXPECT_EQ(sized.getCaptionRect().width, 0.0f);
    EXPECT_EQ(sized.getCaptionRect().height, 16.0f);
    sized.leave();
}

// The fixture font config provides medium and small, so the caption falls back to medium with
// small as the small font.
TEST_F(GroupImageTest, WithoutAGroupFontTheCaptionTakesMediumThenSmall) {
    auto fonts = std::make_unique<FontManager>(PK_DATA_DIR);
    fonts->load(std::string(PK_TESTS_DIR) + "/widgets/fixtures/fontconfig_medium_small.xml");
    fonts->setLanguage("EN", {});
    application().setFontManager(std::move(fonts));
    struct Case {
        const char* group;
        float side;
        bool small;
    };
    // "medium" has lines of 26: one fits the 36-unit caption of a 256 tile,
    // two do not, and the 20-unit caption of a 128 tile holds none.
    const Case cases[] = {{"Crime", 256, false}, {"Communication Investigation Underworld", 256, true},
                          {"Crime", 128, true}};
    // The caption switches to the small font when the name's lines do not fit the caption's height
    // in medium.
    for (const Case& c : cases) {
        GroupImage image(c.group, "");
        image.setShowText(true);
        image.setFrame(ofRectangle(0, 0, c.side, c.side));
        image.enter();
        EXPECT_EQ(image.getCaptionFont(), application().getFontManager()->getFont("medium"));
        EXPECT_EQ(image.getSmallCaptionFont(), application().getFontManager()->getFont("small"));
        EXPECT_EQ(image.isSmallCaption(), c.small) << c.group << " " << c.side;
        image.leave();
    }
}

// The caption is chosen again for the frame it is drawn at, not the frame it was entered with.
TEST_F(GroupImageTest, ACaptionIsWrappedAgainForTheFrameTheButtonIsDrawnAt) {
    auto fonts = std::make_unique<FontManager>(PK_DATA_DIR);
    fonts->load(std::string(PK_TESTS_DIR) + "/widgets/fixtures/fontconfig_medium_small.xml");
    fonts->setLanguage("EN", {});
    application().setFontManager(std::move(fonts));
    // Entered at the 256 cell, where "medium" fits, then placed into a 128
    // slot, where it does not: the owner's usual order.
    GroupImage image("Crime", "");
    image.setShowText(true);
    image.setFrame(ofRectangle(0, 0, 256, 256));
    image.enter();
    EXPECT_FALSE(image.isSmallCaption());
    // Setting the frame alone is not checked; the 128 frame's 104-wide band is in force after the
    // draw.
    image.setFrame(ofRectangle(0, 0, 128, 128));
    drawCommands(image);
    EXPECT_TRUE(image.isSmallCaption());
    EXPECT_FLOAT_EQ(image.getCaptionRect().width, 104.0f);
    image.leave();
}

TEST_F(GroupImageTest, ANameTooWideForTheBandInTheGroupFontTakesTheSmallestFont) {
    // "Communication" in the bold "group" font is wider than the band of a
    // 128 tile, so it would touch the band's ends or break onto a second line.
    struct Case {
        const char* group;
        bool small;
    };
    // Crime keeps the group font, while Communication switches to the small one. Either way the
    // chosen font's width for the caption must fit the band.
    for (const Case& c : {Case{"Crime", false}, Case{"Communication", true}}) {
        GroupImage image(c.group, "");
        image.setShowText(true);
        image.setFrame(ofRectangle(0, 0, 128, 128));
        image.enter();
        EXPECT_EQ(image.isSmallCaption(), c.small) << c.group;
        ScalingFont* font = image.isSmallCaption() ? image.getSmallCaptionFont() : image.getCaptionFont();
        ASSERT_NE(font, nullptr);
        EXPECT_LE(font->stringWidth(image.getCaptionText(), true), image.getCaptionRect().width) << c.group;
        image.leave();
    }
}

// Renaming re-enters only when the group really changes. setGroup takes the other button's group,
// frame, alpha, rotation and show flags, and with them its tile and caption text.
TEST_F(GroupImageTest, RenamingToTheSameGroupDoesNotLeaveAndCopyingTakesTheOthersLook) {
    CountingGroupImage image("Crime", "");
    image.enter();
    // Same name: no leave and no enter beyond the first.
    image.setGroupName("Crime");
    EXPECT_EQ(image.leaves, 0);
    EXPECT_EQ(image.enters, 1);
    // A new group: one leave, one enter, and the Sea tile.
    image.setGroupName("Sea");
    EXPECT_EQ(image.leaves, 1);
    EXPECT_EQ(image.enters, 2);
    EXPECT_EQ(image.getTextureRegion().source, groups().getRecord("Sea").rect);

    GroupImage other("Town", "");
    other.setFrame(ofRectangle(10, 20, 64, 80));
    other.setAlpha(0.5f);
    other.getTransform().setRotation(30.0f);
    other.setShowHalo(true);
    other.setShowBadge(false);
    other.setShowText(true);
    // setGroup returns the button itself.
    EXPECT_EQ(image.setGroup(&other), &image);
    EXPECT_EQ(image.getGroupName(), "Town");
    EXPECT_EQ(image.getFrame(), ofRectangle(10, 20, 64, 80));
    EXPECT_FLOAT_EQ(image.getAlpha(), other.getAlpha());
    EXPECT_FLOAT_EQ(image.getTransform().getRotation(), 30.0f);
    EXPECT_TRUE(image.getShowHalo());
    EXPECT_FALSE(image.getShowBadge());
    EXPECT_TRUE(image.getShowText());
    EXPECT_EQ(image.getTextureRegion().source, groups().getRecord("Town").rect);
    EXPECT_EQ(image.getCaptionText(), "Town");

    const int leaves = image.leaves;
    // Copying from itself returns itself and does not leave.
    EXPECT_EQ(image.setGroup(&image), &image);
    EXPECT_EQ(image.leaves, leaves);
    image.leave();
}
