// One frame (update and draw) of a screen of 50 buttons read from layout
// elements, with the shipped press animations and picture, one of them
// glowing under the resting pointer, and 50 animation controllers playing a script
// that repeats for ever (a fade dip and a scale pulse in a chain, beside a
// wait in a group). Drawing goes to a backend that only counts quads, so the
// counter allocations_per_frame measures the widgets alone: a steady frame
// should allocate nothing.

#include <benchmark/benchmark.h>
#include <tinyxml.h>

#include <memory>
#include <string>

#include "BenchScreen.h"
#include "animation/AnimationController.h"
#include "ui/WidgetXml.h"
#include "ui/YButton.h"

namespace {

constexpr int kButtons = 50;
constexpr int kControllers = 50;

const char kButton[] = R"(<Button image="interface/button.png" width="90" height="30">
    <State name="disabled" image="interface/button_disabled.png"/></Button>)";
const char kController[] = R"(<AnimController><ActionRepeat><ActionGroup>
    <ActionChain><EfxAlphaAmp amp="0.5" duration="0.4"/><EfxScaleAmp amp="0.2" duration="0.3"/></ActionChain>
    <EfxWait duration="0.5"/></ActionGroup></ActionRepeat></AnimController>)";

// The shared screen with the buttons and controllers, run until the
// presses' pictures are loaded and the pointer's glow has settled.
struct Screen : BenchScreen {
    Screen() {
        TiXmlDocument button;
        button.Parse(kButton);
        TiXmlDocument controller;
        controller.Parse(kController);
        for (int i = 0; i < kButtons; ++i) {
            auto* b = new YButton();
            b->loadFromXml("main_menu.xml", button.RootElement());
            b->setPosition(static_cast<float>(i % 10) * 100.0f, static_cast<float>(i / 10) * 40.0f);
            b->setOwned(true);
            root.addChild(b, 0, false);
        }
        for (int i = 0; i < kControllers; ++i) {
            auto* holder = new Widget();
            holder->setFrame(ofRectangle(static_cast<float>(i % 10) * 100.0f, 300.0f + static_cast<float>(i / 10) * 40.0f,
                                         90.0f, 30.0f));
            holder->setOwned(true);
            auto* c = new AnimationController();
            c->loadFromXml("", controller.RootElement());
            c->setOwned(true);
            holder->addChild(c);
            root.addChild(holder, 0, false);
        }
        root.addChild(nullptr, 0, true);
        root.setFrame(ofRectangle(0, 0, 1024, 768));
        root.enter();
        // The pointer rests on one button, which glows.
        auto* hovered = static_cast<YButton*>(root.getChildren()[12]);
        application.lastPointerPosition = ofPoint(hovered->getFrame().x + 45.0f, hovered->getFrame().y + 15.0f);
        root.mouseMoved(application.lastPointerPosition);
        for (int i = 0; i < 30; ++i) frame();
    }
};

void BM_FrameOfButtonsAndControllers(benchmark::State& state) {
    Screen screen;
    screen.timeFrames(state);
}
BENCHMARK(BM_FrameOfButtonsAndControllers)->Unit(benchmark::kMicrosecond);

}  // namespace
