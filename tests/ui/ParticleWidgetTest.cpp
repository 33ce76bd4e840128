// Particle widgets read from a layout fixture and driven frame by frame over
// the recording backend: their attributes and fixed size, loading with the
// screen, the time they pass on, clearing on show, world mode (emitters
// follow the widget, particles stay where they were born on the screen, as
// the recorded matrices show when replayed), one-shot effects removed by
// their parent, and the one shared renderer.

#include "ui/ParticleWidget.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/FactoryRegistry.h"
#include "kit/ScopedRecordingBackend.h"
#include "kit/ofGraphics.h"
#include "animation/ParticleBatchedAPI.h"
#include "animation/ParticleSystem.h"
#include "ui/LayoutEnvironment.h"
#include "utils/AffineTransform.h"

namespace {

// Root of the layout fixtures; with the "full" resolution below, particle files resolve under
// kFixtures + "/resolution/full/", the path whose reads are counted later.
const std::string kFixtures = std::string(PK_TESTS_DIR) + "/ui/fixtures";

// Where the recorded batches' quads are centred once the recorded matrix
// commands are applied: content units of the screen.
std::vector<ofPoint> drawnCentres(const RecordingGraphicsBackend& backend) {
    // The stack starts with one default-constructed transform, taken as the matrix in force before
    // any push; centres holds one point per drawn quad, in command order.
    std::vector<AffineTransform> stack(1);
    std::vector<ofPoint> centres;
    for (const GraphicsCommand& command : backend.commands()) {
        const std::vector<float>& v = command.values;
        // Taken again for every command, because a push or pop changes which transform is on top;
        // after a push it is not used again in that pass.
        AffineTransform& top = stack.back();
        switch (command.kind) {
        case GraphicsCommandKind::PushMatrix:
            stack.push_back(top);
            break;
        case GraphicsCommandKind::PopMatrix:
            // Restores the transform saved by the matching push, so matrices set inside a pushed
            // block stop applying after it.
            stack.pop_back();
            break;
        case GraphicsCommandKind::Translate:
            top = translateTransform(top, v[0], v[1]);
            break;
        case GraphicsCommandKind::Scale:
            top = scaleTransform(top, v[0], v[1]);
            break;
        case GraphicsCommandKind::Rotate:
            // Recorded rotations are in degrees; 90 becomes about pi/2 radians before composing.
            top = rotateTransform(top, v[0] * 3.14159265f / 180.0f);
            break;
        case GraphicsCommandKind::MultMatrix: {
            // The 16 values are read as a 4x4 matrix in OpenGL's column-major order: the first two
            // entries of columns one and two give the linear part, and entries 12 and 13 give the
            // translation.
            AffineTransform m;
            m.a = v[0];
            m.b = v[1];
            m.c = v[4];
            m.d = v[5];
            m.tx = v[12];
            m.ty = v[13];
            top = concatTransforms(top, m);
            break;
        }
        case GraphicsCommandKind::Batch:
            // Each quad is six vertices (two triangles); the i + 5 bound skips a trailing partial
            // group, so 12 vertices give centres from i = 0 and i = 6.
            for (size_t i = 0; i + 5 < command.vertices.size(); i += 6) {
                // Vertex 0 is the top left corner, vertex 5 the bottom right.
                const ofPoint centre((command.vertices[i].x + command.vertices[i + 5].x) / 2.0f,
                                     (command.vertices[i].y + command.vertices[i + 5].y) / 2.0f, 0.0f);
                // Uses the transform in force when the batch was recorded, so a batch drawn inside
                // a widget's pushed matrix lands where the widget put it.
                centres.push_back(transformPoint(centre, top));
            }
            break;
        default:
            break;
        }
    }
    return centres;
}

// Members are built in declaration order, so the recording backend and layout environment exist
// before screen, which SetUp loads from particles.xml; each test gets fresh ones.
class ParticleWidgetTest : public testing::Test {
protected:
    void SetUp() override {
        ofResetGraphicsState();
        // Empties the shared system cache so a system or file read from an earlier test cannot
        // satisfy this one; the one-read count depends on it.
        ParticleSystem::clearCache();
        screen.loadFromFile("particles.xml");
        ASSERT_TRUE(screen.isXmlLoaded());
    }
    void TearDown() override {
        ParticleSystem::clearCache();
        ofResetGraphicsState();
    }

    // Searches the whole tree (the true argument), which is how "nested" inside "holder" is found;
    // throwing turns a wrong name into a failed test instead of a null dereference.
    ParticleWidget& widget(const std::string& name) {
        auto* found = dynamic_cast<ParticleWidget*>(screen.findChild(name, true));
        if (!found) throw std::runtime_error("no particle widget " + name);
        return *found;
    }
    // The first emitter of the widget's system; getSystem() is dereferenced unchecked, so call it
    // only after the system was loaded.
    ParticleEmitter& emitter(const std::string& name) { return *widget(name).getSystem()->emitters.at(0); }
    void frames(int count, double ms) {
        for (int i = 0; i < count; ++i) {
            // update takes the time by reference, so each frame gets its own copy and a change
            // made during one frame cannot carry into the next.
            double elapsed = ms;
            screen.update(elapsed);
        }
    }

    ScopedRecordingBackend backend;
    LayoutEnvironment environment{kFixtures, "full"};
    Widget screen;
};

TEST_F(ParticleWidgetTest, ReadsItsAttributesAndIsAlwaysTenByTen) {
    struct Case {
        const char* name;
        const char* file;
        bool localPos;
        ofRectangle frame;
        ofPoint pivot;
    };
    // "world" is the only case not in local mode; its pivot keeps the automatic marker in z while
    // x and y follow the 10x10 size.
    const Case cases[] = {
        {"local", "particles/steady.xml", true, ofRectangle(100, 50, 10, 10), ofPoint(5, 5, 0)},
        // A leading "/" is the folder's own root; the pivot follows the size.
        {"world", "particles/steady.xml", false, ofRectangle(300, 200, 10, 10),
         ofPoint(5, 5, WidgetTransform::kAutomaticPivot)},
        {"no_file", "", true, ofRectangle(1, 2, 10, 10), ofPoint(5, 5, WidgetTransform::kAutomaticPivot)},
    };
    for (const Case& c : cases) {
        ParticleWidget& w = widget(c.name);
        EXPECT_EQ(w.file, c.file) << c.name;
        EXPECT_EQ(w.isLocalPos(), c.localPos) << c.name;
        EXPECT_EQ(w.getFrame(), c.frame) << c.name;
        EXPECT_EQ(w.getLocalBounds(), ofRectangle(0, 0, 10, 10)) << c.name;
        EXPECT_EQ(w.getTransform().getAnchor(), c.pivot) << c.name;
        // Zero lifetime marks a widget that is not a one-shot; the one-shot tests set it above
        // zero.
        EXPECT_EQ(w.lifetime, 0.0) << c.name;
    }
    // The factory key "particles" must build a ParticleWidget; the unique_ptr deletes it at the
    // end.
    std::unique_ptr<ParticleWidget> made(FactoryRegistry::create<ParticleWidget>("particles"));
    EXPECT_NE(made, nullptr);
}

TEST_F(ParticleWidgetTest, TheSystemComesWithTheScreenFromTheImageFolder) {
    // Entering loads each widget's system; the widget without a file and the one whose file fails
    // to load stay without one.
    screen.enter();
    ASSERT_NE(widget("local").getSystem(), nullptr);
    ASSERT_NE(widget("world").getSystem(), nullptr);
    EXPECT_EQ(widget("no_file").getSystem(), nullptr);
    EXPECT_EQ(widget("missing").getSystem(), nullptr) << "a file that does not load gives no system";
    EXPECT_EQ(emitter("local").settings.posType, 0);
    EXPECT_EQ(emitter("world").settings.posType, 1);
    auto* device = dynamic_cast<CountingDevice*>(getDevice());
    ASSERT_NE(device, nullptr);
    // The read counter is keyed by the full resolved path; a count of 1 shows the later widgets
    // took the cached system instead of reading again.
    EXPECT_EQ(device->reads[kFixtures + "/resolution/full/particles/steady.xml"], 1) << "three widgets, one read";
    screen.leave();
    // Leaving releases the system, so getSystem() is null again.
    EXPECT_EQ(widget("local").getSystem(), nullptr);
}

TEST_F(ParticleWidgetTest, ASixteenMillisecondFramePassesOnePointSix) {
    screen.enter();
    // The spawn timer counts seconds, so one 16 ms frame adds 0.016.
    emitter("local").settings.timeForGenerate = 1000.0f;
    frames(1, 16.0);
    EXPECT_FLOAT_EQ(emitter("local").spawnTimer(), 0.016f);
}

TEST_F(ParticleWidgetTest, AHiddenEffectPausesAndStartsCleanWhenShown) {
    screen.enter();
    frames(3, 16.0);
    // steady.xml spawns one particle per 16 ms frame here: three frames, three live.
    EXPECT_EQ(emitter("local").liveCount(), 3u);
    widget("local").setVisible(false);
    frames(3, 16.0);
    EXPECT_EQ(emitter("local").liveCount(), 3u) << "kept, not advanced";
    // Hiding an already hidden widget changes nothing, so the particles are not cleared yet.
    widget("local").setVisible(false);
    EXPECT_EQ(emitter("local").liveCount(), 3u);
    widget("local").setVisible(true);
    // Only the change back to visible clears them, and the next frame spawns one again.
    EXPECT_EQ(emitter("local").liveCount(), 0u);
    frames(1, 16.0);
    EXPECT_EQ(emitter("local").liveCount(), 1u);
}

TEST_F(ParticleWidgetTest, InWorldModeParticlesStayWhereTheyWereBornOnTheScreen) {
    // Content is drawn at twice the design size, so drawn centres below are double the design
    // positions.
    ScreenScaler::instance().contentScale = 2.0f;
    screen.enter();
    ParticleWidget& world = widget("world");
    frames(1, 16.0);
    EXPECT_FLOAT_EQ(emitter("world").settings.posX, 300.0f);
    EXPECT_FLOAT_EQ(emitter("world").settings.posY, 200.0f);
    // The emitter follows the widget, but the particle born at (300, 200) stays there; only the
    // second one is born at (400, 250).
    world.setPosition(400.0f, 250.0f);
    frames(1, 16.0);
    const auto& particles = emitter("world").particles();
    ASSERT_EQ(particles.size(), 2u);
    EXPECT_FLOAT_EQ(particles.front().x, 300.0f);
    EXPECT_FLOAT_EQ(particles.back().x, 400.0f);
    EXPECT_FLOAT_EQ(particles.back().y, 250.0f);
    // The nested widget sits at (10, 0) in a holder at (40, 60), scaled by 2
    // and turned a quarter (clockwise on screen): its origin is (40, 80).
    EXPECT_NEAR(emitter("nested").settings.posX, 40.0f, 1e-3);
    EXPECT_NEAR(emitter("nested").settings.posY, 80.0f, 1e-3);

    // Cleared so that only this draw's commands are replayed.
    backend->clearCommands();
    world.draw();
    std::vector<ofPoint> centres = drawnCentres(*backend);
    ASSERT_EQ(centres.size(), 2u);
    // Content units: twice the design units.
    EXPECT_NEAR(centres[0].x, 600.0f, 1e-2);
    EXPECT_NEAR(centres[0].y, 400.0f, 1e-2);
    EXPECT_NEAR(centres[1].x, 800.0f, 1e-2);
    EXPECT_NEAR(centres[1].y, 500.0f, 1e-2);

    backend->clearCommands();
    // Drawing the holder replays its scale and quarter turn; both of nested's particles sit at its
    // origin (40, 80), doubled to (80, 160) in content units.
    screen.findChild("holder", false)->draw();
    centres = drawnCentres(*backend);
    ASSERT_EQ(centres.size(), 2u);
    for (const ofPoint& centre : centres) {
        EXPECT_NEAR(centre.x, 80.0f, 1e-2);
        EXPECT_NEAR(centre.y, 160.0f, 1e-2);
    }
}

TEST_F(ParticleWidgetTest, LocalParticlesMoveWithTheWidget) {
    screen.enter();
    ParticleWidget& local = widget("local");
    frames(1, 16.0);
    // Moving after the spawn still moves the drawn particle, since local particles are drawn in
    // the widget's own space.
    local.setPosition(500.0f, 50.0f);
    backend->clearCommands();
    local.draw();
    const std::vector<ofPoint> centres = drawnCentres(*backend);
    ASSERT_EQ(centres.size(), 1u);
    // Spawned at the widget's own origin.
    EXPECT_NEAR(centres[0].x, 500.0f, 1e-3);
    EXPECT_NEAR(centres[0].y, 50.0f, 1e-3);
}

TEST_F(ParticleWidgetTest, AOneShotEmitsForItsTimeAndGoesWithItsLastParticle) {
    auto* shot = new ParticleWidget();
    shot->file = "particles/oneshot.xml";
    // A positive lifetime makes it a one-shot; being owned lets its parent delete it, and
    // loadResources(false) loads the system at once without entering the screen.
    shot->lifetime = shot->remaining = 100.0;
    shot->setOwned(true);
    screen.addChild(shot);
    shot->loadResources(false);
    ASSERT_NE(shot->getSystem(), nullptr);
    WidgetHandle<ParticleWidget> handle(shot);
    std::vector<size_t> live;
    for (int frame = 1; frame <= 6; ++frame) {
        frames(1, 20.0);
        // Asserting each frame stops the test before the handle is dereferenced if the widget went
        // early.
        ASSERT_TRUE(handle) << frame;
        live.push_back(handle->getSystem()->emitters[0]->liveCount());
    }
    // One particle each 20 ms for the first 100 ms; each lives 50 ms.
    EXPECT_EQ(live, (std::vector<size_t>{1, 2, 2, 2, 2, 1}));
    // Emission stops once the 100 ms run out, while the last particle still lives.
    EXPECT_FALSE(handle->getSystem()->emitters[0]->isGenerating());
    frames(1, 20.0);
    EXPECT_FALSE(handle) << "deleted by its parent in the update its last particle died";
}

TEST_F(ParticleWidgetTest, AOneShotGoesWhenItsScreenStartsToDisappear) {
    screen.enter();
    auto* shot = new ParticleWidget();
    shot->file = "particles/steady.xml";
    shot->lifetime = shot->remaining = 100.0;
    shot->setOwned(true);
    screen.addChild(shot);
    shot->loadResources(false);
    WidgetHandle<ParticleWidget> handle(shot);
    frames(1, 16.0);
    // The one-shot drops its system and is only marked; its parent deletes it in the next update.
    screen.willDisappear();
    ASSERT_TRUE(handle);
    EXPECT_EQ(handle->getSystem(), nullptr) << "its system goes at once";
    EXPECT_TRUE(handle->isMarkedForRemoval());
    EXPECT_NE(widget("local").getSystem(), nullptr) << "a looping effect stays until leave";
    frames(1, 16.0);
    EXPECT_FALSE(handle);
}

TEST_F(ParticleWidgetTest, AOneShotWithoutASystemStays) {
    auto* shot = new ParticleWidget();
    shot->file = "particles/missing.xml";
    shot->lifetime = shot->remaining = 20.0;
    shot->setOwned(true);
    screen.addChild(shot);
    shot->loadResources(false);
    WidgetHandle<ParticleWidget> handle(shot);
    // Five 20 ms frames are well past its 20 ms lifetime, yet with no system nothing ends it and
    // nothing is drawn.
    frames(5, 20.0);
    EXPECT_TRUE(handle);
    backend->clearCommands();
    shot->drawSelf();
    EXPECT_TRUE(backend->commands().empty());
}

TEST(ParticleWidgetShared, EveryWidgetHoldsTheOneRendererUntilTheLastGoes) {
    // Needs every widget of the fixture tests to be destroyed already; each ParticleWidget adds
    // one reference and its destructor removes it.
    ASSERT_EQ(ParticleBatchedAPI::referenceCount(), 0);
    {
        ParticleWidget a;
        ParticleWidget b;
        EXPECT_EQ(ParticleBatchedAPI::referenceCount(), 2);
    }
    EXPECT_EQ(ParticleBatchedAPI::referenceCount(), 0);
}

}  // namespace
