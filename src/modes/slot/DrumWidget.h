#pragma once
// The slot machine's three reels ("DrumWidget"): on "e_sm_drum_start" the
// rolling animations "left", "middle" and "right" (AnimatedImage children
// anywhere below it) show and play with the roll sound, then stop and hide
// one after another, each after its own stop time counted from the stop
// before it, with the stop sound; after the last, "e_sm_drum_finish" (sender
// the drum, no parameter) tells the screen to price the spin. The stop times
// are drawn once per object: the first in [1000, 1500] ms, the others in
// [500, 1000] ms. The sounds are named by the properties "sfx_drum_roll" and
// "sfx_drum_stop". A reel the layout lacks is timed all the same, so a spin
// always finishes.
//
//     <DrumWidget> <Properties> <Property key="sfx_drum_roll">sm_drum_roll</Property> ... </Properties>
//         <Animation name="left" .../> <Animation name="middle" .../> <Animation name="right" .../>
//     </DrumWidget>

#include <array>

#include "core/EventListener.h"
#include "media/Sound.h"
#include "ui/Widget.h"

class AnimatedImage;

class DrumWidget : public Widget, public EventListener {
public:
    using StopTimes = std::array<double, 3>;

    // Stop times drawn with the kit's ofRandom.
    DrumWidget();
    // Stop times given, in milliseconds.
    explicit DrumWidget(const StopTimes& stopTimes);
    ~DrumWidget() override;

    // The widget's reading, then the three reels looked up.
    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    // Hears "e_sm_drum_start" and stands still.
    void enter() override;
    // Hears nothing more and silences the roll.
    void leave() override;
    // While rolling, counts towards the next stop; at most one reel stops a frame.
    void update(double& elapsedMs) override;
    // "e_sm_drum_start" starts a roll (again from the first reel when one
    // runs, keeping the time counted); never consumes.
    bool onEvent(Event* event) override;

    // The roll silenced, every reel stopped and hidden, nothing rolling.
    void reset();
    void startRoll();

    const StopTimes& getStopTimes() const { return m_stopTimes; }
    // The next reel to stop, or -1 while the reels stand.
    int getCurrent() const { return m_current; }
    bool isRolling() const { return m_current >= 0; }
    AnimatedImage* getReel(int index) const { return m_reels[index]; }

private:
    void stopRollSound();

    StopTimes m_stopTimes;
    // Null where the layout has no such AnimatedImage.
    std::array<AnimatedImage*, 3> m_reels = {};
    double m_elapsed = 0.0;
    int m_current = -1;
    SoundHandle m_rollSound = 0;
};
