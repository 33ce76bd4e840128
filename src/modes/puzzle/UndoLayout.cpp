/*
 * Plays a taken-back puzzle reaction on its own screen in two timed stages, driven by one effect
 * group. Entering pops the reaction JSON from the message queue, finds its game, and spirals one
 * element icon and one particle trail for each known "sources" name into the centre of "field"
 * while the parts of "reaction" pulse. A queued "stage_2" command, sent back to the current layout
 * after the spiral, replaces those widgets with a row of the "results" elements. A queued "end"
 * then posts the same JSON under "REACTION_RESULT" and asks for the "ReactionResult" screen.
 * Commands that arrive while the effects update are held and run after the update.
 */
#include "modes/puzzle/UndoLayout.h"
#include "screens/StatusBarControl.h"

#include <cmath>

#include "animation/ActionColor.h"
#include "animation/ActionRepeat.h"
#include "animation/ActionScale.h"
#include "animation/ActionSendCmd.h"
#include "animation/EffectorWidgetAlpha.h"
#include "animation/EffectorWidgetSetVisible.h"
#include "animation/EffectorWidgetSplineMove.h"
#include "core/AppServices.h"
#include "core/SimpleMessageQueue.h"
#include "game/Game.h"
#include "game/GameFlow.h"
#include "game/GameServices.h"
#include "game/LogicEpisode.h"
#include "media/ImageManager.h"
#include "media/MediaServices.h"
#include "screens/PaneControllerWidget.h"
#include "shop/BoxServices.h"
#include "ui/ChangeWidgetController.h"
#include "ui/ParticleWidget.h"
#include "ui/YImage.h"
#include "utils/Random15.h"
#include "utils/json/JsonDocument.h"
#include "utils/json/JsonValue.h"
#include "utils/ofLog.h"
#include "widgets/ElementWidget.h"

namespace {

const char kUndoReactionElements[] = "REACTION_ELEMENTS";
const char kUndoReactionResult[] = "REACTION_RESULT";
const char kUndoSeasonalBackground[] = "/interface/bkg_4_3_halloween.jpg";
const char kUndoSeasonalBack[] = "/toolbar/button_toolbar_halloween.png";
constexpr float kUndoPi = 3.14159265358979f;

// 0 at both ends and 1 in the middle: a scale from 1.25 "to" 1.15 under it
// dips to 1.15 and comes back.
float easeUndoPulse(float t) { return std::sin(kUndoPi * t); }

// The seasonal pictures are used only for the puzzle game's "pumpkin" episode.
bool undoSeasonal(Game* game) {
    return game && game->gameType() == "puzzle" && game->episode() && game->episode()->name == "pumpkin";
}

}  // namespace

UndoLayout::UndoLayout() = default;

UndoLayout::~UndoLayout() { m_effects.clear(); }

std::vector<ofPoint> UndoLayout::spiralPoints(const ofPoint& target, int32_t i, int32_t n, float startDegrees) {
    std::vector<ofPoint> points;
    // The n widgets start evenly spread round the circle from startDegrees; an n of 0 is treated
    // as 1, so there is no division by zero. For example, n = 3, i = 1 and a start of 10 give 130
    // degrees.
    const float angle0 = 360.0f / float(n > 0 ? n : 1) * float(i) + startDegrees;
    for (int32_t d = 0; d < kSpiralPoints; ++d) {
        // With 32 points the radius falls from 248 at d = 0 to 0 at d = 31, while each point turns
        // 11.875 degrees further, about 368 degrees in all.
        const float radius = (1.0f - float(d + 1) / float(kSpiralPoints)) * 256.0f;
        const float angle = (angle0 + float(d) * 380.0f / float(kSpiralPoints)) * kUndoPi / 180.0f;
        points.push_back(ofPoint(target.x + radius * std::cos(angle), target.y + radius * std::sin(angle), 0.0f));
    }
    // The target is appended even though the last spiral point already lies on it at radius 0.
    points.push_back(target);
    return points;
}

void UndoLayout::enter() {
    Layout::enter();
    // Everything from a previous visit is dropped before the new reaction is read, so re-entering
    // starts from nothing.
    m_effects.clear();
    m_pendingCommands.clear();
    m_ended = false;
    deleteCreated();
    m_reactionText.clear();
    m_field = nullptr;

    AppServices* services = appServices();
    if (!services) return;
    // The JSON is kept as text so that stageTwo and end can read it again.
    m_reactionText = services->getMessageQueue().popMessage(kUndoReactionElements);
    JsonDocument reaction(m_reactionText);
    const JsonValue gameName = reaction.child("game");
    GameFlow* flow = currentGameFlow();
    // A missing "game" key, a missing flow or an unknown name all leave game null.
    Game* game = gameName.isValid() && flow ? flow->getGame(gameName.asString()) : nullptr;
    if (!game) {
        // Nothing to play back: the screen stays empty rather than guess.
        logMessage(OF_WARNING, "undo: the reaction names no known game; nothing to show");
        return;
    }

    StatusBarControl::showPageOf(*this, game->gameType());

    m_field = findChild("field", true);
    // Without a "field" child, the screen itself is the stage.
    if (!m_field) m_field = this;
    const ofRectangle bounds = m_field->getLocalBounds();
    m_centre = ofPoint(bounds.x + bounds.width / 2.0f, bounds.y + bounds.height / 2.0f, 0.0f);
    // A random start angle from 0 to 359 degrees turns the whole spiral differently each time.
    const float start = float(rand15() % 360);

    const JsonValue sources = reaction.child("sources");
    const int32_t n = sources.isValid() ? sources.childCount() : 0;
    const std::string particles = getValue("particleSystemName", std::string());
    for (int32_t i = 0; i < n; ++i) {
        const std::string name = sources.at(i).asString();
        // An unknown name keeps its angle slot, so the others stay in place.
        if (!game->findElement(name)) continue;
        Widget* element = createElementWidget(m_field, i, name);
        auto* trail = new ParticleWidget();
        trail->setName("par_" + std::to_string(i));
        trail->setOwned(true);
        trail->file = particles;
        m_created.push_back(trail);
        trail->enter();
        // The trail sits at z 199, one below the element icons at 200.
        m_field->addChild(trail, 199, true);

        const ofRectangle own = element->getLocalBounds();
        // The element's target is offset by its own centre so that its centre, not its corner,
        // ends on m_centre; the trail is aimed at m_centre directly.
        const ofPoint elementTarget(m_centre.x - (own.x + own.width / 2.0f), m_centre.y - (own.y + own.height / 2.0f),
                                    0.0f);
        animateIn(element, elementTarget, i, n, start);
        animateIn(trail, m_centre, i, n, start);
        element->setVisible(false);
        trail->setVisible(false);
    }

    // stage_2 is due when the 2500 ms spiral ends.
    queueCommand("stage_2", kSpiralMs);
    pulseReaction();

    m_seasonal = false;
    ImageManager* images = mediaImages();
    if (images && undoSeasonal(game)) {
        // Any picture, as for "backbkg": the shipped "bkg" keeps to the
        // design area as a plain image.
        if (auto* background = dynamic_cast<YImage*>(findChild("bkg", true)))
            background->setTexture(images->acquireImage(kUndoSeasonalBackground));
        if (auto* back = dynamic_cast<YImage*>(findChild("backbkg", true)))
            back->setTexture(images->acquireImage(kUndoSeasonalBack));
        // m_seasonal marks the seasonal case so that releaseSeasonal knows to release the two
        // pictures.
        m_seasonal = true;
    }
}

void UndoLayout::animateIn(Widget* widget, const ofPoint& target, int32_t i, int32_t n, float startDegrees) {
    // The set-visible effect is added first, so the widget is shown as its fade and spiral start.
    auto* show = new EffectorWidgetSetVisible(true);
    show->setTarget(widget);
    m_effects.add(show, true);

    // The fade lasts 500 ms, while the spiral runs for the full kSpiralMs.
    fadeIn(widget, 500.0);

    auto* spiral = new EffectorWidgetSplineMove();
    spiral->points = spiralPoints(target, i, n, startDegrees);
    spiral->duration = kSpiralMs;
    spiral->setTarget(widget);
    m_effects.add(spiral, true);
}

void UndoLayout::fadeIn(Widget* widget, double durationMs) {
    auto* colour = new ActionColor();
    colour->from = 0x00FFFFFFu;
    colour->to = 0xFFFFFFFFu;
    colour->duration = durationMs;
    colour->setTarget(widget);
    m_effects.add(colour, true);
}

void UndoLayout::pulseReaction() {
    Widget* reaction = findChild("reaction", true);
    if (!reaction) return;
    // The walk uses an explicit stack and reaches every descendant of "reaction", but not
    // "reaction" itself, which only fades.
    std::vector<Widget*> pending(reaction->getChildren().begin(), reaction->getChildren().end());
    while (!pending.empty()) {
        Widget* child = pending.back();
        pending.pop_back();
        pending.insert(pending.end(), child->getChildren().begin(), child->getChildren().end());

        // Each part grows from 0.8 to 1.25 in one second, then, after that same second, repeats a
        // two-second beat that eases down to 1.15 and back.
        auto* grow = new ActionScale(ofPoint(0.8f, 0.8f, 0.0f), ofPoint(1.25f, 1.25f, 0.0f));
        grow->duration = 1000.0;
        grow->setTarget(child);
        m_effects.add(grow, true);

        auto* beat = new ActionScale(ofPoint(1.25f, 1.25f, 0.0f), ofPoint(1.15f, 1.15f, 0.0f));
        beat->duration = 2000.0;
        beat->easing = &easeUndoPulse;
        ActionRepeat* forever = ActionRepeat::create(beat, 0);
        forever->delay = 1000.0;
        forever->setTarget(child);
        m_effects.add(forever, true);
    }
    auto* fade = new EffectorWidgetAlpha(reaction, 0.0f, 1.0f / 3.0f, reaction->getAlpha(), 1.0f);
    fade->duration = 1000.0 / 3.0;
    m_effects.add(fade, true);
}

void UndoLayout::queueCommand(const char* name, double delayMs) {
    auto* send = new ActionSendCmd();
    // Addressed to "cur_layout", the command comes back to this screen's handleCommand after
    // delayMs.
    send->command = Command(name, {}, "cur_layout");
    send->delay = delayMs;
    m_effects.add(send, true);
}

void UndoLayout::update(double& elapsedMs) {
    Layout::update(elapsedMs);
    double elapsed = elapsedMs;
    m_updatingEffects = true;
    m_effects.update(elapsed);
    m_updatingEffects = false;
    // The queued commands arrive from inside the group's update, which must
    // not gain or lose members while it runs: they are carried out here.
    std::vector<std::string> pending;
    pending.swap(m_pendingCommands);
    for (const std::string& name : pending) runCommand(name);
}

bool UndoLayout::handleCommand(const std::string& name, const std::vector<std::string>&) {
    // Any other command is left to other handlers.
    if (name != "stage_2" && name != "end") return false;
    if (m_updatingEffects)
        m_pendingCommands.push_back(name);
    else
        runCommand(name);
    return true;
}

void UndoLayout::runCommand(const std::string& name) {
    // Once the result screen is asked for (the skip button may ask early),
    // the playback is over: a second request would queue the reaction twice.
    if (m_ended) return;
    if (name == "stage_2")
        stageTwo();
    else
        end();
}

Widget* UndoLayout::createElementWidget(Widget* parent, int32_t index, const std::string& name) {
    auto* element = new ElementWidget(name);
    element->setName("ele_" + std::to_string(index));
    element->setOwned(true);
    m_created.push_back(element);
    element->enter();
    parent->addChild(element, 200, true);
    return element;
}

void UndoLayout::deleteCreated() {
    for (Widget* widget : m_created) {
        if (Widget* parent = widget->getParent())
            parent->removeChild(widget);
        else
            delete widget;
    }
    m_created.clear();
}

void UndoLayout::stageTwo() {
    // The spiral's icons and trails are removed before the row is built.
    deleteCreated();
    // m_field is null when enter found no game, so nothing is shown.
    if (!m_field) return;
    JsonDocument reaction(m_reactionText);
    const JsonValue results = reaction.child("results");
    const int32_t n = results.isValid() ? results.childCount() : 0;
    for (int32_t i = 0; i < n; ++i) {
        const JsonValue name = results.at(i).child("name");
        // A result without a "name" gets an element made from an empty name.
        Widget* element = createElementWidget(m_field, i, name.isValid() ? name.asString() : std::string());
        const ofRectangle own = element->getLocalBounds();
        const float w = own.width;
        // Each tile fades in where it stands in the row: slid out of the
        // middle, the tiles lay over each other's names for most of the
        // time the row is shown.
        const float left = m_centre.x - (float(n) * w + float(n - 1) * kRowGap) / 2.0f + float(i) * (w + kRowGap);
        element->setPosition(left, m_centre.y - own.height / 2.0f);
        fadeIn(element, kRowFadeMs);
    }
    // The result screen is asked for kRowMs, 1000 ms, after the row appears, well after the 300 ms
    // fade.
    queueCommand("end", kRowMs);
}

void UndoLayout::end() {
    AppServices* services = appServices();
    BoxServices* boxes = boxServices();
    // m_ended stays false when either service is missing, so a later "end" may try again.
    if (!services || !boxes) return;
    m_ended = true;
    // The reaction text is handed on unchanged before the screen change is asked for.
    services->getMessageQueue().addMessage(kUndoReactionResult, m_reactionText);
    boxes->getChangeWidgetController().requestChange("ReactionResult", std::string());
}

void UndoLayout::leave() {
    // The pictures are released before the base class leaves.
    releaseSeasonal();
    Widget::leave();
}

void UndoLayout::releaseSeasonal() {
    ImageManager* images = mediaImages();
    if (images && m_seasonal) {
        images->releaseImage(kUndoSeasonalBackground);
        images->releaseImage(kUndoSeasonalBack);
    }
    // The flag is cleared in every case, so a second leave releases nothing.
    m_seasonal = false;
}
