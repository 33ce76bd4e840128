/*
 * Runs the fortune-wheel dialog. enter reads the prize table from the settings, picks up to
 * kSectors prizes by appear weight, shuffles their sectors and lays out the wheel. A paid or free
 * spin draws the prize first, by its choose weight less its draws this round, aims the wheel so
 * that sector stops under the pointer and records the prize as pending. update steps the spin at a
 * fixed rate; a second after the stop, grantPrize pays the prize, counts it and clears the record.
 * Leaving or going back mid-spin pays at once, and payInterruptedSpin pays a record left by an
 * ended game.
 */
#include "shop/MessageBoxFortune.h"

#include <cmath>
#include <set>

#include "animation/AnimationController.h"
#include "core/AppServices.h"
#include "core/Config.h"
#include "core/ConfigKeys.h"
#include "core/Device.h"
#include "core/DurationText.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "core/GlobalConstants.h"
#include "core/TextSource.h"
#include "game/GameServices.h"
#include "shop/BonusChecker.h"
#include "shop/BonusPack.h"
#include "shop/BoxServices.h"
#include "shop/Commodity.h"
#include "shop/CommodityManager.h"
#include "shop/ShopServices.h"
#include "ui/Label.h"
#include "ui/UiServices.h"
#include "ui/YMessageBox.h"
#include "utils/Geometry.h"
#include "utils/Placeholders.h"
#include "utils/Random15.h"
#include "utils/json/JsonDocument.h"
#include "utils/json/JsonWriter.h"
#include "utils/ofLog.h"
#include "utils/ofUtils.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;
// This replaces whatever "appear_prob" the jackpot names, so the jackpot's weight for a place on
// the wheel does not come from the table's number.
constexpr int32_t kJackpotAppear = 100000000;
constexpr const char* kJackpot = "_JACKPOT_";
constexpr const char* kChest = "_CHEST_";
constexpr const char* kSpin = "_SPIN_";
// The table's settings key plus this suffix holds the table as last seen; enter resets the
// counters and stars when the current table differs.
constexpr const char* kLastSaveSuffix = "_last_save";
// Used when the layout has no "countdown" label; its %s takes the time left.
constexpr const char* kDefaultCountdown = "Free spin in %s";
constexpr const char* kRewardText = "TEASER_Q2_FIN_CAPTION";

Config* messageBoxFortuneConfig() { return appConfig(); }

CommodityManager* messageBoxFortuneGoods() { return shopGoods(); }

int64_t messageBoxFortuneNow() { return shopNow(); }

// Sets a widget's rotation in degrees, wrapped into [0, 360), only when it
// changes, so a steady wheel leaves its transform clean.
void setRotation(Widget* widget, float degrees) {
    if (!widget) return;
    normalizeAngle(degrees);
    if (widget->getTransform().getRotation() != degrees) widget->getTransform().setRotation(degrees);
}

void show(Widget* widget, bool visible) {
    if (widget && widget->isVisible() != visible) widget->setVisible(visible);
}

void setLabel(Widget* widget, const std::string& text) {
    if (auto* label = dynamic_cast<Label*>(widget))
        if (label->getText() != text || label->isLocalised()) label->setText(false, text);
}

bool isNumber(const JsonValue& value) {
    const JsonType type = value.type();
    return type == JSON_INT || type == JSON_FLOAT || type == JSON_INT64;
}

// A table number: cut toward zero, 64-bit values held to 32 bits.
int32_t numberOf(const JsonValue& value) {
    if (value.type() == JSON_INT64) {
        // A 64-bit number is read back from its text and clamped: 5000000000 gives 2147483647.
        const long long wide = std::stoll(value.toString("0"));
        return wide < INT32_MIN ? INT32_MIN : wide > INT32_MAX ? INT32_MAX : static_cast<int32_t>(wide);
    }
    return value.asIntOr(0);
}

// The member's number; `absent` when it is missing, `other` when it is no number.
int32_t tableNumber(const JsonValue& slot, const char* member, int32_t absent, int32_t other) {
    // With the quantity's 0 and 1, for example, a missing member gives 0 and a text member gives
    // 1.
    const JsonValue value = slot.child(member);
    if (!value.isValid()) return absent;
    return isNumber(value) ? numberOf(value) : other;
}

std::string jsonPair(const std::string& name, const std::string& value) {
    return JsonWriter::quoted(name) + " : " + JsonWriter::quoted(value);
}

// One more draw of the prize in "fortune_save_counter", the other members
// kept as they are.
void countDrawnPrize(Config& settings, const std::string& counterKey) {
    // Rebuilt as text: every member except the counter key is copied as written, then the key goes
    // last with its count plus one. With key "a", {"a": {"counter": 2}, "b": …} becomes {"b": …,
    // "a": {"counter": 3}}. Unreadable stored text leaves only this key, at 1.
    JsonDocument document(settings.getString(ConfigKey::fortune_save_counter));
    JsonValue root = document.root();
    const bool usable = root.isValid() && root.type() == JSON_OBJECT;
    std::string text = "{";
    int32_t counter = 0;
    if (usable) {
        for (JsonValue member = root.firstChild(); member.isValid(); member = member.nextSibling()) {
            if (member.name() == counterKey) {
                if (member.type() == JSON_OBJECT) counter = member.child("counter").asIntOr(0);
                continue;
            }
            text += (text.size() > 1 ? ", " : "") + JsonWriter::quoted(member.name()) + ": " + member.write();
        }
    }
    text += (text.size() > 1 ? ", " : "") + JsonWriter::quoted(counterKey) + ": {\"counter\": " +
            std::to_string(counter + 1) + "}}";
    settings.setString(ConfigKey::fortune_save_counter, text);
}

}  // namespace

double easeWheel(double a, double b, double t) {
    // The time is raised to the power 0.36 before a sine ease, so most of the turn happens early:
    // at t = 0.5, p ≈ 0.78 and the result is about 88% of the way from a to b; t = 0 gives a and t
    // = 1 gives b.
    const double p = std::pow(t, static_cast<double>(0.36f));
    return a + (b - a) * (std::sin((p - 0.5) * kPi) + 1.0) / 2.0;
}

double signedFmod(double a, double b) {
    // The remainder keeps the sign of a: (7, 3) gives 1, (-7, 3) gives -1, and 0 gives 0.
    const double sign = a > 0.0 ? 1.0 : a < 0.0 ? -1.0 : 0.0;
    return a - sign * std::floor(std::fabs(a) / b) * b;
}

int weightedPick(const std::vector<int32_t>& weights) {
    int64_t sum = 0;
    // Weights at or below zero count as zero; with no positive weight nothing can be drawn and -1
    // is returned.
    for (int32_t weight : weights) sum += weight > 0 ? weight : 0;
    if (sum == 0) return -1;
    // r is rand15() over 32768, scaled to the sum. Weights {3, 0, 5} give sum 8, and r = 4.2 falls
    // in [3, 8), so index 2 is picked; the zero weight is never chosen.
    const float r = static_cast<float>(rand15()) / 32768.0f * static_cast<float>(sum);
    int64_t running = 0;
    for (size_t i = 0; i < weights.size(); ++i) {
        const int64_t weight = weights[i] > 0 ? weights[i] : 0;
        if (static_cast<double>(running) <= r && r < static_cast<double>(running + weight)) return static_cast<int>(i);
        running += weight;
    }
    return -1;
}

MessageBoxFortune::MessageBoxFortune() : m_sectorOfSlot(kSectors, 0) {}

MessageBoxFortune::~MessageBoxFortune() = default;

void MessageBoxFortune::loadFromXml(const std::string& basePath, const TiXmlElement* element) {
    Layout::loadFromXml(basePath, element);
    // The countdown format is the label's text, translated first when the label is localised; it
    // holds the %s that updateButtons fills.
    auto* label = dynamic_cast<Label*>(findChild("countdown", true));
    if (!label) {
        m_countdownFormat = kDefaultCountdown;
        return;
    }
    const TextSource* texts = textSource();
    m_countdownFormat = texts && label->isLocalised() ? texts->getText(label->getText()) : label->getText();
}

void MessageBoxFortune::enter() {
    Layout::enter();
    setButtonDelegate(this, true);
    m_wheel = findChild("wheel_table", true);
    m_arrow = findChild("wheel_arrow", true);
    setRotation(m_arrow.get(), kArrowRestDegrees);
    m_shownCountdown.clear();
    if (!m_wheel) {
        logMessage(OF_WARNING, "fortune \"%s\": no \"wheel_table\", no wheel to spin", getRegistryName().c_str());
        updateButtons();
        return;
    }
    // Each visit starts with no spin and no prizes; a spin left running was paid in leave or on
    // "back".
    m_prevAngle = m_angle = m_startAngle = m_targetAngle = 0.0f;
    m_spinning = m_stopped = false;
    m_drawnIndex = -1;
    m_elapsedMs = m_durationMs = 0.0;
    m_arrowAngle = m_arrowVelocity = 0.0f;
    m_candidates.clear();
    m_wheelSlots.clear();
    updateButtons();
    setRotation(m_wheel.get(), 0.0f);

    Config* settings = messageBoxFortuneConfig();
    if (!settings) return;
    const std::string table = settings->getString(ConfigKey::fortune_wheel_slots);
    const std::string lastKey = std::string(ConfigKey::fortune_wheel_slots) + kLastSaveSuffix;
    // Read before the table check, so a changed table's reset also zeroes the loaded spin count.
    m_spinCount = settings->getUInt(ConfigKey::fortune_spin_count);
    m_spinSize = settings->getUInt(ConfigKey::fortune_spin_size);
    // A table that differs from the one last seen resets the spin count, draw counters and stars,
    // and becomes the new last-seen table.
    if (settings->getString(lastKey) != table) {
        settings->setString(lastKey, table);
        resetCounters();
    }
    // The order matters: the table fills the candidates and jackpot amounts before prices and
    // stars are shown, and the random source is seeded before slots are picked and shuffled.
    parseTable(table);
    showJackpotPrices();
    m_jackpotStars = settings->getInt(ConfigKey::fortune_jackpot_stars);
    m_stars = findChild("stars", true);
    showStars(m_jackpotStars);
    // Seeded with the current second, so which prizes appear and where depends on when the dialog
    // opens.
    srand15(static_cast<unsigned>(messageBoxFortuneNow()));
    chooseSlots();
    layoutWheel();
    updateButtons();
}

// Stores the drawn prize as JSON under kPendingPrizeKey (name, quantity, counter key, chest pack
// and the third jackpot amount), so payInterruptedSpin can pay it if the game ends before
// grantPrize runs. Nothing is stored when no prize is drawn.
void MessageBoxFortune::recordPendingPrize() {
    Config* settings = messageBoxFortuneConfig();
    if (!settings || m_drawnIndex < 0) return;
    const WheelSlot& slot = m_wheelSlots[m_drawnIndex];
    JsonDocument record("{}");
    record.addChild("name", JSON_STRING).setString(slot.name);
    record.addChild("quantity", JSON_INT).setInt(slot.quantity);
    record.addChild("counter", JSON_STRING).setString(slot.counterKey());
    record.addChild("chest", JSON_STRING).setString(m_chestPackName);
    record.addChild("jackpot", JSON_INT).setInt(m_jackpotMana[2]);
    settings->setString(kPendingPrizeKey, record.root().write());
}

// Pays a prize recorded by an unfinished spin. The record is cleared before it is read, so an
// unreadable one is dropped rather than read again; then the spin is counted, the counter raised
// and the prize given as grantPrize would, with one save at the end.
void MessageBoxFortune::payInterruptedSpin(Config& settings, CommodityManager& goods) {
    const std::string stored = settings.getString(kPendingPrizeKey);
    if (stored.empty()) return;
    settings.setString(kPendingPrizeKey, std::string());
    JsonDocument record(stored);
    JsonValue root = record.root();
    const JsonValue nameValue = root.isValid() && root.type() == JSON_OBJECT ? root.child("name") : JsonValue(nullptr, nullptr);
    if (!nameValue.isValid() || nameValue.type() != JSON_STRING) {
        logMessage(OF_WARNING, "fortune: the unpaid prize in \"%s\" cannot be read; dropped", kPendingPrizeKey);
        return;
    }
    const std::string name = nameValue.asString();
    const int32_t quantity = root.child("quantity").asIntOr(0);
    logMessage(OF_NOTICE, "fortune: the last spin ended with the game; its prize \"%s\" %d is paid now", name.c_str(),
               quantity);
    settings.setUInt(ConfigKey::fortune_spin_count, settings.getUInt(ConfigKey::fortune_spin_count) + 1);
    const JsonValue counter = root.child("counter");
    if (counter.isValid() && counter.type() == JSON_STRING) countDrawnPrize(settings, counter.asString());
    if (name == kJackpot) {
        // A jackpot adds a star. Reaching three pays the recorded amount and clears the stars;
        // fewer stars just stores the count.
        const int32_t stars = settings.getInt(ConfigKey::fortune_jackpot_stars) + 1;
        if (stars >= 3) {
            const int32_t jackpot = root.child("jackpot").asIntOr(0);
            if (jackpot > 0) goods.addGood("mana", static_cast<uint32_t>(jackpot), false);
            settings.setInt(ConfigKey::fortune_jackpot_stars, 0);
        } else {
            settings.setInt(ConfigKey::fortune_jackpot_stars, stars);
        }
    } else if (name == kChest) {
        const JsonValue chest = root.child("chest");
        std::shared_ptr<BonusPack> pack =
            chest.isValid() && chest.type() == JSON_STRING ? goods.findBonusPack(chest.asString()) : nullptr;
        if (pack)
            pack->give(false);
        else
            logMessage(OF_WARNING, "fortune: no bonus pack for the unpaid chest");
    } else if (name == kSpin) {
        // A last free-spin time of 0 makes updateButtons count the cooldown from zero, so the free
        // spin comes back.
        settings.setUInt(ConfigKey::fortune_last_free_spin_time, 0);
    } else if (Commodity* good = goods.findCommodity(name)) {
        // "disable_repetitions" pays one whatever its quantity, as in grantPrize.
        const int32_t amount = name == "disable_repetitions" ? 1 : quantity;
        if (amount > 0) good->add(static_cast<uint32_t>(amount), false);
    } else {
        logMessage(OF_WARNING, "fortune: the unpaid prize \"%s\" names no good; nothing given", name.c_str());
    }
    settings.save();
}

void MessageBoxFortune::leave() {
    settlePendingSpin();
    Layout::leave();
}

// Each member of the root object is one prize named by its key, taken in the table's order.
void MessageBoxFortune::parseTable(const std::string& text) {
    JsonDocument document(text);
    JsonValue root = document.root();
    if (!root.isValid() || root.type() != JSON_OBJECT) {
        logMessage(OF_WARNING, "fortune: \"%s\" is no JSON object; the wheel stays empty", ConfigKey::fortune_wheel_slots);
        return;
    }
    for (JsonValue slot = root.firstChild(); slot.isValid(); slot = slot.nextSibling()) {
        if (slot.type() != JSON_OBJECT) {
            logMessage(OF_WARNING, "fortune: prize \"%s\" is no object; left out", slot.name().c_str());
            continue;
        }
        WheelSlot entry;
        entry.name = slot.name();
        // A missing number reads as 0; a member that is present but not a number reads as 1 for
        // the quantity and 10 for either weight.
        entry.quantity = tableNumber(slot, "quantity", 0, 1);
        entry.appearProb = tableNumber(slot, "appear_prob", 0, 10);
        if (entry.name == kJackpot && slot.child("appear_prob").isValid()) entry.appearProb = kJackpotAppear;
        entry.chooseProb = tableNumber(slot, "choose_prob", 0, 10);
        const char* manaKeys[3] = {"mana1", "mana2", "mana3"};
        const int32_t manaOther[3] = {10, 100, 1000};
        // The three jackpot amounts and the chest pack may sit on any prize, and a later prize
        // carrying them overrides an earlier one. A non-number amount reads as 10, 100 or 1000,
        // and a non-string pack names "free_bonus_smallest".
        for (int i = 0; i < 3; ++i) m_jackpotMana[i] = tableNumber(slot, manaKeys[i], m_jackpotMana[i], manaOther[i]);
        const JsonValue pack = slot.child("bonus_pack");
        if (pack.isValid()) m_chestPackName = pack.type() == JSON_STRING ? pack.asString() : "free_bonus_smallest";
        m_candidates.push_back(entry);
    }
}

void MessageBoxFortune::showJackpotPrices() {
    for (int i = 0; i < 3; ++i) {
        // Reversed: "price_1" shows the third amount and "price_3" the first.
        Widget* price = findChild("price_" + std::to_string(i + 1), true);
        if (price) setLabel(price->findChild("txt", true), std::to_string(m_jackpotMana[2 - i]));
    }
}

void MessageBoxFortune::chooseSlots() {
    // Draws without putting back, so each prize sits on the wheel at most once. Candidates
    // weighted {0, 5} give the second one first; the lone zero weight then stops the loop with one
    // prize.
    while (!m_candidates.empty() && m_wheelSlots.size() < static_cast<size_t>(kSectors)) {
        std::vector<int32_t> weights;
        weights.reserve(m_candidates.size());
        for (const WheelSlot& candidate : m_candidates) weights.push_back(candidate.appearProb);
        const int index = weightedPick(weights);
        // What is left may never appear: the wheel keeps fewer prizes.
        if (index < 0) break;
        m_wheelSlots.push_back(m_candidates[index]);
        m_candidates.erase(m_candidates.begin() + index);
    }
}

void MessageBoxFortune::layoutWheel() {
    Widget* wheel = m_wheel.get();
    if (!wheel) return;
    // Starts from identity, makes kSectors random swaps, then trades the position holding sector 1
    // with position 0, so the first prize drawn always lands in sector 1.
    for (int i = 0; i < kSectors; ++i) m_sectorOfSlot[i] = i;
    for (int i = 0; i < kSectors; ++i) {
        const int a = rand15() % kSectors;
        const int b = rand15() % kSectors;
        std::swap(m_sectorOfSlot[a], m_sectorOfSlot[b]);
    }
    for (int i = 0; i < kSectors; ++i)
        if (m_sectorOfSlot[i] == 1) std::swap(m_sectorOfSlot[i], m_sectorOfSlot[0]);

    for (size_t k = 0; k < m_wheelSlots.size(); ++k) {
        const WheelSlot& slot = m_wheelSlots[k];
        // Position k's prize goes into the widget "slot_<sector>". All its children are hidden
        // except the one named like the prize, which is turned by sector × 45 degrees; sector 3
        // gives 135.
        const std::string sectorName = "slot_" + std::to_string(m_sectorOfSlot[k]);
        Widget* sector = wheel->findChild(sectorName, true);
        if (!sector) {
            logMessage(OF_WARNING, "fortune: no sector \"%s\" for the prize \"%s\"", sectorName.c_str(), slot.name.c_str());
            continue;
        }
        show(sector, true);
        for (Widget* child : sector->getChildren()) show(child, false);
        Widget* prize = sector->findChild(slot.name, false);
        if (!prize) continue;
        show(prize, true);
        setRotation(prize, static_cast<float>(m_sectorOfSlot[k]) * 45.0f);
        const bool plain = slot.name == kJackpot || slot.name == kChest || slot.name == kSpin ||
                           slot.name == "disable_repetitions";
        setLabel(prize->findChild("txt", true), plain ? std::string() : std::to_string(slot.quantity));
    }
}

void MessageBoxFortune::showStars(int count) {
    Widget* stars = m_stars.get();
    if (!stars) return;
    for (int i = 1; i <= 3; ++i) {
        Widget* star = stars->findChild("star" + std::to_string(i), false);
        if (!star) continue;
        // Star i is full from i stars on: two stars fill star1 and star2 and leave star3 empty.
        show(star->findChild("star_full", true), count >= i);
        show(star->findChild("star_empty", true), count < i);
    }
}

bool MessageBoxFortune::canSpin() const { return m_wheel && !m_wheelSlots.empty(); }

void MessageBoxFortune::updateButtons() {
    Config* settings = messageBoxFortuneConfig();
    if (!settings) return;
    // Unsigned seconds since the last free spin; the free spin is ready only past the cooldown.
    // Now 1000 and last 400 give 600, which is ready with cooldown 500 but still waiting with
    // cooldown 600.
    const uint32_t elapsed =
        static_cast<uint32_t>(messageBoxFortuneNow()) - settings->getUInt(ConfigKey::fortune_last_free_spin_time);
    const uint32_t cooldown = settings->getUInt(ConfigKey::fortune_free_spin_cooldown);
    m_freeSpinAvailable = cooldown < elapsed;

    Widget* free = findChild("spin_free", true);
    Widget* paid = findChild("spin", true);
    Widget* countdown = findChild("countdown", true);
    // A wheel without prizes offers no spin at all.
    const bool idle = !m_spinning && canSpin();
    show(free, idle && m_freeSpinAvailable);
    show(paid, idle && !m_freeSpinAvailable);
    show(countdown, !m_freeSpinAvailable);
    show(findChild("spin_disabled", true), !idle);
    if (paid) setLabel(paid->findChild("price", true), std::to_string(settings->getUInt(ConfigKey::fortune_spin_price)));
    if (auto* label = dynamic_cast<Label*>(countdown); label && !m_freeSpinAvailable) {
        // The time left is cooldown minus elapsed; the label is set only when the formatted text
        // changes.
        const std::string remaining = formatDuration(timeFormatKeys(), cooldown - elapsed, label->getTextColor());
        const std::string text = formatPrintfPlaceholders(m_countdownFormat, {remaining});
        if (text != m_shownCountdown) {
            label->setText(false, text);
            m_shownCountdown = text;
        }
    }
}

void MessageBoxFortune::buttonClicked(YButton* button) {
    if (!button) return;
    std::string action = "spin_disabled";
    const std::string& name = button->getName();
    Config* settings = messageBoxFortuneConfig();
    BoxServices* boxes = boxServices();
    // A spin click while the wheel turns or has no prizes is only logged and reported as
    // "spin_disabled".
    if ((name == "spin" || name == "spin_free") && (!canSpin() || m_spinning)) {
        logMessage(OF_NOTICE, "fortune: \"%s\" refused, %s", name.c_str(),
                   m_spinning ? "the wheel turns" : "the wheel has no prizes");
    } else if (name == "spin" && settings) {
        const uint32_t price = settings->getUInt(ConfigKey::fortune_spin_price);
        CommodityManager* manager = messageBoxFortuneGoods();
        Commodity* mana = manager ? manager->findCommodity("mana") : nullptr;
        if ((mana && mana->count() >= price) || settings->getBool(ConfigKey::mana_unlimited_purchased)) {
            if (mana) mana->spend(price);
            startSpin();
            action = "spin_buy";
        } else {
            Device* device = getDevice();
            if (boxes) {
                // Tag 2 offers "more", which dialogDidClose turns into the money shop; without
                // in-app support, tag 3 offers only cancel.
                if (device && device->hasInAppSupport())
                    boxes->showMessageBoxSimple("SHOP_NO_MANA", this, 2, "MESSAGEBOX_MORE", "MESSAGEBOX_CANCEL");
                else
                    boxes->showMessageBoxSimple("SHOP_NO_MANA", this, 3, "MESSAGEBOX_CANCEL", "");
            }
            action = "spin_no_money";
        }
    } else if (name == "spin_free" && settings) {
        // The free spin's time is stored before startSpin records the pending prize, so both land
        // in the same settings state.
        settings->setUInt(ConfigKey::fortune_last_free_spin_time, static_cast<uint32_t>(messageBoxFortuneNow()));
        startSpin();
        action = "spin_free";
    }
    logMessage(OF_NOTICE, "fortune: \"%s\" clicked: %s", name.c_str(), action.c_str());
    // Every click is reported, with "spin_disabled" for refused spins and for other buttons.
    sendEventByName(event_fortune_spin, nullptr, EventParameter::fromText(action));
}

void MessageBoxFortune::dialogDidClose(Dialog* dialog, int32_t tag) {
    auto* box = dynamic_cast<YMessageBox*>(dialog);
    // Only result 1 of the tag-2 box leads to "ShopMoney".
    if (!box || box->result != 1 || tag != 2) return;
    if (UiServices* screens = uiServices()) screens->changeLayout("ShopMoney", "");
}

bool MessageBoxFortune::handleCommand(const std::string& name, const std::vector<std::string>& params) {
    (void)params;
    if (name != "back") return false;
    // Back pays a turning spin, then whatever the stars hold: one star pays the first jackpot
    // amount, two stars the second.
    settlePendingSpin();
    grantJackpot();
    if (UiServices* screens = uiServices()) screens->changeLayout("back", "crossfade");
    return true;
}

void MessageBoxFortune::settlePendingSpin() {
    // Clearing the flags first lets grantPrize, which refuses while spinning, pay at once.
    if (!m_spinning) return;
    m_spinning = false;
    m_stopped = false;
    grantPrize();
}

void MessageBoxFortune::update(double& elapsedMs) {
    Layout::update(elapsedMs);
    updateButtons();
    if (!m_spinning) return;
    // Time gathers across frames and is spent in fixed kStepMs steps, so the spin runs the same at
    // any frame rate; a short frame may run no step and a long one several.
    if (elapsedMs > 0.0) m_unsteppedMs += elapsedMs;
    while (m_spinning && m_unsteppedMs >= kStepMs) {
        spinStep(kStepMs);
        m_unsteppedMs -= kStepMs;
    }
    // The spin buttons come back in the frame that paid the prize.
    if (!m_spinning) updateButtons();
}

void MessageBoxFortune::startSpin() {
    // Nothing happens while a spin runs or without prizes; canSpin ensures slots, so drawPrize
    // never returns -1 here.
    if (m_spinning || !canSpin()) return;
    if (GameServices* game = gameServices()) game->playSound("wof_turn");
    m_arrowVelocity = 0.0f;
    m_spinning = true;
    m_stopped = false;
    m_prevAngle = m_startAngle = m_angle;
    const int turns = rand15() % 10 + 10;
    m_drawnIndex = drawPrize();
    // Sector n lies n eighths of a turn round the wheel.
    const float sectorAngle =
        static_cast<float>(m_sectorOfSlot[m_drawnIndex] * 0.125 * kTwoPi);
    // Up to 20 degrees either way: the pointer stands at the top centre, so
    // the drawn sector (45 degrees wide) always lies under it.
    const float jitter = static_cast<float>(ofRandom(-0.3490658f, 0.3490658f));
    // To the nearest whole turn, an exact half toward zero.
    const float turnsSoFar = m_startAngle / static_cast<float>(kTwoPi);
    const float whole = std::trunc(turnsSoFar);
    const float fraction = turnsSoFar - whole;
    // For example, 1.6 turns rounds to 2, 1.5 to 1 and -1.7 to -2.
    const float nearest = std::fabs(fraction) > 0.5f ? whole + (fraction > 0 ? 1.0f : -1.0f) : whole;
    const float base = nearest * static_cast<float>(kTwoPi);
    m_targetAngle = base + static_cast<float>(turns) * static_cast<float>(kTwoPi);
    m_targetAngle += sectorAngle;
    m_targetAngle += jitter;
    m_elapsedMs = 0.0;
    m_unsteppedMs = 0.0;
    // The duration grows with the square root of the distance: from 0, 12 turns plus sector 3
    // (12.375 turns, about 77.75 radians) takes about 8918 ms.
    m_durationMs = std::sqrt(std::fabs(m_startAngle - m_targetAngle)) * 1000.0 + 100.0;
    // In the same step as the price (or the free spin's time), so every
    // save holds both or neither.
    recordPendingPrize();
    logMessage(OF_NOTICE, "fortune: spin toward \"%s\" in sector %d, %.0f ms", m_wheelSlots[m_drawnIndex].name.c_str(),
               m_sectorOfSlot[m_drawnIndex], m_durationMs);
}

void MessageBoxFortune::spinStep(float stepMs) {
    if (!m_spinning) return;
    m_elapsedMs += stepMs;
    if (!m_stopped) {
        m_angle = static_cast<float>(easeWheel(m_startAngle, m_targetAngle, m_elapsedMs / m_durationMs));
        // At the end the wheel snaps onto the target, so the drawn sector stops under the pointer
        // whatever the easing's rounding.
        if (m_durationMs <= m_elapsedMs) {
            m_angle = m_targetAngle;
            m_stopped = true;
            logMessage(OF_NOTICE, "fortune: the wheel stopped in sector %d", m_sectorOfSlot[m_drawnIndex]);
            playWinAnimation();
        }
        setRotation(m_wheel.get(), static_cast<float>(-m_angle * 180.0 / kPi));
    }
    // The prize is paid one second after the stop, which leaves time for the win animation and for
    // the pointer to settle.
    if (m_stopped && m_durationMs + 1000.0 <= m_elapsedMs) {
        m_spinning = false;
        m_stopped = false;
        grantPrize();
    }
    if (Widget* arrow = m_arrow.get()) {
        const double w = (m_angle - m_prevAngle) / (stepMs / 1000.0);
        const double phase = signedFmod(m_angle + 0.19634954084936207, 0.7853982f);
        // By default a spring pulls the pointer back toward 0 in proportion to its angle. While
        // the wheel drives it, the angle is instead blended toward a value taken from the wheel's
        // phase, with no spring.
        double force = -m_arrowAngle * 100.0;
        // A stopped wheel pushes the pointer no more: it swings back to rest
        // over the winning sector within the second before the prize, rather
        // than staying tilted with its tip on the next sector's line.
        if (!m_stopped && std::fabs(m_arrowAngle) < 0.966643893412244 && std::fabs(phase) > 0.3490658503988659) {
            m_arrowVelocity = static_cast<float>(std::fabs(w * 0.4000000059604645 - m_arrowVelocity));
            const double k = static_cast<double>(0.1f) * static_cast<double>(0.1f);
            m_arrowAngle = static_cast<float>((std::fabs(0.39269908169872414 - phase) * 6.0 - 0.20000000298023224) * k +
                                              (1.0 - k) * m_arrowAngle);
            force = 0.0;
        }
        // Velocity and then angle advance by the step, and the velocity loses a small fixed share
        // each step.
        m_arrowVelocity = static_cast<float>(m_arrowVelocity + force * stepMs / 1000.0);
        m_arrowAngle = static_cast<float>(m_arrowAngle + m_arrowVelocity * stepMs / 1000.0);
        m_arrowVelocity = m_arrowVelocity / std::pow(1.03f, 0.1f);
        setRotation(arrow, static_cast<float>(m_arrowAngle * 180.0 / kPi));
    }
    m_prevAngle = m_angle;
}

void MessageBoxFortune::playWinAnimation() {
    Widget* wheel = m_wheel.get();
    if (!wheel || m_drawnIndex < 0) return;
    Widget* sector = wheel->findChild("slot_" + std::to_string(m_sectorOfSlot[m_drawnIndex]), true);
    auto* animation = sector ? dynamic_cast<AnimationController*>(sector->findChild("win_anim", true)) : nullptr;
    if (animation) animation->play(true);
}

int MessageBoxFortune::drawPrize() {
    if (m_wheelSlots.empty()) return -1;
    // The counters are reloaded; once the draws reach the spin size, a new round starts with all
    // counters at zero.
    const int64_t total = syncCounters(false);
    if (total >= static_cast<int64_t>(m_spinSize)) {
        resetCounters();
        syncCounters(false);
    }
    int64_t sum = 0;
    for (const WheelSlot& slot : m_wheelSlots) {
        // A prize's weight is its choose weight less its draws this round, so it runs out.
        // chooseProb {10, 10} with counters {10, 3} gives weights {0, 7}, sum 7, and the second
        // prize.
        const int64_t weight = static_cast<int64_t>(slot.chooseProb) - slot.counter;
        if (weight > 0) sum += weight;
    }
    // With every weight spent, the sum becomes 1, no prize matches, and the last slot is returned.
    if (sum == 0) sum = 1;
    const float r = static_cast<float>(rand15()) / 32768.0f * static_cast<float>(sum);
    int64_t running = 0;
    const int count = static_cast<int>(m_wheelSlots.size());
    for (int i = 0; i < count; ++i) {
        const int64_t weight = static_cast<int64_t>(m_wheelSlots[i].chooseProb) - m_wheelSlots[i].counter;
        if (weight <= 0) continue;
        if (static_cast<double>(running) <= r && r < static_cast<double>(running + weight)) return i;
        running += weight;
    }
    return count - 1;
}

// Without save, it loads each slot's count by its counter key (0 when missing or unreadable) and
// returns their sum; with save, it writes the counts back and returns their sum.
int64_t MessageBoxFortune::syncCounters(bool save) {
    Config* settings = messageBoxFortuneConfig();
    const std::string stored = settings ? settings->getString(ConfigKey::fortune_save_counter) : std::string();
    JsonDocument document(stored);
    JsonValue root = document.root();
    const bool usable = root.isValid() && root.type() == JSON_OBJECT;
    int64_t sum = 0;
    if (!save) {
        for (WheelSlot& slot : m_wheelSlots) {
            const JsonValue member = usable ? root.child(slot.counterKey()) : JsonValue(nullptr, nullptr);
            slot.counter = member.isValid() && member.type() == JSON_OBJECT ? member.child("counter").asIntOr(0) : 0;
            sum += slot.counter;
        }
        return sum;
    }
    // Written anew: the other prizes' members as they were, then this
    // wheel's counters.
    std::set<std::string> ours;
    for (const WheelSlot& slot : m_wheelSlots) ours.insert(slot.counterKey());
    std::string text = "{";
    bool first = true;
    auto append = [&](const std::string& name, const std::string& value) {
        text += (first ? "" : ", ") + JsonWriter::quoted(name) + ": " + value;
        first = false;
    };
    if (usable)
        for (JsonValue member = root.firstChild(); member.isValid(); member = member.nextSibling())
            if (!ours.count(member.name())) append(member.name(), member.write());
    // Slots sharing a counter key are written once, with the first slot's count, though every slot
    // adds to the sum.
    std::set<std::string> written;
    for (const WheelSlot& slot : m_wheelSlots) {
        sum += slot.counter;
        if (written.insert(slot.counterKey()).second)
            append(slot.counterKey(), "{\"counter\": " + std::to_string(slot.counter) + "}");
    }
    text += "}";
    if (settings) settings->setString(ConfigKey::fortune_save_counter, text);
    return sum;
}

// Zeroes the spin count, the stored draw counters and the stored stars; the slots' counts follow
// at the next load.
void MessageBoxFortune::resetCounters() {
    m_spinCount = 0;
    Config* settings = messageBoxFortuneConfig();
    if (!settings) return;
    settings->setUInt(ConfigKey::fortune_spin_count, 0);
    settings->setString(ConfigKey::fortune_save_counter, "");
    settings->setInt(ConfigKey::fortune_jackpot_stars, 0);
}

void MessageBoxFortune::grantPrize() {
    if (m_spinning || m_drawnIndex < 0 || m_drawnIndex >= static_cast<int>(m_wheelSlots.size())) return;
    Config* settings = messageBoxFortuneConfig();
    GameServices* game = gameServices();
    // The pending record is cleared first, since this call pays the prize.
    if (settings) settings->setString(kPendingPrizeKey, std::string());
    ++m_spinCount;
    if (settings) settings->setUInt(ConfigKey::fortune_spin_count, m_spinCount);
    m_wheelSlots[m_drawnIndex].counter += 1;
    const int64_t total = syncCounters(true);
    // The round restarts when the recorded draws outnumber the spins made, or when the spins reach
    // the spin size: with spin size 20, the twentieth prize resets it.
    if (total > static_cast<int64_t>(m_spinCount) || m_spinCount >= m_spinSize) {
        resetCounters();
        syncCounters(false);
    }
    if (game) game->playSound("wof_win");

    const WheelSlot slot = m_wheelSlots[m_drawnIndex];
    logMessage(OF_NOTICE, "fortune: prize \"%s\" %d", slot.name.c_str(), slot.quantity);
    CommodityManager* manager = messageBoxFortuneGoods();
    BonusChecker* checker = BonusChecker::instance();
    std::string eventText;
    if (slot.name == kJackpot) {
        ++m_jackpotStars;
        showStars(m_jackpotStars);
        dispatchCommand(getCommandHandlers(), Command("play", {""}, "blink"));
        eventText = "{" + jsonPair("name", slot.name) + " , " + jsonPair("stars", std::to_string(m_jackpotStars)) + "}";
        // At three stars, grantJackpot pays and zeroes the stars before they are stored, so 0 is
        // saved.
        if (m_jackpotStars >= 3) grantJackpot();
        if (settings) settings->setInt(ConfigKey::fortune_jackpot_stars, m_jackpotStars);
    } else if (slot.name == kChest) {
        std::shared_ptr<BonusPack> pack = manager ? manager->findBonusPack(m_chestPackName) : nullptr;
        if (!pack) logMessage(OF_WARNING, "fortune: no bonus pack \"%s\" for the chest", m_chestPackName.c_str());
        eventText = "{" + jsonPair("name", slot.name) + " , " + jsonPair("bonuspack", m_chestPackName) + "}";
        if (checker) checker->showReward(nullptr, pack.get(), kRewardText, nullptr);
    } else if (slot.name == kSpin) {
        eventText = "{" + jsonPair("name", slot.name) + "}";
        if (settings) settings->setUInt(ConfigKey::fortune_last_free_spin_time, 0);
    } else {
        eventText = "{" + jsonPair("name", slot.name) + " , " + jsonPair("fortune_amount", std::to_string(slot.quantity)) + "}";
        Commodity* good = manager ? manager->findCommodity(slot.name) : nullptr;
        if (good) {
            m_rewardPack = std::make_unique<BonusPack>();
            // "disable_repetitions" gives one whatever its quantity, with the pack item's flag
            // off.
            if (slot.name == "disable_repetitions")
                m_rewardPack->items.push_back({good, 1, false});
            else
                m_rewardPack->items.push_back({good, slot.quantity, true});
            if (checker) checker->showReward(nullptr, m_rewardPack.get(), kRewardText, nullptr);
        } else {
            logMessage(OF_WARNING, "fortune: the prize \"%s\" names no good; nothing given", slot.name.c_str());
        }
    }
    if (!eventText.empty()) sendEventByName(event_fortune_action, nullptr, EventParameter::fromText(eventText));
    m_drawnIndex = -1;
}

void MessageBoxFortune::grantJackpot() {
    // Pays the amount for the stars held: one star the first, two the second, three the third.
    // Outside 1 to 3 nothing is paid and the stars stay.
    if (m_jackpotStars < 1 || m_jackpotStars > 3) return;
    CommodityManager* manager = messageBoxFortuneGoods();
    Commodity* mana = manager ? manager->findCommodity("mana") : nullptr;
    m_rewardPack = std::make_unique<BonusPack>();
    if (mana) {
        m_rewardPack->items.push_back({mana, m_jackpotMana[m_jackpotStars - 1], true});
        if (BonusChecker* checker = BonusChecker::instance())
            checker->showReward(nullptr, m_rewardPack.get(), kRewardText, nullptr);
    }
    m_jackpotStars = 0;
    showStars(0);
    if (Config* settings = messageBoxFortuneConfig()) settings->setInt(ConfigKey::fortune_jackpot_stars, 0);
}
