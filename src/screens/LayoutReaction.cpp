/*
 * Plays a reaction between elements, then hands over to the result screen. enter reads the
 * REACTION_ELEMENTS message as JSON (game, source elements with frames, results, cost). It builds
 * flying source images, hidden result images, the particle burst, the pentagram picture and the
 * power label, all timed by one flight duration taken from the light power. update drives the
 * effectors, keeps the trails on the first two flying images and counts the power label down. Once
 * every effector is done and the burst is gone, finishReaction posts the same message as
 * REACTION_RESULT and changes layout.
 */
#include "screens/LayoutReaction.h"
#include "screens/StatusBarControl.h"

#include <algorithm>
#include <cstdio>

#include "animation/ActionPlaySound.h"
#include "animation/EffectorWidgetAlpha.h"
#include "animation/EffectorWidgetMove.h"
#include "animation/EffectorWidgetSetVisible.h"
#include "animation/EffectorWidgetSplineMove.h"
#include "core/AppServices.h"
#include "core/Config.h"
#include "core/EventManager.h"
#include "core/SimpleMessageQueue.h"
#include "game/Game.h"
#include "game/GameFlow.h"
#include "game/GameServices.h"
#include "game/LogicEpisode.h"
#include "media/MediaServices.h"
#include "utils/ofLog.h"
#include "utils/ofUtils.h"
#include "media/ElementImagesManager2.h"
#include "media/ImageManager.h"
#include "media/Localization.h"
#include "media/SoundLoader.h"
#include "screens/PaneControllerWidget.h"
#include "shop/BoxServices.h"
#include "ui/ChangeWidgetController.h"
#include "ui/UiServices.h"
#include "ui/Label.h"
#include "ui/ParticleWidget.h"
#include "ui/YImage.h"
#include "utils/Placeholders.h"
#include "utils/Random15.h"
#include "utils/StringUtils.h"
#include "utils/json/JsonDocument.h"
#include "widgets/ElementImage.h"
#include "widgets/GroupImagesManager.h"
#include "widgets/WidgetServices.h"

namespace {

const char kReactionElements[] = "REACTION_ELEMENTS";
const char kReactionResult[] = "REACTION_RESULT";
// Taken only for seasonal puzzle games and released again on leave.
const char kSeasonalBackground[] = "/interface/bkg_4_3_halloween.jpg";

// Zero when there is no configuration, so callers read a missing setting as 0.
uint32_t setting(const char* key) {
    Config* config = appConfig();
    return config ? config->getUInt(key) : 0;
}

// Zero without a running game flow; it feeds both the flight duration and the pentagram choice.
uint8_t lightPower() {
    GameFlow* flow = currentGameFlow();
    return flow ? flow->getLightPower() : 0;
}

// A colour property as decimal text; signed and unsigned spellings both
// read back, so a colour stored from the label survives whole.
uint32_t colourProperty(const Widget& widget, const std::string& key, uint32_t fallback) {
    // Tried in turn: signed, then unsigned, then ofToInt. baseColor is stored as a signed number,
    // so a colour kept as "-65536" comes back as 0xFFFF0000 from the first step.
    if (!widget.has(key)) return fallback;
    const std::string text = widget.getValue(key, std::string());
    bool ok = false;
    const int32_t signedValue = parseInt(text, ok);
    if (ok && !text.empty()) return static_cast<uint32_t>(signedValue);
    const uint32_t unsignedValue = parseUInt(text, ok);
    if (ok && !text.empty()) return unsignedValue;
    return static_cast<uint32_t>(ofToInt(text));
}

bool isSeasonal(Game* game) {
    return game && game->gameType() == "puzzle" && game->episode() && game->episode()->name == "pumpkin";
}

}  // namespace

// The size of the solid-state element picture, or zero when no images manager is reachable.
ofPoint elementIconSize() {
    WidgetServices* widgets = widgetServices();
    const ElementImagesManager2* images = widgets ? widgets->getElementImagesManager() : nullptr;
    if (!images) return ofPoint(0.0f, 0.0f, 0.0f);
    const ofRectangle rect = images->imageForState(kStateSolid).rect;
    return ofPoint(rect.width, rect.height, 0.0f);
}

ofPoint groupIconSize() {
    WidgetServices* widgets = widgetServices();
    const GroupImagesManager* groups = widgets ? widgets->getGroupImagesManager() : nullptr;
    if (!groups) return ofPoint(0.0f, 0.0f, 0.0f);
    // The largest group picture size, with negatives clamped to zero and fractions dropped.
    return ofPoint(static_cast<float>(static_cast<unsigned>(std::max(groups->largestSize.x, 0.0f))),
                   static_cast<float>(static_cast<unsigned>(std::max(groups->largestSize.y, 0.0f))), 0.0f);
}

double reactionFlightDuration(uint32_t maxPower, uint32_t lightPower) {
    // Both powers are cut to their low byte, and each missing point adds 20 ms to a base second.
    // Max 100 and light 40 leave 60 missing, so 1000 + 60 * 2000 / 100 = 2200 ms. Light above max
    // shortens it, but never below zero.
    const int missing = static_cast<int>(static_cast<uint8_t>(maxPower)) - static_cast<int>(static_cast<uint8_t>(lightPower));
    const int duration = 1000 + missing * 2000 / 100;
    return std::max(duration, 0);
}

ofPoint resultRowOffset(size_t n, size_t j, float w, float h) {
    // Lays n results of width w in a row with gaps of 4, centred on the start point, index 0
    // rightmost. For n = 3 and w = 40 the total is 128 and the x offsets are 44, 0 and -44; y is
    // minus half the height. Called only with n above one.
    const float total = static_cast<float>(n) * w + static_cast<float>(n - 1) * 4.0f;
    return ofPoint(total / 2.0f - w / 2.0f - static_cast<float>(j) * (w + 4.0f), -h / 2.0f, 0.0f);
}

int pentagramDigit(uint8_t lightPower) {
    // Weaker light picks a higher digit: below 20 gives 3, below 40 gives 2, anything else 1.
    if (lightPower < 20) return 3;
    if (lightPower < 40) return 2;
    return 1;
}

// --- The power label ---

void ReactionPowerCounter::init(Label* powerLabel, int reactionCost, double durationMs) {
    label = powerLabel;
    cost = reactionCost;
    duration = durationMs;
    shown = 255;
    format.clear();
    if (!label) return;
    // The label's first text is kept as its "format" property, so later inits still find the
    // placeholder after the text has been replaced by a number.
    if (!label->has("format")) label->set("format", label->getText());
    format = label->getValue("format", std::string());
    // Counting starts from the power before the reaction paid: the current light plus the cost.
    start = cost + lightPower();
    showValue(start);
    // Written, so the count-down sends nothing until the value moves: a
    // reaction that costs nothing never reports a change.
    shown = start;
}

void ReactionPowerCounter::update(double clockMs) {
    if (!label) return;
    const double third = duration / 3.0;
    // Silent for the first two thirds of the flight, then falls linearly over the last third from
    // start to start minus cost. With duration 2200, start 70 and cost 20 it shows 60 at about
    // clock 1833. A zero duration jumps straight to the end value.
    if (clockMs < 2.0 * third) return;
    const double progress = third > 0.0 ? std::min((clockMs - 2.0 * third) / third, 1.0) : 1.0;
    // The result wraps to one byte, like the power itself.
    const int value = static_cast<uint8_t>(static_cast<int>(start - cost * progress));
    if (value == shown) return;
    shown = value;
    showValue(value);
    // Sent only when the shown number actually changes.
    sendEventByName("pentagram_power_changed_d", nullptr, EventParameter::fromObject(&shown));
}

void ReactionPowerCounter::showValue(int value) {
    if (!label || format.empty()) return;
    GameFlow* flow = currentGameFlow();
    // A missing flow or a zero step counts as 1, so the division below never divides by zero.
    uint8_t step = flow ? flow->getLightPowerStep() : 1;
    if (step == 0) step = 1;
    const std::string text = Localization::textFor(format);
    // On the first show, the label's own text colour is saved as signed decimal into baseColor and
    // "init" marks this done, so later shows can return to it.
    if (!isWholeNonZero(label->getValue("init", std::string()))) {
        label->set("baseColor", std::to_string(static_cast<int32_t>(label->getTextColor())));
        label->set("init", "1");
    }
    // Values at or under the alarm level (5 unless the label sets "alarm") take alarmColor; others
    // take baseColor.
    const int alarm = label->has("alarm") ? ofToInt(label->getValue("alarm", std::string())) : 5;
    const uint32_t alarmColor = colourProperty(*label, "alarmColor", 0xFFFF0000u);
    const uint32_t baseColor = colourProperty(*label, "baseColor", 0xFFFFFFFFu);
    // Shown in units of the flow's light power step: value 60 with step 10 reads 6.
    label->setText(false, formatPrintfPlaceholders(text, {std::to_string(value / step)}));
    double none = 0.0;
    label->update(none);
    label->setColor(value <= alarm ? alarmColor : baseColor);
    // Hidden whenever the light type setting is 3.
    label->setVisible(setting("initgame_params_light_type") != 3);
}

// --- The screen ---

BaseLayoutReaction::~BaseLayoutReaction() {
    // Deletes whatever leave has not already deleted.
    for (Widget* widget : m_created) delete widget;
}

Game* BaseLayoutReaction::game() const {
    GameFlow* flow = currentGameFlow();
    // Null when no flow runs or the message named no game.
    return flow && !m_gameName.empty() ? flow->getGame(m_gameName) : nullptr;
}

ofPoint BaseLayoutReaction::centre() {
    Widget* centreWidget = findChild("center", true);
    // The "center" child's position, or the origin when the layout has none; flights and the burst
    // all aim here.
    return centreWidget ? centreWidget->getPosition() : ofPoint(0.0f, 0.0f, 0.0f);
}

void BaseLayoutReaction::enter() {
    Widget::enter();
    // Effectors from an earlier visit are dropped before new ones are added.
    m_effects.clear();

    AppServices* services = appServices();
    m_message = services ? services->getMessageQueue().popMessage(kReactionElements) : std::string();
    // An empty message parses as an empty object, so every lookup below finds nothing.
    JsonDocument message(m_message.empty() ? std::string("{}") : m_message);
    JsonValue gameValue = message.child("game");
    m_gameName = gameValue.type() == JSON_STRING ? gameValue.asString() : std::string();
    m_results.clear();
    JsonValue results = message.child("results");
    if (results.type() == JSON_ARRAY) {
        for (int i = 0; i < results.childCount(); ++i) {
            JsonValue entry = results.at(i);
            JsonValue name = entry.child("name");
            JsonValue isNew = entry.child("new");
            // Entries without a string name are dropped; "new" counts only when it is the boolean
            // true.
            Result result{name.type() == JSON_STRING ? name.asString() : std::string(),
                          isNew.type() == JSON_BOOL && isNew.asBool()};
            if (!result.name.empty()) m_results.push_back(result);
        }
    }
    JsonValue cost = message.child("cost");
    m_cost = 0;
    // The cost may come as an integer or a float; a float is truncated, and either is kept to one
    // byte. Any other type leaves 0.
    if (cost.type() == JSON_INT) m_cost = static_cast<uint8_t>(cost.asInt());
    if (cost.type() == JSON_FLOAT) m_cost = static_cast<uint8_t>(static_cast<int32_t>(cost.asFloat()));

    // Set before any setup step, because placement, the burst, the flash and the power label all
    // time themselves by it.
    m_duration = reactionFlightDuration(setting("lightpower_max_power"), lightPower());
    m_clock = 0.0;
    m_finished = false;
    m_seasonal = false;

    Game* current = game();
    if (!current) {
        // Nothing to show and nothing to hand on: straight back to the game,
        // and no "REACTION_RESULT" will follow.
        logMessage(OF_WARNING, "Reaction: no game \"%s\" to show a reaction of; back to Groups", m_gameName.c_str());
        // Already finished, so update never posts a result for this visit.
        m_finished = true;
        // A counter with no label, so update leaves the label alone.
        m_power = ReactionPowerCounter();
        // No source for the trails to follow: they would spark at the corner.
        for (const char* trail : {"ps_left_element", "ps_right_element"})
            if (Widget* widget = findChild(trail, true)) widget->setVisible(false);
        if (BoxServices* boxes = boxServices())
            boxes->getChangeWidgetController().requestChange("Groups", std::string());
        return;
    }

    // Runs first, so the element images exist when update starts steering the trails.
    placeElements(message);
    setupEffects();
    setupPentagram();
    setupPowerLabel();

    StatusBarControl::showPageOf(*this, current->gameType());
    if (Widget* statusBar = findChild("status_bar", true)) {
        // Shown unless the game sets showStatusBar to 0.
        const bool shown = !current->has("showStatusBar") || ofToInt(current->getValue("showStatusBar", "")) != 0;
        statusBar->setVisible(shown);
    }
    if (isSeasonal(current)) {
        // Any picture: the shipped "bkg" keeps to the design area as a plain
        // image, where a BkgImage would cover the window's bars.
        if (auto* background = dynamic_cast<YImage*>(findChild("bkg", true))) {
            if (ImageManager* images = mediaImages()) {
                background->setTexture(images->acquireImage(kSeasonalBackground));
                // Set only when the picture could be requested, so leave releases only what was
                // taken.
                m_seasonal = true;
            }
        }
    }
    if (SoundLoader* sounds = mediaSounds()) sounds->playIfEnabled("flight");
}

void BaseLayoutReaction::setupEffects() {
    const ofPoint c = centre();
    Widget* left = findChild("ps_left_element", true);
    Widget* right = findChild("ps_right_element", true);
    if (left) left->setPosition(c.x, c.y);
    if (right) right->setPosition(c.x, c.y);

    // A burst left from a reaction that was cut short goes before the new one.
    while (Widget* old = findChild("ps_center", true)) {
        if (!old->getParent()) break;
        old->setOwned(true);
        old->getParent()->removeChild(old);
    }
    auto* burst = new ParticleWidget();
    burst->setName("ps_center");
    burst->file = getValue("particleSystemName", std::string());
    burst->setVisible(false);
    burst->lifetime = 100.0;
    burst->remaining = 100.0;
    burst->setOwned(true);
    burst->enter();
    burst->setPosition(c.x, c.y);
    // The burst joins the left trail's parent.
    if (left && left->getParent()) {
        left->getParent()->addChild(burst, 100, true);
    } else {
        // Without a trail there is no place for the burst: it never shows.
        delete burst;
        burst = nullptr;
    }
    if (burst) {
        // The burst and the flash sound both fire when the flights end, m_duration after entry.
        auto* show = new EffectorWidgetSetVisible(true);
        show->setTarget(burst);
        show->delay = m_duration;
        addEffector(show, true);
    }
    if (Widget* reaction = findChild("reaction", true)) {
        // Fades the "reaction" widget over a third of a second.
        auto* fade = new EffectorWidgetAlpha(reaction, 0.0f, 1.0f / 3.0f, 0.0f, 1.0f);
        fade->duration = 1000.0 / 3.0;
        addEffector(fade, true);
    }
    auto* flash = new ActionPlaySound();
    flash->sound = "flash";
    flash->delay = m_duration;
    addEffector(flash, true);
}

void BaseLayoutReaction::setupPentagram() {
    char picture[64];
    // Gives "interface/pentagram_03_2.png" for light power 30.
    std::snprintf(picture, sizeof(picture), "interface/pentagram_0%1d_%1d.png", 3, pentagramDigit(lightPower()));
    auto* pentagram = dynamic_cast<YImage*>(findChild("reaction_pentagram", true));
    ImageManager* images = mediaImages();
    if (!pentagram || !images) return;
    ScalingImage* image = images->acquireImage(picture);
    pentagram->setTexture(image);
    // The screen holds the picture while it shows it; leave gives it back.
    if (image) m_pentagramPath = picture;
}

void BaseLayoutReaction::setupPowerLabel() {
    m_power.init(dynamic_cast<Label*>(findChild("power", true)), m_cost, m_duration);
}

void BaseLayoutReaction::keepWidget(Widget* widget) {
    if (widget) m_created.push_back(widget);
}

void BaseLayoutReaction::addNamedEffector(const std::string& name, Effector* effector, bool owned) {
    m_effects.addNamed(effector, name, owned);
}

void BaseLayoutReaction::addEffector(Effector* effector, bool owned) { m_effects.add(effector, owned); }

void BaseLayoutReaction::leave() {
    // Deleting and clearing here leaves the destructor nothing to delete a second time.
    for (Widget* widget : m_created) delete widget;
    m_created.clear();
    m_effects.clear();
    // The label belongs to the layout; dropping the pointer stops a later update from writing to
    // it.
    m_power.label = nullptr;
    ImageManager* images = mediaImages();
    if (images && m_seasonal) images->releaseImage(kSeasonalBackground);
    m_seasonal = false;
    if (images && !m_pentagramPath.empty()) images->releaseImage(m_pentagramPath);
    m_pentagramPath.clear();
    Widget::leave();
}

void BaseLayoutReaction::update(double& elapsedMs) {
    Layout::update(elapsedMs);
    // The effectors get a copy, so nothing they do to it reaches the caller's elapsed time.
    double elapsed = elapsedMs;
    m_effects.update(elapsed);
    m_clock += elapsedMs;
    followElements();
    m_power.update(m_clock);
    // Finishing waits for every effector. The burst is then removed first, and only on a later
    // update, with no ps_center left, does the reaction finish.
    if (!m_effects.empty()) return;
    if (Widget* burst = findChild("ps_center", true)) {
        burst->markForRemoval();
        return;
    }
    if (!m_finished) finishReaction();
}

void BaseLayoutReaction::followElements() {
    // The images named "0" and "1" are the first two sources from placeElements.
    followElement("ps_left_element", "0");
    followElement("ps_right_element", "1");
}

void BaseLayoutReaction::followElement(const char* trailName, const char* imageName) {
    Widget* trail = findChild(trailName, true);
    Widget* image = findChild(imageName, true);
    if (!trail) return;
    if (!image) {
        // Without its source a trail would spark where the layout left it.
        trail->setVisible(false);
        return;
    }
    const ofPoint position = image->getPosition();
    const ofPoint& pivot = image->getTransform().getAnchor();
    // Placed at the image's anchor and shown only while the image is, so hiding the sources at the
    // end of the flight hides the trails too.
    trail->setPosition(position.x + pivot.x, position.y + pivot.y);
    trail->setVisible(image->isVisible());
}

void BaseLayoutReaction::finishReaction() {
    if (m_finished) return;
    // Checked again under the lock, so only one caller posts the result.
    std::lock_guard<std::mutex> hold(m_lock);
    if (m_finished) return;
    AppServices* services = appServices();
    UiServices* ui = uiServices();
    if (services && ui) {
        // The message from enter is passed on unchanged as REACTION_RESULT.
        services->getMessageQueue().addMessage(kReactionResult, m_message);
        ui->changeLayout("ReactionResult", std::string());
    }
    // Marked finished even when the services are missing, so no later call retries.
    m_finished = true;
}

void BaseLayoutReaction::touchUp(const ofPoint& point) {
    (void)point;
    // A tap anywhere skips to the result.
    finishReaction();
}

void BaseLayoutReaction::onBack() { finishReaction(); }

std::string BaseLayoutReaction::takeBackTarget() { return "Groups"; }

void BaseLayoutReaction::onPause() { setBackTarget("Groups"); }

bool BaseLayoutReaction::handleCommand(const std::string& name, const std::vector<std::string>& params) {
    (void)params;
    // Returns false even for the commands it acts on.
    if (name == "initialize") {
        if (BoxServices* boxes = boxServices())
            boxes->getChangeWidgetController().requestChange("Groups", std::string());
    } else if (name == "skip") {
        finishReaction();
    }
    return false;
}

// --- Placement ---

void LayoutReaction::placeElements(JsonDocument& message) {
    Widget* field = findChild("elements", true);
    Game* current = game();
    if (!field || !current) return;
    const ofPoint icon = elementIconSize();
    const ofRectangle bounds = field->getLocalBounds();
    // The room left for an icon's corner inside the field; random waypoints fall in [0, maxX) and
    // [0, maxY).
    const int maxX = static_cast<int>(bounds.width - icon.x);
    const int maxY = static_cast<int>(bounds.height - icon.y);
    const ofPoint c = centre();

    JsonValue elements = message.child("elements");
    const int count = elements.type() == JSON_ARRAY ? elements.childCount() : 0;
    for (int i = 0; i < count; ++i) {
        JsonValue entry = elements.at(i);
        JsonValue nameValue = entry.child("name");
        JsonValue rectValue = entry.child("rect");
        const std::string name = nameValue.type() == JSON_STRING ? nameValue.asString() : std::string();
        std::vector<std::string> numbers;
        // "rect" holds x, y, width and height, separated by commas or semicolons.
        splitString(numbers, rectValue.type() == JSON_STRING ? rectValue.asString() : std::string(), ",;", true);
        if (numbers.size() < 4) {
            logMessage(OF_WARNING, "Reaction: the source \"%s\" has no frame of four numbers; left out", name.c_str());
            continue;
        }
        ofPoint start(ofToFloat(numbers[0]), ofToFloat(numbers[1]), 0.0f);
        const float w = ofToFloat(numbers[2]);
        const float h = ofToFloat(numbers[3]);
        // The corner is mapped into the field's coordinates before it is used as a frame and a
        // curve point.
        start = Widget::mapPointToWidget(start, nullptr, field);
        Game::ElementInfo* info = current->findElement(name);
        // An unknown element is skipped after its index is used, so the names "0" and "1" stay
        // tied to message positions.
        if (!info) continue;

        // Named by its index, which is how followElement finds sources 0 and 1.
        auto* image = new ElementImage(info, std::to_string(i));
        image->setFrame(ofRectangle(start.x, start.y, w, h));
        field->addChild(image, 0, true);
        keepWidget(image);

        auto* flight = new EffectorWidgetSplineMove();
        flight->setTarget(image);
        // The curve runs through the start, two random waypoints, then the spot that centres the
        // image on the centre point.
        flight->points.push_back(start);
        for (int k = 0; k < 2; ++k) {
            // A field no larger than an icon leaves no room to wander: the
            // curve passes through the centre instead.
            if (maxX <= 0 || maxY <= 0) {
                flight->points.push_back(c);
                continue;
            }
            const int y = rand15() % maxY;
            const int x = rand15() % maxX;
            flight->points.push_back(ofPoint(static_cast<float>(x), static_cast<float>(y), 0.0f));
        }
        // Shifted by half the frame size, so the image's centre rather than its corner lands on
        // the centre point.
        flight->points.push_back(ofPoint(c.x - w / 2.0f, c.y - h / 2.0f, 0.0f));
        flight->duration = duration();
        addNamedEffector("e" + std::to_string(i), flight, true);

        // Sources vanish when they arrive, at the moment the results appear.
        auto* hide = new EffectorWidgetSetVisible(false);
        hide->setTarget(image);
        hide->delay = duration();
        addEffector(hide, true);
    }

    const std::vector<Result>& results = resultList();
    const size_t n = results.size();
    for (size_t j = 0; j < n; ++j) {
        Game::ElementInfo* info = current->findElement(results[j].name);
        if (!info) {
            logMessage(OF_WARNING, "Reaction: the game has no result \"%s\"; no image", results[j].name.c_str());
            continue;
        }
        auto* image = new ElementImage(info, "3");
        const ofRectangle own = image->getFrame();
        // Centred on the centre point and hidden until the flights end.
        image->setFrame(ofRectangle(c.x - own.width / 2.0f, c.y - own.height / 2.0f, own.width, own.height));
        image->setVisible(false);
        field->addChild(image, 0, true);
        keepWidget(image);

        auto* show = new EffectorWidgetSetVisible(true);
        show->setTarget(image);
        show->delay = duration();
        addEffector(show, true);

        // A single result stays centred; several move toward their places in a row given by
        // resultRowOffset.
        if (n > 1) {
            const ofRectangle local = image->getLocalBounds();
            const ofPoint offset = resultRowOffset(n, j, local.width, local.height);
            addEffector(EffectorWidgetMove::createTo(&easeLinear, image, static_cast<float>(duration() / 1000.0), 1.0f,
                                                     offset),
                        true);
        }
    }
}
