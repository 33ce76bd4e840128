#pragma once
// Where the shipped screens put what the window benchmarks click, read from
// the layout files when the benchmark runs, so that a button moved in its
// layout is followed rather than missed. A widget is named by a path of
// names ("toolbar/back"), each found among the descendants of the one
// before, nearest first. It stands at its "x" and "y" inside its parents, or
// where its "anchor" places it, as the game places anchored children: a
// centred child in a row (a column, with align_direction "v") of centred
// children stands where the row centred as a whole puts it. A screen may
// hide members of such a row in code, so a child there has one frame for
// each set of neighbours that may be shown; the frames come fullest row
// first. For the last of a row a frame of a fuller row lies past the end of
// a shorter one, so trying them in that order never lands on a neighbour.

#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace layoutpoints {

// A widget's frame in design units (the 1024 x 768 design).
struct Frame {
    double x = 0.0, y = 0.0, width = 0.0, height = 0.0;
    Frame offsetBy(const Frame& origin) const { return Frame{x + origin.x, y + origin.y, width, height}; }
};

// A window pixel "x y" of the design point, for a screen (the game's window)
// of the given size holding the design letterboxed at its centre.
inline std::string windowPoint(double designX, double designY, int screenWidth, int screenHeight) {
    const double scale = std::min(screenWidth / 1024.0, screenHeight / 768.0);
    const double left = (screenWidth - 1024.0 * scale) / 2.0, top = (screenHeight - 768.0 * scale) / 2.0;
    return std::to_string(int(left + designX * scale)) + " " + std::to_string(int(top + designY * scale));
}
inline std::string windowCentre(const Frame& frame, int screenWidth, int screenHeight) {
    return windowPoint(frame.x + frame.width / 2.0, frame.y + frame.height / 2.0, screenWidth, screenHeight);
}

namespace detail {

inline double number(const TiXmlElement* element, const char* name) {
    double value = 0.0;
    return element->QueryDoubleAttribute(name, &value) == TIXML_SUCCESS ? value : 0.0;
}

// An anchor's rule on each axis: 0 keeps "x" or "y", 1 near edge, 2 centre,
// 3 far edge.
inline std::pair<int, int> anchorRules(const TiXmlElement* element) {
    const char* anchor = element->Attribute("anchor");
    if (!anchor) return {0, 0};
    std::string name = anchor;
    if (!name.empty() && name.back() == 's') name.pop_back();  // the fractional family places alike
    static const std::pair<const char*, std::pair<int, int>> names[] = {
        {"NW", {1, 1}}, {"N", {2, 1}}, {"NE", {3, 1}}, {"W", {1, 2}}, {"C", {2, 2}}, {"E", {3, 2}},
        {"SW", {1, 3}}, {"S", {2, 3}}, {"SE", {3, 3}}, {"CH", {2, 0}}, {"CV", {0, 2}},
    };
    for (const auto& entry : names)
        if (name == entry.first) return entry.second;
    return {0, 0};
}

inline bool anchored(const TiXmlElement* element) {
    const auto rules = anchorRules(element);
    return rules.first != 0 || rules.second != 0;
}

// The child's frames inside its parent, one per set of its centred
// neighbours (along the parent's direction) that may be shown.
inline std::vector<Frame> placements(const TiXmlElement* parent, const TiXmlElement* child) {
    const Frame own{number(child, "x"), number(child, "y"), number(child, "width"), number(child, "height")};
    if (!anchored(child)) return {own};
    const bool horizontal = !parent->Attribute("align_direction") || std::string(parent->Attribute("align_direction")) != "v";
    const double gap = [&] {
        for (const TiXmlElement* properties = parent->FirstChildElement("Properties"); properties;
             properties = properties->NextSiblingElement("Properties"))
            for (const TiXmlElement* p = properties->FirstChildElement("Property"); p; p = p->NextSiblingElement("Property"))
                if (p->Attribute("key") && std::string(p->Attribute("key")) == "gap" && p->GetText())
                    return std::max(0.0, std::atof(p->GetText()));
        return 0.0;
    }();
    // The anchored siblings, in order, each with its size and whether it
    // joins the centred run along the parent's direction.
    struct Member {
        const TiXmlElement* element;
        double width, height;
        int ruleX, ruleY;
    };
    std::vector<Member> members;
    for (const TiXmlElement* e = parent->FirstChildElement(); e; e = e->NextSiblingElement()) {
        if (!anchored(e)) continue;
        const auto rules = anchorRules(e);
        members.push_back({e, number(e, "width"), number(e, "height"), rules.first, rules.second});
    }
    // Any neighbour may be hidden: by its "visible", its condition, or its
    // screen's code.
    std::vector<size_t> optional;
    for (size_t i = 0; i < members.size(); ++i)
        if (members[i].element != child) optional.push_back(i);
    std::vector<std::pair<size_t, Frame>> found;  // shown count, frame
    const size_t subsets = optional.size() < 12 ? size_t{1} << optional.size() : 1;
    for (size_t mask = 0; mask < subsets; ++mask) {
        std::vector<bool> shown(members.size(), true);
        size_t count = members.size();
        for (size_t bit = 0; bit < optional.size(); ++bit)
            if (!(mask & (size_t{1} << bit))) {
                shown[optional[bit]] = false;
                --count;
            }
        const double extentX = number(parent, "width"), extentY = number(parent, "height");
        double run = 0.0;
        for (size_t i = 0; i < members.size(); ++i)
            if (shown[i] && (horizontal ? members[i].ruleX : members[i].ruleY) == 2)
                run += (horizontal ? members[i].width : members[i].height) + (run > 0.0 ? gap : 0.0);
        double start = ((horizontal ? extentX : extentY) - run) / 2.0, nearEdge = 0.0, farEdge = 0.0;
        for (size_t i = 0; i < members.size(); ++i) {
            if (!shown[i]) continue;
            const Member& m = members[i];
            // Along the direction children follow one another; across it
            // each one is placed alone.
            const auto place = [&](int rule, bool stacking, double extent, double current, double size) {
                switch (rule) {
                case 1: {
                    const double at = stacking ? nearEdge : 0.0;
                    if (stacking) nearEdge += size;
                    return at;
                }
                case 2: {
                    if (!stacking) return (extent - size) / 2.0;
                    const double at = start;
                    start += size + gap;
                    return at;
                }
                case 3: {
                    const double at = extent - (stacking ? farEdge : 0.0) - size;
                    if (stacking) farEdge += size;
                    return at;
                }
                default:
                    return current;
                }
            };
            const double x = place(m.ruleX, horizontal, extentX, number(m.element, "x"), m.width);
            const double y = place(m.ruleY, !horizontal, extentY, number(m.element, "y"), m.height);
            if (m.element == child) found.push_back({count, Frame{std::floor(x), std::floor(y), m.width, m.height}});
        }
    }
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<Frame> frames;
    for (const auto& entry : found) {
        const bool seen = std::any_of(frames.begin(), frames.end(), [&](const Frame& f) {
            return f.x == entry.second.x && f.y == entry.second.y;
        });
        if (!seen) frames.push_back(entry.second);
    }
    return frames;
}

// The nearest descendant of that name, with the chain of elements from
// `from` (left out) down to it; empty when there is none.
inline std::vector<const TiXmlElement*> findNearest(const TiXmlElement* from, const std::string& name) {
    std::vector<std::vector<const TiXmlElement*>> level{{from}};
    while (!level.empty()) {
        std::vector<std::vector<const TiXmlElement*>> next;
        for (const auto& chain : level)
            for (const TiXmlElement* e = chain.back()->FirstChildElement(); e; e = e->NextSiblingElement()) {
                std::vector<const TiXmlElement*> longer = chain;
                longer.push_back(e);
                if (e->Attribute("name") && name == e->Attribute("name")) return {longer.begin() + 1, longer.end()};
                next.push_back(std::move(longer));
            }
        level = std::move(next);
    }
    return {};
}

}  // namespace detail

// The frames the widget at the path (names joined by "/") may stand at in
// the shipped layout file (a name under aspect/1024x768/), relative to the
// layout's own origin; empty when the file or the widget is missing.
inline std::vector<Frame> designFrames(const std::string& file, const std::string& path) {
    TiXmlDocument document;
    if (!document.LoadFile(std::string(PK_DATA_DIR) + "/aspect/1024x768/" + file) || !document.RootElement())
        return {};
    std::vector<const TiXmlElement*> chain{document.RootElement()};
    size_t begin = 0;
    while (begin <= path.size()) {
        const size_t end = std::min(path.find('/', begin), path.size());
        const std::string name = path.substr(begin, end - begin);
        begin = end + 1;
        if (name.empty()) continue;
        const std::vector<const TiXmlElement*> found = detail::findNearest(chain.back(), name);
        if (found.empty()) return {};
        chain.insert(chain.end(), found.begin(), found.end());
    }
    if (chain.size() < 2) return {};
    std::vector<Frame> frames{Frame{}};
    for (size_t i = 1; i < chain.size(); ++i) {
        std::vector<Frame> inner;
        for (const Frame& outer : frames)
            for (const Frame& placed : detail::placements(chain[i - 1], chain[i])) inner.push_back(placed.offsetBy(outer));
        frames = std::move(inner);
    }
    return frames;
}

// The one frame of a widget that no row moves; an empty frame when missing.
inline Frame designFrame(const std::string& file, const std::string& path) {
    const std::vector<Frame> frames = designFrames(file, path);
    return frames.empty() ? Frame{} : frames.front();
}

// A button of a shipped screen: its layout file, its path there, and where
// that layout's origin stands in the design (a sub-screen shown in a pane of
// another screen stands at the pane's corner).
struct Button {
    std::string file, path;
    Frame origin;
    std::string name() const { return file + ": " + path; }
};

// A button of a screen of its own.
inline Button button(const std::string& file, const std::string& path) { return Button{file, path, Frame{}}; }
// A button of a sub-screen shown in the pane (screenFile: panePath).
inline Button inPane(const std::string& file, const std::string& path, const std::string& screenFile,
                     const std::string& panePath) {
    return Button{file, path, designFrame(screenFile, panePath)};
}

// The window pixels the button's frames centre on, fullest row first; empty
// when the layout no longer has it.
inline std::vector<std::string> windowPoints(const Button& target, int screenWidth, int screenHeight) {
    std::vector<std::string> points;
    for (const Frame& frame : designFrames(target.file, target.path))
        points.push_back(windowCentre(frame.offsetBy(target.origin), screenWidth, screenHeight));
    return points;
}

}  // namespace layoutpoints
