#pragma once
// A cut-out animation played frame by frame: each frame of the animation
// file is a tree of picture nodes placed by 2x3 matrices, built once as a
// hidden child when the player is loaded; the player shows one frame at a
// time at the file's rate, in a loop, and sends the events its layout lists
// when the play position first reaches their fraction of the animation.
//
// Layout attributes: "ani" (the animation file, read from the aspect
// folder), "autoPlay" (0 holds the first frame until play()), and "Event"
// children with "id", "percent", "once" and a JSON object as text. The
// pictures are acquired while loading and released when the player goes.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "utils/ofTypes.h"
#include "ui/Widget.h"

class JsonDocument;
class ScalingImage;

class SWFAnim : public Widget {
public:
    struct EventInfo {
        EventInfo();
        ~EventInfo();
        std::string id;
        std::unique_ptr<JsonDocument> params;  // null without a JSON object
        float percent = 0.0f;                  // 0 to 1
        bool once = false;
        int32_t fired = 0;
    };

    // Rotation (degrees in [0, 360)) and scale of a node whose matrix maps
    // (x, y) to (a·x + c·y + tx, b·x + d·y + ty), so that the node's
    // transform (rotation after scale, about its origin) maps points where
    // the matrix does; a mirror becomes a negative y scale.
    struct NodePlacement {
        ofPoint position;
        float rotation = 0.0f;
        ofPoint scale{1.0f, 1.0f, 0.0f};
    };
    // Fewer than six numbers give the identity.
    static NodePlacement placementOf(const std::vector<float>& matrix);

    SWFAnim() = default;
    ~SWFAnim() override;

    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    void enter() override;
    void update(double& elapsedMs) override;

    // Starts a player whose layout held it ("autoPlay" 0).
    void play();

    uint32_t getCurrentIndex() const { return m_currentIndex; }
    const std::vector<Widget*>& getFrameWidgets() const { return m_frameWidgets; }
    const std::vector<std::unique_ptr<EventInfo>>& getEvents() const { return m_events; }
    float getFps() const { return m_fps; }
    float getDuration() const { return m_duration; }
    double getTime() const { return m_time; }
    bool isAutoPlay() const { return m_autoPlay; }
    bool isHeld() const { return m_held; }

private:
    void readEvents(const TiXmlElement* element);
    // The frames of the animation file named last, replacing any built.
    void buildFrames();
    void buildNodes(const std::string& basePath, const TiXmlElement* parentElement, Widget* parent);
    ScalingImage* texture(const std::string& path);
    void send(EventInfo& event);

    std::map<std::string, ScalingImage*> m_textures;
    double m_time = 0.0;
    float m_fps = 30.0f;
    float m_duration = 0.0f;
    std::vector<Widget*> m_frameWidgets;
    std::vector<std::unique_ptr<EventInfo>> m_events;
    bool m_loop = true;
    bool m_stopped = true;
    uint32_t m_currentIndex = 0;
    float m_lastFraction = -1.0f;
    bool m_autoPlay = true;
    bool m_held = false;
    // The animation file and the layout it was named in; how deep the
    // current read is inside included files.
    std::string m_aniPath;
    std::string m_aniBasePath;
    int m_loadDepth = 0;
};
