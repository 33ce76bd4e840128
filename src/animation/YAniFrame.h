#pragma once
// The key frames of key-frame animations (YAnim). A frame sits at a time on
// its target's time line. The interpolating kinds (colour, position, scale,
// rotation) write their value, moved towards the next frame's when that is
// of the same kind; the one-shot kinds (event, visibility, skeleton command)
// act once per run until rearmed. Made by factory key from layout files and
// owned by their target.

#include <memory>
#include <string>
#include <vector>

#include "core/FactoryObject.h"
#include "utils/ofTypes.h"

class JsonDocument;
class TiXmlElement;
class Widget;

class YAniFrame : public im::FactoryObject {
public:
    ~YAniFrame() override;
    // "time", in seconds; derived kinds read their own attributes after it.
    virtual void load(const TiXmlElement* element);
    // Acts on the target (null when the target found no widget or it is
    // gone) at progress 0..1000 of the way to the next frame of the target
    // (null after the last).
    virtual void apply(Widget* target, double& progress, YAniFrame* next) = 0;
    // Makes a one-shot frame act again; nothing for the others.
    virtual void rearm() {}

    // Milliseconds from the start of the animation.
    double time = 0.0;
};

class YColorFrame : public YAniFrame {
public:
    // "color": a hexadecimal 0xAARRGGBB word; FFFFFFFF when missing or not
    // wholly hexadecimal.
    void load(const TiXmlElement* element) override;
    void apply(Widget* target, double& progress, YAniFrame* next) override;

    uint32_t color = 0xFFFFFFFF;
};

class YPositionFrame : public YAniFrame {
public:
    // "pos": x and y separated by a comma or blanks; a missing part keeps 0.
    void load(const TiXmlElement* element) override;
    void apply(Widget* target, double& progress, YAniFrame* next) override;

    ofPoint position{0.0f, 0.0f, 0.0f};
};

class YScaleFrame : public YAniFrame {
public:
    // "scale": as "pos", a missing part keeps 1.
    void load(const TiXmlElement* element) override;
    void apply(Widget* target, double& progress, YAniFrame* next) override;

    ofPoint scale{1.0f, 1.0f, 0.0f};
};

class YRotateFrame : public YAniFrame {
public:
    // "angle", degrees.
    void load(const TiXmlElement* element) override;
    void apply(Widget* target, double& progress, YAniFrame* next) override;

    float angle = 0.0f;
};

// Sends its event once per run, with no sender and its JSON document (which
// it keeps) as parameter. Needs no widget.
class YEventFrame : public YAniFrame {
public:
    YEventFrame();
    ~YEventFrame() override;
    // "id" names the event; the element's text is the JSON, "{}" when empty.
    void load(const TiXmlElement* element) override;
    void apply(Widget* target, double& progress, YAniFrame* next) override;
    void rearm() override { fired = false; }

    std::string id;
    std::unique_ptr<JsonDocument> parameters;
    bool fired = false;
};

class YVisibleFrame : public YAniFrame {
public:
    // "visible": non-zero shows.
    void load(const TiXmlElement* element) override;
    void apply(Widget* target, double& progress, YAniFrame* next) override;
    void rearm() override { fired = false; }

    bool visible = true;
    bool fired = false;
};

// Commands a skeleton widget once per run: "play" (name, then a loop flag
// that is read only when a third parameter follows) and "flip" (x read only
// with two parameters, y only with three); anything else only fires.
class YSkeletonFrame : public YAniFrame {
public:
    // "cmd"; "param" split at blanks, "/" and ",", empty pieces dropped.
    void load(const TiXmlElement* element) override;
    void apply(Widget* target, double& progress, YAniFrame* next) override;
    void rearm() override { fired = false; }

    std::string command;
    std::vector<std::string> parameters;
    bool fired = false;
};
