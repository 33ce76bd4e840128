// The promotion button selector over the shipped button effects: which
// buttons it collects, the weighted draw (seeded), the no-repeat rule and
// its limits, the buttons it must skip, and what a click stores and sends.

#include "widgets/PromoButtonSelector.h"

#include <gtest/gtest.h>

#include <map>

#include "core/Config.h"
#include "core/EventNames.h"
#include "app/FlowWorld.h"
#include "utils/Random15.h"
#include "widgets/WidgetsWorld.h"

namespace {

// Buttons a, b, c with the given property lines (chance, show_if).
std::string selectorXml(const std::map<std::string, std::string>& buttons) {
    // A non-button "frame" child comes first. Each button's tag is finished by the text given for
    // it, either "/>" or a property block with its closing tag. The std::map keeps the buttons in
    // name order: a, b, c.
    std::string xml = R"(<PromoButtonSelector name="universe"><Widget name="frame"/>)";
    for (const auto& button : buttons) xml += "<Button name=\"" + button.first + "\" " + button.second;
    return xml + "</PromoButtonSelector>";
}

std::string chance(int weight) {
    // Puts the weight in the button's "chance" property, where the selector reads it.
    return "><Properties><Property key=\"chance\">" + std::to_string(weight) + "</Property></Properties></Button>";
}

const std::string kPlain = "/>";

class ClickSink : public YButtonDelegate {
public:
    void buttonClicked(YButton* button) override { clicked.push_back(button->getName()); }
    std::vector<std::string> clicked;
};

class PromoButtonSelectorTest : public testing::Test {
protected:
    // The fixed seed makes the weighted draws below repeat from run to run.
    PromoButtonSelectorTest() { srand15(54); }
    std::unique_ptr<PromoButtonSelector> selector(const std::map<std::string, std::string>& buttons) {
        return widgetFromLayout<PromoButtonSelector>(selectorXml(buttons));
    }
    static std::string current(const PromoButtonSelector& selector) {
        return selector.getCurrent() ? selector.getCurrent()->getName() : "-";
    }
    Config& config() { return world.config(); }

    FlowWorld world{4, PK_DATA_DIR};
};

}  // namespace

TEST_F(PromoButtonSelectorTest, CollectsItsDirectButtonsOnceAndHidesThem) {
    std::unique_ptr<PromoButtonSelector> promo =
        widgetFromLayout<PromoButtonSelector>(R"(<PromoButtonSelector>
            <Button name="a"/><Widget name="box"><Button name="inner"/></Widget><Button name="b"/>
        </PromoButtonSelector>)");
    // Only the direct children "a" and "b" are collected. "inner" sits inside "box", so it is
    // neither collected nor hidden.
    ASSERT_EQ(promo->getButtons().size(), 2u);
    EXPECT_EQ(promo->getButtons()[0]->getName(), "a");
    EXPECT_EQ(promo->getButtons()[1]->getName(), "b");
    EXPECT_FALSE(promo->getButtons()[0]->isVisible());
    EXPECT_TRUE(promo->findChild("inner", true)->isVisible());

    TiXmlDocument again;
    again.Parse("<PromoButtonSelector/>");
    // Loading a second time from an element without buttons neither clears the collected list nor
    // adds to it.
    promo->loadFromXml("test.xml", again.RootElement());
    EXPECT_EQ(promo->getButtons().size(), 2u);
}

TEST_F(PromoButtonSelectorTest, FreshDrawsFollowTheWeights) {
    // 3 : 1 gives a three quarters of fresh draws; at 4000 draws one
    // standard deviation is under 0.007.
    const int draws = 4000;
    int drawnA = 0;
    for (int i = 0; i < draws; ++i) {
        // Each draw uses a new selector, so no previous pick can rule out "a". The share is 3 / (3
        // + 1) = 0.75. The allowed error of 0.025 is more than three standard deviations of
        // 0.0068.
        std::unique_ptr<PromoButtonSelector> promo = selector({{"a", chance(3)}, {"b", chance(1)}});
        ASSERT_TRUE(promo->pickButton());
        drawnA += current(*promo) == "a";
    }
    EXPECT_NEAR(static_cast<double>(drawnA) / draws, 0.75, 0.025);
}

TEST_F(PromoButtonSelectorTest, NeverShowsTheSameTwiceInARowWhileAnotherMayShow) {
    std::unique_ptr<PromoButtonSelector> promo = selector({{"a", chance(3)}, {"b", chance(1)}, {"c", chance(1)}});
    std::map<std::string, int> after_a;
    std::string last = "-";
    for (int i = 0; i < 3000; ++i) {
        ASSERT_TRUE(promo->pickButton());
        const std::string shown = current(*promo);
        // With the previous button excluded, the others share the draw: after "a", "b" and "c"
        // weigh 1 : 1.
        ASSERT_NE(shown, last);
        if (last == "a") ++after_a[shown];
        int visible = 0;
        for (const auto& button : promo->getButtons()) visible += button->isVisible();
        ASSERT_EQ(visible, 1);
        // The shown button is the only one visible, and its clicks go to the selector.
        ASSERT_EQ(promo->getCurrent()->getDelegate(), promo.get());
        last = shown;
    }
    // After a, b and c weigh the same.
    EXPECT_NEAR(static_cast<double>(after_a["b"]) / (after_a["b"] + after_a["c"]), 0.5, 0.05);
}

TEST_F(PromoButtonSelectorTest, WeightsBeyondOneDrawOfTheRandomSourceStillShareTheDraws) {
    // Each weight alone covers every value of one 15-bit draw.
    const int draws = 2000;
    int drawnB = 0;
    for (int i = 0; i < draws; ++i) {
        // The total weight is 65536. Values 0 to 32767 fall to "a" and 32768 to 65535 to "b", so a
        // draw has to reach past one 15-bit value for "b" to come up at all.
        std::unique_ptr<PromoButtonSelector> promo = selector({{"a", chance(32768)}, {"b", chance(32768)}});
        ASSERT_TRUE(promo->pickButton());
        drawnB += current(*promo) == "b";
    }
    EXPECT_NEAR(static_cast<double>(drawnB) / draws, 0.5, 0.05) << "b's share starts past 32767";

    // The redraw away from the previous button ends at once.
    std::unique_ptr<PromoButtonSelector> promo =
        selector({{"a", chance(40000)}, {"b", chance(1)}, {"c", chance(2000000000)}});
    std::string shown;
    for (int i = 0; i < 6; ++i) {
        ASSERT_TRUE(promo->pickButton());
        shown += current(*promo);
    }
    for (size_t i = 1; i < shown.size(); ++i) EXPECT_NE(shown[i], shown[i - 1]) << shown;

    // The totals are 1, the edges on either side of one 15-bit draw, 2^31 and 3 * 2^40. Every
    // result has to lie in 0 to total - 1.
    for (int64_t total : {int64_t{1}, int64_t{32768}, int64_t{32769}, int64_t{1} << 31, int64_t{3} << 40}) {
        for (int i = 0; i < 200; ++i) {
            const int64_t drawn = PromoButtonSelector::drawBelow(total);
            ASSERT_GE(drawn, 0);
            ASSERT_LT(drawn, total);
        }
    }
}

TEST_F(PromoButtonSelectorTest, SkipsButtonsThatMayNotShowAndShowsALoneOneAgain) {
    // Button "c" rests until 10 seconds from now, and the setting makes the show_if of "b" come
    // out false.
    config().setString("promo_b_on", "0");
    config().setUInt("promo_universe_end_time_c", static_cast<uint32_t>(world.app->now + 10));
    struct Case {
        const char* name;
        std::map<std::string, std::string> buttons;
        const char* shown;  // each of three picks, "-" for none
    };
    const Case cases[] = {
        {"alone", {{"a", kPlain}}, "aaa"},
        {"alone with weight 2", {{"a", chance(2)}}, "aaa"},
        {"weight 0 and below", {{"a", chance(0)}, {"b", chance(-3)}}, "---"},
        {"show_if false", {{"a", kPlain}, {"b", "show_if=\"$config.promo_b_on == 1\"/>"}}, "aaa"},
        {"resting", {{"a", chance(0)}, {"c", kPlain}}, "---"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<PromoButtonSelector> promo = selector(c.buttons);
        std::string shown;
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(promo->pickButton(), c.shown[i] != '-');
            shown += current(*promo);
        }
        EXPECT_EQ(shown, c.shown);
    }

    std::unique_ptr<PromoButtonSelector> resting = selector({{"c", kPlain}});
    world.app->now += 9;
    // At now + 9 the button still rests. At now + 10, its stored end time, it becomes eligible
    // again.
    EXPECT_FALSE(resting->pickButton());
    world.app->now += 1;
    EXPECT_TRUE(resting->pickButton()) << "eligible again once its end time is reached";
}

TEST_F(PromoButtonSelectorTest, AClickRestsTheButtonReportsItAndTellsTheOuterDelegate) {
    config().setUInt("promo_universe_button_timeout", 3600);
    config().setUInt("promo_universe_button_timeout_b", 60);
    std::unique_ptr<PromoButtonSelector> promo = selector({{"a", kPlain}, {"b", kPlain}});
    ClickSink outer;
    promo->setOuterDelegate(&outer);
    HeardEvents heard({event_common_send_stat_cstring});

    for (const char* name : {"a", "b"}) promo->buttonClicked(static_cast<YButton*>(promo->findChild(name, false)));
    // A click stores now plus the cool-down as the button's end time. Button "a" has no cool-down
    // of its own and so uses the common 3600 seconds, while "b" uses its own 60.
    EXPECT_EQ(config().getUInt("promo_universe_end_time_a"), world.app->now + 3600) << "the common cool-down";
    EXPECT_EQ(config().getUInt("promo_universe_end_time_b"), world.app->now + 60) << "its own cool-down";
    EXPECT_EQ(outer.clicked, (std::vector<std::string>{"a", "b"}));
    ASSERT_EQ(heard.log, (std::vector<std::string>{event_common_send_stat_cstring + std::string("(a)"),
                                                   event_common_send_stat_cstring + std::string("(b)")}));
    // The statistic event is sent with the statistic name as its sender and the button name as its
    // parameter.
    EXPECT_STREQ(static_cast<const char*>(heard.senders[0]), "STAT_PROMO_UNIVERSE_BUTTON_CLICK");

    EXPECT_FALSE(promo->pickButton()) << "both rest";
    // After 60 seconds only "b" has finished resting, since "a" still has 3540 seconds to go.
    world.app->now += 60;
    ASSERT_TRUE(promo->pickButton());
    EXPECT_EQ(current(*promo), "b");
}
