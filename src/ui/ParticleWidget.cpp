/*
 * Puts a particle system in the widget tree. The constructor takes a count of the shared batched
 * renderer and the destructor gives it back. loadResources loads the system from the file once,
 * and applyPosType then sets the space of each emitter's particles. Each update moves world-mode
 * emitters to the widget's world origin, advances the system and runs down a one-shot effect's
 * time. drawSelf draws through the shared renderer, first cancelling the world matrix for
 * world-mode particles.
 */
#include "ui/ParticleWidget.h"

#include <tinyxml.h>

#include "kit/ofGraphics.h"
#include "media/MediaServices.h"
#include "media/ScreenScaler.h"
#include "animation/ParticleBatchedAPI.h"
#include "animation/ParticleSystem.h"
#include "utils/AffineTransform.h"
#include "utils/StringUtils.h"
#include "utils/XmlHelpers.h"

ParticleWidget::ParticleWidget() : m_renderer(ParticleBatchedAPI::acquire()) {}

ParticleWidget::~ParticleWidget() {
    // The system goes first, while the renderer it was loaded with still holds this widget's
    // count.
    m_system.reset();
    ParticleBatchedAPI::release();
}

void ParticleWidget::loadFromXml(const std::string& basePath, const TiXmlElement* element) {
    if (!element) return;
    Widget::loadFromXml(basePath, element);
    if (const std::string* path = element->Attribute(std::string("file"))) file = resolveRelativePath(basePath, *path);
    if (element->Attribute("localpos")) m_localPos = xmlGetInt(element, "localpos", 1) != 0;
    if (element->Attribute("center_x") && element->Attribute("center_y")) {
        m_transform.setAnchor(
            ofPoint(xmlGetFloat(element, "center_x", 0.0f), xmlGetFloat(element, "center_y", 0.0f), 0.0f));
    }
    // Whatever size the layout gave is replaced; only the position is kept.
    setFrame(ofRectangle(m_frame.x, m_frame.y, 10.0f, 10.0f));
}

void ParticleWidget::willDisappear() {
    Widget::willDisappear();
    // An effect with unlimited lifetime stays, system and all, for the next time its screen is
    // shown.
    if (lifetime == 0.0) return;
    m_system.reset();
    markForRemoval();
}

void ParticleWidget::setVisible(bool visible) {
    // Read before the base call changes the hidden flag, so it is true only for a hidden widget
    // being shown.
    const bool shown = visible && m_hidden;
    Widget::setVisible(visible);
    if (shown && m_system) m_system->clearParticles();
}

void ParticleWidget::loadResources(bool async) {
    (void)async;
    // With no file, or a system already loaded, nothing happens, so repeated calls never reload.
    if (file.empty() || m_system) return;
    MediaServices* media = mediaServices();
    if (!media) return;
    m_system = ParticleSystem::load(media->imagePath(file), *m_renderer);
    // Runs after every load, so the emitters of a new system get the widget's mode.
    applyPosType();
}

void ParticleWidget::unloadResources() { m_system.reset(); }

void ParticleWidget::applyPosType() {
    if (!m_system) return;
    for (auto& emitter : m_system->emitters) emitter->settings.posType = m_localPos ? 0 : 1;
}

void ParticleWidget::update(double& elapsedMs) {
    Widget::update(elapsedMs);
    if (isVisible() && m_system) {
        if (!m_localPos) {
            const ofPoint world = transformPoint(ofPoint(0.0f, 0.0f, 0.0f), getWorldTransform());
            for (auto& emitter : m_system->emitters) {
                emitter->settings.posX = world.x;
                emitter->settings.posY = world.y;
            }
        }
        // The system counts in hundredths of a second.
        m_system->update(static_cast<float>(elapsedMs / 1000.0 * 100.0));
        // Runs down even for an unlimited effect, where it is read only once lifetime is above 0;
        // a 16 ms frame advances the system by 1.6 hundredths.
        remaining -= elapsedMs;
        // Emission stops, and the live particles keep moving until the system reports itself
        // finished.
        if (lifetime > 0.0 && remaining <= 0.0 && !m_system->isFinished()) m_system->stop();
    }
    // This sits outside the visibility test, so a hidden one-shot effect whose particles are gone
    // is still removed.
    if (m_system && lifetime > 0.0 && m_system->isFinished() && remaining <= 0.0) markForRemoval();
}

void ParticleWidget::drawSelf() {
    if (!m_system) return;
    if (!m_localPos) {
        // World particles carry design-space positions: undo what the widget
        // and its ancestors did to the matrix, whose translations are in
        // content units while the rest is not.
        ofPushMatrix();
        const float s = ScreenScaler::instance().contentScale;
        AffineTransform m = getWorldTransform();
        m.a /= s;
        m.b /= s;
        m.c /= s;
        m.d /= s;
        ofMultMatrix(initTransformMatrix(invertTransform(m)).data());
        ofScale(1.0f / s, 1.0f / s, 1.0f);
    }
    ofPushStyle();
    m_system->draw(*m_renderer);
    ofPopStyle();
    if (!m_localPos) ofPopMatrix();
}
