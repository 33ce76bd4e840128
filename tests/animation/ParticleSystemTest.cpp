// Particle-system files read into the template cache and copied into
// instances: the keys and their defaults, enumerations that keep the
// default, emitters left out alone, the end of the emitter list at the first
// non-element, collision lists longer than their children, sprite frame
// counts, spawn masks decoded from real pictures, and the cache's read-once
// rule. Files are written to a temporary folder; pictures are the fixtures
// of tools/make_particle_fixtures.sh.

#include "animation/ParticleSystem.h"

#include <gtest/gtest.h>

#include <tinyxml.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "kit/ScopedRecordingBackend.h"
#include "animation/ParticleBatchedAPI.h"
#include "ui/LayoutEnvironment.h"
#include "utils/StringUtils.h"
#include "utils/XmlHelpers.h"

namespace {

// Exercises ParticleSystem::load on XML written on the fly. EmitterText builds one emitter's four
// attribute groups, and the fixture writes whole systems into a fresh temporary folder and loads
// them through its ParticleBatchedAPI. The tests then check the settings, collision lines, mask
// points and images the instances carry. Two helpers look past the instances: reads asks the
// device how often a path was opened, and references asks the layout environment's image manager
// how many holders an image entry has. SetUp and TearDown both clear the particle cache, so no
// template carries over from one test into the next.
const std::string kFixtures = std::string(PK_TESTS_DIR) + "/animation/fixtures";

// One "ParticleEmitter" with every group; each group's text holds its
// attributes and may be replaced or left out (an empty optional).
struct EmitterText {
    // The default maxParticles of 50 is the value the read-once test expects a fresh instance to
    // show after another instance changed its own copy.
    std::string general =
        R"(name="e" maxParticles="50" timeForGenerate="0.01" numGenerateParticle="2" minLifeTime="1" maxLifeTime="2")";
    // spot.png is the sprite whose references the cache test counts; the empty respMaskName gives
    // no mask points, and numAnimFrame is left out.
    std::string visual =
        R"(partType="1" posX="0" posY="0" startSize0="4" startSize1="6" endSize="1" typeResp="0" quadRespSizeX="0")"
        R"( quadRespSizeY="0" sphereRespRad="0" respMaskName="" spriteName="spot.png" animSpeed="8")"
        R"( bRndStartFrame="0" blendType="0" color1R="1" color1G="1" color1B="1" color1A="1" color2R="1" color2G="1")"
        R"( color2B="1" color2A="1" color3R="1" color3G="1" color3B="1" color3A="1" dtColor="0.5" dtAlpha="0.5")";
    std::string moving =
        R"(startAngleMove0="0" startAngleMove1="0" startSpeed0="0" startSpeed1="0" acceleration0="0")"
        R"( acceleration1="0" posType="1" speedRotation="0" bRotateMoveVector="0")";
    std::string physics = R"(gravityForce="0" windDirX="1" windDirY="0" windForce="0" bDestroyForCollision="0")";
    // Raw XML placed inside the physics element; empty by default.
    std::string collisions;
    // False drops the whole physics element, and the emitter-list test shows that such an emitter
    // is left out of its system.
    bool withPhysics = true;

    // The groups are always written in the same order; an empty group string still produces its
    // element with no attributes, so only withPhysics removes an element.
    std::string xml() const {
        std::string text = "<ParticleEmitter>\n <GeneralSettings " + general + "/>\n <VisualParams " + visual +
                           "/>\n <MovingAandDynamic " + moving + "/>\n";
        // The physics element gets separate open and close tags so the collision XML can be nested
        // inside it.
        if (withPhysics) text += " <GravityAndPhisic " + physics + ">" + collisions + "</GravityAndPhisic>\n";
        return text + "</ParticleEmitter>\n";
    }
};

class ParticleSystemTest : public testing::Test {
protected:
    // mkdtemp rewrites the trailing X's of pattern in place, so pattern names the new folder after
    // the call; a failed call ends the test before folder is set.
    void SetUp() override {
        ParticleSystem::clearCache();
        char pattern[] = "/tmp/pk_particles_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
    }
    // Clearing here releases the templates and the sprite references they hold; the folder is then
    // removed through the shell with its path in single quotes.
    void TearDown() override {
        ParticleSystem::clearCache();
        std::system(("rm -rf '" + folder + "'").c_str());
    }

    // The returned full path is the key that load, reads and the cache all use; the temporary
    // ofstream closes at the end of the statement, so the file is complete before anything reads
    // it.
    std::string write(const std::string& name, const std::string& text) {
        const std::string path = folder + "/" + name;
        std::ofstream(path) << text;
        return path;
    }
    // rootAttributes go into the ParticleSystem tag, for example mandatory="2", and before is raw
    // text placed ahead of the first emitter, such as a comment.
    std::string writeSystem(const std::string& name, const std::vector<EmitterText>& emitters,
                            const std::string& rootAttributes = "", const std::string& before = "") {
        std::string text = "<?xml version=\"1.0\"?>\n<ParticleSystem " + rootAttributes + ">\n" + before;
        for (const EmitterText& e : emitters) text += e.xml();
        return write(name, text + "</ParticleSystem>\n");
    }
    int reads(const std::string& path) {
        auto* device = dynamic_cast<CountingDevice*>(getDevice());
        // Gives -1 when the device is not a CountingDevice, so the expectations of 1 or 2 reads
        // fail instead of passing by accident.
        return device ? device->reads[path] : -1;
    }
    // Every load goes through the fixture's renderer, so isValid on that renderer can judge the
    // images the emitters hold.
    std::unique_ptr<ParticleSystem> load(const std::string& path) { return ParticleSystem::load(path, renderer); }
    int references(const std::string& path) {
        // The name is resolved with imagePath and its second argument 0, then turned into a cache
        // key; an absent entry gives 0, so a released image and one never loaded look the same.
        auto status = environment.images().entryStatus(ImageManager::cacheKey(environment.images().imagePath(path, 0)));
        return status ? status->references : 0;
    }

    // Members are built in this order and destroyed in reverse, so the renderer goes before the
    // environment and the backend.
    ScopedRecordingBackend backend;
    LayoutEnvironment environment{kFixtures, "full"};
    ParticleBatchedAPI renderer;
    std::string folder;
};

TEST_F(ParticleSystemTest, EveryKeyIsReadIntoItsEmitter) {
    EmitterText e;
    e.general = R"(name="sparks" maxParticles="77" timeForGenerate="0.25" numGenerateParticle="4" minLifeTime="0.5")"
                R"( maxLifeTime="1.5")";
    e.visual = R"(partType="2" posX="3" posY="-4" startSize0="5" startSize1="9" endSize="2" typeResp="1")"
               R"( quadRespSizeX="11" quadRespSizeY="12" sphereRespRad="13" respMaskName="" spriteName="strip.png")"
               R"( numAnimFrame="3" animSpeed="6" bRndStartFrame="1" blendType="1" color1R="0.1" color1G="0.2")"
               R"( color1B="0.3" color1A="0.4" color2R="0.5" color2G="0.6" color2B="0.7" color2A="0.8" color3R="0.9")"
               R"( color3G="1" color3B="0" color3A="0.05" dtColor="0.4" dtAlpha="0.6")";
    e.moving = R"(startAngleMove0="1.5" startAngleMove1="0.25" startSpeed0="30" startSpeed1="40" acceleration0="0.5")"
               R"( acceleration1="0.75" posType="0" speedRotation="2" bRotateMoveVector="1")";
    e.physics = R"(gravityForce="3" windDirX="0" windDirY="1" windForce="7" bDestroyForCollision="1")";
    // The root's mandatory value of 2 must read as true.
    auto system = load(writeSystem("all.xml", {e}, R"(mandatory="2")"));
    ASSERT_NE(system, nullptr);
    EXPECT_TRUE(system->mandatory);
    ASSERT_EQ(system->emitters.size(), 1u);
    const ParticleEmitterSettings& s = system->emitters[0]->settings;
    EXPECT_EQ(s.name, "sparks");
    EXPECT_EQ(s.maxParticles, 77);
    EXPECT_FLOAT_EQ(s.timeForGenerate, 0.25f);
    EXPECT_EQ(s.numGenerateParticle, 4);
    EXPECT_FLOAT_EQ(s.minLifeTime, 0.5f);
    EXPECT_FLOAT_EQ(s.maxLifeTime, 1.5f);
    EXPECT_EQ(s.partType, 2);
    EXPECT_FLOAT_EQ(s.posX, 3.0f);
    EXPECT_FLOAT_EQ(s.posY, -4.0f);
    EXPECT_FLOAT_EQ(s.startSize0, 5.0f);
    EXPECT_FLOAT_EQ(s.startSize1, 9.0f);
    EXPECT_FLOAT_EQ(s.endSize, 2.0f);
    EXPECT_EQ(s.typeResp, 1);
    EXPECT_FLOAT_EQ(s.quadRespSizeX, 11.0f);
    EXPECT_FLOAT_EQ(s.quadRespSizeY, 12.0f);
    EXPECT_FLOAT_EQ(s.sphereRespRad, 13.0f);
    EXPECT_EQ(s.spriteName, "strip.png");
    EXPECT_EQ(s.numAnimFrame, 3) << "the file's count replaces the sprite's";
    EXPECT_FLOAT_EQ(s.animSpeed, 6.0f);
    EXPECT_EQ(s.bRndStartFrame, 1);
    EXPECT_EQ(s.blendType, 1);
    // Laid out as color1 RGBA, then color2, then color3; the loop reads them in groups of four.
    const float colours[12] = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 1.0f, 0.0f, 0.05f};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(s.color1[i], colours[i]);
        EXPECT_FLOAT_EQ(s.color2[i], colours[4 + i]);
        EXPECT_FLOAT_EQ(s.color3[i], colours[8 + i]);
    }
    EXPECT_FLOAT_EQ(s.dtColor, 0.4f);
    EXPECT_FLOAT_EQ(s.dtAlpha, 0.6f);
    EXPECT_FLOAT_EQ(s.startAngleMove0, 1.5f);
    EXPECT_FLOAT_EQ(s.startAngleMove1, 0.25f);
    EXPECT_FLOAT_EQ(s.startSpeed0, 30.0f);
    EXPECT_FLOAT_EQ(s.startSpeed1, 40.0f);
    EXPECT_FLOAT_EQ(s.acceleration0, 0.5f);
    EXPECT_FLOAT_EQ(s.acceleration1, 0.75f);
    EXPECT_EQ(s.posType, 0);
    EXPECT_FLOAT_EQ(s.speedRotation, 2.0f);
    EXPECT_EQ(s.bRotateMoveVector, 1);
    EXPECT_FLOAT_EQ(s.gravityForce, 3.0f);
    EXPECT_FLOAT_EQ(s.windDirX, 0.0f);
    EXPECT_FLOAT_EQ(s.windDirY, 1.0f);
    EXPECT_FLOAT_EQ(s.windForce, 7.0f);
    EXPECT_EQ(s.bDestroyForCollision, 1);
}

TEST_F(ParticleSystemTest, EnumeratedKeysOutsideTheirValuesKeepTheDefault) {
    struct Case {
        const char* key;
        const char* value;
        // A pointer to member lets one loop check a different int field for each case.
        int32_t ParticleEmitterSettings::*field;
        int32_t expected;
    };
    // Out-of-range values fall back to blendType 2, partType 1, typeResp 0 and posType 1; for
    // example, blendType 5 and -1 both give 2, while an in-range 1 is kept.
    const Case cases[] = {
        {"blendType", "5", &ParticleEmitterSettings::blendType, 2},
        {"blendType", "-1", &ParticleEmitterSettings::blendType, 2},
        {"blendType", "1", &ParticleEmitterSettings::blendType, 1},
        {"partType", "3", &ParticleEmitterSettings::partType, 1},
        {"partType", "2", &ParticleEmitterSettings::partType, 2},
        {"typeResp", "7", &ParticleEmitterSettings::typeResp, 0},
        {"typeResp", "2", &ParticleEmitterSettings::typeResp, 2},
        {"posType", "2", &ParticleEmitterSettings::posType, 1},
        {"posType", "0", &ParticleEmitterSettings::posType, 0},
    };
    int n = 0;
    for (const Case& c : cases) {
        EmitterText e;
        // With the moving group cleared, the tested key is the only value of its kind in the
        // emitter; the trailing space separates the key appended below.
        e.visual = R"(spriteName="spot.png" respMaskName="" )";
        e.moving = "";
        (std::string(c.key) == "posType" ? e.moving : e.visual) += std::string(c.key) + "=\"" + c.value + "\"";
        // Each case needs its own file name, because a path is read once per cache and reusing one
        // would return the first case's template.
        auto system = load(writeSystem("enum" + std::to_string(n++) + ".xml", {e}));
        ASSERT_NE(system, nullptr);
        ASSERT_EQ(system->emitters.size(), 1u);
        EXPECT_EQ(system->emitters[0]->settings.*c.field, c.expected) << c.key << "=" << c.value;
    }
}

TEST_F(ParticleSystemTest, AbsentNumbersReadAsZero) {
    EmitterText e;
    e.general = R"(name="bare")";
    e.visual = R"(spriteName="spot.png" respMaskName="")";
    e.moving = "";
    e.physics = "";
    auto system = load(writeSystem("bare.xml", {e}));
    ASSERT_NE(system, nullptr);
    ParticleEmitter& emitter = *system->emitters.at(0);
    EXPECT_EQ(emitter.settings.maxParticles, 0);
    EXPECT_FLOAT_EQ(emitter.settings.windDirX, 0.0f);
    EXPECT_FLOAT_EQ(emitter.settings.startAngleMove0, 0.0f);
    // No room for any batch: it never spawns.
    for (int i = 0; i < 10; ++i) system->update(1.6f);
    EXPECT_EQ(emitter.liveCount(), 0u);
    // Absent enumerations read as 0 too, which they accept.
    EXPECT_EQ(emitter.settings.blendType, 0);
    EXPECT_EQ(emitter.settings.posType, 0);
    EXPECT_EQ(emitter.settings.numAnimFrame, 0) << "read after the sprite, replacing its one frame";
}

TEST_F(ParticleSystemTest, TheEmitterListEndsAtTheFirstNodeThatIsNoElement) {
    EmitterText first;
    first.general = R"(name="first")";
    EmitterText second;
    second.general = R"(name="second")";
    EmitterText third;
    third.general = R"(name="third")";
    third.withPhysics = false;
    EmitterText fourth;
    fourth.general = R"(name="fourth")";

    // A comment ahead of the first emitter ends the list at once, so the system loads with no
    // emitters.
    auto commentFirst = load(writeSystem("comment_first.xml", {first}, "", "<!-- sparks -->\n"));
    ASSERT_NE(commentFirst, nullptr);
    EXPECT_TRUE(commentFirst->emitters.empty());

    // The root here is named Root instead of ParticleSystem, and the file still loads; the final
    // "first" after the comment must not appear.
    const std::string middle = "<?xml version=\"1.0\"?>\n<Root>\n" + first.xml() + "<Other/>\n" + second.xml() +
                               third.xml() + fourth.xml() + "<!-- the end -->\n" + first.xml() + "</Root>\n";
    auto system = load(write("middle.xml", middle));
    ASSERT_NE(system, nullptr);
    std::vector<std::string> names;
    for (const auto& emitter : system->emitters) names.push_back(emitter->settings.name);
    // Other names are skipped; the emitter without its physics group alone
    // is left out; the comment ends the list.
    EXPECT_EQ(names, (std::vector<std::string>{"first", "second", "fourth"}));
}

TEST_F(ParticleSystemTest, CollisionListsStopAtTheFirstMissingNode) {
    EmitterText e;
    // The list claims four lines but holds three, and the second line claims five points but a
    // comment follows its first point.
    e.collisions =
        R"(<collisionList size="4">)"
        R"(<line size="3"><p x="0" y="1"/><p x="2" y="3"/><p x="4" y="5"/></line>)"
        R"(<line size="5"><p x="10" y="11"/><!-- x --><p x="12" y="13"/></line>)"
        R"(<line size="1"><p x="20" y="21"/></line>)"
        R"(</collisionList>)";
    auto system = load(writeSystem("lines.xml", {e}));
    ASSERT_NE(system, nullptr);
    const auto& lines = system->emitters.at(0)->collisionLines();
    ASSERT_EQ(lines.size(), 3u) << "a fourth line is missing";
    ASSERT_EQ(lines[0].size(), 3u);
    EXPECT_FLOAT_EQ(lines[0][2].localX, 4.0f);
    // Local and world coordinates match only because the emitter sits at the origin.
    EXPECT_FLOAT_EQ(lines[0][2].worldY, 5.0f) << "the origin is (0, 0)";
    EXPECT_EQ(lines[1].size(), 1u) << "the comment ends the points";
    EXPECT_EQ(lines[2].size(), 1u);
}

TEST_F(ParticleSystemTest, MasksGiveTheirSetPixelsAsOffsetsFromTheCentre) {
    const struct {
        const char* mask;
        std::vector<std::pair<int, int>> points;
    } cases[] = {
        {"mask_centre.png", {{0, 0}}},
        {"data/particles/mask_corner.png", {{-1, -1}}},
        {"no_such_mask.png", {}},
        {"", {}},
    };
    int n = 0;
    for (const auto& c : cases) {
        EmitterText e;
        // Every case sets typeResp to 2; the names show a mask resolves both bare and with its
        // data/particles prefix, and a missing or empty name gives no points.
        e.visual = R"(partType="1" typeResp="2" spriteName="spot.png" respMaskName=")" + std::string(c.mask) + "\"";
        // Each system is destroyed at the end of its iteration, but its template stays cached
        // until TearDown, so a zero count afterwards means the templates keep no mask reference
        // either.
        auto system = load(writeSystem("mask" + std::to_string(n++) + ".xml", {e}));
        ASSERT_NE(system, nullptr);
        std::vector<std::pair<int, int>> points;
        for (const MaskPoint& p : system->emitters.at(0)->maskPoints()) points.emplace_back(p.x, p.y);
        EXPECT_EQ(points, c.points) << c.mask;
    }
    // The masks go back to the cache once read.
    EXPECT_EQ(references("particles/mask_centre.png"), 0);
}

TEST_F(ParticleSystemTest, TheFilesFrameCountReplacesTheSpritesAbsentOrNot) {
    const struct {
        const char* attributes;
        int32_t partType, frames;
        bool drawable;
    } cases[] = {
        {R"(partType="2" spriteName="strip.png")", 2, 0, true},
        {R"(partType="2" spriteName="data/particles/strip.png" numAnimFrame="2")", 2, 2, true},
        {R"(partType="2" spriteName="strip.png" numAnimFrame="0")", 2, 0, true},
        // A picture that does not load still gives an image object: the
        // particles are not drawn at all.
        {R"(partType="1" spriteName="missing.png" numAnimFrame="1")", 1, 1, false},
    };
    int n = 0;
    for (const auto& c : cases) {
        EmitterText e;
        e.visual = std::string(c.attributes) + R"( respMaskName="")";
        auto system = load(writeSystem("sprite" + std::to_string(n++) + ".xml", {e}));
        ASSERT_NE(system, nullptr);
        const ParticleEmitter& emitter = *system->emitters.at(0);
        EXPECT_EQ(emitter.settings.partType, c.partType) << c.attributes;
        EXPECT_EQ(emitter.settings.numAnimFrame, c.frames) << c.attributes;
        // The renderer's own check decides whether the emitter's image can be drawn; missing.png
        // yields an image object it rejects.
        EXPECT_EQ(renderer.isValid(emitter.image()), c.drawable) << c.attributes;
    }
}

TEST_F(ParticleSystemTest, APathIsReadOnceUntilTheCacheIsCleared) {
    EmitterText e;
    const std::string path = writeSystem("once.xml", {e});
    auto first = load(path);
    auto second = load(path);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // The second load is served from the cache, so the file is opened only once.
    EXPECT_EQ(reads(path), 1);
    EXPECT_EQ(ParticleSystem::cacheSize(), 1u);
    // Instances share nothing: settings, particles and sprites are their own.
    EXPECT_NE(first->emitters[0].get(), second->emitters[0].get());
    EXPECT_NE(first->emitters[0]->image(), second->emitters[0]->image());
    // Only the first instance's copy changes; the third load below proves the template still holds
    // 50, no live particles and a zero spawn timer.
    first->emitters[0]->settings.maxParticles = 1;
    first->update(1.6f);
    EXPECT_EQ(first->emitters[0]->liveCount(), 0u);
    EXPECT_TRUE(first->emitters[0]->isGenerating());
    auto third = load(path);
    EXPECT_EQ(third->emitters[0]->settings.maxParticles, 50);
    EXPECT_EQ(third->emitters[0]->liveCount(), 0u);
    EXPECT_EQ(third->emitters[0]->spawnTimer(), 0.0f);
    // The template holds the sprite too; each instance one more reference.
    EXPECT_EQ(references("particles/spot.png"), 4);

    ParticleSystem::clearCache();
    EXPECT_EQ(ParticleSystem::cacheSize(), 0u);
    // Clearing drops only the template's reference; the three live instances keep theirs, leaving
    // 3.
    EXPECT_EQ(references("particles/spot.png"), 3);
    auto fourth = load(path);
    // The cleared cache forces a fresh read, and this load caches a new template.
    EXPECT_EQ(reads(path), 2);
    first.reset();
    second.reset();
    third.reset();
    fourth.reset();
    // With all four instances gone, this second clear drops the template that the fourth load
    // created, bringing the count to 0.
    ParticleSystem::clearCache();
    EXPECT_EQ(references("particles/spot.png"), 0);
}

// Returns piece joined count times; a count of zero or less gives an empty string.
std::string repeated(const std::string& piece, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += piece;
    return text;
}

TEST_F(ParticleSystemTest, AFileThatCannotBeReadOrParsedGivesNothingAndIsNotCached) {
    const std::string broken = write("broken.xml", "<Root><ParticleEmitter></Root>");
    const std::string empty = write("empty.xml", "");
    const std::string missing = folder + "/missing.xml";
    // Nested far past what the XML reader's recursion survives.
    const std::string deep = write("deep.xml", "<Root>" + repeated("<a>", 100000) + repeated("</a>", 100000) + "</Root>");
    // Each path is loaded twice; two reads prove a failure is not cached, even for the missing
    // file, whose open attempt is still counted.
    for (const std::string& path : {broken, empty, missing, deep}) {
        EXPECT_EQ(load(path), nullptr) << path;
        EXPECT_EQ(load(path), nullptr) << path;
        EXPECT_EQ(reads(path), 2) << path << ": tried again";
    }
    // No failed path leaves a template behind.
    EXPECT_EQ(ParticleSystem::cacheSize(), 0u);
}

// An emitter file that leaves out its frame count shows no animation, so
// every shipped emitter of animated sprites names one its sheet holds.
TEST(ShippedParticles, EveryAnimatedEmitterNamesItsFrameCount) {
    // Only the 1024x768 resolution folder under PK_DATA_DIR is checked, and only its .xml files.
    const std::filesystem::path folder = std::filesystem::path(PK_DATA_DIR) / "resolution/1024x768/particles";
    int animated = 0;
    for (const auto& file : std::filesystem::directory_iterator(folder)) {
        if (file.path().extension() != ".xml") continue;
        std::ifstream in(file.path());
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        TiXmlDocument document;
        ASSERT_TRUE(xmlParseText(&document, text)) << file.path();
        // NextSiblingElement skips comments and other non-elements, so this walk finds every
        // ParticleEmitter by name, unlike the loader, which stops at the first non-element.
        for (const TiXmlElement* emitter = document.RootElement()->FirstChildElement("ParticleEmitter"); emitter;
             emitter = emitter->NextSiblingElement("ParticleEmitter")) {
            const TiXmlElement* visual = emitter->FirstChildElement("VisualParams");
            ASSERT_NE(visual, nullptr) << file.path();
            // Only partType 2 counts as animated here; an absent partType reads as 0 and is
            // skipped.
            if (xmlGetInt(visual, "partType", 0) != 2) continue;
            ++animated;
            EXPECT_GE(xmlGetInt(visual, "numAnimFrame", 0), 1) << file.path();
        }
    }
    // Guards against the loop passing with nothing checked, should no shipped emitter animate.
    EXPECT_GT(animated, 0) << "the shipped files animate some sprites";
}

}  // namespace
