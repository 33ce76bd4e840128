#pragma once
// The application's side of the full-screen promotion: it queues the box of
// the operator's layout on the dialog queue, fills its pictures and text when
// it shows, tells the operator when it closes, shows and hides the current
// wait screen, answers which game is current, and asks for the box when a
// quest is completed. Owned by the application; attached to the operator by
// the loading step.

#include "core/EventListener.h"
#include "promo/FullscreenPromoOperator.h"
#include "ui/DialogDelegate.h"

#include <string>
#include <vector>

class Application;
class YMessageBox;

class FullscreenPromoBox : public FullscreenPromoHost, public DialogDelegate, public EventListener {
public:
    explicit FullscreenPromoBox(Application& application);
    ~FullscreenPromoBox() override;
    FullscreenPromoBox(const FullscreenPromoBox&) = delete;
    FullscreenPromoBox& operator=(const FullscreenPromoBox&) = delete;

    // Becomes the operator's host.
    void attach();

    void showWaitScreen() override;
    void hideWaitScreen() override;
    void queueBox(const std::string& layoutFile) override;
    bool currentGame(std::string& name, bool& unlocked) override;

    void dialogDidShow(Dialog* dialog, int32_t tag) override;
    void dialogDidClose(Dialog* dialog, int32_t tag) override;

    // A completed quest asks for the box; never consumes the event.
    bool onEvent(Event* event) override;

private:
    void releasePictures(YMessageBox* box);

    Application& m_app;
    bool m_attached = false;
    // Full paths of the pictures the shown box holds.
    std::vector<std::string> m_pictures;
};
