#pragma once
// Full-window shader passes. A pass (PostProcessTask) is a shader and its
// named float constants; whoever runs an effect owns its pass and puts it on
// the list of the one process-wide PostProcess while the effect runs. Each
// frame the application's draw calls update before the screens are drawn
// and runTasks after them (and after the overlay): every listed pass copies
// the frame into a texture and draws it back over the window through its
// shader. With no pass listed nothing is copied. Main thread only.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/EventListener.h"

class Shader;

// One constant of a pass: type 0 is one float, kept as its 32-bit word.
struct PPConst {
    int32_t type = 0;
    std::vector<uint32_t> values;
    int32_t size = 0;  // bytes
};

class PostProcessTask {
public:
    // An existing one-float constant takes the value; a constant of that name
    // of another shape is left alone; a missing one is created.
    void setConst(const std::string& name, float value);
    // The first value of a one-float constant; fallback for any other.
    float getConst(const std::string& name, float fallback = 0.0f) const;
    // Every one-float constant, in name order, to the shader (when there is one).
    void applyConstants() const;

    // Owned by the shader manager; null draws the frame back unchanged.
    Shader* shader = nullptr;
    std::map<std::string, PPConst> constants;
};

class PostProcess : public EventListener {
public:
    PostProcess() = default;
    ~PostProcess() override;
    PostProcess(const PostProcess&) = delete;
    PostProcess& operator=(const PostProcess&) = delete;

    // Null until the device installs one; installing deletes the earlier one.
    static PostProcess* instance();
    static void install(std::unique_ptr<PostProcess> postProcess);

    // "event_screen_resized": resize and reload every managed shader. Never
    // consumes the event.
    bool onEvent(Event* event) override;

    // Before the screens: the first call initialises and starts listening
    // for window resizes; with a pass listed (and not disabled) the frame is
    // begun.
    void update();
    // After the screens and the overlay: every listed pass in order (its
    // shader bound, its constants set, drawn, its shader unbound), then the
    // finishing copy. Nothing when disabled or with no pass.
    void runTasks();

    // Appended unless already listed.
    void addPass(PostProcessTask* pass);
    // Takes its first occurrence out.
    void removePass(PostProcessTask* pass);
    const std::vector<PostProcessTask*>& getPasses() const { return m_passes; }

    void setDisabled(bool disabled) { m_disabled = disabled; }
    bool isDisabled() const { return m_disabled; }
    bool isInitialised() const { return m_initialised; }

protected:
    virtual void init() = 0;
    virtual void resize() = 0;
    virtual void beginFrame() = 0;
    virtual void drawPass() = 0;
    virtual void finishPasses() = 0;
    virtual void startPasses() = 0;

    bool m_disabled = true;
    bool m_initialised = false;

private:
    bool m_listening = false;
    std::vector<PostProcessTask*> m_passes;
};
