/*
 * Reads each key-frame kind from its XML element and applies it to a widget. Every derived load
 * calls the base first, which sets time, and then reads its own attribute. The interpolating kinds
 * move towards next only when a dynamic_cast finds it is the same kind, and otherwise hold their
 * own value. The one-shot kinds set fired before acting, so they act once until rearm clears it.
 */
#include "animation/YAniFrame.h"

#include <tinyxml.h>

#include <cmath>
#include <cstdlib>

#include "animation/SkeletonWidget.h"
#include "core/Event.h"
#include "core/EventManager.h"
#include "ui/Widget.h"
#include "utils/Geometry.h"
#include "utils/StringUtils.h"
#include "utils/XmlHelpers.h"
#include "utils/json/JsonDocument.h"

namespace {

float yAniFrameLerp(float a, float b, float p) { return a + (b - a) * p; }

// The target passes progress scaled to 0..1000; for example, 250 becomes 0.25.
float unit(const double& progress) { return static_cast<float>(progress / 1000.0); }

// Pieces of a text split at any of the separators, empty ones dropped.
std::vector<std::string> pieces(const std::string& text, const char* separators) {
    std::vector<std::string> out;
    size_t start = 0;
    // The loop uses <= so that a piece ending at the end of the text is kept; "a,,b" gives "a" and
    // "b", and start then passes size() and the loop stops.
    while (start <= text.size()) {
        size_t end = text.find_first_of(separators, start);
        if (end == std::string::npos) end = text.size();
        if (end > start) out.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

// Two numbers separated by a comma or blanks; a part that is missing, or
// does not start with a number, keeps its default.
ofPoint readPair(const TiXmlElement* element, const char* name, ofPoint point) {
    const std::vector<std::string> parts = pieces(xmlGetString(element, name, ""), ", \t");
    float* values[2] = {&point.x, &point.y};
    for (size_t i = 0; i < parts.size() && i < 2; ++i) {
        char* end = nullptr;
        const float value = std::strtof(parts[i].c_str(), &end);
        // strtof leaves end at the start only when nothing was parsed. So "3, x" sets x to 3 and
        // keeps the default y, and "5abc" still reads as 5.
        if (end != parts[i].c_str()) *values[i] = value;
    }
    return point;
}

// atoi gives 0 for text that is not a number, so such a flag reads as false.
int intValue(const std::string& text) { return std::atoi(text.c_str()); }

}  // namespace

YAniFrame::~YAniFrame() = default;

void YAniFrame::load(const TiXmlElement* element) {
    if (!element) return;
    // Read as a double, so that 0.1 s is 100 ms on the time line.
    time = 0.0;
    if (const std::string* seconds = element->Attribute(std::string("time"))) {
        char* end = nullptr;
        const double value = std::strtod(seconds->c_str(), &end);
        // For example, "0.25" becomes 250 ms. Text that is not a number, infinity or NaN leaves
        // the time at 0, because it was reset above.
        if (end != seconds->c_str() && std::isfinite(value)) time = value * 1000.0;
    }
}

void YColorFrame::load(const TiXmlElement* element) {
    YAniFrame::load(element);
    // The override goes on after the base returns, so it checks element again itself.
    if (element) color = parseHexColor(xmlGetString(element, "color", ""), 0xFFFFFFFF);
}

void YColorFrame::apply(Widget* target, double& progress, YAniFrame* next) {
    if (!target) return;
    const auto* to = dynamic_cast<const YColorFrame*>(next);
    // A next frame of another kind, or none, holds this colour. Progress 500 gives the colour
    // halfway between the two.
    target->setColor(to ? lerpColor(color, to->color, unit(progress)) : color);
}

void YPositionFrame::load(const TiXmlElement* element) {
    YAniFrame::load(element);
    if (element) position = readPair(element, "pos", position);
}

void YPositionFrame::apply(Widget* target, double& progress, YAniFrame* next) {
    if (!target) return;
    const auto* to = dynamic_cast<const YPositionFrame*>(next);
    target->setPositionPoint(to ? lerpPoint(position, to->position, unit(progress)) : position);
}

void YScaleFrame::load(const TiXmlElement* element) {
    YAniFrame::load(element);
    if (element) scale = readPair(element, "scale", scale);
}

void YScaleFrame::apply(Widget* target, double& progress, YAniFrame* next) {
    if (!target) return;
    const auto* to = dynamic_cast<const YScaleFrame*>(next);
    // The transform marks its matrix dirty only when a component changes.
    target->getTransform().setScale(to ? lerpPoint(scale, to->scale, unit(progress)) : scale);
}

void YRotateFrame::load(const TiXmlElement* element) {
    YAniFrame::load(element);
    if (element) angle = xmlGetFloat(element, "angle", 0.0f);
}

void YRotateFrame::apply(Widget* target, double& progress, YAniFrame* next) {
    if (!target) return;
    const auto* to = dynamic_cast<const YRotateFrame*>(next);
    // The raw angles are interpolated before normalising, so going from 350 to 10 passes through
    // 180 and does not take the 20-degree path.
    float value = to ? yAniFrameLerp(angle, to->angle, unit(progress)) : angle;
    target->getTransform().setRotation(normalizeAngle(value));
}

// A "{}" document from the start means parameters is not null even before load.
YEventFrame::YEventFrame() : parameters(std::make_unique<JsonDocument>("{}")) {}

YEventFrame::~YEventFrame() = default;

void YEventFrame::load(const TiXmlElement* element) {
    YAniFrame::load(element);
    if (!element) return;
    id = xmlGetString(element, "id", "");
    // An empty text reads as "{}".
    parameters = std::make_unique<JsonDocument>(xmlGetText(element, ""));
}

void YEventFrame::apply(Widget*, double&, YAniFrame*) {
    if (fired || id.empty()) return;
    // fired is marked before sending, so the event goes out only once even if sendEvent leads back
    // here without a rearm.
    fired = true;
    Event event(id, nullptr, EventParameter::fromJson(*parameters));
    EventManager::instance()->sendEvent(&event);
}

void YVisibleFrame::load(const TiXmlElement* element) {
    YAniFrame::load(element);
    if (element) visible = xmlGetInt(element, "visible", 1) != 0;
}

void YVisibleFrame::apply(Widget* target, double&, YAniFrame*) {
    if (fired || !target) return;
    fired = true;
    target->setVisible(visible);
}

void YSkeletonFrame::load(const TiXmlElement* element) {
    YAniFrame::load(element);
    if (!element) return;
    command = xmlGetString(element, "cmd", "");
    // For example, "run/1/0" gives "run", "1" and "0".
    parameters = pieces(xmlGetString(element, "param", ""), " /,");
}

void YSkeletonFrame::apply(Widget* target, double&, YAniFrame*) {
    if (fired || command.empty()) return;
    auto* skeleton = dynamic_cast<SkeletonWidget*>(target);
    // A target that is not a skeleton leaves fired false, so the frame tries again on every
    // update.
    if (!skeleton) return;
    fired = true;
    // Layout files write one flag more than is read: the loop flag is taken
    // only with three parameters, the flip flags only with two and three.
    const size_t count = parameters.size();
    if (command == "play") {
        const std::string name = count > 0 ? parameters[0] : std::string();
        // "run 1" (two parameters) plays without looping; "run 1 0" loops.
        const bool loop = count >= 3 && intValue(parameters[1]) != 0;
        skeleton->playAnimation(name, loop);
    } else if (command == "flip") {
        // "1 1" gives x true and y false; "1 1 0" gives both true.
        const bool x = count >= 2 && intValue(parameters[0]) != 0;
        const bool y = count >= 3 && intValue(parameters[1]) != 0;
        skeleton->setFlip(x, y);
    }
}
