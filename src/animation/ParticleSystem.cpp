/*
 * Reads particle-system XML into emitter templates and runs instances copied from them. load looks
 * the path up in a process-wide map of parsed templates, reads and parses the file through the
 * device only on a miss, and returns a copy whose emitters are rebuilt with copyFor against the
 * new instance. parse walks the root's leading element children and turns each ParticleEmitter
 * element into an emitter through readEmitter, which fills the settings from four required groups
 * using the small attribute readers. A running instance then passes update, draw, stop and
 * clearing on to its emitters.
 */
#include "animation/ParticleSystem.h"

#include <tinyxml.h>

#include <cstdlib>
#include <map>

#include "core/Device.h"
#include "utils/ofLog.h"
#include "animation/ParticleSystemAPI.h"
#include "utils/XmlHelpers.h"

namespace {

using TemplateCache = std::map<std::string, std::unique_ptr<ParticleSystem>>;

// The map is allocated once and never deleted, so it stays usable while other statics are
// destroyed at exit.
TemplateCache& templates() {
    static TemplateCache* cache = new TemplateCache();
    return *cache;
}

// Numbers as the C library reads them: an absent attribute reads as 0.
float readFloat(const TiXmlElement* element, const char* key) {
    const char* text = element->Attribute(key);
    return text ? static_cast<float>(std::atof(text)) : 0.0f;
}

// Non-numeric text reads as 0 through atoi, the same as an absent attribute.
int32_t readInt(const TiXmlElement* element, const char* key) {
    const char* text = element->Attribute(key);
    return text ? static_cast<int32_t>(std::atoi(text)) : 0;
}

// An enumerated key: a value outside 0..last keeps the emitter's default.
void readChoice(const TiXmlElement* element, const char* key, int32_t last, int32_t& value) {
    // An absent key reads as 0, which lies inside every range, so it sets the choice to 0 rather
    // than keeping the default; "5" or "-1" for a range of 0..2 leaves the default.
    const int32_t read = readInt(element, key);
    if (read >= 0 && read <= last) value = read;
}

std::string readText(const TiXmlElement* element, const char* key) {
    const char* text = element->Attribute(key);
    return text ? std::string(text) : std::string();
}

// The index-th child node when it and every one before it is an element;
// null otherwise, which ends the reading of a list.
const TiXmlElement* childElementAt(const TiXmlElement* parent, int index) {
    // Each call walks again from the first child. For the children element, comment, element:
    // index 0 gives the first element, while indexes 1 and 2 both give null, because the comment
    // is reached first.
    const TiXmlNode* node = parent->FirstChild();
    for (int i = 0; node && i < index; ++i) {
        if (!node->ToElement()) return nullptr;
        node = node->NextSibling();
    }
    return node ? node->ToElement() : nullptr;
}

void readColor(const TiXmlElement* element, const char* prefix, float (&color)[4]) {
    static const char* const kChannels[4] = {"R", "G", "B", "A"};
    // Keys are the prefix plus a channel letter, so "color1" reads color1R, color1G, color1B and
    // color1A, each 0 when absent.
    for (int i = 0; i < 4; ++i) color[i] = readFloat(element, (std::string(prefix) + kChannels[i]).c_str());
}

void readCollisionLines(const TiXmlElement* physics, ParticleEmitter& emitter) {
    const TiXmlElement* list = physics->FirstChildElement("collisionList");
    if (!list) return;
    // The declared size caps the lines read. Fewer element children end the loop early, and extra
    // children are ignored.
    const int lines = readInt(list, "size");
    for (int i = 0; i < lines; ++i) {
        const TiXmlElement* line = childElementAt(list, i);
        if (!line) break;
        std::vector<CollisionPoint> points;
        const int count = readInt(line, "size");
        for (int j = 0; j < count; ++j) {
            const TiXmlElement* point = childElementAt(line, j);
            if (!point) break;
            CollisionPoint p;
            p.localX = readFloat(point, "x");
            p.localY = readFloat(point, "y");
            points.push_back(p);
        }
        // A line is added even when no point was read (a size of 0, or a first child that is not
        // an element), so it holds an empty point list.
        emitter.addCollisionLine(points);
    }
}

std::unique_ptr<ParticleEmitter> readEmitter(const TiXmlElement* element, ParticleSystem* system,
                                             ParticleSystemAPI& renderer) {
    const TiXmlElement* general = element->FirstChildElement("GeneralSettings");
    const TiXmlElement* visual = element->FirstChildElement("VisualParams");
    const TiXmlElement* moving = element->FirstChildElement("MovingAandDynamic");
    const TiXmlElement* physics = element->FirstChildElement("GravityAndPhisic");
    // A missing group drops the whole emitter; parse logs it and goes on with the next one.
    if (!general || !visual || !moving || !physics) return nullptr;

    // The emitter is built against the template system, and copy later rebuilds it for each
    // instance.
    auto emitter = std::make_unique<ParticleEmitter>(system);
    ParticleEmitterSettings& s = emitter->settings;
    s.name = readText(general, "name");
    s.maxParticles = readInt(general, "maxParticles");
    s.timeForGenerate = readFloat(general, "timeForGenerate");
    s.numGenerateParticle = readInt(general, "numGenerateParticle");
    s.minLifeTime = readFloat(general, "minLifeTime");
    s.maxLifeTime = readFloat(general, "maxLifeTime");

    // In this order: a sprite that fails turns the type back to squares.
    readChoice(visual, "partType", 2, s.partType);
    s.posX = readFloat(visual, "posX");
    s.posY = readFloat(visual, "posY");
    s.startSize0 = readFloat(visual, "startSize0");
    s.startSize1 = readFloat(visual, "startSize1");
    s.endSize = readFloat(visual, "endSize");
    readChoice(visual, "typeResp", 2, s.typeResp);
    s.quadRespSizeX = readFloat(visual, "quadRespSizeX");
    s.quadRespSizeY = readFloat(visual, "quadRespSizeY");
    s.sphereRespRad = readFloat(visual, "sphereRespRad");
    // The mask and the sprite are loaded through the renderer as they are read, so a template
    // already holds its images.
    emitter->setMask(readText(visual, "respMaskName"), renderer);
    emitter->setSprite(readText(visual, "spriteName"), renderer);
    // Read after the sprite, so the file's count replaces the sprite's; an
    // absent count is 0 like every absent number (no animation).
    s.numAnimFrame = readInt(visual, "numAnimFrame");
    s.animSpeed = readFloat(visual, "animSpeed");
    s.bRndStartFrame = readInt(visual, "bRndStartFrame");
    readChoice(visual, "blendType", 2, s.blendType);
    readColor(visual, "color1", s.color1);
    readColor(visual, "color2", s.color2);
    readColor(visual, "color3", s.color3);
    s.dtColor = readFloat(visual, "dtColor");
    s.dtAlpha = readFloat(visual, "dtAlpha");

    // Each pair ending in 0 and 1 is read as a separate value; the emitter decides how the two are
    // used.
    s.startAngleMove0 = readFloat(moving, "startAngleMove0");
    s.startAngleMove1 = readFloat(moving, "startAngleMove1");
    s.startSpeed0 = readFloat(moving, "startSpeed0");
    s.startSpeed1 = readFloat(moving, "startSpeed1");
    s.acceleration0 = readFloat(moving, "acceleration0");
    s.acceleration1 = readFloat(moving, "acceleration1");
    // posType accepts only 0 or 1, unlike the other choices, which allow 0..2.
    readChoice(moving, "posType", 1, s.posType);
    s.speedRotation = readFloat(moving, "speedRotation");
    s.bRotateMoveVector = readInt(moving, "bRotateMoveVector");

    s.gravityForce = readFloat(physics, "gravityForce");
    s.windDirX = readFloat(physics, "windDirX");
    s.windDirY = readFloat(physics, "windDirY");
    s.windForce = readFloat(physics, "windForce");
    readCollisionLines(physics, *emitter);
    s.bDestroyForCollision = readInt(physics, "bDestroyForCollision");
    return emitter;
}

}  // namespace

ParticleSystem::~ParticleSystem() = default;

std::unique_ptr<ParticleSystem> ParticleSystem::load(const std::string& path, ParticleSystemAPI& renderer) {
    TemplateCache& cache = templates();
    auto found = cache.find(path);
    if (found == cache.end()) {
        Device* device = getDevice();
        std::string text;
        if (!device || !device->readResource(path, text)) {
            logMessage(OF_ERROR, "ParticleSystem: cannot read %s", path.c_str());
            return nullptr;
        }
        TiXmlDocument document;
        const TiXmlElement* root = xmlParseText(&document, text) ? document.FirstChildElement() : nullptr;
        if (!root) {
            logMessage(OF_ERROR, "ParticleSystem: %s is not a particle-system file (%s)", path.c_str(),
                       document.Error() ? document.ErrorDesc() : "no root element");
            return nullptr;
        }
        // Parsing happens only on a miss, and only a file that read and had a root is stored, so a
        // failed path is retried on the next load.
        found = cache.emplace(path, parse(root, renderer)).first;
    }
    // Every caller gets a separate copy, so changes to one instance's settings or particles never
    // reach the template or another instance.
    return found->second->copy(renderer);
}

std::unique_ptr<ParticleSystem> ParticleSystem::parse(const TiXmlElement* root, ParticleSystemAPI& renderer) {
    auto system = std::make_unique<ParticleSystem>();
    // Any non-zero integer counts as mandatory; an absent key reads as 0, which gives false.
    system->mandatory = readInt(root, "mandatory") != 0;
    // The first node that is not an element (a comment, say) ends the list.
    for (const TiXmlNode* node = root->FirstChild(); node && node->ToElement(); node = node->NextSibling()) {
        const TiXmlElement* element = node->ToElement();
        // Elements with other names are skipped but, unlike a non-element node, do not end the
        // list.
        if (element->ValueStr() != "ParticleEmitter") continue;
        if (auto emitter = readEmitter(element, system.get(), renderer)) {
            system->emitters.push_back(std::move(emitter));
        } else {
            logMessage(OF_WARNING, "ParticleSystem: an emitter without its four settings groups is left out");
        }
    }
    return system;
}

std::unique_ptr<ParticleSystem> ParticleSystem::copy(ParticleSystemAPI& renderer) const {
    auto instance = std::make_unique<ParticleSystem>();
    instance->originX = originX;
    instance->originY = originY;
    instance->mandatory = mandatory;
    instance->emitters.reserve(emitters.size());
    // Emitters are copied in template order, so drawing and updating keep the file's order.
    for (const auto& emitter : emitters) instance->emitters.push_back(emitter->copyFor(instance.get(), renderer));
    return instance;
}

void ParticleSystem::clearCache() { templates().clear(); }

// Identical to clearCache: both empty the same map.
void ParticleSystem::initCache() { templates().clear(); }

size_t ParticleSystem::cacheSize() { return templates().size(); }

void ParticleSystem::update(float delta) {
    // delta 16.7 becomes 0.167 seconds for every emitter.
    const float seconds = delta * 0.01f;
    for (auto& emitter : emitters) emitter->update(seconds);
}

void ParticleSystem::draw(ParticleSystemAPI& renderer) {
    renderer.resetBatches();
    // Back to front, so the first emitter in the file is handed to the renderer last.
    for (auto it = emitters.rbegin(); it != emitters.rend(); ++it) (*it)->draw(renderer);
    renderer.flush();
    // The second reset leaves no batch behind for the next user of the shared renderer.
    renderer.resetBatches();
}

void ParticleSystem::stop() {
    for (auto& emitter : emitters) emitter->stopGenerating();
}

bool ParticleSystem::isFinished() const {
    // A system with no emitters counts as finished at once.
    for (const auto& emitter : emitters)
        if (emitter->isGenerating() || emitter->liveCount() > 0) return false;
    return true;
}

void ParticleSystem::clearParticles() {
    for (auto& emitter : emitters) emitter->clearParticles();
}
