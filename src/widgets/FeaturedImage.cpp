/*
 * Shows promotional banners from the featured manager one at a time through a timer-driven state
 * machine in update. The cycle runs pause, load, slide in, shown, pulse, shown again and slide
 * out, then pause again. A hidden child YImage carries the banner texture acquired from the image
 * manager, and m_heldPath records what must be released. Each state starts its animations through
 * m_animations, and most states wait for it to finish. A tap sends the banner's url and id through
 * the message queue, opens the universe layout and sets m_opened, which makes the next shown state
 * slide the banner out.
 */
#include "widgets/FeaturedImage.h"

#include "animation/ActionScale.h"
#include "animation/EffectorWidgetMove.h"
#include "animation/EffectorWidgetSetVisible.h"
#include "core/AppServices.h"
#include "core/ConfigKeys.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "core/SimpleMessageQueue.h"
#include "media/ImageManager.h"
#include "media/MediaServices.h"
#include "media/ScalingImage.h"
#include "media/ScreenScaler.h"
#include "promo/FeaturedManager.h"
#include "ui/UiServices.h"
#include "ui/YImage.h"
#include "utils/AffineTransform.h"
#include "widgets/WidgetServices.h"

#include <cmath>

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr char kUniverseLayout[] = "UniverseGameLayout";

}  // namespace

// The picture is an owned child that starts hidden, so nothing shows before a banner loads.
FeaturedImage::FeaturedImage() : m_picture(new YImage) {
    m_picture->setOwned(true);
    m_picture->setVisible(false);
    addChild(m_picture, 0);
}

FeaturedImage::~FeaturedImage() {
    // Animations go first so none still targets the picture while its texture is released.
    m_animations.clear();
    releasePicture();
}

float FeaturedImage::showEasing(float t) {
    // The first tenth rises along a square root and reaches 1 at t = 0.1. Then it overshoots by up
    // to 10% in two damped waves and ends at 1. Example: t = 0.025 gives sqrt(0.25) = 0.5; t =
    // 0.2125 gives a = 0.125 and 1 + 0.875 * 0.1 = 1.0875.
    if (t <= 0.1f) return std::sqrt(10.0f * t);
    const float a = (t - 0.1f) / 0.9f;
    return 1.0f + (1.0f - a) * std::sin(4.0f * kPi * a) * 0.1f;
}

// Two full sine waves that start and end at 0.
float FeaturedImage::pulseEasing(float t) { return std::sin(4.0f * kPi * t); }

void FeaturedImage::enter() {
    Widget::enter();
    m_animations.clear();
    m_picture->setVisible(false);
    // An icon already paused keeps its elapsed time, so re-entering does not restart the wait.
    if (m_state != kPause) setState(kPause);
}

void FeaturedImage::setState(int state) {
    m_state = state;
    m_elapsed = 0.0;
}

void FeaturedImage::update(double& elapsedMs) {
    Widget::update(elapsedMs);
    // The animations get a copy, so whatever they do to it leaves the elapsed time below
    // unaffected.
    double step = elapsedMs;
    m_animations.update(step);
    m_elapsed += elapsedMs;
    using namespace FeaturedBannerTiming;
    switch (m_state) {
    case kPause:
        if (m_elapsed > waitBeforeMoveIn) setState(kLoad);
        break;
    case kLoad:
        // Stays in kLoad until loadNextBanner reaches kSlidingIn; a failed load is retried on the
        // next update.
        loadNextBanner();
        break;
    case kSlidingIn:
        if (m_animations.isFinished()) setState(kShown);
        break;
    case kShown:
        if (m_opened) {
            setState(kSlidingOut);
            startHide();
        } else if (m_elapsed > shownBeforePulse) {
            setState(kPulsing);
            startPulse();
        }
        break;
    case kPulsing:
        if (m_animations.isFinished()) setState(kShownAgain);
        break;
    case kShownAgain:
        if (m_elapsed > shownAfterPulse || m_opened) {
            setState(kSlidingOut);
            startHide();
        }
        break;
    case kSlidingOut:
        // Cleared here so the next banner is not ended as soon as it is shown.
        m_opened = false;
        if (m_animations.isFinished()) setState(kPause);
        break;
    default:
        break;
    }
}

void FeaturedImage::releasePicture() {
    // An empty held path means nothing was acquired, so there is nothing to release.
    if (m_heldPath.empty()) return;
    m_picture->setVisible(false);
    m_picture->clearTexture();
    if (ImageManager* images = mediaImages()) images->releaseImage(m_heldPath, true);
    m_heldPath.clear();
}

void FeaturedImage::loadNextBanner() {
    WidgetServices* services = widgetServices();
    if (!services) return;
    // The current banner's picture is given back before the next one is fetched.
    if (showsBanner()) releasePicture();
    FeaturedManager& featured = services->getFeaturedManager();
    m_banner = featured.nextBanner();
    // A banner without id or image leaves the state at kLoad, so the next update asks again.
    if (m_banner.id.empty() || m_banner.image.empty()) return;
    ImageManager* images = mediaImages();
    if (!images) return;

    const float contentScale = ScreenScaler::instance().contentScale;
    std::string path = m_banner.image;
    ScalingImage* image = images->acquireImage(path, false, true);
    if (!image && contentScale > 1.0f) {
        std::string plain = path;
        const size_t mark = plain.find("@2x");
        if (mark != std::string::npos) plain.erase(mark, 3);
        if (plain != path) {
            image = images->acquireImage(plain, false, true);
            path = plain;
            // The plain picture stands in for the scaled one at its size.
            if (image) image->scale = contentScale * image->loadFactor * image->resolutionFactor;
        }
    }
    if (!image) {
        // The manager hears of the missing picture, and the state stays at kLoad.
        featured.markImageMissing();
        return;
    }
    m_heldPath = path;
    m_picture->setTexture(image);
    m_picture->setFrame(ofRectangle(0, 0, image->getWidth(), image->getHeight()));
    // The widget takes the picture's size, which is the area hitsBanner tests.
    setSize(m_picture->getLocalBounds());
    setState(kSlidingIn);
    startShow();
}

float FeaturedImage::offScreenOffset() {
    const float width = m_picture->getTexture() ? m_picture->getTexture()->getWidth() : 0.0f;
    // Maps the world point one picture width left of the origin into local coordinates, so a
    // picture placed there starts fully off the left edge.
    const ofPoint local = transformPoint(ofPoint(-width, 0.0f, 0.0f), invertTransform(getWorldTransform()));
    return local.x;
}

void FeaturedImage::startShow() {
    m_animations.clear();
    m_picture->setVisible(true);
    // Starts off screen; the move brings it to 0 over the slide-in time, converted from
    // milliseconds to seconds.
    m_picture->setPosition(offScreenOffset(), 0.0f);
    auto* move = EffectorWidgetMove::create(m_picture, ofPoint(0, 0, 0), 0.0f,
                                            static_cast<float>(FeaturedBannerTiming::moveInDuration / 1000.0),
                                            &FeaturedImage::showEasing);
    m_animations.add(move);
    auto* show = new EffectorWidgetSetVisible(true);
    show->setTarget(m_picture);
    m_animations.add(show);
}

void FeaturedImage::startPulse() {
    m_animations.clear();
    // Scales between 1 and 1.05 as pulseEasing weights it, ending at the start scale because the
    // easing returns to 0.
    auto* pulse = new ActionScale(ofPoint(1.0f, 1.0f, 1.0f), ofPoint(1.05f, 1.05f, 1.0f));
    pulse->duration = FeaturedBannerTiming::pulseDuration;
    pulse->easing = &FeaturedImage::pulseEasing;
    pulse->setTarget(m_picture);
    m_animations.add(pulse);
}

void FeaturedImage::startHide() {
    m_animations.clear();
    m_picture->setVisible(true);
    m_picture->setPosition(0.0f, 0.0f);
    auto* move = EffectorWidgetMove::create(m_picture, ofPoint(offScreenOffset(), 0, 0), 0.0f,
                                            static_cast<float>(FeaturedBannerTiming::moveOutDuration / 1000.0),
                                            nullptr);
    m_animations.add(move);
    auto* hide = new EffectorWidgetSetVisible(false);
    // Hidden only after the slide has had its duration, so the banner disappears once it is off
    // screen.
    hide->delay = FeaturedBannerTiming::moveOutDuration;
    hide->setTarget(m_picture);
    m_animations.add(hide);
}

bool FeaturedImage::showsBanner() const {
    // Needs a loaded texture as well as a banner, so touches during a failed load are ignored.
    return !m_banner.id.empty() && !m_banner.image.empty() && m_picture->getTexture() != nullptr;
}

bool FeaturedImage::hitsBanner(const ofPoint& point) {
    const ofPoint local = toLocal(point);
    const ofRectangle bounds = getLocalBounds();
    // Edges count as inside.
    return local.x >= bounds.x && local.y >= bounds.y && local.x <= bounds.x + bounds.width &&
           local.y <= bounds.y + bounds.height;
}

bool FeaturedImage::touchDown(const ofPoint& point) {
    if (!showsBanner() || !hitsBanner(point)) return false;
    m_pressed = true;
    return true;
}

void FeaturedImage::touchUp(const ofPoint& point) {
    // A click needs both the press and the release on a shown banner; pressing and sliding off
    // cancels it.
    const bool clicked = m_pressed && showsBanner() && hitsBanner(point);
    m_pressed = false;
    if (clicked) click();
}

void FeaturedImage::click() {
    WidgetServices* services = widgetServices();
    AppServices* program = appServices();
    UiServices* screens = uiServices();
    // With any service missing, nothing happens and the banner stays as it is.
    if (!services || !program || !screens) return;
    services->getFeaturedManager().registerClick();
    sendEventByName(event_banner_click, nullptr, EventParameter::fromText(m_banner.id));
    SimpleMessageQueue& messages = program->getMessageQueue();
    messages.addMessage("baner_url", m_banner.url);
    messages.addMessage("baner_id", m_banner.id);
    screens->changeLayout(kUniverseLayout, "");
    // Seen by update in kShown or kShownAgain, which then slides the banner out.
    m_opened = true;
}
