/*
 * Runs one shader pass from the post-processing list as a timed action. load builds the pass from
 * the shader manager, with constants taken from a JSON attribute. apply puts the pass on the
 * global list and advances its "time" constant. leaveList takes it off again, and it is called
 * from reset, onFinished and the destructor, so the list never keeps a pass this action no longer
 * runs. The pass exists only after a load that names a shader, and every method checks for that
 * first.
 */
#include "animation/PostProcessAction.h"

#include <tinyxml.h>

#include <vector>

#include "utils/ofLog.h"
#include "media/ShaderManager.h"
#include "utils/XmlHelpers.h"
#include "utils/json/JsonDocument.h"

namespace {

// The uniform name under which the seconds elapsed are set on the pass.
const char* const kTime = "time";

}  // namespace

PostProcessAction::~PostProcessAction() {
    // The list does not own its passes: one left behind would be drawn after
    // it was freed.
    leaveList();
}

void PostProcessAction::leaveList() {
    // Without a pass or a post-processing instance there is nothing to remove.
    if (!m_pass) return;
    if (PostProcess* postProcess = PostProcess::instance()) postProcess->removePass(m_pass.get());
}

void PostProcessAction::apply(float progress) {
    if (m_pass) {
        // finish() may drive this apply while the delay still runs; the pass
        // would only be taken off again at once.
        if (!finishing()) {
            if (PostProcess* postProcess = PostProcess::instance()) postProcess->addPass(m_pass.get());
        }
        // duration is in milliseconds: 2000 at progress 0.25 sets time to 0.5 seconds.
        m_pass->setConst(kTime, static_cast<float>(duration / 1000.0 * progress));
    }
    // With a duration of 0 this never marks the action finished, so the pass stays until reset or
    // destruction.
    if (duration > 0.0 && endReached()) m_finished = true;
}

void PostProcessAction::reset() {
    Action::reset();
    leaveList();
}

void PostProcessAction::finish() {
    if (duration > 0.0) Action::finish();
}

void PostProcessAction::onFinished() { leaveList(); }

bool PostProcessAction::load(const TiXmlElement* element) {
    // Base attributes are read even when the shader part then fails.
    Action::load(element);
    ShaderManager* shaders = ShaderManager::instance();
    if (!shaders) {
        logMessage(OF_ERROR, "EfxPostProcess: no post-processing yet, the effect \"%s\" is not read",
                   xmlGetString(element, "shader", "").c_str());
        return false;
    }
    m_shaderFile = xmlGetString(element, "shader", "");
    const std::string className = xmlGetString(element, "class", "");
    // m_shaderFile takes the new name, but an existing pass keeps its shader and constants, and a
    // later class or consts is not read.
    if (m_shaderFile.empty() || m_pass) return true;

    m_pass = std::make_unique<PostProcessTask>();
    const std::string path = ShaderManager::resourcePath(m_shaderFile);
    m_pass->shader = className.empty() ? shaders->getShader(path) : shaders->getShader(className, path);
    // A pass without a shader is still kept and still joins the list.
    if (!m_pass->shader)
        logMessage(OF_ERROR, "EfxPostProcess: no shader class \"%s\" for \"%s\"; the pass leaves the frame as it is",
                   className.c_str(), m_shaderFile.c_str());
    m_pass->setConst(kTime, 0.0f);

    const std::string consts = xmlGetString(element, "consts", "");
    if (consts.empty()) return true;
    JsonDocument document(consts);
    JsonValue root = document.root();
    if (root.type() != JSON_OBJECT) {
        logMessage(OF_ERROR, "EfxPostProcess: \"consts\" of \"%s\" is not a JSON object: %s", m_shaderFile.c_str(),
                   consts.c_str());
        return true;
    }
    std::vector<std::string> names;
    for (JsonValue member = root.firstChild(); member.isValid(); member = member.nextSibling()) {
        const JsonType type = member.type();
        if (type != JSON_INT && type != JSON_FLOAT)
            logMessage(OF_WARNING, "EfxPostProcess: constant \"%s\" of \"%s\" is not a number; it is 0",
                       member.name().c_str(), m_shaderFile.c_str());
        // Non-numbers are still set and declared under their names, so the shader sees every key
        // of the object.
        m_pass->setConst(member.name(), member.asFloat());
        names.push_back(member.name());
    }
    // Only the collected names are declared, and only when a shader was found.
    if (m_pass->shader) m_pass->shader->declareUniforms(names);
    return true;
}
