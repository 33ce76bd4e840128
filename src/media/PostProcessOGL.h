#pragma once
// Post-processing through the graphics backend: one frame texture of the
// window's usable size, which each pass fills from the window's frame
// buffer and draws back over the whole window. Making one makes and
// installs a new ShaderManagerOGL (deleting the earlier manager). The frame
// texture is made by the first frame with a pass, and made again when the
// window changes size.

#include "kit/GraphicsBackend.h"
#include "media/PostProcess.h"

class PostProcessOGL : public PostProcess {
public:
    PostProcessOGL();
    ~PostProcessOGL() override;

    TextureId getFrameTexture() const { return m_frameTexture; }

protected:
    void init() override;
    void resize() override;
    void beginFrame() override;
    void drawPass() override;
    void finishPasses() override;
    void startPasses() override {}

private:
    void makeFrameTexture();
    void dropFrameTexture();

    TextureId m_frameTexture = 0;
    int m_width = 0;
    int m_height = 0;
};
