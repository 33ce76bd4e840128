#pragma once
// Places a particle effect in the widget tree: loads a particle-system file
// into a running system, advances it every frame while visible and draws it
// through the shared particle renderer. Its particles either live in the
// widget's space and move with it (local mode), or stay where they were
// emitted on the screen while the emitters follow the widget (world mode,
// for trails).
//
// Code that plays a one-shot effect creates the widget, sets file, sets
// lifetime and remaining to the same time, and adds it to a parent: it emits
// for that time, lets its particles die out and then has its parent delete
// it. A particle widget is always 10 by 10 units. Main thread only.

#include <memory>
#include <string>

#include "ui/Widget.h"

class ParticleBatchedAPI;
class ParticleSystem;

class ParticleWidget : public Widget {
public:
    // Takes a count of the shared renderer.
    ParticleWidget();
    // Deletes the system and gives the renderer's count back.
    ~ParticleWidget() override;

    // After the widget's attributes: "file" (resolved against the layout
    // file), "localpos" (0 for world mode), "center_x" and "center_y" as the
    // pivot; then the frame becomes 10 by 10.
    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    // A one-shot effect does not outlive its screen: its system goes at
    // once and the widget is marked for removal.
    void willDisappear() override;
    void drawSelf() override;
    // Showing a hidden widget deletes its live particles, so that an effect
    // shown again starts clean.
    void setVisible(bool visible) override;
    // Loads the system from the image folder of the current resolution set
    // (at once, even when asked to load in the background).
    void loadResources(bool async) override;
    void unloadResources() override;
    // Advances a visible widget's system; a one-shot effect stops emitting
    // when its time is out and is marked for removal once finished.
    void update(double& elapsedMs) override;

    ParticleSystem* getSystem() const { return m_system.get(); }
    bool isLocalPos() const { return m_localPos; }

    // Path of the particle-system file, in the image folder.
    std::string file;
    // Emission time of a one-shot effect in milliseconds; 0 is unlimited.
    double lifetime = 0.0;
    // Emission time left, in milliseconds.
    double remaining = 0.0;

private:
    // Emitters place their particles in the widget's space, or in the
    // design space of the whole screen.
    void applyPosType();

    ParticleBatchedAPI* m_renderer = nullptr;
    std::unique_ptr<ParticleSystem> m_system;
    bool m_localPos = true;
};
