// Labels read from a layout fixture, with texts from a fixture string table
// and DejaVu Sans at 20 pixels, drawn through the recording backend: the
// attributes, the wrapped localised text, missing keys, shadows, inline
// pictures, the widget's alpha, growing to the text, texts bound to
// properties, and steady frames that lay nothing out again.

#include "ui/FactoryKeysEnvironment.h"
#include "ui/Label.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "kit/ScopedRecordingBackend.h"
#include "kit/ofFontCharacterSet.h"
#include "media/FontManager.h"
#include "media/Localization.h"
#include "media/TextLayout.h"
#include "ui/LayoutEnvironment.h"

namespace {

// Enters the factory keys once, before the first test, so that the layout fixture and
// createWidgetByName can make "Text" and its related keys without an Application.
const testing::Environment* const s_keys = enterFactoryKeys();

// This is the resource root for the layout environment, the font manager and the localisation
// fixtures alike.
const std::string kFixtures = std::string(PK_TESTS_DIR) + "/ui/fixtures";
const std::string kSans = std::string(PK_DATA_DIR) + "/fonts/DejaVuSans.ttf";
constexpr int kLine = 24;

// Splits at every newline and keeps empty pieces, so "a\n\nb" gives "a", "", "b". A trailing
// newline yields a final empty string, and text without a newline yields one element.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    while (true) {
        const size_t end = text.find('\n', start);
        out.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) return out;
        start = end + 1;
    }
}

class LabelTest : public testing::Test {
protected:
    // The raw font pointer is taken before the manager moves into the services; moving the
    // unique_ptr keeps the FontManager at the same address. The localisation instance is set
    // before the screen loads and enters, because the labels resolve their keys while they are
    // entered.
    void SetUp() override {
        auto fonts = std::make_unique<FontManager>(kFixtures);
        font = fonts->createFont("small", kSans, 20.0f, kLine, false, std::make_shared<ofFontCharacterSet>(""));
        ASSERT_NE(font, nullptr);
        environment.services.fonts = std::move(fonts);
        localization = std::make_unique<Localization>(kFixtures + "/localization", "EN");
        localization->getLanguages();
        std::set<std::string> characters;
        localization->setLanguage("EN", characters);
        // Guards the fixture string table, so later failures are not blamed on missing texts.
        ASSERT_EQ(localization->getText("HELLO"), "Hello");
        Localization::setInstance(localization.get());
        screen.loadFromFile("labels.xml");
        ASSERT_TRUE(screen.isXmlLoaded());
        screen.enter();
    }
    // The fixture's Localization is destroyed with the fixture, so the global instance is cleared
    // to keep it from pointing at a deleted object.
    void TearDown() override { Localization::setInstance(nullptr); }

    Label& label(const std::string& name) {
        // Throws rather than returning null, so a name missing from labels.xml fails the test as
        // an uncaught exception instead of dereferencing null.
        Label* found = dynamic_cast<Label*>(screen.findChild(name, true));
        if (!found) throw std::runtime_error("no label " + name);
        return *found;
    }
    void frame() {
        // One update followed by a draw of the whole screen, so layout changes made by the update
        // reach the draw.
        double elapsed = 16.0;
        screen.update(elapsed);
        screen.draw();
    }
    // What one label draws: "text" per text batch, "image" per picture, and
    // the colour set before each.
    std::vector<std::string> drawnBy(Label& widget) {
        // Clearing first keeps commands recorded by earlier frames out of the list.
        backend->clearCommands();
        widget.draw();
        std::vector<std::string> seen;
        for (const GraphicsCommand& command : backend->commands()) {
            // Only triangle batches and quads are recorded; colour commands and every other kind
            // are skipped.
            if (command.kind == GraphicsCommandKind::Triangles) seen.push_back("text");
            if (command.kind == GraphicsCommandKind::Quad) seen.push_back("image");
        }
        return seen;
    }
    std::vector<std::string> runTexts(const std::vector<TextRun>& runs) {
        std::vector<std::string> texts;
        // A picture run shows as "[path]", so a mixed line compares as plain strings, such as
        // {"Costs 5", "[pics/square30.png]", " today"}.
        for (const TextRun& run : runs) texts.push_back(run.image.empty() ? run.text : "[" + run.image + "]");
        return texts;
    }

    // Members are destroyed in reverse order: the screen goes first, while fonts, localisation and
    // services still exist, and the recording backend goes last. It is declared before the
    // environment, as LayoutEnvironment requires.
    ScopedRecordingBackend backend;
    LayoutEnvironment environment{kFixtures, "full"};
    std::unique_ptr<Localization> localization;
    // Points into the FontManager that environment.services owns after SetUp, and is used only for
    // the expected wrapping.
    ScalingFont* font = nullptr;
    Widget screen;
};

}  // namespace

TEST(LabelAttributes, AreReadAfterTheWidgetsAndUnderTheirKeys) {
    struct Case {
        const char* xml;
        bool noFormat;
        const char* font;
        uint32_t color;
        int lineHeight;
        uint32_t align;
        bool emptyWhenMissing;
        bool shadowOn;
        float dx, dy;
        uint32_t shadowColor;
    };
    // The first row gives the defaults: opaque white, align 0x200 and black shadow. "C" aligns to
    // 0x222. no_format="2", empty="yes" and align "Q" fall back to their defaults, as does the
    // unparsable "12zz". Six hex digits leave alpha 0, as 0x00FF0000 shows. dyShadow alone turns
    // no shadow on, dxShadow does, and "black" keeps the default shadow colour.
    const Case cases[] = {
        {R"(<Text/>)", false, "", 0xFFFFFFFFu, 0, 0x200u, false, false, 0, 0, 0xFF000000u},
        {R"(<Text no_format="1" font="small" color="80FF0000" lineHeight="30" align="C" empty="1"/>)", true, "small",
         0x80FF0000u, 30, 0x222u, true, false, 0, 0, 0xFF000000u},
        {R"(<Text no_format="2" color="0xFF00FF00" align="Q" empty="yes"/>)", false, "", 0xFF00FF00u, 0, 0x200u, false,
         false, 0, 0, 0xFF000000u},
        {R"(<Text color="12zz"/>)", false, "", 0xFFFFFFFFu, 0, 0x200u, false, false, 0, 0, 0xFF000000u},
        {R"(<Text color="FF0000"/>)", false, "", 0x00FF0000u, 0, 0x200u, false, false, 0, 0, 0xFF000000u},
        {R"(<Text dyShadow="3"/>)", false, "", 0xFFFFFFFFu, 0, 0x200u, false, false, 0, 3, 0xFF000000u},
        {R"(<Text dxShadow="2"/>)", false, "", 0xFFFFFFFFu, 0, 0x200u, false, true, 2, 0, 0xFF000000u},
        {R"(<Text dxShadow="-1.5" dyShadow="2" colorShadow="80102030"/>)", false, "", 0xFFFFFFFFu, 0, 0x200u, false,
         true, -1.5f, 2, 0x80102030u},
        {R"(<Text dxShadow="1" colorShadow="black"/>)", false, "", 0xFFFFFFFFu, 0, 0x200u, false, true, 1, 0,
         0xFF000000u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        TiXmlDocument document;
        document.Parse(c.xml);
        ASSERT_NE(document.RootElement(), nullptr);
        Label label;
        // Each case reads into a fresh Label from its own root element, so no attribute carries
        // over from an earlier case.
        label.loadFromXml("labels.xml", document.RootElement());
        EXPECT_EQ(label.isNoFormat(), c.noFormat);
        EXPECT_EQ(label.getFontName(), c.font);
        EXPECT_EQ(label.getTextColor(), c.color);
        EXPECT_EQ(label.getLineHeight(), c.lineHeight);
        EXPECT_EQ(label.getAlign(), c.align);
        EXPECT_EQ(label.isEmptyWhenMissing(), c.emptyWhenMissing);
        EXPECT_EQ(label.isShadowOn(), c.shadowOn);
        EXPECT_FLOAT_EQ(label.getShadowOffset().x, c.dx);
        EXPECT_FLOAT_EQ(label.getShadowOffset().y, c.dy);
        EXPECT_EQ(label.getShadowColor(), c.shadowColor);
    }

    TiXmlDocument document;
    document.Parse(R"(<Text text="SOME_KEY"/>)");
    Label label;
    label.loadFromXml("labels.xml", document.RootElement());
    // The attribute is kept as the key, unresolved, and is marked for localisation; resolution
    // happens only when a frame lays the text out.
    EXPECT_EQ(label.getText(), "SOME_KEY");
    EXPECT_TRUE(label.isLocalised());
    // Colour effects write the text colour; the widget keeps its tint.
    static_cast<IColor&>(label).setColor(0x7F123456u);
    EXPECT_EQ(label.getTextColor(), 0x7F123456u);
    EXPECT_EQ(label.getColor(), 0xFFFFFFFFu);

    // Every one of these keys must make a Label or a subclass of it through the entered factory
    // keys.
    for (const char* key : {"Text", "text", "PropertyText", "ReactionPropertyText", "VersionWidget"}) {
        std::unique_ptr<Widget> widget(createWidgetByName(key));
        EXPECT_NE(dynamic_cast<Label*>(widget.get()), nullptr) << key;
    }
    std::unique_ptr<Widget> bound(createWidgetByName("PropertyText"));
    EXPECT_NE(dynamic_cast<PropertyLabel*>(bound.get()), nullptr);
}

TEST_F(LabelTest, WrapsALongLocalisedTextAndGrowsToIt) {
    Label& text = label("long");
    const std::string resolved = localization->getText("LONG_TEXT");
    int widest = 0, height = 0;
    // The expectation comes from the same wrapper, at width 170 with the fixture font, which also
    // reports the widest line and the total height.
    const std::vector<std::string> expected =
        splitLines(TextLayout::wrapText(resolved, *font, 170, 0, &widest, &height));
    // The fixture breaks at a blank, at "_" and at a "|" shown as "-".
    ASSERT_GE(expected.size(), 4u);
    ASSERT_NE(std::find_if(expected.begin(), expected.end(),
                           [](const std::string& line) { return !line.empty() && line.back() == '-'; }),
              expected.end());
    auto underscore = std::find(expected.begin(), expected.end(), "water_and_earth");
    ASSERT_NE(underscore, expected.end());
    // The line after "water_and_earth" must begin with the seven characters "and_air".
    ASSERT_EQ((underscore + 1)->compare(0, 7, "and_air"), 0);

    // Entered without a height, the label took the height of its lines.
    EXPECT_EQ(text.getFrame(), ofRectangle(10, 10, 170, float(expected.size() * kLine)));
    EXPECT_EQ(text.getTextSize(), ofRectangle(0, 0, float(widest), float(height)));
    frame();
    EXPECT_EQ(text.getResolvedText(), resolved);
    EXPECT_EQ(runTexts(text.getLines()), expected);
    // Each line sits one kLine below the previous one, starting at 0.
    for (size_t i = 0; i < text.getLines().size(); ++i)
        EXPECT_FLOAT_EQ(text.getLines()[i].y, float(i * kLine));

    // A shorter text does not shrink it.
    text.setText(false, "short");
    // Fitting after the shorter text leaves the height at the wrapped text's height.
    text.fitToChildren(false);
    EXPECT_EQ(text.getFrame().height, float(expected.size() * kLine));
}

TEST_F(LabelTest, ShowsAMissingKeyUnlessAskedToShowNothing) {
    frame();
    // A missing key is shown as the key itself, in one run drawn as one text batch. The
    // "missing_empty" label has no runs and draws nothing, and a label without a font draws
    // nothing either.
    EXPECT_EQ(runTexts(label("missing").getLines()), std::vector<std::string>{"NO_SUCH_KEY"});
    EXPECT_EQ(drawnBy(label("missing")), std::vector<std::string>{"text"});
    EXPECT_TRUE(label("missing_empty").getLines().empty());
    EXPECT_TRUE(drawnBy(label("missing_empty")).empty());
    EXPECT_TRUE(drawnBy(label("no_font")).empty());
}

TEST_F(LabelTest, DrawsTheShadowBeneathWithoutThePicture) {
    Label& text = label("shadow");
    // First frame (laid out) and a later one (from the kept runs) draw the same.
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        // The shadow runs come first, "Costs 5" and " today", as two batches. They are followed by
        // the main line: text, picture, text.
        EXPECT_EQ(drawnBy(text), (std::vector<std::string>{"text", "text", "text", "image", "text"}));
    }
    const std::vector<std::string> lines = {"Costs 5", "[pics/square30.png]", " today"};
    EXPECT_EQ(runTexts(text.getLines()), lines);
    EXPECT_EQ(runTexts(text.getShadowLines()), (std::vector<std::string>{"Costs 5", " today"}));
    // The shadow is shifted 2 pixels in x and not at all in y.
    EXPECT_FLOAT_EQ(text.getShadowLines()[0].x, text.getLines()[0].x + 2.0f);
    EXPECT_FLOAT_EQ(text.getShadowLines()[0].y, text.getLines()[0].y);
    // The second shadow run pairs with the third main run, because the picture between them casts
    // no shadow.
    EXPECT_FLOAT_EQ(text.getShadowLines()[1].x, text.getLines()[2].x + 2.0f);

    // The shadow goes first, in opaque black.
    backend->clearCommands();
    text.draw();
    std::vector<float> firstColour;
    // Keeps the last colour set before the first triangle batch, which is the shadow's.
    for (const GraphicsCommand& command : backend->commands()) {
        if (command.kind == GraphicsCommandKind::Color) firstColour = command.values;
        if (command.kind == GraphicsCommandKind::Triangles) break;
    }
    EXPECT_EQ(firstColour, (std::vector<float>{0, 0, 0, 1}));

    // "dyShadow" alone turns nothing on.
    EXPECT_EQ(drawnBy(label("shadow_y_only")), std::vector<std::string>{"text"});
}

TEST_F(LabelTest, FadesItsColourRunsWithItsAlpha) {
    Label& text = label("coloured");
    text.setAlpha(0.5f);
    frame();
    backend->clearCommands();
    text.draw();
    std::vector<std::vector<float>> colours;
    std::vector<float> current;
    for (const GraphicsCommand& command : backend->commands()) {
        // Each triangle batch records the colour last set before it, so colours[i] is the colour
        // of batch i.
        if (command.kind == GraphicsCommandKind::Color) current = command.values;
        if (command.kind == GraphicsCommandKind::Triangles) colours.push_back(current);
    }
    // Two batches: the run in its own colour and the remainder in the text colour.
    ASSERT_EQ(colours.size(), 2u);
    // Alpha 0.5 is the byte 127, and reaches the text once.
    const float half = 127.0f / 255.0f;
    EXPECT_EQ(colours[0].size(), 4u);
    EXPECT_FLOAT_EQ(colours[0][1], 1.0f);  // "Green" in its own colour
    EXPECT_FLOAT_EQ(colours[0][0], 0.0f);
    EXPECT_FLOAT_EQ(colours[0][3], half);
    EXPECT_FLOAT_EQ(colours[1][0], 1.0f);  // the rest in the text colour
    EXPECT_FLOAT_EQ(colours[1][3], half);
}

TEST_F(LabelTest, EveryTextAndShadowFadesWithTheWidgetItSitsIn) {
    // A dialog fading out: the alpha is the screen's, not the labels'.
    screen.setAlpha(0.5f);
    frame();
    backend->clearCommands();
    screen.draw();
    int texts = 0;
    std::vector<float> current;
    for (const GraphicsCommand& command : backend->commands()) {
        if (command.kind == GraphicsCommandKind::Color) current = command.values;
        // Both text and shadow batches count. None may exceed the screen's 0.5, which confirms the
        // alpha reaches them through their parent.
        if (command.kind != GraphicsCommandKind::Triangles) continue;
        ++texts;
        ASSERT_EQ(current.size(), 4u);
        EXPECT_LE(current[3], 0.5f);
    }
    // More than three batches shows that several labels were actually drawn under the faded
    // screen.
    EXPECT_GT(texts, 3);
}

TEST_F(LabelTest, KeepsAnUnformattedTextOnOneLine) {
    Label& text = label("unformatted");
    frame();
    // An unformatted label reports an empty text size.
    EXPECT_EQ(text.getTextSize(), ofRectangle());
    // The whole localised text, with its break marks stripped, stays on one run.
    EXPECT_EQ(runTexts(text.getLines()), std::vector<std::string>{stripBreakMarks(localization->getText("LONG_TEXT"))});
    text.fitToChildren(false);
    // Fitting does not change the frame to match the unwrapped text.
    EXPECT_EQ(text.getFrame(), ofRectangle(0, 0, 100, 30));
}

TEST_F(LabelTest, KeepsItsHeightAndShowsANewTextInTheNextFrame) {
    Label& text = label("tall");
    frame();
    // The fixture gives the label a height of 200, and neither the first frame nor the changed
    // text alters it.
    EXPECT_EQ(text.getFrame().height, 200.0f);
    EXPECT_EQ(runTexts(text.getLines()), std::vector<std::string>{"Hello"});
    text.setText(false, "Changed");
    frame();
    EXPECT_EQ(runTexts(text.getLines()), std::vector<std::string>{"Changed"});
    EXPECT_EQ(text.getFrame().height, 200.0f);
}

TEST_F(LabelTest, SteadyFramesLayNothingOutAgain) {
    frame();
    // The counters are global totals, so they are sampled after the first frame has laid
    // everything out; ten more frames must add no calls.
    const uint64_t wrapTexts = TextLayout::wrapTextCalls();
    const uint64_t wraps = TextLayout::wrapCalls();
    for (int i = 0; i < 10; ++i) frame();
    EXPECT_EQ(TextLayout::wrapTextCalls(), wrapTexts);
    EXPECT_EQ(TextLayout::wrapCalls(), wraps);
}

TEST_F(LabelTest, BindsItsTextToTheNearestProperty) {
    frame();
    Label& bound = label("bound");
    // The label holds the key taken from its nearest property, and the frame shows the key's
    // translation.
    EXPECT_EQ(bound.getText(), "CAPTION_KEY");
    EXPECT_EQ(runTexts(bound.getLines()), std::vector<std::string>{"Translated caption"});
    Label& unbound = label("unbound");
    // Without a property, the text stays empty and nothing is drawn.
    EXPECT_EQ(unbound.getText(), "");
    EXPECT_TRUE(drawnBy(unbound).empty());

    // Done reactions are counted over the games; there are none here.
    EXPECT_EQ(label("reactions").getText(), "0");
    EXPECT_FALSE(label("reactions").isLocalised());

    Label& version = label("version");
    // The version label shows the device's version, which must be non-empty, with its own
    // alignment of 0x233.
    EXPECT_EQ(version.getText(), getDevice()->getVersion());
    EXPECT_FALSE(version.getText().empty());
    EXPECT_EQ(version.getAlign(), 0x233u);
}
