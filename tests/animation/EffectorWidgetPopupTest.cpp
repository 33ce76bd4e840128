// The pop-up as dialogs use it: made by its key, given the curve, the time
// and the dialog, run in over 200 ms and, reversed, out over 150 ms; its
// parts gone once they end, after which nothing touches them; finish.

#include "animation/EffectorWidgetPopup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "animation/ActionScale.h"
#include "animation/EffectorWidgetAlpha.h"
#include "animation/EffectorXml.h"
#include "ui/FactoryKeysEnvironment.h"
#include "ui/Widget.h"

namespace {

// The keys environment is entered during static initialization, before any test runs, so the key
// lookups below can find their kinds.
const testing::Environment* const s_keys = enterFactoryKeys();

// The way a dialog starts its appear or dismiss animation.
std::unique_ptr<EffectorWidget> dialogAnimation(Widget& dialog, const char* curve, double ms, bool out,
                                                EffectorDelegate* delegate) {
    std::unique_ptr<EffectorWidget> e(createEffectorByName("EfxPopup"));
    // An unknown key gives no effector, and the helper then returns null.
    if (!e) return nullptr;
    e->easing = Effector::easingByName(curve);
    e->duration = ms;
    e->delegate = delegate;
    e->setTarget(&dialog);
    // Reversing comes after the target is set, so it swaps the start and end that the target
    // supplied.
    if (out) e->reverse();
    return e;
}

// The top byte of the packed colour is the alpha.
int alphaByte(const Widget& w) { return static_cast<int>(w.getColor() >> 24); }

}  // namespace

TEST(PopupTest, ADialogPopsInOver200MsAndOutReversedOver150Ms) {
    Widget dialog("dialog");
    CountingDelegate delegate;
    auto in = dialogAnimation(dialog, "sindiminish", 200.0, false, &delegate);
    ASSERT_TRUE(in);
    // sin(pi/4) at half time: alpha 0.7071 (byte 180), scale 0.8536.
    const float eased = std::sin(static_cast<float>(3.14159265358979323846 / 4.0));
    struct Probe {
        double stepMs;
        int alpha;
        float scale;
        bool finished;
    } appear[] = {{0.0, 0, 0.5f, false}, {100.0, 180, 0.5f + 0.5f * eased, false}, {100.0, 255, 1.0f, true}};
    for (const Probe& p : appear) {
        double ms = p.stepMs;
        in->update(ms);
        EXPECT_EQ(alphaByte(dialog), p.alpha);
        EXPECT_FLOAT_EQ(dialog.getTransform().getScale().x, p.scale);
        EXPECT_FLOAT_EQ(dialog.getTransform().getScale().y, p.scale);
        EXPECT_EQ(in->isFinished(), p.finished);
    }
    // A further update after the end does not tell the delegate again.
    double more = 500.0;
    in->update(more);
    EXPECT_EQ(delegate.told, 1);

    // Reversed, the pop-up runs alpha from 1 to 0 and scale from 1 to 0.5. At 75 of 150 ms
    // sinexpand gives 1 − cos(π/4) ≈ 0.2929, so the alpha byte is (1 − 0.2929) × 255 truncated and
    // the scale is 1 − 0.5 × 0.2929.
    auto out = dialogAnimation(dialog, "sinexpand", 150.0, true, &delegate);
    const float expanded = 1.0f - std::cos(static_cast<float>(3.14159265358979323846 / 4.0));
    Probe dismiss[] = {{0.0, 255, 1.0f, false},
                       {75.0, static_cast<int>((1.0f - expanded) * 255.0f), 1.0f - 0.5f * expanded, false},
                       {75.0, 0, 0.5f, true}};
    for (const Probe& p : dismiss) {
        double ms = p.stepMs;
        out->update(ms);
        EXPECT_EQ(alphaByte(dialog), p.alpha);
        EXPECT_FLOAT_EQ(dialog.getTransform().getScale().x, p.scale);
        EXPECT_EQ(out->isFinished(), p.finished);
    }
    // Both animations share one delegate, so its count of 2 means one notice each.
    EXPECT_EQ(delegate.told, 2);
}

TEST(PopupTest, OnceItsPartsAreGoneNothingTouchesThem) {
    Widget first("first");
    Widget second("second");
    auto popup = std::unique_ptr<EffectorWidgetPopup>(
        static_cast<EffectorWidgetPopup*>(dialogAnimation(first, "linear", 100.0, false, nullptr).release()));
    ASSERT_NE(popup->getAlpha(), nullptr);
    ASSERT_NE(popup->getZoom(), nullptr);
    double ms = 100.0;
    popup->update(ms);
    ASSERT_TRUE(popup->isFinished());
    // Once the pop-up ends, its alpha and zoom parts are gone and the getters return null.
    EXPECT_EQ(popup->getAlpha(), nullptr);
    EXPECT_EQ(popup->getZoom(), nullptr);
    // Reverse, a new target and a reset find nothing to run.
    popup->reverse();
    popup->setTarget(&second);
    popup->reset();
    ms = 50.0;
    // With no parts left, the update writes nothing to the new target: second keeps alpha 255 and
    // scale 1, and the pop-up stays finished.
    popup->update(ms);
    EXPECT_TRUE(popup->isFinished());
    EXPECT_EQ(alphaByte(second), 255);
    EXPECT_EQ(second.getTransform().getScale(), ofPoint(1, 1, 0));
}

TEST(PopupTest, FinishShowsTheWidgetWholeAndTellsOnce) {
    Widget dialog("dialog");
    CountingDelegate delegate;
    auto popup = dialogAnimation(dialog, "bounce", 200.0, false, &delegate);
    double ms = 20.0;
    popup->update(ms);
    // A second finish on the bounce pop-up adds no second notice; the widget is left fully opaque
    // at scale 1.
    popup->finish();
    popup->finish();
    EXPECT_TRUE(popup->isFinished());
    EXPECT_EQ(alphaByte(dialog), 255);
    EXPECT_EQ(dialog.getTransform().getScale(), ofPoint(1, 1, 0));
    EXPECT_EQ(delegate.told, 1);
}
