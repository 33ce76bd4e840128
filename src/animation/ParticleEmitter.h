#pragma once
// One emitter of a particle system: its settings as the particle-system file
// gives them, and the particles it spawns in batches, moves, colours, sizes,
// spins and bounces off its collision lines every update. Owned by its
// ParticleSystem, whose origin it reads. Main thread only.
//
// Live particles are kept oldest first. A particle that dies goes to a list
// of spare records that the next spawn takes back, so that an emitter in a
// steady state allocates nothing.

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "animation/ParticleSystemAPI.h"

class ParticleSystem;

// The settings of an emitter, named after their file keys, with the
// defaults of a new emitter. Times are seconds, angles radians, colours 0..1.
struct ParticleEmitterSettings {
    // "GeneralSettings"
    std::string name = "Emitter";
    int32_t maxParticles = 1000;
    float timeForGenerate = 0.01f;
    int32_t numGenerateParticle = 3;
    float minLifeTime = 2.0f;
    float maxLifeTime = 3.0f;
    // "VisualParams"
    int32_t partType = 1;  // 0 square, 1 sprite, 2 sprite with animation frames
    float posX = 0.0f;
    float posY = 0.0f;
    float startSize0 = 8.0f;
    float startSize1 = 32.0f;
    float endSize = 4.0f;
    int32_t typeResp = 0;  // spawn area: 0 rectangle, 1 disc, 2 mask points
    float quadRespSizeX = 5.0f;
    float quadRespSizeY = 5.0f;
    float sphereRespRad = 100.0f;
    std::string respMaskName;
    std::string spriteName = "data/particles/gfx_spot_01.png";
    int32_t numAnimFrame = 0;
    float animSpeed = 8.0f;
    int32_t bRndStartFrame = 0;
    int32_t blendType = 2;  // 0 alpha, 1 additive, 2 both
    float color1[4] = {1.0f, 0.5f, 0.2f, 0.0f};
    float color2[4] = {0.5f, 0.35f, 0.35f, 1.0f};
    float color3[4] = {0.0f, 0.2f, 0.5f, 0.0f};
    float dtColor = 0.5f;
    float dtAlpha = 0.3f;
    // "MovingAandDynamic"; the angles are 80 and 20 degrees taken with 3.14 for pi.
    float startAngleMove0 = 80.0f * 3.14f / 180.0f;
    float startAngleMove1 = 20.0f * 3.14f / 180.0f;
    float startSpeed0 = 10.0f;
    float startSpeed1 = 20.0f;
    float acceleration0 = 0.2f;
    float acceleration1 = 0.3f;
    int32_t posType = 1;  // 0 relative to the emitter, 1 world positions
    float speedRotation = 0.0f;
    int32_t bRotateMoveVector = 0;
    // "GravityAndPhisic"
    float gravityForce = 0.0f;
    float windDirX = 1.0f;
    float windDirY = 0.0f;
    float windForce = 0.0f;
    int32_t bDestroyForCollision = 0;
};

// A point of a collision line, in the file's coordinates and with the
// system's origin added.
struct CollisionPoint {
    float localX = 0.0f;
    float localY = 0.0f;
    float worldX = 0.0f;
    float worldY = 0.0f;
};
using CollisionLine = std::vector<CollisionPoint>;

struct MaskPoint {
    int x = 0;
    int y = 0;
};

struct Particle {
    bool alive = true;
    float life = 0.0f;
    float age = 0.0f;
    float x = 0.0f;
    float y = 0.0f;
    float size = 0.0f;
    float sizeSpeed = 0.0f;
    float frame = 0.0f;
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;
    float colourSpeed1[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float colourSpeed2[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float dirX = 0.0f;
    float dirY = 0.0f;
    float speed = 0.0f;
    float acceleration = 0.0f;
    float spin = 0.0f;
    float rotation = 0.0f;
    float fallSpeed = 0.0f;
    float bounceX = 0.0f;
    float bounceY = 0.0f;
};

class ParticleEmitter {
public:
    explicit ParticleEmitter(ParticleSystem* system);
    ~ParticleEmitter();
    ParticleEmitter(const ParticleEmitter&) = delete;
    ParticleEmitter& operator=(const ParticleEmitter&) = delete;

    // A new emitter for another system: every setting, the mask points and
    // the collision lines copied (the lines' world points from that system's
    // origin), the sprite loaded again through the renderer, no particles,
    // spawning on.
    std::unique_ptr<ParticleEmitter> copyFor(ParticleSystem* system, ParticleSystemAPI& renderer) const;

    // Replaces the sprite: a failed load without image object, or an image
    // of no height, turns the particles into squares (partType 0); else the
    // frames are square and laid out left to right, numAnimFrame = w / h.
    void setSprite(const std::string& name, ParticleSystemAPI& renderer);
    // Replaces the spawn points with the mask's set pixels, as offsets from
    // its centre; none when the name is empty or the picture does not load.
    void setMask(const std::string& name, ParticleSystemAPI& renderer);
    // Appends a line; its world points are the local ones plus the origin.
    void addCollisionLine(const std::vector<CollisionPoint>& points);

    // Spawns at most one batch and moves every particle by t seconds.
    void update(float seconds);
    // Draws the particles by the blend type.
    void draw(ParticleSystemAPI& renderer);

    void stopGenerating() { m_generating = false; }
    bool isGenerating() const { return m_generating; }
    // Deletes every live particle.
    void clearParticles();
    size_t liveCount() const { return m_particles.size(); }
    const std::list<Particle>& particles() const { return m_particles; }
    std::list<Particle>& particles() { return m_particles; }
    float spawnTimer() const { return m_spawnTimer; }
    ParticleSystemAPI::Image* image() const { return m_image.get(); }
    const std::vector<MaskPoint>& maskPoints() const { return m_maskPoints; }
    const std::vector<CollisionLine>& collisionLines() const { return m_collisionLines; }

    ParticleEmitterSettings settings;

private:
    // Where particles of posType 0 are drawn and collide from.
    void offset(float& ox, float& oy) const;
    void spawn();
    // Moves one particle; false when it died.
    bool updateParticle(Particle& p, float t, float ox, float oy);
    void collide(Particle& p, float t, float ox, float oy, float p0x, float p0y);
    void drawParticle(Particle& p, ParticleSystemAPI& renderer, float ox, float oy);

    ParticleSystem* m_system = nullptr;
    std::list<Particle> m_particles;
    // Records of dead particles, spliced back in by the next spawns.
    std::list<Particle> m_spare;
    float m_spawnTimer = 0.0f;
    bool m_generating = true;
    std::unique_ptr<ParticleSystemAPI::Image> m_image;
    std::vector<MaskPoint> m_maskPoints;
    std::vector<CollisionLine> m_collisionLines;
};
