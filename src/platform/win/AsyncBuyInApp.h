#pragma once
// The emulated store of developer builds. An AsyncBuyInApp waits on its own
// thread, then hands the question "buy this?" to the main thread, where a
// yes/no box asks it; the box's WinBuyInApp answers the purchase callback.
// The thread never touches a widget itself. The device owns each purchase;
// destroying one that is still waiting stops it before its box opens.

#include "core/Device.h"
#include "kit/ofxThread.h"
#include "ui/DialogDelegate.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>

class AsyncBuyInApp : public ofxThread {
public:
    using Task = std::function<void()>;
    // Runs a task on the main thread.
    using HandOver = std::function<void(Task)>;

    // Starts the thread: after `delay` the box's task goes to handOver.
    AsyncBuyInApp(std::string productId, PurchaseCallback callback, HandOver handOver,
                  std::chrono::milliseconds delay = std::chrono::milliseconds(200));
    ~AsyncBuyInApp() override;

    // True once the task was handed over or the wait was stopped.
    bool isDone() const { return !isThreadRunning(); }

    // Posts to the running application's main-thread queue (nothing when
    // there is no application).
    static HandOver applicationHandOver();
    // Main thread: shows the box "BUY_THIS_INAPP_EMULATED" with the buttons
    // "MESSAGEBOX_YES" and "MESSAGEBOX_NO"; the box owns its WinBuyInApp.
    static void showConfirmation(const std::string& productId, PurchaseCallback callback);

protected:
    void threadedFunction() override;

private:
    std::string m_productId;
    PurchaseCallback m_callback;
    HandOver m_handOver;
    std::chrono::milliseconds m_delay;
    std::mutex m_lock;
    std::condition_variable m_stop;
    bool m_stopping = false;
};

// The answer of the emulated store's box: the left button ("yes") grants the
// product with a ticket of the current time and the product id; any other
// result cancels with "User Canceled".
class WinBuyInApp : public DialogDelegate {
public:
    WinBuyInApp(std::string productId, PurchaseCallback callback);
    void dialogDidClose(Dialog* dialog, int tag) override;

private:
    std::string m_productId;
    PurchaseCallback m_callback;
};
