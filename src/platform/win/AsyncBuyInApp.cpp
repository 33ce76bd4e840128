/*
 * Runs an emulated purchase. A thread waits out the delay or a stop, then hands the main thread a
 * task that opens the yes/no box. The box's delegate reports the answer to the purchase callback.
 */
#include "platform/win/AsyncBuyInApp.h"

#include "app/Application.h"
#include "ui/YMessageBox.h"

#include <ctime>
#include <memory>
#include <utility>

AsyncBuyInApp::AsyncBuyInApp(std::string productId, PurchaseCallback callback, HandOver handOver,
                             std::chrono::milliseconds delay)
    : m_productId(std::move(productId)),
      m_callback(std::move(callback)),
      m_handOver(std::move(handOver)),
      m_delay(delay) {
    startThread();
}

AsyncBuyInApp::~AsyncBuyInApp() {
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // The flag is set under the lock so the waiting thread cannot miss it between checking the
        // flag and going to sleep.
        m_stopping = true;
    }
    m_stop.notify_all();
    waitForThread();
}

void AsyncBuyInApp::threadedFunction() {
    {
        std::unique_lock<std::mutex> guard(m_lock);
        // The predicate is true only when stopping, so a purchase destroyed during the wait never
        // hands anything over.
        if (m_stop.wait_for(guard, m_delay, [this] { return m_stopping; })) return;
    }
    if (!m_handOver) return;
    std::string productId = m_productId;
    PurchaseCallback callback = m_callback;
    // The task captures copies rather than this, so it still works after the purchase object is
    // destroyed.
    m_handOver([productId, callback] { showConfirmation(productId, callback); });
}

AsyncBuyInApp::HandOver AsyncBuyInApp::applicationHandOver() {
    return [](Task task) {
        if (Application* application = getApplication()) application->getMainThreadQueue().post(std::move(task));
    };
}

void AsyncBuyInApp::showConfirmation(const std::string& productId, PurchaseCallback callback) {
    Application* application = getApplication();
    if (!application) return;
    auto answer = std::make_unique<WinBuyInApp>(productId, std::move(callback));
    YMessageBox* box =
        application->showMessageBox(answer.get(), 0, "BUY_THIS_INAPP_EMULATED", "MESSAGEBOX_YES", "MESSAGEBOX_NO");
    // Without a box, the delegate is deleted at the end of this scope and the callback is never
    // told.
    if (box) box->adoptDelegate(std::move(answer), 0);
}

WinBuyInApp::WinBuyInApp(std::string productId, PurchaseCallback callback)
    : m_productId(std::move(productId)), m_callback(std::move(callback)) {}

void WinBuyInApp::dialogDidClose(Dialog* dialog, int) {
    if (!m_callback) return;
    const auto* box = dynamic_cast<const YMessageBox*>(dialog);
    if (box && box->result == YMessageBox::kLeft) {
        // The ticket is the seconds from std::time, an underscore and the product id, such as
        // "1000_coins".
        std::string ticket = std::to_string(static_cast<long long>(std::time(nullptr))) + "_" + m_productId;
        m_callback(m_productId, ticket, true, std::string());
    } else {
        m_callback(m_productId, std::string(), false, "User Canceled");
    }
}
