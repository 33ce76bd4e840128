#pragma once
// The message boxes the application has queued on its dialog queue, for
// tests that run no screen: they read what waits and answer the oldest box
// the way the queue closes a box the player has answered (the result is set,
// the delegate hears it, the box goes back to the cache).

#include <memory>
#include <vector>

#include "app/Application.h"
#include "ui/DialogManager.h"
#include "ui/YMessageBox.h"
#include "ui/YMessageBoxManager.h"

struct QueuedBox {
    YMessageBox* box = nullptr;
    DialogDelegate* delegate = nullptr;
    int32_t tag = 0;
};

// Oldest first; the queue is left as it was.
inline std::vector<QueuedBox> queuedBoxes(Application& app) {
    DialogManager& queue = app.getDialogManager();
    std::vector<std::unique_ptr<DialogEntry>> entries;
    while (std::unique_ptr<DialogEntry> entry = queue.dequeue()) entries.push_back(std::move(entry));
    std::vector<QueuedBox> boxes;
    for (const auto& entry : entries) {
        Dialog* dialog = entry->liveDialog();
        if (!dialog) continue;
        if (auto* box = dynamic_cast<YMessageBox*>(dialog)) boxes.push_back({box, entry->liveDialogDelegate(), entry->tag});
        queue.enqueue(dialog, entry->liveLayoutDelegate(), entry->liveDialogDelegate(), entry->tag);
    }
    return boxes;
}

// The oldest queued box taken off the queue and closed with the result;
// null when no box waits or the box deleted itself on closing.
inline YMessageBox* answerOldestBox(Application& app, int result) {
    std::unique_ptr<DialogEntry> entry = app.getDialogManager().dequeue();
    auto* box = entry ? dynamic_cast<YMessageBox*>(entry->liveDialog()) : nullptr;
    if (!box) return nullptr;
    box->result = result;
    if (DialogDelegate* delegate = entry->liveDialogDelegate()) delegate->dialogDidClose(box, entry->tag);
    // A box that was its own answer may have gone with it.
    if (!entry->liveDialog()) return nullptr;
    if (YMessageBoxManager* cache = app.getMessageBoxManager()) cache->giveBack(box);
    return box;
}
