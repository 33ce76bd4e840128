// Element icons over the shipped element pictures, fonts and English texts,
// drawn through the recording backend: naming and binding, what a refresh
// reads from the manager, the caption box and text, the drawing order of
// the layers, states picked up by the next draw, and steady frames that
// neither refresh nor lay the caption out again.

#include "widgets/ElementImage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/BackgroundWriter.h"
#include "core/Config.h"
#include "core/ConfigKeys.h"
#include "game/ElementMarks.h"
#include "kit/ScopedRecordingBackend.h"
#include "media/ScalingFont.h"
#include "media/ScalingImage.h"
#include "app/widgets/ShippedElements.h"

namespace {

// A picture as its quads are told apart: "texture@x,y", the texel of its
// top left corner, since frames, cells and overlays may share one sheet.
std::string pictureKey(ScalingImage* image, const ofRectangle& rect) {
    if (!image) return "0";
    return std::to_string(image->getTextureReference().getTextureData().textureID) + "@" +
           std::to_string(std::lround(rect.x)) + "," + std::to_string(std::lround(rect.y));
}

std::string textureOf(const ElementImageLayer& layer) { return pictureKey(layer.image, layer.rect); }

class ElementImageTest : public testing::Test {
protected:
    // What one draw of the icon gives: the picture of each quad (see
    // pictureKey), "text" for the caption's glyphs (however many batches).
    std::vector<std::string> drawn(ElementImage& image) {
        backend->clearCommands();
        image.draw();
        std::vector<std::string> seen;
        for (const GraphicsCommand& command : backend->commands()) {
            if (command.kind == GraphicsCommandKind::Quad) seen.push_back(keyOf(command));
            if (command.kind == GraphicsCommandKind::Triangles && (seen.empty() || seen.back() != "text"))
                seen.push_back("text");
        }
        return seen;
    }
    // The picture a quad samples, as pictureKey names it.
    std::string keyOf(const GraphicsCommand& command) {
        std::map<TextureId, std::pair<int, int>> sizes;
        auto note = [&sizes](ScalingImage* picture) {
            if (!picture) return;
            const ofTextureData& data = picture->getTextureReference().getTextureData();
            sizes[data.textureID] = {data.tex_w, data.tex_h};
        };
        for (const auto& entry : elements.manager().elementPictures()) {
            note(entry.second.image);
            note(entry.second.additionImage);
        }
        for (const auto& entry : elements.manager().stateImages()) note(entry.second.image);
        const std::pair<int, int> size = sizes[command.texture];
        return std::to_string(command.texture) + "@" + std::to_string(std::lround(command.vertices[0].u * size.first)) +
               "," + std::to_string(std::lround(command.vertices[0].v * size.second));
    }
    std::string texture(int32_t state) {
        const ElementImageRect record = elements.manager().imageForState(state);
        return pictureKey(record.image, record.rect);
    }

    ScopedRecordingBackend backend;
    ShippedElements elements;
};

}  // namespace

TEST_F(ElementImageTest, IsNamedAfterTheWidgetTheElementOrEmpty) {
    struct Case {
        const char* element;
        const char* widget;
        const char* name;
    };
    const Case cases[] = {{"", "", "empty"}, {"fire", "", "fire"}, {"fire", "slot", "slot"}, {"", "slot", "slot"}};
    for (const Case& c : cases) {
        ElementImage image(c.element, c.widget);
        EXPECT_EQ(image.getName(), c.name);
        EXPECT_EQ(image.getElementName(), c.element);
        EXPECT_EQ(image.getElementInfo(), nullptr);
    }
    EXPECT_EQ(ElementImage().getName(), "empty");

    Game::ElementInfo water;
    water.name = "water";
    ElementImage bound(&water);
    EXPECT_EQ(bound.getElementName(), "water");
    EXPECT_EQ(bound.getElementInfo(), &water);
    EXPECT_EQ(bound.getPictureLayer().rect, elements.manager().imageFor("water").rect);
    EXPECT_EQ(ElementImage(static_cast<Game::ElementInfo*>(nullptr)).getElementName(), "");
}

TEST_F(ElementImageTest, RebindingRefreshesAndAssigningDoesNot) {
    Game::ElementInfo water;
    water.name = "water";
    ElementImage image("fire");
    const ofRectangle fire = elements.manager().imageFor("fire").rect;
    ASSERT_GT(fire.width, 0.0f);
    EXPECT_EQ(image.getPictureLayer().rect, fire);

    // Only the name changes: the record stays and nothing is read again.
    image.setElementInfo(&water);
    const uint64_t refreshes = ElementImage::refreshCount();
    image.assignElementName("fire");
    EXPECT_EQ(ElementImage::refreshCount(), refreshes);
    EXPECT_EQ(image.getElementInfo(), &water);
    EXPECT_EQ(image.getPictureLayer().rect, elements.manager().imageFor("water").rect);
    // A refresh with a record bound takes the record's name again.
    image.refresh();
    EXPECT_EQ(image.getElementName(), "water");

    image.setElementName("fire");
    EXPECT_EQ(image.getElementInfo(), nullptr);
    EXPECT_EQ(image.getPictureLayer().rect, fire);
    image.setElementInfo(nullptr);
    EXPECT_EQ(image.getElementName(), "");
    EXPECT_EQ(image.getPictureLayer().image, nullptr);
}

TEST_F(ElementImageTest, RefreshPlacesThePictureAndLaysTheCaptionOutUnderIt) {
    ElementImage image("fire");
    const ofRectangle frame = elements.manager().imageForState(kStateSolid).rect;
    ASSERT_EQ(frame.width, 96.0f);
    ASSERT_EQ(frame.height, 120.0f);
    // A new icon has its frame picture's size, wherever the picture lies on its sheet.
    EXPECT_EQ(image.getFrame(), ofRectangle(0, 0, 96, 120));
    EXPECT_EQ(image.getStateLayer().rect, frame);
    EXPECT_EQ(image.getPictureLayer().rect.width, 64.0f);
    EXPECT_NE(image.getShadowLayer().image, nullptr);
    EXPECT_NE(image.getOverflowLayer().image, nullptr);

    // m = 16: x = (96 - 76) / 2 + 1, 76 wide, 120 - 64 - 32 + 4 high, from
    // 64 + 16 - 3; it ends 15 above the frame's lower edge.
    EXPECT_EQ(image.getCaptionRect(), ofRectangle(11, 77, 76, 28));
    // Centred across. Three quarters of the centred offset down (21) would
    // reach 8 into the caption: the picture stands on the caption's box.
    EXPECT_FLOAT_EQ(image.getPictureOffset().x, 16.0f);
    EXPECT_FLOAT_EQ(image.getPictureOffset().y, 13.0f);
    EXPECT_EQ(image.getCaptionText(), "Fire");
    EXPECT_EQ(image.getCaptionColor(), elements.manager().colorFor(kStateSolid));
    ASSERT_EQ(image.getCaptionRuns().size(), 1u);
    EXPECT_EQ(image.getCaptionRuns()[0].text, "Fire");
    // Centred in the box.
    const TextRun& run = image.getCaptionRuns()[0];
    ScalingFont* font = elements.font("small");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(image.getCaptionFont(), font);
    EXPECT_GT(run.x, 11.0f);
    EXPECT_LT(run.x, 49.0f);

    // Without the caption the picture is centred and nothing is laid out.
    image.setShowCaption(false);
    image.refresh();
    EXPECT_FLOAT_EQ(image.getPictureOffset().y, 28.0f);
    EXPECT_TRUE(image.getCaptionRuns().empty());

    // An element the manager does not know has no picture; its caption is its name.
    ElementImage unknown("no_such_element");
    EXPECT_EQ(unknown.getPictureLayer().image, nullptr);
    EXPECT_EQ(unknown.getCaptionText(), "no_such_element");
    // No picture: 12 narrower than the frame, then widened by 12 like any other;
    // m = 48: y = 0 + 48 - 3, height 120 - 0 - 96 + 4.
    EXPECT_EQ(unknown.getCaptionRect(), ofRectangle(1, 45, 96, 28));
}

TEST_F(ElementImageTest, TakesTheStateFromItsRecordAndTheCaptionWithIt) {
    Game::ElementInfo ghost;
    ghost.name = "fire";
    ghost.ghostTime = 1;
    ghost.final = true;
    ElementImage image(&ghost);
    EXPECT_EQ(image.getDisplayState(), kStateGhost);
    EXPECT_EQ(image.getStateLayer().image, elements.manager().imageForState(kStateGhost).image);
    EXPECT_EQ(image.getCaptionText(), "Locked");
    EXPECT_EQ(image.getCaptionColor(), elements.manager().colorFor(kStateGhost));

    // A state set from outside holds until a record decides again.
    ElementImage named("fire");
    named.setDisplayState(kStateGhost);
    named.refresh();
    EXPECT_EQ(named.getStateLayer().image, elements.manager().imageForState(kStateGhost).image);
    EXPECT_EQ(named.getCaptionText(), "Fire");  // without a record, always the name
    Game::ElementInfo plain;
    plain.name = "fire";
    named.setElementInfo(&plain);
    EXPECT_EQ(named.getDisplayState(), kStateSolid);
}

TEST_F(ElementImageTest, DrawsShadowFramePictureCaptionAndOverflowInThatOrder) {
    ElementImage image("fire");
    const std::string atlas = textureOf(image.getPictureLayer());
    EXPECT_EQ(drawn(image), (std::vector<std::string>{texture(kStateShadow), texture(kStateSolid), atlas, "text",
                                                       texture(kStateOverflow)}));
    // The shipped pictures of a tile share one sheet: one texture, one run.
    for (int32_t state : {kStateShadow, kStateSolid, kStateOverflow, kStateSelectBorder})
        EXPECT_EQ(elements.manager().imageForState(state).image, image.getPictureLayer().image) << state;

    // The picture's quad: its cell of the atlas at the picture offset, 64 units square.
    backend->clearCommands();
    image.draw();
    bool found = false;
    for (const GraphicsCommand& command : backend->commands()) {
        if (command.kind != GraphicsCommandKind::Quad || keyOf(command) != atlas) continue;
        found = true;
        EXPECT_FLOAT_EQ(command.vertices[0].x, 16.0f);
        EXPECT_FLOAT_EQ(command.vertices[0].y, 13.0f);
        EXPECT_FLOAT_EQ(command.vertices[2].x, 80.0f);
        EXPECT_FLOAT_EQ(command.vertices[2].y, 77.0f);
    }
    EXPECT_TRUE(found);

    // Transparent: neither shadow, frame nor overflow.
    image.setDisplayState(kStateTransparency);
    image.refresh();
    EXPECT_EQ(image.getStateLayer().rect, elements.manager().imageForState(kStateSolid).rect);
    EXPECT_EQ(drawn(image), (std::vector<std::string>{atlas, "text"}));

    // A state without a frame picture gives no scale: nothing at all is drawn.
    image.setDisplayState(0);
    image.refresh();
    EXPECT_TRUE(drawn(image).empty());
}

TEST_F(ElementImageTest, ScalesUniformlyByTheLargerRatioOfFrameToBorder) {
    struct Case {
        float width, height, scale;
    };
    const Case cases[] = {{96, 120, 1.0f}, {192, 120, 2.0f}, {48, 240, 2.0f}, {48, 60, 0.5f}};
    for (const Case& c : cases) {
        ElementImage image("fire");
        image.setFrame(ofRectangle(0, 0, c.width, c.height));
        backend->clearCommands();
        image.draw();
        bool scaled = false;
        for (const GraphicsCommand& command : backend->commands())
            if (command.kind == GraphicsCommandKind::Scale && command.values[0] == c.scale &&
                command.values[1] == c.scale)
                scaled = true;
        EXPECT_TRUE(scaled) << c.width << "x" << c.height;
    }
}

TEST_F(ElementImageTest, TheNextDrawPicksUpAChangeTheGameNotesAndSteadyFramesDoNothingAgain) {
    Game::ElementInfo fire;
    fire.name = "fire";
    ElementImage image(&fire);
    image.draw();
    const uint64_t refreshes = ElementImage::refreshCount();
    const uint64_t layouts = ElementImage::captionLayoutCount();
    for (int i = 0; i < 5; ++i) image.draw();
    EXPECT_EQ(ElementImage::refreshCount(), refreshes);
    EXPECT_EQ(ElementImage::captionLayoutCount(), layouts);

    // A steady frame asks nothing about the element: a mark written behind
    // the game's back is not seen.
    fire.ghostTime = 100;
    image.draw();
    EXPECT_EQ(image.getDisplayState(), kStateSolid);
    EXPECT_EQ(ElementImage::refreshCount(), refreshes);

    // Noted by the game, the next draw sees it, and a ghost refreshes every frame.
    noteElementMarksChanged();
    image.draw();
    EXPECT_EQ(image.getDisplayState(), kStateGhost);
    EXPECT_EQ(image.getCaptionText(), "Locked");
    const uint64_t ghostRefreshes = ElementImage::refreshCount();
    image.draw();
    image.draw();
    EXPECT_EQ(ElementImage::refreshCount(), ghostRefreshes + 2);

    // Its ghost time over, the next draw brings the normal state back, and rest.
    fire.ghostTime = 0;
    noteElementMarksChanged();
    image.draw();
    EXPECT_EQ(image.getDisplayState(), kStateSolid);
    EXPECT_EQ(image.getCaptionText(), "Fire");
    const uint64_t settled = ElementImage::refreshCount();
    const uint64_t settledLayouts = ElementImage::captionLayoutCount();
    image.draw();
    EXPECT_EQ(ElementImage::refreshCount(), settled);

    // Another element's change leaves this icon's state, pictures and caption as they were.
    noteElementMarksChanged();
    image.draw();
    EXPECT_EQ(ElementImage::refreshCount(), settled);
    EXPECT_EQ(ElementImage::captionLayoutCount(), settledLayouts);
}

TEST_F(ElementImageTest, LeavingDropsTheFontsAndEnteringLaysTheCaptionOutAgain) {
    ElementImage image("fire");
    ASSERT_NE(image.getCaptionFont(), nullptr);
    image.enter();
    image.leave();
    EXPECT_EQ(image.getCaptionFont(), nullptr);
    EXPECT_EQ(image.getSmallCaptionFont(), nullptr);
    // No font: the caption is not drawn.
    EXPECT_EQ(drawn(image).size(), 4u);
    image.enter();
    EXPECT_EQ(image.getCaptionFont(), elements.font("small"));
    EXPECT_EQ(image.getSmallCaptionFont(), elements.font("verysmall"));
    EXPECT_EQ(image.getSmallestCaptionFont(), elements.font("veryverysmall"));
    EXPECT_EQ(drawn(image).size(), 5u);
}

TEST_F(ElementImageTest, ALongNameTakesTheFirstCaptionFontItFitsIn) {
    // Names without a text of their own are their own caption, in the 96 x 28
    // box of an icon without picture. "small" has lines of 22, "verysmall" of
    // 17, so two lines of either stand out of the box over the picture; a
    // word cut where no mark fits does not fit either.
    struct Case {
        const char* name;
        int32_t level;
    };
    const Case cases[] = {
        {"Fire", 0},
        {"Steam car", 1},            // two lines in "small", one in "verysmall"
        {"Lightning", 1},            // cut in "small", whole in "verysmall"
        {"Steam engine", 2},         // two lines in both
        {"Primordial soup of the deep ocean", 2},
    };
    const char* const fonts[] = {"small", "verysmall", "veryverysmall"};
    const auto fits = [](ScalingFont& font, const std::string& text) {
        int height = 0;
        int forced = 0;
        TextLayout::wrapText(text, font, 96, 0, nullptr, &height, &forced);
        return forced == 0 && static_cast<float>(height) <= 28.0f;
    };
    for (const Case& c : cases) {
        ElementImage image(c.name);
        ASSERT_EQ(image.getCaptionRect().height, 28.0f);
        EXPECT_EQ(image.getCaptionFontLevel(), c.level) << c.name;
        ScalingFont* font = elements.font(fonts[c.level]);
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(image.captionLevelFont(), font) << c.name;
        // The runs are laid out in the level's font: as many lines as it wraps into.
        int height = 0;
        TextLayout::wrapText(c.name, *font, 96, 0, nullptr, &height);
        EXPECT_EQ(static_cast<float>(image.getCaptionRuns().size()), height / font->getLineHeight()) << c.name;
        for (int32_t larger = 0; larger < c.level; ++larger)
            EXPECT_FALSE(fits(*elements.font(fonts[larger]), c.name)) << c.name << " fits " << fonts[larger];
        if (c.level < 2) EXPECT_TRUE(fits(*font, c.name)) << c.name;
        EXPECT_EQ(drawn(image).back(), texture(kStateOverflow));
    }
}

TEST_F(ElementImageTest, SelectionAndAQuestMarkAreDrawnLastAndATransparentIconKeepsThem) {
    // Any element whose atlas gives it an extra picture.
    std::string quest;
    for (const auto& entry : elements.manager().elementPictures())
        if (elements.manager().findImage(entry.first).image) quest = entry.first;
    ASSERT_FALSE(quest.empty());

    Game::ElementInfo record;
    record.name = quest;
    ElementImage image(&record);
    image.setShowCaption(false);
    image.refresh();
    const std::string picture = textureOf(image.getPictureLayer());
    const std::string addition = textureOf(image.getAdditionLayer());
    const std::string frame = texture(kStateSolid);
    EXPECT_EQ(drawn(image), (std::vector<std::string>{texture(kStateShadow), frame, picture, texture(kStateOverflow)}));

    record.quest = true;
    image.setSelected(true);
    EXPECT_EQ(drawn(image), (std::vector<std::string>{texture(kStateShadow), frame, picture, texture(kStateOverflow),
                                                       texture(kStateSelectBorder), addition}));

    ElementImage named(quest);
    named.setDisplayState(kStateTransparency);
    named.refresh();
    named.setSelected(true);
    EXPECT_EQ(drawn(named), (std::vector<std::string>{picture, "text", texture(kStateSelectBorder)}));
}

TEST_F(ElementImageTest, TheFlipsMirrorEveryLayer) {
    Game::ElementInfo record;
    record.name = "fire";
    record.quest = true;
    ElementImage image(&record);
    image.setSelected(true);
    auto uSpans = [&]() {
        backend->clearCommands();
        image.draw();
        std::vector<std::pair<float, float>> spans;
        for (const GraphicsCommand& command : backend->commands())
            if (command.kind == GraphicsCommandKind::Quad)
                spans.emplace_back(command.vertices[0].u, command.vertices[1].u);
        return spans;
    };
    const auto plain = uSpans();
    ASSERT_GE(plain.size(), 5u);
    image.setFlip(true, false);
    const auto flipped = uSpans();
    ASSERT_EQ(flipped.size(), plain.size());
    for (size_t i = 0; i < plain.size(); ++i) {
        EXPECT_FLOAT_EQ(flipped[i].first, plain[i].second) << i;
        EXPECT_FLOAT_EQ(flipped[i].second, plain[i].first) << i;
    }
}

TEST_F(ElementImageTest, AFinalElementTakesTheFinalFrameOnceFinalMarkingTurnsOn) {
    char pattern[] = "/tmp/pk_element_image_XXXXXX";
    const std::string folder = mkdtemp(pattern);
    Application& application = elements.environment.application;
    application.setDataFolder(folder);
    application.now = 1000;
    application.initConfig();
    Config& config = *application.getConfig();
    config.setInt(ConfigKey::initgame_params_final, 999);
    config.setInt(ConfigKey::initgame_params_final_buy, 0);
    checkElementMarkings();  // as every frame does

    Game::ElementInfo record;
    record.name = "fire";
    record.final = true;
    ElementImage image(&record);
    image.draw();
    EXPECT_EQ(image.getDisplayState(), kStateSolid);
    EXPECT_EQ(image.getStateLayer().image, elements.manager().imageForState(kStateSolid).image);

    // No call on the icon: once a frame has checked the markings, its draw sees the change.
    config.setInt(ConfigKey::initgame_params_final, 1000);
    checkElementMarkings();
    image.draw();
    EXPECT_EQ(image.getDisplayState(), kStateFinal);
    EXPECT_EQ(image.getStateLayer().image, elements.manager().imageForState(kStateFinal).image);
    EXPECT_EQ(drawn(image)[1], texture(kStateFinal));
    // Checked again with nothing turned, the markings move nothing.
    const uint64_t version = elementMarksVersion();
    checkElementMarkings();
    EXPECT_EQ(elementMarksVersion(), version);

    flushSavedDocuments();
    std::filesystem::remove_all(folder);
}
