#include "animation/YAnim.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>

#include "core/FactoryRegistry.h"
#include "ui/Layout.h"
#include "ui/UiServices.h"
#include "utils/XmlHelpers.h"

namespace {

// The one place where targets learn which screen is shown.
Widget* currentScreen() {
    UiServices* ui = uiServices();
    return ui ? ui->currentLayout() : nullptr;
}

std::vector<std::string> namePieces(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find_first_of(" /,", start);
        if (end == std::string::npos) end = text.size();
        if (end > start) out.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

// A remainder this small after the whole sub-steps is rounding, not time.
constexpr double kSliver = 1e-6;

}  // namespace

void YTarget::load(const TiXmlElement* element) {
    if (!element) return;
    name = xmlGetString(element, "name", "");
    for (const TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
        std::unique_ptr<YAniFrame> frame(FactoryRegistry::create<YAniFrame>(child->ValueStr()));
        if (!frame) continue;
        frame->load(child);
        addFrame(std::move(frame));
    }
}

bool YTarget::addFrame(std::unique_ptr<YAniFrame> frame) {
    if (!frame) return false;
    const double at = frame->time;
    return m_frames.emplace(at, std::move(frame)).second;
}

void YTarget::resolve() {
    const std::vector<std::string> names = namePieces(name);
    if (names.empty()) return;
    Widget* widget = currentScreen();
    for (const std::string& piece : names) {
        if (!widget) break;
        widget = widget->findChild(piece, true);
    }
    setWidget(widget);
}

void YTarget::update(double time) {
    auto after = m_frames.upper_bound(time);
    if (after == m_frames.begin()) return;
    auto at = std::prev(after);
    YAniFrame* next = after == m_frames.end() ? nullptr : after->second.get();
    double progress = 0.0;
    if (next) progress = std::clamp((time - at->first) / (after->first - at->first), 0.0, 1.0);
    progress *= 1000.0;
    // A widget deleted since it was found is skipped, never touched.
    at->second->apply(m_widget.get(), progress, next);
}

void YTarget::rearm() {
    for (auto& frame : m_frames) frame.second->rearm();
}

void YAnim::load(const TiXmlElement* element) {
    if (!element) return;
    name = xmlGetString(element, "name", "");
    for (const TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
        std::unique_ptr<YTarget> target(FactoryRegistry::create<YTarget>(child->ValueStr()));
        if (!target) continue;
        target->load(child);
        addTarget(std::move(target));
    }
}

void YAnim::start() {
    for (auto& target : targets) target->resolve();
    time = 0.0;
    ++m_runs;
}

void YAnim::rearm() {
    time = 0.0;
    ++m_runs;
    for (auto& target : targets) target->rearm();
}

void YAnim::update(double delta) {
    if (!(delta > 0.0) || !std::isfinite(delta)) return;
    // The last sub-step ends exactly at the end: subtracting steps of 100/3
    // would leave a rounding sliver that made one more, near-empty step.
    const double end = time + delta;
    const uint64_t run = m_runs;
    while (true) {
        const bool last = end - time <= kStep + kSliver;
        time = last ? end : time + kStep;
        for (auto& target : targets) {
            target->update(time);
            // An event frame restarted this animation: the rest of the delta
            // belonged to the run that ended (and a frame that restarts its
            // own animation must not do so for ever within one update).
            if (m_runs != run) return;
        }
        if (last) break;
    }
}
