#pragma once
// Puts a recording graphics backend in place of the current one for the life
// of the object, so that a test can assert what was drawn without a context.
// Make it before the images and textures under test, so they go first.

#include <memory>

#include "kit/RecordingGraphicsBackend.h"

class ScopedRecordingBackend {
public:
    ScopedRecordingBackend() {
        auto backend = std::make_unique<RecordingGraphicsBackend>();
        m_backend = backend.get();
        m_previous = ofSetGraphicsBackend(std::move(backend));
    }
    ~ScopedRecordingBackend() { ofSetGraphicsBackend(std::move(m_previous)); }
    ScopedRecordingBackend(const ScopedRecordingBackend&) = delete;
    ScopedRecordingBackend& operator=(const ScopedRecordingBackend&) = delete;

    RecordingGraphicsBackend* operator->() const { return m_backend; }
    RecordingGraphicsBackend& operator*() const { return *m_backend; }

private:
    RecordingGraphicsBackend* m_backend = nullptr;
    std::unique_ptr<GraphicsBackend> m_previous;
};
