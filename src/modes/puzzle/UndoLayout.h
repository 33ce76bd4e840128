#pragma once
// The short screen that plays a taken-back puzzle reaction backwards
// ("UndoLayout"): the former results spiral into the middle of "field", then
// the former sources fade in, side by side in a row, and the result screen
// follows with the reaction marked as an undo. It reads the reaction the
// puzzle posted under "REACTION_ELEMENTS" and passes it on under
// "REACTION_RESULT". Made by the screen registry; main thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "animation/EffectorGroup.h"
#include "ui/Layout.h"
#include "utils/ofTypes.h"

class EffectorWidget;
class Game;

class UndoLayout : public Layout {
public:
    static constexpr double kSpiralMs = 2500.0;
    static constexpr double kRowMs = 1000.0;
    static constexpr double kRowFadeMs = 300.0;
    static constexpr int32_t kSpiralPoints = 32;
    static constexpr float kRowGap = 4.0f;

    UndoLayout();
    ~UndoLayout() override;

    // Stage one: the spiral.
    void enter() override;
    void leave() override;
    void update(double& elapsedMs) override;
    // "stage_2" lines the former sources up; "end" opens the result screen
    // (the shipped skip button sends it early); nothing after the end.
    bool handleCommand(const std::string& name, const std::vector<std::string>& params) override;

    // An element icon "ele_<index>" in parent at z 200, kept in the screen's list.
    virtual Widget* createElementWidget(Widget* parent, int32_t index, const std::string& name);

    // The points a widget spirals through to target: one turn and a little
    // more, closing in from 248 to 0, starting at 360 / n x i + start
    // degrees; then the target itself.
    static std::vector<ofPoint> spiralPoints(const ofPoint& target, int32_t i, int32_t n, float startDegrees);

    const std::vector<Widget*>& createdWidgets() const { return m_created; }
    const std::string& reactionText() const { return m_reactionText; }

private:
    void runCommand(const std::string& name);
    void stageTwo();
    void end();
    void animateIn(Widget* widget, const ofPoint& target, int32_t i, int32_t n, float startDegrees);
    // From clear to its own colours.
    void fadeIn(Widget* widget, double durationMs);
    void pulseReaction();
    void deleteCreated();
    void queueCommand(const char* name, double delayMs);
    void releaseSeasonal();

    EffectorGroup m_effects;
    std::vector<Widget*> m_created;
    std::string m_reactionText;
    ofPoint m_centre;
    Widget* m_field = nullptr;
    bool m_seasonal = false;
    bool m_updatingEffects = false;
    bool m_ended = false;
    std::vector<std::string> m_pendingCommands;
};
