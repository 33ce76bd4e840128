/*
 * Runs the slot machine's three reels as a timed sequence. A start event shows and plays every
 * reel and keeps the roll sound's handle for stopping it later. update then stops the reels in
 * order, each after its own stop time counted from the previous stop, and after the third it sends
 * the finish event and silences the roll.
 */
#include "modes/slot/DrumWidget.h"

#include "core/EventManager.h"
#include "media/MediaServices.h"
#include "media/SoundLoader.h"
#include "ui/AnimatedImage.h"
#include "utils/ofUtils.h"

namespace {

const char kRollSound[] = "sfx_drum_roll";
const char kStopSound[] = "sfx_drum_stop";
const char* const kReelNames[] = {"left", "middle", "right"};

// The sound table while sounds are on, else null.
SoundLoader* enabledSounds() {
    SoundLoader* sounds = mediaSounds();
    return sounds && sounds->soundsEnabled ? sounds : nullptr;
}

}  // namespace

// Each drum built this way draws its three stop times once, here, in milliseconds.
DrumWidget::DrumWidget()
    : DrumWidget(StopTimes{ofRandom(1.0f, 1.5f) * 1000.0, ofRandom(0.5f, 1.0f) * 1000.0,
                           ofRandom(0.5f, 1.0f) * 1000.0}) {}

DrumWidget::DrumWidget(const StopTimes& stopTimes) : m_stopTimes(stopTimes) {}

DrumWidget::~DrumWidget() {
    // Removal is skipped once the event manager no longer exists.
    if (EventManager::isAlive()) EventManager::instance()->removeListener(this);
}

void DrumWidget::loadFromXml(const std::string& basePath, const TiXmlElement* element) {
    Widget::loadFromXml(basePath, element);
    for (size_t i = 0; i < m_reels.size(); ++i)
        m_reels[i] = dynamic_cast<AnimatedImage*>(findChild(kReelNames[i], true));
}

void DrumWidget::enter() {
    Widget::enter();
    EventManager::instance()->addListener(e_sm_drum_start, this);
    reset();
}

void DrumWidget::leave() {
    EventManager::instance()->removeListener(this);
    stopRollSound();
    Widget::leave();
}

void DrumWidget::stopRollSound() {
    // A zero handle means no roll sound is held, so nothing is stopped; the handle is cleared
    // either way.
    if (m_rollSound != 0) {
        if (SoundLoader* sounds = enabledSounds())
            sounds->stopSound(getValue(kRollSound, ""), SoundLoader::Table::Sounds, m_rollSound);
    }
    m_rollSound = 0;
}

void DrumWidget::reset() {
    stopRollSound();
    m_elapsed = 0.0;
    // -1 means no reel is due to stop, which makes update return at once.
    m_current = -1;
    for (AnimatedImage* reel : m_reels) {
        if (!reel) continue;
        reel->playing = false;
        reel->setVisible(false);
    }
}

void DrumWidget::startRoll() {
    m_current = 0;
    for (AnimatedImage* reel : m_reels) {
        if (!reel) continue;
        reel->playing = true;
        reel->setVisible(true);
    }
    // A second roll while one runs replaces the handle; the first sound is
    // short enough to end by itself.
    SoundLoader* sounds = enabledSounds();
    // The handle is 0 when sounds are off, and stopRollSound treats 0 as nothing to stop.
    m_rollSound = sounds ? sounds->playSound(getValue(kRollSound, "")) : 0;
}

bool DrumWidget::onEvent(Event* event) {
    if (event && event->name == e_sm_drum_start) startRoll();
    // Returning false leaves the event to other listeners.
    return false;
}

void DrumWidget::update(double& elapsedMs) {
    Widget::update(elapsedMs);
    if (m_current < 0) return;
    m_elapsed += elapsedMs;
    // With stop times 1200, 700 and 800 ms, the reels stop at about 1200, 1900 and 2700 ms; the
    // time left over past each stop carries into the next count.
    if (m_stopTimes[m_current] <= m_elapsed) {
        m_elapsed -= m_stopTimes[m_current];
        if (AnimatedImage* reel = m_reels[m_current]) {
            reel->playing = false;
            reel->setVisible(false);
        }
        if (SoundLoader* sounds = enabledSounds()) sounds->playSound(getValue(kStopSound, ""));
        ++m_current;
    }
    // This is checked in the same frame as the third stop, so the finish event follows it at once.
    if (m_current >= static_cast<int>(m_reels.size())) {
        m_current = -1;
        m_elapsed = 0.0;
        sendEventByName(e_sm_drum_finish, this);
        stopRollSound();
    }
}
