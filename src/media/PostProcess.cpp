/*
 * Keeps the list of full-window shader passes and runs them each frame through virtual hooks that
 * a backend implements. The first update initialises and subscribes to resizes; after that, update
 * begins the frame whenever a pass is listed, and runTasks walks the passes in list order. Pass
 * constants are stored as raw 32-bit words and reach the shader as floats. The list holds pointers
 * it never deletes.
 */
#include "media/PostProcess.h"

#include <algorithm>
#include <cstring>

#include "core/Event.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "media/Shader.h"
#include "media/ShaderManager.h"

namespace {

PostProcess* g_postProcess = nullptr;

}  // namespace

void PostProcessTask::setConst(const std::string& name, float value) {
    uint32_t word = 0;
    // The float's bits are copied, not converted, so getConst and applyConstants read back exactly
    // the same value.
    std::memcpy(&word, &value, sizeof word);
    auto found = constants.find(name);
    if (found == constants.end()) {
        PPConst constant;
        constant.values.push_back(word);
        constant.size = sizeof word;
        constants.emplace(name, std::move(constant));
        return;
    }
    PPConst& constant = found->second;
    if (!constant.values.empty() && constant.type == 0 && constant.size == sizeof word) constant.values[0] = word;
}

float PostProcessTask::getConst(const std::string& name, float fallback) const {
    auto found = constants.find(name);
    if (found == constants.end() || found->second.type != 0 || found->second.values.empty()) return fallback;
    float value = 0.0f;
    std::memcpy(&value, &found->second.values[0], sizeof value);
    return value;
}

void PostProcessTask::applyConstants() const {
    if (!shader) return;
    for (const auto& entry : constants) {
        if (entry.second.type != 0 || entry.second.values.empty()) continue;
        float value = 0.0f;
        std::memcpy(&value, &entry.second.values[0], sizeof value);
        shader->setUniform(entry.first, value);
    }
}

PostProcess::~PostProcess() {
    // Unsubscribes only if it subscribed and the event manager still exists.
    if (m_listening && EventManager::isAlive()) EventManager::instance()->removeListener(this);
}

PostProcess* PostProcess::instance() { return g_postProcess; }

void PostProcess::install(std::unique_ptr<PostProcess> postProcess) {
    // Kept for the rest of the process, like the shader manager it made.
    delete g_postProcess;
    // Takes ownership: the object lives until the next install replaces it.
    g_postProcess = postProcess.release();
}

bool PostProcess::onEvent(Event* event) {
    if (event && event->name == event_screen_resized) {
        resize();
        if (ShaderManager* shaders = ShaderManager::instance()) shaders->reloadAll();
    }
    // Returning false lets other listeners receive the resize too.
    return false;
}

void PostProcess::update() {
    if (!m_initialised) {
        init();
        // Guarded by m_initialised, so repeated updates never add a duplicate listener.
        EventManager::instance()->addListener(event_screen_resized, this);
        m_listening = true;
        m_initialised = true;
    }
    if (!m_disabled && !m_passes.empty()) beginFrame();
}

void PostProcess::runTasks() {
    if (m_disabled || m_passes.empty()) return;
    startPasses();
    for (PostProcessTask* pass : m_passes) {
        if (pass->shader) pass->shader->bind();
        pass->applyConstants();
        drawPass();
        if (pass->shader) pass->shader->unbind();
    }
    finishPasses();
}

void PostProcess::addPass(PostProcessTask* pass) {
    // Null and duplicate pointers are ignored, so a pass runs at most once per frame.
    if (!pass || std::find(m_passes.begin(), m_passes.end(), pass) != m_passes.end()) return;
    m_passes.push_back(pass);
}

void PostProcess::removePass(PostProcessTask* pass) {
    auto found = std::find(m_passes.begin(), m_passes.end(), pass);
    if (found != m_passes.end()) m_passes.erase(found);
}
