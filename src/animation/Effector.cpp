#include "animation/Effector.h"

#include <tinyxml.h>

#include <cmath>
#include <map>

#include "utils/StringUtils.h"
#include "utils/XmlHelpers.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
// The bounce reaches 1 at this single-precision value.
constexpr float kBounceTop = 0.1f;

}  // namespace

// The argument of every sine and cosine is narrowed to a float before the
// call, so curves give the same single-precision values on every machine.
float easeLinear(float t) { return t; }

float easeSinExpand(float t) { return 1.0f - std::cos(static_cast<float>(t * (kPi / 2.0))); }

float easeFullArc(float t) { return (1.0f - std::cos(static_cast<float>(t * kPi))) * 0.5f; }

float easeSinDiminish(float t) { return std::sin(static_cast<float>(t * (kPi / 2.0))); }

float easeBounce(float t) {
    if (t <= kBounceTop) return std::sqrt(t / kBounceTop);
    // The swing's span is taken in double so that t = 1 lands on u = 1 and
    // the curve ends at exactly 1.
    const auto u = static_cast<float>((static_cast<double>(t) - kBounceTop) / (1.0 - static_cast<double>(kBounceTop)));
    return 1.0f + 0.3f * (1.0f - u) * std::sin(static_cast<float>(u * (4.0 * kPi)));
}

void Effector::update(double& elapsedMs) {
    if (m_finished) return;
    m_elapsed += elapsedMs;
    const double active = m_elapsed - delay;
    // A NaN counts as still waiting.
    if (active >= 0.0) {
        float t = duration == 0.0 ? 1.0f : static_cast<float>(active / duration);
        if (!(t >= 0.0f)) t = 0.0f;
        if (t > 1.0f) t = 1.0f;
        apply(easing(t));
    }
    notifyIfFinished();
}

void Effector::reset() {
    m_finished = false;
    m_elapsed = 0.0;
}

void Effector::finish() {
    if (isFinished()) return;
    m_finishing = true;
    apply(easing(1.0f));
    m_finishing = false;
    // Later updates return at once; the elapsed time reads as the end too.
    if (m_elapsed < delay + duration) m_elapsed = delay + duration;
    notifyIfFinished();
}

void Effector::notifyIfFinished() {
    if (!m_finished) return;
    onFinished();
    if (delegate) delegate->effectorFinished(this);
}

double Effector::activeTime() const { return delay > m_elapsed ? 0.0 : m_elapsed - delay; }

bool Effector::load(const TiXmlElement* element) {
    delay = static_cast<double>(xmlGetFloat(element, "delay", 0.0f) * 1000.0f);
    duration = static_cast<double>(xmlGetFloatOrRandom(element, "duration", 0.0f) * 1000.0f);
    easing = easingByName(xmlGetString(element, "modifier", "linear"));
    name = xmlGetString(element, "name", "");
    return true;
}

bool Effector::save(TiXmlElement* element) {
    (void)element;
    return true;
}

EasingFunction Effector::easingByName(const std::string& curveName) {
    // Built on first use and only read afterwards.
    static const std::map<std::string, EasingFunction> curves = {
        {"linear", &easeLinear},       {"sinexpand", &easeSinExpand}, {"fullarc", &easeFullArc},
        {"sindiminish", &easeSinDiminish}, {"bounce", &easeBounce},
    };
    const auto found = curves.find(toLower(curveName));
    return found == curves.end() ? &easeLinear : found->second;
}
