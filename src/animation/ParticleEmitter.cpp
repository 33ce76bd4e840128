/*
 * Runs one emitter's particles: spawn draws random starting values from the settings, update ages
 * and moves each live particle through updateParticle and collide, and draw hands each one to the
 * renderer under the emitter's blend type. Particles of posType 0 are stored relative to the
 * emitter and shifted by offset() at update and draw time, while posType 1 particles get the
 * origin and position added once at spawn. Dead records move between m_particles and m_spare by
 * list splicing, so their nodes are reused rather than freed. setSprite and setMask load pictures
 * through the renderer, and collision lines are fixed in world coordinates when added.
 */
#include "animation/ParticleEmitter.h"

#include <algorithm>
#include <cmath>

#include "animation/ParticleSystem.h"
#include "utils/Random15.h"

namespace {

// A fresh draw in [0, 1], both ends possible.
float rho() { return static_cast<float>(rand15()) / static_cast<float>(RAND15_MAX); }

// Moves the value by the step and holds it at the target once it passed it
// in the direction of the step.
void moveToward(float& value, float step, float target) {
    value += step;
    // A zero step never clamps; 0.9 with step -0.2 toward 0.8 lands at 0.7 and is held at 0.8.
    if (step < 0.0f && value < target) {
        value = target;
    } else if (step > 0.0f && value > target) {
        value = target;
    }
}

// Change per second that covers the difference in the interval; an empty
// interval changes nothing.
float speedOver(float difference, float interval) { return interval > 0.0f ? difference / interval : 0.0f; }

void normalise(float& x, float& y) {
    const float length = std::sqrt(x * x + y * y);
    // A zero vector stays zero instead of becoming not a number.
    if (length > 0.0f) {
        x /= length;
        y /= length;
    }
}

// Positions, sizes and frames come from emitter files and may be anything
// (infinite, not a number, far beyond int): a value is held within a range
// that lies far off any screen, so the integer sums of a quad cannot
// overflow either. Not a number draws at 0.
constexpr float kFarOff = float(1 << 24);
int roundToInt(float value) {
    // Only not a number compares unequal to itself.
    if (!(value == value)) return 0;
    return static_cast<int>(std::lround(std::min(std::max(value, -kFarOff), kFarOff)));
}

}  // namespace

ParticleEmitter::ParticleEmitter(ParticleSystem* system) : m_system(system) {}

ParticleEmitter::~ParticleEmitter() = default;

std::unique_ptr<ParticleEmitter> ParticleEmitter::copyFor(ParticleSystem* system, ParticleSystemAPI& renderer) const {
    // The spawn timer is carried over, so the copy's first batch comes when the original's would.
    auto copy = std::make_unique<ParticleEmitter>(system);
    copy->settings = settings;
    // m_image is owned by one emitter alone, so the copy loads its own image from the sprite name.
    copy->m_image = renderer.loadImage(settings.spriteName, false);
    copy->m_maskPoints = m_maskPoints;
    // addCollisionLine recomputes each world point from the local one and the new system's origin.
    for (const CollisionLine& line : m_collisionLines) copy->addCollisionLine(line);
    copy->m_spawnTimer = m_spawnTimer;
    return copy;
}

void ParticleEmitter::setSprite(const std::string& name, ParticleSystemAPI& renderer) {
    settings.spriteName = name;
    // The old image goes before the new load, so its picture is given back first.
    m_image.reset();
    m_image = renderer.loadImage(name, false);
    if (!m_image) {
        settings.partType = 0;
        return;
    }
    const int height = m_image->height();
    if (height != 0) {
        // Frames are square and side by side: a 128 x 32 strip gives 4 frames.
        settings.numAnimFrame = m_image->width() / height;
    } else {
        // A zero height would divide by zero, so the emitter falls back to squares.
        settings.partType = 0;
    }
}

void ParticleEmitter::setMask(const std::string& name, ParticleSystemAPI& renderer) {
    settings.respMaskName = name;
    m_maskPoints.clear();
    if (name.empty()) return;
    std::unique_ptr<ParticleSystemAPI::Image> mask = renderer.loadImage(name, true);
    // The old points are already gone, so a failed load leaves none, and spawns of typeResp 2 then
    // keep their cleared position.
    if (!mask) return;
    const std::vector<uint8_t> pixels = mask->pixels();
    const int bytesPerPixel = mask->bitsPerPixel() / 8;
    // The pixel rows decide the walk, so a picture drawn at another scale
    // than its pixels never reads past them.
    const int width = mask->pixelWidth();
    const int height = mask->pixelHeight();
    // The buffer must hold width x height x bytes-per-pixel bytes; a shorter one, or a depth under
    // 8 bits, leaves no points.
    if (bytesPerPixel <= 0 || pixels.size() < static_cast<size_t>(width) * height * bytesPerPixel) return;
    const uint8_t* pixel = pixels.data();
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column, pixel += bytesPerPixel) {
            // A pixel counts when any of its bytes is non-zero, alpha included; in a 64 x 64 mask
            // the top-left pixel becomes (-32, -32).
            if (std::any_of(pixel, pixel + bytesPerPixel, [](uint8_t byte) { return byte != 0; }))
                m_maskPoints.push_back({column - width / 2, row - height / 2});
        }
    }
}

void ParticleEmitter::addCollisionLine(const std::vector<CollisionPoint>& points) {
    // World points are fixed when the line is added; a later change of the system's origin does
    // not move them.
    const float originX = m_system ? m_system->originX : 0.0f;
    const float originY = m_system ? m_system->originY : 0.0f;
    CollisionLine line;
    line.reserve(points.size());
    for (const CollisionPoint& point : points) {
        CollisionPoint placed = point;
        placed.worldX = point.localX + originX;
        placed.worldY = point.localY + originY;
        line.push_back(placed);
    }
    m_collisionLines.push_back(std::move(line));
}

void ParticleEmitter::offset(float& ox, float& oy) const {
    ox = 0.0f;
    oy = 0.0f;
    // Particles of posType 1 already carry the origin from their spawn, so they get no offset.
    if (settings.posType != 0) return;
    ox = settings.posX + (m_system ? m_system->originX : 0.0f);
    oy = settings.posY + (m_system ? m_system->originY : 0.0f);
}

void ParticleEmitter::clearParticles() { m_spare.splice(m_spare.end(), m_particles); }

void ParticleEmitter::spawn() {
    // A spare record is reset with a fresh Particle, so nothing of the dead one survives.
    if (m_spare.empty()) {
        m_particles.emplace_back();
    } else {
        m_particles.splice(m_particles.end(), m_spare, m_spare.begin());
        m_particles.back() = Particle();
    }
    Particle& p = m_particles.back();
    const ParticleEmitterSettings& s = settings;

    p.alive = true;
    // Life is uniform between minLifeTime and maxLifeTime: 2 and 3 with a draw of 0.5 give 2.5
    // seconds.
    p.life = s.minLifeTime + rho() * (s.maxLifeTime - s.minLifeTime);
    p.age = 0.0f;

    switch (s.typeResp) {
    case 1: {
        const float angle = rho() * 3.14f * 2.0f;
        const float distance = rho() * s.sphereRespRad;
        p.x = std::cos(angle) * distance;
        p.y = std::sin(angle) * distance;
        break;
    }
    case 2:
        if (!m_maskPoints.empty()) {
            const size_t count = m_maskPoints.size();
            // rho can return exactly 1, which would give count as the index; the min holds it at
            // the last point.
            const size_t index = std::min(static_cast<size_t>(rho() * static_cast<float>(count)), count - 1);
            p.x = static_cast<float>(m_maskPoints[index].x);
            p.y = static_cast<float>(m_maskPoints[index].y);
        }
        break;
    default:
        // Centred on the emitter: the 15-bit draw less its middle.
        p.x = static_cast<float>(rand15() - 16383) / 32767.0f * 0.5f * (s.quadRespSizeX * 2.0f);
        p.y = static_cast<float>(rand15() - 16383) / 32767.0f * 0.5f * (s.quadRespSizeY * 2.0f);
        break;
    }
    if (s.posType == 1) {
        // These positions are fixed at spawn: a later origin change leaves the particle where it
        // was.
        p.x += (m_system ? m_system->originX : 0.0f) + s.posX;
        p.y += (m_system ? m_system->originY : 0.0f) + s.posY;
    }

    // The start size is uniform between startSize0 and startSize1, and sizeSpeed reaches endSize
    // just as life runs out.
    p.size = s.startSize0 + rho() * (s.startSize1 - s.startSize0);
    // A particle without life dies in its first update; nothing is divided by it.
    p.sizeSpeed = speedOver(s.endSize - p.size, p.life);
    // A random start frame lies in [0, numAnimFrame]; drawParticle sends a frame that reaches
    // numAnimFrame back to 0.
    p.frame = s.bRndStartFrame != 0 ? rho() * static_cast<float>(s.numAnimFrame) : 0.0f;

    p.r = s.color1[0];
    p.g = s.color1[1];
    p.b = s.color1[2];
    p.a = s.color1[3];
    for (int i = 0; i < 3; ++i) {
        // Stage one lasts life x dtColor and stage two the rest: with life 2 and dtColor 0.5, red
        // going from 1 to 0.5 changes at -0.5 per second.
        p.colourSpeed1[i] = speedOver(s.color2[i] - s.color1[i], p.life * s.dtColor);
        p.colourSpeed2[i] = speedOver(s.color3[i] - s.color2[i], p.life * (1.0f - s.dtColor));
    }
    p.colourSpeed1[3] = speedOver(s.color2[3] - s.color1[3], p.life * s.dtAlpha);
    p.colourSpeed2[3] = speedOver(s.color3[3] - s.color2[3], p.life * (1.0f - s.dtAlpha));

    // Angle 0 points right and pi/2 up, on a screen whose y grows downwards.
    const float direction = rho() * s.startAngleMove1 + s.startAngleMove0;
    // The direction lies between startAngleMove0 and startAngleMove0 + startAngleMove1, about 80
    // to 100 degrees with the defaults.
    p.dirX = std::cos(direction);
    p.dirY = -std::sin(direction);
    normalise(p.dirX, p.dirY);

    // Speed and acceleration likewise take the second value as the width of the range above the
    // first.
    p.speed = rho() * s.startSpeed1 + s.startSpeed0;
    p.acceleration = rho() * s.acceleration1 + s.acceleration0;
    p.spin = s.speedRotation;
    p.rotation = 0.0f;
    p.fallSpeed = 0.0f;
    p.bounceX = 0.0f;
    p.bounceY = 0.0f;
}

void ParticleEmitter::update(float seconds) {
    m_spawnTimer += seconds;
    // The timer keeps running while generation is stopped, but no batch spawns then.
    if (m_spawnTimer >= settings.timeForGenerate && m_generating) {
        // Reset, not reduced: at most one batch an update.
        m_spawnTimer = 0.0f;
        const int64_t batch = settings.numGenerateParticle;
        // A batch spawns whole or not at all: with maxParticles 1000, a batch of 3 and 998 live,
        // 1001 exceeds the limit and nothing spawns; the 64-bit sums cannot overflow.
        if (batch > 0 && static_cast<int64_t>(settings.maxParticles) >= batch + static_cast<int64_t>(liveCount())) {
            for (int64_t i = 0; i < batch; ++i) spawn();
        }
    }
    float ox = 0.0f;
    float oy = 0.0f;
    offset(ox, oy);
    for (auto it = m_particles.begin(); it != m_particles.end();) {
        // The iterator moves on before current may be spliced out, since after the splice current
        // belongs to m_spare.
        auto current = it++;
        if (!updateParticle(*current, seconds, ox, oy)) m_spare.splice(m_spare.end(), m_particles, current);
    }
}

bool ParticleEmitter::updateParticle(Particle& p, float t, float ox, float oy) {
    const ParticleEmitterSettings& s = settings;
    p.age += t;
    if (p.life <= p.age) {
        p.alive = false;
        return false;
    }
    // The position before this update, in world terms, is where the motion segment that collide
    // tests starts.
    const float p0x = p.x + ox;
    const float p0y = p.y + oy;

    // With life 2 and dtColor 0.5 the colour heads for color2 during the first second and for
    // color3 after; moveToward stops it at each target.
    const float* stage1 = s.dtColor * p.life > p.age ? s.color2 : s.color3;
    const float* speedRgb = s.dtColor * p.life > p.age ? p.colourSpeed1 : p.colourSpeed2;
    moveToward(p.r, t * speedRgb[0], stage1[0]);
    moveToward(p.g, t * speedRgb[1], stage1[1]);
    moveToward(p.b, t * speedRgb[2], stage1[2]);
    if (s.dtAlpha * p.life > p.age) {
        moveToward(p.a, t * p.colourSpeed1[3], s.color2[3]);
    } else {
        moveToward(p.a, t * p.colourSpeed2[3], s.color3[3]);
    }

    // The frame grows without bound here; drawParticle wraps it.
    p.frame += t * s.animSpeed;
    moveToward(p.size, t * p.sizeSpeed, s.endSize);

    // Position moves with the speed before this update's acceleration and gravity are added, so
    // each change shows from the next update.
    p.x += p.dirX * (t * p.speed);
    p.y += p.dirY * (t * p.speed);
    p.x += s.windDirX * (t * s.windForce);
    p.y += s.windDirY * (t * s.windForce);
    p.y += t * p.fallSpeed;
    // Gravity adds 10 x gravityForce to fallSpeed per second, and acceleration adds 100 x
    // acceleration to speed per second.
    p.fallSpeed += t * 10.0f * s.gravityForce;
    p.speed += t * 100.0f * p.acceleration;
    p.rotation -= t * p.spin;

    if (s.bRotateMoveVector != 0) {
        // The direction turns by this update's spin and is normalised again so its length does not
        // drift.
        const float turn = t * p.spin;
        // The new y is taken from the already turned x.
        const float turnedX = p.dirX * std::cos(turn) - p.dirY * std::sin(turn);
        p.dirY = turnedX * std::sin(turn) + p.dirY * std::cos(turn);
        p.dirX = turnedX;
        normalise(p.dirX, p.dirY);
    }

    // Bounce velocity only moves particles that survive collisions, and it shrinks by 5 percent
    // each update whatever t is.
    if (s.bDestroyForCollision == 0) {
        p.x += t * p.bounceX;
        p.y += t * p.bounceY;
        p.bounceX *= 0.95f;
        p.bounceY *= 0.95f;
    }

    // collide runs after every other move, so it tests the whole displacement of this update.
    if (!m_collisionLines.empty()) collide(p, t, ox, oy, p0x, p0y);
    return p.alive;
}

void ParticleEmitter::collide(Particle& p, float t, float ox, float oy, float p0x, float p0y) {
    // The displacement equals the particle's own move this update, since the offset cancels.
    const float dx = p.x + ox - p0x;
    const float dy = p.y + oy - p0y;
    // A particle that did not move crosses nothing.
    if (dx == 0.0f && dy == 0.0f) return;
    const bool alongX = std::fabs(dx) >= std::fabs(dy);
    for (const CollisionLine& line : m_collisionLines) {
        for (size_t j = 0; j + 1 < line.size(); ++j) {
            const float ax = line[j].worldX;
            const float ay = line[j].worldY;
            const float bx = line[j + 1].worldX;
            const float by = line[j + 1].worldY;
            // The cross product of motion and segment; u below is where along the segment the two
            // lines meet, 0 at a and 1 at b.
            const float denominator = dx * (by - ay) - dy * (bx - ax);
            // Parallel to the segment: no single crossing point.
            if (denominator == 0.0f) continue;
            const float u = (dx * (p0y - ay) + dy * (ax - p0x)) / denominator;
            if (u < 0.0f || u > 1.0f) continue;
            // The position along the motion, measured on its larger axis so
            // that straight vertical motion is measured too.
            const float v = alongX ? ((ax - p0x) + (bx - ax) * u) / dx : ((ay - p0y) + (by - ay) * u) / dy;
            if (v < 0.0f || v > 1.0f) continue;

            // On a crossing the particle goes back to where it started this update, stored again
            // in its own frame by removing the offset.
            p.x = p0x - ox;
            p.y = p0y - oy;
            if (settings.bDestroyForCollision != 0) {
                p.alive = false;
                // The remaining segments are still checked, but the particle is already dead.
                continue;
            }
            // The motion direction m is mirrored about the segment direction s as r = 2(m.s)s - m:
            // moving straight down onto a horizontal segment gives k = 0 and r pointing straight
            // up.
            float sx = ax - bx;
            float sy = ay - by;
            normalise(sx, sy);
            float mx = dx;
            float my = dy;
            normalise(mx, my);
            const float length = std::sqrt(dx * dx + dy * dy);
            const float k = 2.0f * (mx * sx + my * sy);
            float rx = sx * k - mx;
            float ry = sy * k - my;
            normalise(rx, ry);
            // The bounce speed is three quarters of this update's speed: 4 units in 0.1 seconds
            // gives 30 per second.
            const float bounce = t > 0.0f ? std::fabs(0.75f * length / t) : 0.0f;
            p.bounceX = rx * bounce;
            p.bounceY = ry * bounce;
            // Falling and forward speed stop, so after a bounce only the bounce velocity and wind
            // move the particle.
            p.fallSpeed = 0.0f;
            p.speed = 0.0f;
        }
    }
}

void ParticleEmitter::draw(ParticleSystemAPI& renderer) {
    float ox = 0.0f;
    float oy = 0.0f;
    offset(ox, oy);
    const auto drawAll = [&] {
        for (Particle& p : m_particles) drawParticle(p, renderer, ox, oy);
    };
    // Each case ends in mode 0, so the next emitter starts from the same mode; type 2 draws every
    // particle twice, first in mode 0 and then in mode 1.
    switch (settings.blendType) {
    case 0:
        renderer.setBlendMode(0);
        drawAll();
        break;
    case 1:
        renderer.setBlendMode(1);
        drawAll();
        renderer.setBlendMode(0);
        break;
    default:
        renderer.setBlendMode(0);
        drawAll();
        renderer.setBlendMode(1);
        drawAll();
        renderer.setBlendMode(0);
        break;
    }
}

void ParticleEmitter::drawParticle(Particle& p, ParticleSystemAPI& renderer, float ox, float oy) {
    const int x = roundToInt(p.x + ox);
    const int y = roundToInt(p.y + oy);
    const int size = roundToInt(p.size);
    renderer.setColor(p.r, p.g, p.b, p.a);
    const int type = settings.partType;
    // Sprite types without an image draw squares centred on the position: size 32 at (100, 100)
    // gives a square from (84, 84).
    if (type == 0 || ((type == 1 || type == 2) && !m_image)) {
        renderer.drawRect(x - size / 2, y - size / 2, size, size);
        return;
    }
    // Any other partType draws nothing.
    if (type != 1 && type != 2) return;
    const int h = m_image->height();
    // A frame is h x h, taken from the top of the strip.
    ParticleRect source{0, 0, h, h};
    if (type == 2) {
        float frame = std::floor(p.frame);
        // The negated test also catches not a number; with numAnimFrame 0 every frame lands here
        // and frame 0 is used.
        if (!(frame < static_cast<float>(settings.numAnimFrame))) {
            p.frame = 0.0f;
            frame = 0.0f;
        }
        // With h 32 a frame of 2.7 floors to 2 and picks the frame at x 64.
        source.x = roundToInt(static_cast<float>(h) * frame);
    }
    // Unrotated, the rounded size is the destination; rotated, the scale is the unrounded size
    // over the frame height, and a zero height skips the draw.
    if (p.rotation == 0.0f) {
        renderer.drawImage(m_image.get(), ParticleRect{x, y, size, size}, source);
    } else if (h != 0) {
        renderer.drawImageRotated(m_image.get(), x, y, p.rotation, p.size / static_cast<float>(h), source);
    }
}
