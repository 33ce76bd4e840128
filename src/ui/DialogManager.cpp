#include "ui/DialogManager.h"

#include <vector>

#include "utils/ofLog.h"
#include "ui/Dialog.h"
#include "ui/Layout.h"
#include "ui/UiServices.h"

// --- DialogEntry ---

DialogEntry::DialogEntry(Dialog* dialog, DialogLayoutDelegate* layoutDelegate, DialogDelegate* dialogDelegate,
                         int32_t tag)
    : dialog(dialog),
      dialogDelegate(dialogDelegate),
      layoutDelegate(layoutDelegate),
      tag(tag),
      m_dialogAlive(dialog ? dialog->livenessToken() : LivenessToken()),
      m_dialogDelegateAlive(dialogDelegate ? dialogDelegate->dialogDelegateToken() : LivenessToken()),
      m_layoutDelegateAlive(layoutDelegate ? layoutDelegate->layoutDelegateToken() : LivenessToken()) {}

Dialog* DialogEntry::liveDialog() const { return m_dialogAlive.isAlive() ? dialog : nullptr; }

DialogDelegate* DialogEntry::liveDialogDelegate() const {
    return m_dialogDelegateAlive.isAlive() ? dialogDelegate : nullptr;
}

DialogLayoutDelegate* DialogEntry::liveLayoutDelegate() const {
    return m_layoutDelegateAlive.isAlive() ? layoutDelegate : nullptr;
}

// --- DialogManager ---

DialogManager::~DialogManager() {
    std::vector<DialogEntry*> entries{m_current.get(), m_previous.get()};
    for (const std::unique_ptr<DialogEntry>& waiting : m_queue) entries.push_back(waiting.get());
    for (DialogEntry* entry : entries) {
        if (!entry) continue;
        Dialog* dialog = entry->liveDialog();
        if (!dialog) continue;
        if (dialog->manager == this) dialog->manager = nullptr;
        // Only its close would have freed it, and that close never comes.
        if (dialog->deletesItselfWhenClosed() && !dialog->getParent()) delete dialog;
    }
}

void DialogManager::enqueue(Dialog* dialog, DialogLayoutDelegate* layoutDelegate, DialogDelegate* dialogDelegate,
                            int32_t tag) {
    // An entry without a dialog could never be dismissed and would hold the
    // queue for good.
    if (!dialog) {
        logMessage(OF_ERROR, "no dialog to queue (tag %d); the request is dropped", static_cast<int>(tag));
        return;
    }
    auto entry = std::make_unique<DialogEntry>(dialog, layoutDelegate, dialogDelegate, tag);
    std::lock_guard<std::mutex> guard(m_lock);
    m_queue.push_back(std::move(entry));
}

std::unique_ptr<DialogEntry> DialogManager::dequeue() {
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_queue.empty()) return nullptr;
    std::unique_ptr<DialogEntry> entry = std::move(m_queue.front());
    m_queue.pop_front();
    return entry;
}

size_t DialogManager::queued() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_queue.size();
}

Dialog* DialogManager::currentDialog() const { return m_current ? m_current->liveDialog() : nullptr; }

Dialog* DialogManager::previousDialog() const { return m_previous ? m_previous->liveDialog() : nullptr; }

void DialogManager::advance() {
    // Only a dialog the queue shows can advance it, and the one being taken
    // down has left by then; should one still be here, it closes first.
    closePrevious();
    m_previous = std::move(m_current);
    m_current = dequeue();
    m_state = kHideOld;
}

void DialogManager::closePrevious() {
    if (!m_previous) return;
    std::unique_ptr<DialogEntry> entry = std::move(m_previous);
    Dialog* dialog = entry->liveDialog();
    if (!dialog) return;
    const std::string name = dialog->logName();
    dialog->leave();
    if (dialog->manager == this) dialog->manager = nullptr;
    if (DialogDelegate* delegate = entry->liveDialogDelegate()) delegate->dialogDidClose(dialog, entry->tag);
    // The delegate may have deleted the dialog.
    if (entry->liveDialog())
        if (DialogLayoutDelegate* opener = entry->liveLayoutDelegate()) opener->closeDialog(dialog, entry->tag);
    // Once this is logged, whatever the answer sets off is under way.
    logMessage(OF_VERBOSE, "dialog \"%s\" closed", name.c_str());
}

void DialogManager::dropDeadCurrent() {
    if (!m_current || m_current->liveDialog()) return;
    if (m_state != kIdle && m_state != kShowing) return;
    m_current.reset();
    m_state = kIdle;
}

void DialogManager::update(double& elapsedMs) {
    (void)elapsedMs;
    UiServices* ui = uiServices();
    if (!ui || !ui->currentLayout()) return;
    dropDeadCurrent();

    switch (m_state) {
    case kIdle:
        if (m_current) return;
        m_current = dequeue();
        if (!m_current) return;
        m_state = kHideOld;
        [[fallthrough]];
    case kHideOld:
        if (Dialog* old = previousDialog()) old->willDisappear();
        m_state = kSwap;
        return;
    case kSwap: {
        Dialog* old = previousDialog();
        if (old && old->isAnimating()) return;
        m_state = kShowing;
        // A dialog destroyed while it waited is dropped unseen.
        while (m_current && !m_current->liveDialog()) m_current = dequeue();
        if (DialogEntry* entry = m_current.get()) {
            Dialog* dialog = entry->dialog;
            dialog->manager = this;
            dialog->enter();
            if (!dialog->isXmlLoaded()) {
                logMessage(OF_ERROR, "dialog %s has no loaded layout; it closes without showing",
                           dialog->getPath().c_str());
                entry->skip = true;
            } else {
                // Before the dialog is in its tree, so the delegate can still fill it.
                if (DialogDelegate* delegate = entry->liveDialogDelegate()) delegate->dialogDidShow(dialog, entry->tag);
                // Unless the delegate took it down or deleted it meanwhile.
                if (m_current.get() == entry && entry->liveDialog())
                    if (DialogLayoutDelegate* opener = entry->liveLayoutDelegate()) opener->openDialog(dialog, entry->tag);
            }
        }
        // The new one is open before the old one closes.
        closePrevious();
        if (m_current && m_current->skip) advance();
        return;
    }
    case kShowing: {
        Dialog* dialog = currentDialog();
        if (dialog && dialog->isAnimating() && dialog->getParent()) return;
        m_state = kIdle;
        if (dialog) dialog->didAppear();
        return;
    }
    default:
        m_state = kIdle;
        return;
    }
}
