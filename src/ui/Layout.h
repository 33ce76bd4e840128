#pragma once
// A screen: a root widget of the design screen's size, read from its own
// layout file, that handles commands and hosts dialogs. While a dialog is
// open on it, the newest dialog takes the screen's input. Screens are made
// by name by the screen registry (LayoutManager), which owns them, and shown
// one at a time by the screen switcher. Main thread only.

#include <string>
#include <vector>

#include "core/Command.h"
#include "ui/DialogDelegate.h"
#include "ui/DialogManager.h"
#include "ui/Widget.h"

class Dialog;

class Layout : public Widget, public CommandHandler, public DialogLayoutDelegate {
public:
    // The frame of the design screen.
    Layout();
    ~Layout() override;

    // The design screen's frame first, so the file may still set "x", "y",
    // "width" and "height".
    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    // The screen's dialog queue, then the widget tree.
    void update(double& elapsedMs) override;

    // To the newest open dialog when one is open, else to the screen's own
    // children.
    bool touchDown(const ofPoint& point) override;
    void touchMoved(const ofPoint& point) override;
    void touchUp(const ofPoint& point) override;
    bool mouseMoved(const ofPoint& point) override;
    bool mouseWheel(const ofPoint& step) override;
    // The release to the screen's own children, past any open dialog.
    virtual void touchUpWidgets(const ofPoint& point);

    // The window regains or loses focus.
    virtual void onResume() {}
    virtual void onPause() {}
    // The screen name left for whoever asks next; cleared by asking.
    virtual std::string takeBackTarget();
    void setBackTarget(const std::string& name) { backTarget = name; }
    // The back key: presses the button "back_main", else "back" (the main
    // menu asks to exit first); with neither, asks to exit.
    virtual void onBack();
    // True for a screen that hands over to another by itself soon after it
    // shows: what it would tell the player waits for the screen after it.
    virtual bool givesWay() const { return false; }

    // At z 2001, above every ordinary child; not on a screen that is itself
    // inside another widget.
    void openDialog(Dialog* dialog, int32_t tag) override;
    // Detaches an open dialog without deleting it.
    void closeDialog(Dialog* dialog, int32_t tag) override;

    // The newest open dialog; null when none is open.
    Dialog* topDialog();
    size_t openDialogCount();
    DialogManager& getDialogManager() { return dialogManager; }
    const std::string& getRegistryName() const { return registryName; }
    void setRegistryName(const std::string& name) { registryName = name; }

protected:
    // Oldest first; entries of dialogs that have been deleted are dropped
    // before each use.
    std::vector<WidgetHandle<Dialog>> openDialogs;
    std::string backTarget;
    DialogManager dialogManager;
    std::string registryName;

private:
    void pruneOpenDialogs();
    // The point in the top dialog's parent's space.
    ofPoint toDialogSpace(Dialog* dialog, const ofPoint& point);
};
