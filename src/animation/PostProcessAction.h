#pragma once
// A full-window shader effect run by a layout script: the action owns one
// post-processing pass (a shader from the shader manager and its constants)
// and keeps it on the post-processing list from the first update after its
// delay until it finishes, is reset or is destroyed. While it runs, the
// pass's "time" is the seconds into the effect. A duration of 0 runs until
// reset. Needs no target. Layout key "EfxPostProcess".

#include <memory>
#include <string>

#include "animation/Action.h"
#include "media/PostProcess.h"

class PostProcessAction : public Action {
public:
    PostProcessAction() = default;
    ~PostProcessAction() override;

    void apply(float progress) override;
    void reset() override;
    // An effect of no duration has no end to jump to.
    void finish() override;
    void onFinished() override;

    // The base attributes, then "shader" (below the resource root, without
    // the extension), "class" (the shader's factory key; the default shader
    // when empty) and "consts" (a JSON object of uniform name to number, set
    // once here). The pass is made by the first reading that names a shader.
    // Fails, with no pass, when no shader manager exists yet.
    bool load(const TiXmlElement* element) override;

    const std::string& getShaderFile() const { return m_shaderFile; }
    // Null until a reading named a shader.
    PostProcessTask* getPass() const { return m_pass.get(); }

private:
    void leaveList();

    std::string m_shaderFile;
    std::unique_ptr<PostProcessTask> m_pass;
};
