// The application's global dialogs over the dialog tests' screens
// (tests/ui/fixtures/screens): its queue opens them on the overlay of the
// design size at z 0 and lists them while they are open; a dialog of another
// tree is not taken; the exit box is asked for once and only "yes" leaves.

#include "app/Application.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/ApplicationEnvironment.h"
#include "app/QueuedBoxes.h"
#include "core/EventManager.h"
#include "core/FactoryRegistry.h"
#include "core/GlobalConstants.h"
#include "ui/Dialog.h"
#include "ui/Layout.h"
#include "ui/YMessageBox.h"

namespace {

const std::string kRoot = std::string(PK_TESTS_DIR) + "/ui/fixtures/screens";
const FactoryRegistration s_loggedScreenKey("LoggedScreen", &createFactoryObject<Layout>);

using Log = std::vector<std::string>;

// The dialog events and the dialog delegate calls, noted.
class Recorder : public EventListener, public DialogDelegate {
public:
    Recorder() {
        EventManager::instance()->addListener(e_dialog_show, this);
        EventManager::instance()->addListener(e_dialog_hide, this);
    }
    ~Recorder() override { EventManager::instance()->removeListener(this); }
    bool onEvent(Event* event) override {
        log.push_back("event " + event->name + " " + static_cast<Dialog*>(event->sender)->getName());
        return false;
    }
    void dialogDidShow(Dialog* dialog, int32_t tag) override {
        log.push_back("didShow " + dialog->getName() + " " + std::to_string(tag));
    }
    void dialogDidClose(Dialog* dialog, int32_t tag) override {
        log.push_back("didClose " + dialog->getName() + " " + std::to_string(tag));
    }
    Log log;
};

class ApplicationDialogs : public testing::Test {
protected:
    void SetUp() override {
        app().loadLayouts();
        app().getChangeWidgetController().switchNow("Logged");
        screen = app().getLayout("Logged");
        ASSERT_NE(screen, nullptr);
    }
    Application& app() { return environment.application; }
    // One frame of the screen and of the application's queue and overlay.
    void frame(double ms) {
        double elapsed = ms;
        screen->update(elapsed);
        elapsed = ms;
        app().getDialogManager().update(elapsed);
        elapsed = ms;
        app().overlay.update(elapsed);
    }

    ApplicationEnvironment environment{kRoot};
    Recorder recorder;
    Layout* screen = nullptr;
};

TEST_F(ApplicationDialogs, TheQueueOpensItsDialogsOnTheOverlay) {
    EXPECT_EQ(app().overlay.getFrame(), ofRectangle(0.0f, 0.0f, 1024.0f, 768.0f));
    Dialog d("D");
    d.setXmlFile("dialog_plain.xml");
    app().getDialogManager().enqueue(&d, &app(), &recorder, 3);
    frame(0);
    frame(0);
    ASSERT_EQ(d.getParent(), &app().overlay);
    EXPECT_EQ(d.getZ(), 0);
    EXPECT_EQ(app().openDialogs(), std::vector<Dialog*>{&d});
    d.dismiss();
    frame(0);
    frame(0);
    EXPECT_EQ(d.getParent(), nullptr);
    EXPECT_TRUE(app().openDialogs().empty());
    EXPECT_EQ(recorder.log, (Log{"event e_dialog_show D", "didShow D 3", "event e_dialog_hide D", "didClose D 3"}));
}

// A dialog that lies in another tree would take the input without being
// shown there.
TEST_F(ApplicationDialogs, ADialogOfAnotherTreeIsNotTaken) {
    Dialog d("D");
    Widget elsewhere;
    elsewhere.addChild(&d, 0, true);
    app().openDialog(&d, 0);
    app().openDialog(nullptr, 0);
    EXPECT_EQ(d.getParent(), &elsewhere);
    EXPECT_TRUE(app().openDialogs().empty());
    d.detachFromParent();
}

TEST_F(ApplicationDialogs, TheExitBoxIsAskedForOnceAndYesLeaves) {
    auto& device = environment.device();
    struct Case {
        int result;
        bool exits;
    };
    for (const Case& c : {Case{YMessageBox::kCancel, false}, Case{YMessageBox::kRight, false},
                          Case{YMessageBox::kLeft, true}}) {
        SCOPED_TRACE(c.result);
        device.calls.clear();
        app().showExitDialog();
        app().showExitDialog();
        ASSERT_EQ(queuedBoxes(app()).size(), 1u);
        YMessageBox* box = queuedBoxes(app())[0].box;
        EXPECT_EQ(box->textKey(), "MESSAGEBOX_EXIT_GAME");
        EXPECT_EQ(box->leftButton(), "MESSAGEBOX_YES");
        EXPECT_EQ(box->rightButton(), "MESSAGEBOX_NO");
        EXPECT_EQ(box->delegate(), static_cast<DialogDelegate*>(&app()));
        EXPECT_EQ(box->tag(), 2);
        EXPECT_TRUE(app().exitBoxShown);
        answerOldestBox(app(), c.result);
        EXPECT_FALSE(app().exitBoxShown);
        EXPECT_EQ(std::count(device.calls.begin(), device.calls.end(), "exitApp"), c.exits ? 1 : 0);
    }
}

}  // namespace
