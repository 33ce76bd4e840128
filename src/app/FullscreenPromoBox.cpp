/*
 * Connects the promotion operator to the application's dialogs. queueBox asks the application for
 * a buy-in-app box with this object as its delegate. dialogDidShow lets the operator fill the
 * shown box through a BoxChildren view, and dialogDidClose clears the pictures before handing the
 * result back. m_pictures is the state they share: BoxChildren appends each path it acquires, and
 * releasePictures releases every listed path and empties the list.
 */
#include "app/FullscreenPromoBox.h"

#include "app/Application.h"
#include "core/Event.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "game/GameFlow.h"
#include "media/ImageManager.h"
#include "menus/WaitScreen.h"
#include "ui/Label.h"
#include "ui/YImage.h"
#include "ui/YMessageBox.h"
#include "utils/ofLog.h"

namespace {

const char kCallToAction[] = "FULLSCREEN_PROMO_GO";

// The view the operator fills while a box shows. It finds children by name anywhere in the box and
// records acquired pictures in the host's list by reference, so it must not outlive that list.
class BoxChildren : public FullscreenPromoView {
public:
    BoxChildren(YMessageBox& box, ImageManager* images, std::vector<std::string>& held)
        : m_box(box), m_images(images), m_held(held) {}

    void setImage(const std::string& child, const std::string& path) override {
        auto* image = dynamic_cast<YImage*>(m_box.findChild(child, true));
        // A missing or non-image child, an empty path or a missing image manager changes nothing
        // and records no path.
        if (!image || path.empty() || !m_images) return;
        ScalingImage* picture = m_images->acquireImage(path, false, true);
        if (!picture) {
            logMessage(OF_WARNING, "promotions: cannot show \"%s\"", path.c_str());
            return;
        }
        // The path is recorded only after a successful acquire, so releasePictures never releases
        // a picture it did not get.
        m_held.push_back(path);
        image->setTexture(picture);
    }
    void setText(const std::string& child, const std::string& text) override {
        // A child that is missing or not a Label is passed over without a message.
        if (auto* label = dynamic_cast<Label*>(m_box.findChild(child, true))) label->setText(false, text);
    }

private:
    YMessageBox& m_box;
    ImageManager* m_images;
    std::vector<std::string>& m_held;
};

}  // namespace

FullscreenPromoBox::FullscreenPromoBox(Application& application) : m_app(application) {
    EventManager::instance()->addListener(event_quest_completed, this);
}

FullscreenPromoBox::~FullscreenPromoBox() {
    // Only an attached box clears the operator's host, so destroying a box that was never attached
    // leaves the host alone.
    if (m_attached) FullscreenPromoOperator::instance().setHost(nullptr);
}

void FullscreenPromoBox::attach() {
    FullscreenPromoOperator::instance().setHost(this);
    m_attached = true;
}

void FullscreenPromoBox::showWaitScreen() {
    if (currentWaitScreen) currentWaitScreen->show();
}

void FullscreenPromoBox::hideWaitScreen() {
    if (currentWaitScreen) currentWaitScreen->hide();
}

void FullscreenPromoBox::queueBox(const std::string& layoutFile) {
    // The call to action is the box's only answer button; an empty caption
    // would blank the layout's own.
    if (!m_app.showBuyInAppBox(layoutFile, std::string(), this, 0, kCallToAction, std::string())) {
        // No box will report back: the turn ends as if it had closed.
        FullscreenPromoOperator::instance().boxDidClose(YMessageBox::kNone);
    }
}

bool FullscreenPromoBox::currentGame(std::string& name, bool& unlocked) {
    GameFlow* flow = m_app.getGameFlow();
    // With no game flow or no current game, false is returned and both outputs stay as they were.
    Game* game = flow ? flow->getGame(flow->getCurrentGameName()) : nullptr;
    if (!game) return false;
    name = flow->getCurrentGameName();
    unlocked = GameFlow::isUnlocked(game);
    return true;
}

void FullscreenPromoBox::dialogDidShow(Dialog* dialog, int32_t) {
    auto* box = dynamic_cast<YMessageBox*>(dialog);
    if (!box) return;
    BoxChildren children(*box, m_app.getImageManager(), m_pictures);
    FullscreenPromoOperator::instance().boxDidShow(children);
}

void FullscreenPromoBox::dialogDidClose(Dialog* dialog, int32_t) {
    auto* box = dynamic_cast<YMessageBox*>(dialog);
    // A dialog that is not a message box closes with kNone.
    const int result = box ? box->result : YMessageBox::kNone;
    releasePictures(box);
    FullscreenPromoOperator::instance().boxDidClose(result);
}

void FullscreenPromoBox::releasePictures(YMessageBox* box) {
    // Only these two children lose their texture; a picture set on a child of another name keeps
    // it while its path is still released below.
    if (box) {
        for (const char* child : {"promo_background_image", "promo_logo_image"})
            if (auto* image = dynamic_cast<YImage*>(box->findChild(child, true))) image->clearTexture();
    }
    ImageManager* images = m_app.getImageManager();
    for (const std::string& path : m_pictures)
        if (images) images->releaseImage(path, true);
    m_pictures.clear();
}

bool FullscreenPromoBox::onEvent(Event* event) {
    if (event && event->name == event_quest_completed) FullscreenPromoOperator::instance().showPromo();
    return false;
}
