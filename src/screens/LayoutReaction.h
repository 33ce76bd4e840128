#pragma once
// The reaction screen ("Reaction"): after a successful combine the two
// source elements fly from where they lay on the game screen into a centre
// point with particle trails, a pentagram shows the light power, a label
// counts the light spent, and at the end the results appear at the centre
// with a burst and a flash. When every step has run, or at once on a tap,
// back or "skip", the screen hands the message it took ("REACTION_ELEMENTS")
// on unchanged as "REACTION_RESULT" and asks for "ReactionResult".
//
// BaseLayoutReaction runs the timeline; LayoutReaction places the images.
// Made once by the screen registry and reused: every enter rebuilds, every
// leave deletes what the enter made. Main thread only.

#include <cstdint>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "animation/EffectorGroup.h"
#include "ui/Layout.h"

class Game;
class JsonDocument;
class Label;

// The light-power count-down of the "power" label: it shows cost + L at the
// start and counts down to L during the last third of the flight.
struct ReactionPowerCounter {
    void init(Label* powerLabel, int reactionCost, double durationMs);
    // The clock in milliseconds since the screen entered.
    void update(double clockMs);
    void showValue(int value);

    Label* label = nullptr;
    std::string format;
    int cost = 0;
    double duration = 0.0;
    int shown = 255;
    int start = 0;
};

// The flight duration D in milliseconds: 1000 at full light, 20 more per
// missing point; both values as their low byte, and never below 0.
double reactionFlightDuration(uint32_t maxPower, uint32_t lightPower);
// The sizes the reaction screens lay icons out by: an element icon's frame
// picture, and one cell of the group sheets in whole units; zero before
// their managers have pictures.
ofPoint elementIconSize();
ofPoint groupIconSize();
// Where result j of n, each w by h, moves from the centre: a row of them
// 4 units apart, centred on the centre, its lower edge at the centre's
// height; result 0 at the right end.
ofPoint resultRowOffset(size_t n, size_t j, float w, float h);
// The second digit of "interface/pentagram_03_<digit>.png" for a light power.
int pentagramDigit(uint8_t lightPower);

class BaseLayoutReaction : public Layout {
public:
    // One entry of the message's "results".
    struct Result {
        std::string name;
        bool isNew = false;
    };

    BaseLayoutReaction() = default;
    ~BaseLayoutReaction() override;

    void enter() override;
    void leave() override;
    // The dialogs, the widgets, the effects, the clock, the trails, the
    // power label, then the end test.
    void update(double& elapsedMs) override;
    // A release anywhere ends the reaction; the widgets never see it.
    void touchUp(const ofPoint& point) override;
    void onBack() override;
    // The result screen always follows the flight.
    bool givesWay() const override { return true; }
    std::string takeBackTarget() override;
    void onPause() override;
    // "initialize" asks for "Groups"; "skip" ends the reaction. Always false.
    bool handleCommand(const std::string& name, const std::vector<std::string>& params) override;

    // Posts the message as "REACTION_RESULT" and asks for "ReactionResult",
    // once per enter however often it is called.
    void finishReaction();

    virtual void setupPowerLabel();
    virtual void placeElements(JsonDocument& message) = 0;
    virtual void setupEffects();
    virtual void setupPentagram();
    const std::string& gameName() const { return m_gameName; }
    double duration() const { return m_duration; }
    void keepWidget(Widget* widget);
    void addNamedEffector(const std::string& name, Effector* effector, bool owned);
    void addEffector(Effector* effector, bool owned);
    const std::vector<Result>& resultList() const { return m_results; }

    double clock() const { return m_clock; }
    bool isFinished() const { return m_finished; }
    uint8_t cost() const { return m_cost; }
    EffectorGroup& effects() { return m_effects; }
    const ReactionPowerCounter& powerCounter() const { return m_power; }
    const std::vector<Widget*>& createdWidgets() const { return m_created; }
    // The centre point C in the coordinates of "elements".
    ofPoint centre();

protected:
    void followElements();
    // The game the message names; null without one.
    Game* game() const;

private:
    void followElement(const char* trailName, const char* imageName);

    double m_clock = 0.0;
    double m_duration = 0.0;
    std::vector<Result> m_results;
    std::vector<Widget*> m_created;
    uint8_t m_cost = 0;
    EffectorGroup m_effects;
    std::string m_message;
    std::mutex m_lock;
    bool m_finished = false;
    std::string m_gameName;
    ReactionPowerCounter m_power;
    bool m_seasonal = false;
    std::string m_pentagramPath;
};

class LayoutReaction : public BaseLayoutReaction {
public:
    void placeElements(JsonDocument& message) override;
};
