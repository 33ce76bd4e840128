#pragma once
// Shows a skeletal animation in the widget tree: an atlas and a skeleton file
// loaded on enter and dropped on leave, one track of named animations, the
// posed attachments drawn through a vertex buffer, and the animation's keyed
// events sent on the event bus under their own names. A small JSON script
// ("Scenario") plays, queues, clears, flips and speeds up; it runs on every
// enter and whenever the widget's event brings a new one. Key frames play
// and flip it too. Layout key "SkeletonWidget". Main thread only.
//
// The widget has no size (it takes no touches and does not take part in
// layout); the skeleton's root sits at the widget's origin.

#include <memory>
#include <string>
#include <vector>

#include "core/EventListener.h"
#include "media/VertexBuffer.h"
#include "ui/Flip.h"
#include "ui/Widget.h"

class AnimationState;
class JsonDocument;
class Skeleton;
class SkeletonAtlas;
class SkeletonData;

class SkeletonWidget : public Widget, public Flip, public EventListener {
public:
    // Turns the skeleton runtime to y-down (screen) coordinates, for the
    // whole process.
    SkeletonWidget();
    ~SkeletonWidget() override;

    // After the widget's attributes, and only while nothing is loaded:
    // "atlas" (in the image folder, like picture paths), "data" (on the
    // resource root), "base_scale", "event" and a "Scenario" child whose
    // JSON text replaces the script when not empty.
    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    // Listens to the event, loads the skeleton and runs the script.
    void enter() override;
    // Stops listening.
    void willDisappear() override;
    // Drops the skeleton; the next enter loads it again.
    void leave() override;
    // The children, then the skeleton's clock and its track, then the pose.
    void update(double& elapsedMs) override;
    void drawSelf() override;
    ofRectangle getLocalBounds() const override { return ofRectangle(); }

    // Flags kept here; a loaded skeleton takes them and goes back to its
    // setup pose.
    void setFlip(bool x, bool y) override;
    void setFlipX(bool x) override;
    void setFlipY(bool y) override;

    // Nothing for an empty name, without a loaded skeleton, or for a name the
    // skeleton does not have.
    void playAnimation(const std::string& name, bool loop);
    // Queues behind the track's current animation; delay in seconds (0 or
    // less counts from the end of the one before).
    void addAnimation(const std::string& name, bool loop, float delay);
    // An array of commands ("id": "play", "add", "clear", "flip",
    // "timeScale"); other ids are ignored, and all but "flip" and
    // "timeScale" need a loaded skeleton. Nothing for a null document.
    void runScenario(JsonDocument* scenario);
    // A JSON parameter of the widget's event is run as a script. Never
    // consumes the event.
    bool onEvent(Event* event) override;

    // Loads from the two paths (both needed), dropping what was loaded.
    void loadSkeleton();
    void disposeSkeleton();

    bool isLoaded() const { return m_skeleton != nullptr; }
    Skeleton* getSkeleton() const { return m_skeleton.get(); }
    AnimationState* getAnimationState() const { return m_state.get(); }
    const std::string& getAtlasPath() const { return m_atlasPath; }
    const std::string& getDataPath() const { return m_dataPath; }
    const std::string& getEventName() const { return m_eventName; }
    float getBaseScale() const { return m_baseScale; }
    float getTimeScale() const { return m_timeScale; }
    int getTrack() const { return m_track; }
    JsonDocument* getScenario() const { return m_scenario.get(); }

private:
    void applyFlip();
    // Flushes and switches blending when the slot's differs from the one in force.
    void setBlending(bool additive);

    std::unique_ptr<SkeletonAtlas> m_atlas;
    std::unique_ptr<SkeletonData> m_data;
    std::unique_ptr<Skeleton> m_skeleton;
    std::unique_ptr<AnimationState> m_state;
    float m_timeScale = 1.0f;
    std::unique_ptr<JsonDocument> m_scenario;
    std::string m_eventName;
    // Blending in force while drawing: 1 additive, 0 alpha.
    int m_blendMode = 0;
    // Scratch of one frame's drawing, kept so a steady frame allocates nothing.
    VertexBuffer::Quad m_quad;
    VertexBuffer::Triangle m_triangle;
    std::vector<float> m_worldVertices;
    std::unique_ptr<VertexBuffer> m_vertexBuffer;
    float m_baseScale = 1.0f;
    int m_track = 0;
    std::string m_dataPath;
    std::string m_atlasPath;
};
