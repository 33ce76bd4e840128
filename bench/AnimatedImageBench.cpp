// One frame (update and draw) of 300 frame-animated images playing the
// shipped sparkle frames (a third of them the periodic kind), each animated
// by a controller that runs a script of property actions for ever: a turn,
// a zoom, a tint, a frame sweep and a spline move in a group. That makes 300
// images and 300 running action scripts (1,500 actions). Drawing goes to a
// backend that only counts quads, so allocations_per_frame measures the
// widgets and actions alone: a steady frame should allocate nothing.

#include <benchmark/benchmark.h>
#include <tinyxml.h>

#include <memory>
#include <string>

#include "BenchScreen.h"
#include "animation/AnimationController.h"
#include "ui/AnimatedImage.h"
#include "ui/PeriodicAnimatedImage.h"

namespace {

constexpr int kImages = 300;

const char kFrames[] = R"(<Frame image="sparkle_0.png"/><Frame image="sparkle_1.png"/><Frame image="sparkle_2.png"/>
    <Frame image="sparkle_3.png"/><Frame image="sparkle_4.png"/><Frame image="sparkle_5.png"/>)";
const char kScript[] = R"(<AnimController><ActionRepeat><ActionGroup>
    <EfxRotateBy angle="90" duration="0.7"/>
    <EfxScaleXY from_x="0.8" from_y="0.8" to_x="1.2" to_y="1.2" duration="0.5" modifier="fullarc"/>
    <EfxColor from="FFFFFFFF" to="80FF8040" duration="0.6"/>
    <EfxAniImg duration="0.4"><Frame idx="5"/><Frame idx="3"/><Frame idx="1"/></EfxAniImg>
    <EfxMoveSpline duration="0.9"><Point coor_x="0" coor_y="0"/><Point coor_x="40" coor_y="20"/>
      <Point coor_x="10" coor_y="60"/></EfxMoveSpline>
    </ActionGroup></ActionRepeat></AnimController>)";

// The shared screen with 300 images and their scripts, run until every
// script has started and every picture is loaded.
struct Screen : BenchScreen {
    Screen() {
        TiXmlDocument looping;
        looping.Parse((std::string("<Animation fps='12'>") + kFrames + "</Animation>").c_str());
        TiXmlDocument periodic;
        periodic.Parse((std::string("<PeriodicAnimation duration='0.05' period='0.5,0.25'>") + kFrames +
                        "</PeriodicAnimation>")
                           .c_str());
        TiXmlDocument script;
        script.Parse(kScript);
        for (int i = 0; i < kImages; ++i) {
            AnimatedImage* image = i % 3 == 2 ? new PeriodicAnimatedImage() : new AnimatedImage();
            image->loadFromXml("fx/bench.xml", (i % 3 == 2 ? periodic : looping).RootElement());
            image->setPosition(static_cast<float>(i % 20) * 50.0f, static_cast<float>(i / 20) * 50.0f);
            image->setOwned(true);
            auto* controller = new AnimationController();
            controller->loadFromXml("", script.RootElement());
            controller->setOwned(true);
            image->addChild(controller);
            root.addChild(image, 0, false);
        }
        root.addChild(nullptr, 0, true);
        root.setFrame(ofRectangle(0, 0, 1024, 768));
        root.enter();
        for (int i = 0; i < 120; ++i) frame();
    }
};

void BM_FrameOfAnimatedImagesAndActions(benchmark::State& state) {
    Screen screen;
    screen.timeFrames(state);
}
BENCHMARK(BM_FrameOfAnimatedImagesAndActions)->Unit(benchmark::kMicrosecond);

}  // namespace
