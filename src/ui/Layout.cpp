/*
 * Builds a screen root sized to the design screen, which routes input to the newest open dialog
 * and drives its dialog queue. Open dialogs are tracked as handles that go null when a dialog is
 * deleted, and they are pruned before each lookup. Input points are mapped into the top dialog's
 * parent space before it gets them. The back key looks for a named button in the tree, and
 * openDialog and closeDialog attach and detach dialogs at a fixed z.
 */
#include "ui/Layout.h"

#include <algorithm>

#include "media/ScreenScaler.h"
#include "ui/Dialog.h"
#include "ui/UiServices.h"
#include "ui/YButton.h"

namespace {

ofRectangle designFrame() {
    const ScreenScaler& scaler = ScreenScaler::instance();
    return ofRectangle(0.0f, 0.0f, static_cast<float>(scaler.designWidth), static_cast<float>(scaler.designHeight));
}

// The first button of that name anywhere below the widget.
YButton* findButton(Widget* root, const std::string& name) {
    // Direct children are checked before any subtree, so a matching button one level down beats a
    // deeper one. A child with the name that is not a YButton is passed over.
    for (Widget* child : root->getChildren()) {
        if (child->getName() == name)
            if (auto* button = dynamic_cast<YButton*>(child)) return button;
    }
    for (Widget* child : root->getChildren())
        if (YButton* button = findButton(child, name)) return button;
    return nullptr;
}

}  // namespace

Layout::Layout() { setFrame(designFrame()); }

// The queue goes first: it lets go of the dialogs it shows while they still
// live, before the widget part deletes the owned ones.
Layout::~Layout() = default;

void Layout::loadFromXml(const std::string& basePath, const TiXmlElement* element) {
    // Set before the widget attributes, so the file's own frame values override it.
    setFrame(designFrame());
    Widget::loadFromXml(basePath, element);
}

void Layout::update(double& elapsedMs) {
    // The dialog queue is updated before the widget tree in the same frame.
    dialogManager.update(elapsedMs);
    Widget::update(elapsedMs);
}

// --- Input ---

void Layout::pruneOpenDialogs() {
    // Drops the handles whose dialog no longer exists, so back() is always a live dialog.
    openDialogs.erase(std::remove_if(openDialogs.begin(), openDialogs.end(),
                                     [](const WidgetHandle<Dialog>& dialog) { return !dialog; }),
                      openDialogs.end());
}

Dialog* Layout::topDialog() {
    pruneOpenDialogs();
    return openDialogs.empty() ? nullptr : openDialogs.back().get();
}

size_t Layout::openDialogCount() {
    pruneOpenDialogs();
    return openDialogs.size();
}

ofPoint Layout::toDialogSpace(Dialog* dialog, const ofPoint& point) {
    Widget* parent = dialog->getParent();
    if (!parent) return point;
    // Maps the point through the inverse of the parent's world transform. A dialog with no parent
    // gets the point unchanged.
    return transformPoint(point, invertTransform(parent->getWorldTransform()));
}

bool Layout::touchDown(const ofPoint& point) {
    if (Dialog* dialog = topDialog()) return dialog->touchDown(toDialogSpace(dialog, point));
    return Widget::touchDown(point);
}

void Layout::touchMoved(const ofPoint& point) {
    if (Dialog* dialog = topDialog()) {
        dialog->touchMoved(toDialogSpace(dialog, point));
        return;
    }
    Widget::touchMoved(point);
}

void Layout::touchUp(const ofPoint& point) {
    if (Dialog* dialog = topDialog()) {
        dialog->touchUp(toDialogSpace(dialog, point));
        // Records that a child took the release, even though the dialog's touchUp returns nothing.
        m_touchUpTakenByChild = true;
        return;
    }
    Widget::touchUp(point);
}

bool Layout::mouseMoved(const ofPoint& point) {
    if (Dialog* dialog = topDialog()) return dialog->mouseMoved(toDialogSpace(dialog, point));
    return Widget::mouseMoved(point);
}

bool Layout::mouseWheel(const ofPoint& step) {
    // The wheel step is a delta, not a position, so it is passed without mapping.
    if (Dialog* dialog = topDialog()) return dialog->mouseWheel(step);
    return Widget::mouseWheel(step);
}

// Calls the widget version directly, skipping the dialog routing above.
void Layout::touchUpWidgets(const ofPoint& point) { Widget::touchUp(point); }

// --- Back ---

std::string Layout::takeBackTarget() {
    std::string target;
    // The swap empties the stored name, so a second call returns an empty string.
    target.swap(backTarget);
    return target;
}

void Layout::onBack() {
    UiServices* ui = uiServices();
    YButton* button = findButton(this, "back_main");
    if (!button) button = findButton(this, "back");
    if (!button) {
        if (ui) ui->showExitDialog();
        return;
    }
    Layout* current = ui ? ui->currentLayout() : nullptr;
    // On the main menu the exit dialog is shown and the button is still pressed.
    if (current && current->getRegistryName() == "MainMenu") ui->showExitDialog();
    button->press();
}

// --- Dialogs ---

void Layout::openDialog(Dialog* dialog, int32_t tag) {
    (void)tag;
    // A screen inside another widget is not where dialogs show.
    if (!dialog || getParent()) return;
    // The z value 2001 is above every ordinary child.
    addChild(dialog, 2001, true);
    // A dialog that belongs to another tree is not taken from it.
    if (dialog->getParent() != this) return;
    openDialogs.push_back(WidgetHandle<Dialog>(dialog));
}

void Layout::closeDialog(Dialog* dialog, int32_t tag) {
    (void)tag;
    if (!dialog) return;
    pruneOpenDialogs();
    auto it = std::find_if(openDialogs.begin(), openDialogs.end(),
                           [dialog](const WidgetHandle<Dialog>& open) { return open.get() == dialog; });
    // Closing a dialog that is not open does nothing.
    if (it == openDialogs.end()) return;
    dialog->detachFromParent();
    // The dialog is detached but not deleted; whoever holds it still owns it.
    openDialogs.erase(it);
}
