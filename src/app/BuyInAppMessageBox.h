#pragma once
// The answer to a box that offers one in-app product: on show it writes the
// store's price into the box's "priceStr" label, and "yes" (the left button)
// buys the product through the "buy_energy" command. Made for one box and
// owned by it (YMessageBox::adoptDelegate), so it lives exactly as long as
// the box that asks.

#include <string>

#include "ui/DialogDelegate.h"

class BuyInAppMessageBox : public DialogDelegate {
public:
    // Shown where the store has no price for the product.
    static constexpr const char* kFallbackPrice = "1.99$";

    explicit BuyInAppMessageBox(std::string productId) : m_productId(std::move(productId)) {}

    void dialogDidShow(Dialog* dialog, int32_t tag) override;
    void dialogDidClose(Dialog* dialog, int32_t tag) override;

    const std::string& productId() const { return m_productId; }
    // The store's price text of the product, or kFallbackPrice.
    std::string priceText() const;

private:
    std::string m_productId;
};
