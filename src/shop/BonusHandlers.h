#pragma once
// The two custom free bonuses. BonusHandlerInstalledGame rewards installing
// another game of the series from the install offers; the offer shown is
// chosen on each visit of the list and after each reward. While one lives,
// the promotion data that could change the offers is held back.
// BonusHandlerSubscribe rewards subscribing to the newsletter by mail, once
// per installation, and asks the statistics host whether the mail arrived.

#include <cstdint>
#include <string>

#include "core/ofxHttpTypes.h"
#include "shop/BonusHandler.h"
#include "shop/BonusPack.h"

struct InstallGameOffer;

class BonusHandlerInstalledGame : public BonusHandler {
public:
    BonusHandlerInstalledGame();
    ~BonusHandlerInstalledGame() override;

    // Picks the next offer under the cursor that is neither rewarded nor
    // installed already; none on a device that cannot tell installed
    // applications.
    static void chooseOffer();
    // The current offer, or null.
    static InstallGameOffer* currentOffer();
    // "<prefix><store>_<platform>_<game id>_<game type>".
    static std::string offerKey(const std::string& prefix, const InstallGameOffer& offer);

    void init(const JsonValue& description) override;
    bool isAvailable() override;
    BonusPack* reward(bool requireText) override;
    std::string buttonTextKey() override;
    std::string descriptionTextKey() override;
    std::string kindName() override;
    std::string messageBoxTextKey() override;
    std::string boxImagePath() override;
    void activate(const std::string& key) override;
    void check(const std::string& key, CheckCallback callback) override;
};

class BonusHandlerSubscribe : public BonusHandler, public ofxHttpEventListener {
public:
    static constexpr char kRefusedText[] = "greed is very bad";

    ~BonusHandlerSubscribe() override;

    void init(const JsonValue& description) override;
    BonusPack* reward(bool requireText) override;
    std::string buttonTextKey() override;
    std::string descriptionTextKey() override;
    std::string kindName() override;
    std::string messageBoxTextKey() override;
    void activate(const std::string& key) override;
    // Asks the host of "offer_subscribe_host" (https unless it names its
    // scheme); without a host it answers "not yet" at once. The answer is
    // worked out on the main thread.
    void check(const std::string& key, CheckCallback callback) override;

    // HTTP worker.
    void newResponse(ofxHttpResponse& response) override;
    void newError(ofxHttpResponse& response) override;

private:
    // Main thread: the answer of the host, or a failure to reach it.
    void answer(int status, const std::string& body, bool reached, const std::string& error);

    CheckCallback m_callback;
    std::string m_key;
};
