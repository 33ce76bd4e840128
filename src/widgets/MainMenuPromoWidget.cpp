/*
 * Shows one main-menu promotion at a time through a timed state machine driven by update. In idle
 * it asks the main-menu promo operator for an entry and counts it as on screen. It then goes
 * through prepare (load the picture), slide in, shown (send a show statistic), pulse, hold and
 * slide out, and back to idle. Each move to a non-idle state first checks that the entry's picture
 * is still cached and resets if not. reset, which also runs on enter and leave, hides the widget,
 * frees the held picture and gives back the on-screen count. A press and release inside the bounds
 * opens the entry's link and sends a click statistic.
 */
#include "widgets/MainMenuPromoWidget.h"

#include "core/Device.h"
#include "media/ImageManager.h"
#include "media/MediaServices.h"
#include "media/ScalingImage.h"
#include "media/ScreenScaler.h"
#include "promo/PromoOperator.h"
#include "ui/YImage.h"
#include "utils/XmlHelpers.h"
#include "utils/ofLog.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kMenuPromoPi = 3.14159265358979323846;

// Seconds each state lasts; the pulse ends with its own curve.
constexpr float kPrepareSeconds = 2.0f;
constexpr float kSlideSeconds = 1.0f;
constexpr float kShownSeconds = 3.0f;
constexpr float kPulseSeconds = 3.0f;
constexpr float kHoldSeconds = 7.0f;

float clampUnit(float value) { return std::min(1.0f, std::max(0.0f, value)); }

}  // namespace

MainMenuPromoWidget::~MainMenuPromoWidget() { releaseImage(); }

// Unknown or empty names give kSlideAuto, and startPosition then picks a side.
int MainMenuPromoWidget::showAnimationOf(const std::string& name) {
    if (name == "SlideFromLeft") return kSlideFromLeft;
    if (name == "SlideFromRight") return kSlideFromRight;
    if (name == "SlideFromTop") return kSlideFromTop;
    if (name == "SlideFromBottom") return kSlideFromBottom;
    return kSlideAuto;
}

// Three sine cycles over the pulse, up to 5% larger or smaller, faded in over the first 0.15 s and
// out over the last 0.45 s. Example: t = 0.25 gives p = 1/12, sin(π/2) = 1 and fade min(1, 1) = 1,
// so the scale is 1.05.
float MainMenuPromoWidget::pulseScale(float t) {
    const float p = clampUnit(t / kPulseSeconds);
    const float a = clampUnit(t / 0.15f);
    const float b = clampUnit((kPulseSeconds - t) / 0.45f);
    return 1.0f + 0.05f * float(std::sin(6.0 * kMenuPromoPi * p)) * std::min(a, b);
}

// Eases in and out: 0 at t = 0, 0.5 at t = 0.5 and 1 at t = 1; values outside 0..1 are clamped.
float MainMenuPromoWidget::slideProgress(float t) {
    return float((std::sin(clampUnit(t) * kMenuPromoPi - kMenuPromoPi / 2) + 1.0) / 2.0);
}

void MainMenuPromoWidget::loadFromXml(const std::string& basePath, const TiXmlElement* element) {
    Widget::loadFromXml(basePath, element);
    if (element) m_showAnimation = showAnimationOf(xmlGetString(element, "show_animation", ""));
}

void MainMenuPromoWidget::enter() {
    Widget::enter();
    m_image = dynamic_cast<YImage*>(findChild("promo_image", true));
    reset();
}

void MainMenuPromoWidget::leave() {
    Widget::leave();
    reset();
}

void MainMenuPromoWidget::reset() {
    m_timer = 0.0f;
    m_state = kIdle;
    m_pressed = false;
    setVisible(false);
    releaseImage();
    dropEntry();
}

void MainMenuPromoWidget::dropEntry() {
    // The entry goes first: giving the count back may apply a held answer
    // at once, which frees every entry.
    m_entry = nullptr;
    m_onScreen.giveBack();
}

// False without an entry, so changeState and touchUp also use this as their null check on the
// entry.
bool MainMenuPromoWidget::entryImageCached() const { return m_entry && isPromoFileCached(m_entry->image); }

ofPoint MainMenuPromoWidget::homePosition() const {
    const ofRectangle home = getInitialFrame();
    return ofPoint(home.x, home.y, 0.0f);
}

// Starts just past the named edge of the design area. kSlideAuto slides from the nearer side: a
// frame centred at x = 300 in a 1024-wide design starts at minus its width, on the left.
ofPoint MainMenuPromoWidget::startPosition() const {
    const ofRectangle home = getInitialFrame();
    const ofRectangle bounds = getLocalBounds();
    const ScreenScaler& scaler = ScreenScaler::instance();
    const float designWidth = float(scaler.designWidth);
    switch (m_showAnimation) {
    case kSlideFromLeft:
        return ofPoint(-bounds.width, home.y, 0.0f);
    case kSlideFromRight:
        return ofPoint(designWidth, home.y, 0.0f);
    case kSlideFromTop:
        return ofPoint(home.x, -bounds.height, 0.0f);
    case kSlideFromBottom:
        return ofPoint(home.x, float(scaler.designHeight), 0.0f);
    default:
        break;
    }
    if (home.x + home.width / 2 < designWidth / 2) return ofPoint(-bounds.width, home.y, 0.0f);
    return ofPoint(designWidth, home.y, 0.0f);
}

void MainMenuPromoWidget::setImageScale(float scale) {
    if (m_image) m_image->setScale(scale);
}

void MainMenuPromoWidget::changeState(int state) {
    m_timer = 0.0f;
    if (state != kIdle && !entryImageCached()) {
        // The picture left the cache (or the entry went): start over.
        reset();
        return;
    }
    m_state = state;
    switch (state) {
    case kIdle:
        setVisible(false);
        releaseImage();
        dropEntry();
        break;
    case kPrepare:
        setVisible(false);
        showEntryImage();
        break;
    case kSlideIn:
        setVisible(false);
        setImageScale(1.0f);
        break;
    case kShown:
        setVisible(true);
        // m_entry is not null here, because entryImageCached passed above.
        PromoManager::instance().sendPromoStat(m_entry->link, &m_entry->target, "promo_2_0_main_menu_promo_showed");
        break;
    default:
        setVisible(true);
        setImageScale(1.0f);
        break;
    }
}

// Acquires the picture from the image manager and records its path, so releaseImage releases
// exactly that path. On failure the path stays empty and releaseImage does nothing. The widget
// takes the picture's size.
void MainMenuPromoWidget::showEntryImage() {
    releaseImage();
    if (!m_image) return;
    const std::string path = promoFilePath(m_entry->image);
    ImageManager* images = mediaImages();
    ScalingImage* picture = images ? images->acquireImage(path, false, true) : nullptr;
    if (!picture) {
        logMessage(OF_WARNING, "promotions: cannot show \"%s\" on the main menu", path.c_str());
        return;
    }
    m_heldPath = path;
    m_image->setTexture(picture);
    m_image->setFrame(ofRectangle(0.0f, 0.0f, picture->getWidth(), picture->getHeight()));
    setSize(m_image->getLocalBounds());
}

void MainMenuPromoWidget::releaseImage() {
    if (m_heldPath.empty()) return;
    if (m_image) m_image->clearTexture();
    if (ImageManager* images = mediaImages()) images->releaseImage(m_heldPath, true);
    m_heldPath.clear();
}

void MainMenuPromoWidget::slide(const ofPoint& from, const ofPoint& to) {
    const float e = slideProgress(m_timer / kSlideSeconds);
    setPosition(from.x + e * (to.x - from.x), from.y + e * (to.y - from.y));
}

void MainMenuPromoWidget::update(double& elapsedMs) {
    Widget::update(elapsedMs);
    // The timer runs only outside idle, and each state compares it with its own duration, because
    // changeState sets it back to zero.
    if (m_state != kIdle) m_timer += float(elapsedMs / 1000.0);
    switch (m_state) {
    case kIdle:
        // Polled every idle frame until the operator offers an entry. The entry is counted as on
        // screen before prepare, and dropEntry gives that count back.
        m_entry = MainMenuPromoOperator::instance().pickPromo();
        if (!m_entry) break;
        m_onScreen.count();
        changeState(kPrepare);
        break;
    case kPrepare:
        if (m_timer >= kPrepareSeconds) changeState(kSlideIn);
        break;
    case kSlideIn:
        // Both ends are recomputed each frame from the current frame and bounds.
        slide(startPosition(), homePosition());
        setVisible(true);
        if (m_timer >= kSlideSeconds) changeState(kShown);
        break;
    case kShown:
        if (m_timer >= kShownSeconds) changeState(kPulse);
        break;
    case kPulse:
        setImageScale(pulseScale(m_timer));
        if (m_timer >= kPulseSeconds) changeState(kHold);
        break;
    case kHold:
        if (m_timer >= kHoldSeconds) changeState(kSlideOut);
        break;
    case kSlideOut:
        slide(homePosition(), startPosition());
        if (m_timer >= kSlideSeconds) changeState(kIdle);
        break;
    default:
        break;
    }
}

// The comparisons are strict, so a point exactly on the edge counts as outside.
bool MainMenuPromoWidget::isInside(const ofPoint& point) {
    const ofPoint local = toLocal(point);
    const ofRectangle bounds = getLocalBounds();
    return local.x > bounds.x && local.y > bounds.y && local.x < bounds.x + bounds.width &&
           local.y < bounds.y + bounds.height;
}

bool MainMenuPromoWidget::touchDown(const ofPoint& point) {
    if (!isInside(point)) return false;
    m_pressed = true;
    return true;
}

void MainMenuPromoWidget::touchUp(const ofPoint& point) {
    // A click needs the press to start inside, the picture to be still cached and the release to
    // be inside as well.
    const bool clicked = m_pressed && entryImageCached() && isInside(point);
    m_pressed = false;
    if (!clicked) return;
    if (Device* device = getDevice()) device->openURL(m_entry->link);
    PromoManager::instance().sendPromoStat(m_entry->link, &m_entry->target, "promo_2_0_main_menu_promo_click");
}
