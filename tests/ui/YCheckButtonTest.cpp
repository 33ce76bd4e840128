// Check buttons read from a layout fixture and tapped through the screen:
// the pending look, the one question to the delegate and its answer given at
// once or later, taps refused while pending or read-only, a release outside
// that leaves the switch as it was, and a late answer to a button that has
// gone.

#include "ui/YCheckButton.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/EventManager.h"
#include "core/EventNames.h"
#include "ui/CheckButtonsScreen.h"

namespace {

// Commands of the handler "log", button clicks and check questions, into one
// log. The completions are kept so that a test can answer later.
class Owner : public CommandHandler, public YButtonDelegate, public YCheckButtonDelegate, public EventListener {
public:
    // Registers the owner as the command handler "log" and as a listener for e_user_interaction,
    // so one log records commands, clicks, questions and events in the order they happen; the
    // destructor undoes both registrations, so no later fixture writes through a destroyed owner.
    explicit Owner(Log& log) : m_log(log) {
        getCommandHandlers()["log"] = this;
        EventManager::instance()->addListener(e_user_interaction, this);
    }
    ~Owner() override {
        getCommandHandlers().erase("log");
        EventManager::instance()->removeListener(this);
    }
    // Records only the command's name and ignores its arguments, which is why a tap shows up as
    // "command tapped"; it returns true for every command.
    bool handleCommand(const std::string& name, const std::vector<std::string>&) override {
        m_log.push_back("command " + name);
        return true;
    }
    void buttonClicked(YButton* button) override { m_log.push_back("clicked " + button->getName()); }
    // Logs the state the button is in when asked, which is already the pending one (kOff becomes
    // kTurningOn). With Later the completion is kept for the test to call; otherwise it is called
    // before returning, and only Accept passes true.
    void checkButtonWillChange(YCheckButton* button, std::function<void(bool)> completion) override {
        m_log.push_back("asked " + button->getName() + " in state " + std::to_string(button->checkState));
        if (answer == Answer::Later) {
            completions.push_back(std::move(completion));
        } else {
            completion(answer == Answer::Accept);
        }
    }
    bool onEvent(Event* event) override {
        m_log.push_back("event " + event->name);
        return false;
    }

    // Later is the default, so a test that keeps it must settle each tap through the kept
    // completions.
    enum class Answer { Accept, Refuse, Later } answer = Answer::Later;
    std::vector<std::function<void(bool)>> completions;

private:
    Log& m_log;
};

class YCheckButtonTest : public CheckButtonsScreen {
protected:
    // Makes the owner the screen's button delegate and the check delegate of every check button in
    // the fixture, before the screen is entered.
    void beforeEnter() override {
        screen.setButtonDelegate(&owner, true);
        for (const char* name : {"check", "locked", "locked_word", "not_locked", "bare"})
            check(name).setCheckDelegate(&owner);
    }
    YCheckButton& check(const std::string& name) { return child<YCheckButton>(name, "check button"); }
    // A press and a release at points of the button's own space.
    bool tap(YCheckButton& b, float x, float y, float upX, float upY) {
        // Shifts the button-local points by the frame's origin, so (20, 20) lies 20 units right of
        // and below the button's corner. Only the press's result is returned; the release's result
        // is dropped.
        const ofRectangle f = b.getFrame();
        const bool taken = screen.touchDown(ofPoint(f.x + x, f.y + y));
        screen.touchUp(ofPoint(f.x + upX, f.y + upY));
        return taken;
    }
    bool tap(YCheckButton& b) { return tap(b, 20, 20, 20, 20); }
    // "on" or "off" with its alpha byte, for the child shown; "both" or
    // "none" otherwise.
    static std::string look(YCheckButton& b) {
        Widget* on = b.findChild("on", false);
        Widget* off = b.findChild("off", false);
        // Reads the alpha from the colour's top byte, so a pending child at half alpha reads as
        // "off 127" and a settled one as "off 255".
        if (on->isVisible() == off->isVisible()) return on->isVisible() ? "both" : "none";
        Widget* shown = on->isVisible() ? on : off;
        return shown->getName() + " " + std::to_string(shown->getColor() >> 24);
    }

    Owner owner{log};
};

// Every fixture button starts off, and only "locked" and "locked_word" are read-only.
TEST_F(YCheckButtonTest, ReadsReadOnlyAsOneOrTrueAndStartsOff) {
    const struct {
        const char* name;
        bool readOnly;
    } cases[] = {{"check", false}, {"locked", true}, {"locked_word", true}, {"not_locked", false}};
    for (const auto& c : cases) {
        EXPECT_EQ(check(c.name).isReadOnly(), c.readOnly) << c.name;
        EXPECT_EQ(check(c.name).checkState, YCheckButton::kOff) << c.name;
    }
    EXPECT_EQ(look(check("check")), "off 255");
    EXPECT_NE(check("check").getDownEffect(), nullptr) << "a button's press animations";
}

TEST_F(YCheckButtonTest, ATapTurnsItPendingAtHalfAlphaAndTheAnswerSettlesIt) {
    struct Case {
        int32_t from;
        bool accepted;
        int32_t pending;
        const char* pendingLook;
        int32_t settled;
        const char* settledLook;
    };
    // A tap always aims at the opposite state, and the answer decides where it ends: an accepted
    // tap from kOff pends as kTurningOn and then becomes kOn, while a refused one falls back to
    // kOff.
    const Case cases[] = {
        {YCheckButton::kOff, true, YCheckButton::kTurningOn, "off 127", YCheckButton::kOn, "on 255"},
        {YCheckButton::kOff, false, YCheckButton::kTurningOn, "off 127", YCheckButton::kOff, "off 255"},
        {YCheckButton::kOn, true, YCheckButton::kTurningOff, "on 127", YCheckButton::kOff, "off 255"},
        {YCheckButton::kOn, false, YCheckButton::kTurningOff, "on 127", YCheckButton::kOn, "on 255"},
    };
    YCheckButton& b = check("check");
    for (const Case& c : cases) {
        // The state is set directly and then applied, so the look matches the starting state
        // before the tap.
        b.checkState = c.from;
        b.updateState();
        // Cleared so the log holds only this tap's four entries.
        log.clear();
        ASSERT_TRUE(tap(b)) << c.from;
        EXPECT_EQ(b.checkState, c.pending);
        EXPECT_EQ(look(b), c.pendingLook);
        // The click runs as a button's, but only the check delegate hears of
        // it, once.
        EXPECT_EQ(log, (Log{"sound click", "command tapped", "asked check in state " + std::to_string(c.pending),
                            "event e_user_interaction"}));
        // Pending, it takes no tap.
        EXPECT_FALSE(tap(b)) << c.from;
        // The refused tap added nothing, so the count is still four.
        EXPECT_EQ(log.size(), 4u);

        ASSERT_EQ(owner.completions.size(), 1u);
        // Settles the pending tap, then drops the completion so that the next case again finds
        // exactly one.
        owner.completions.front()(c.accepted);
        owner.completions.clear();
        EXPECT_EQ(b.checkState, c.settled) << c.from << " " << c.accepted;
        EXPECT_EQ(look(b), c.settledLook) << c.from << " " << c.accepted;
    }

    // A delegate may answer before it returns.
    owner.answer = Owner::Answer::Accept;
    // The last case left the button on, so this tap goes kOn to kTurningOff and is accepted at
    // once, giving kOff. The refused tap that follows goes kOff to kTurningOn and falls back to
    // kOff.
    EXPECT_TRUE(tap(b));
    EXPECT_EQ(b.checkState, YCheckButton::kOff);
    owner.answer = Owner::Answer::Refuse;
    EXPECT_TRUE(tap(b));
    EXPECT_EQ(b.checkState, YCheckButton::kOff);
    EXPECT_EQ(look(b), "off 255");
}

TEST_F(YCheckButtonTest, ReadOnlyIgnoresTapsAndNeverAsks) {
    for (const char* name : {"locked", "locked_word"}) {
        EXPECT_FALSE(tap(check(name))) << name;
        // A release sent straight to the button, not through the screen, does not switch it
        // either.
        check(name).touchUp(ofPoint(check(name).getFrame().x + 20, check(name).getFrame().y + 20));
        EXPECT_EQ(check(name).checkState, YCheckButton::kOff) << name;
    }
    EXPECT_EQ(look(check("locked")), "off 255");
    EXPECT_TRUE(log.empty()) << log.front();
    // A button not marked read-only still takes the tap and waits in kTurningOn for the kept
    // answer.
    EXPECT_TRUE(tap(check("not_locked")));
    EXPECT_EQ(check("not_locked").checkState, YCheckButton::kTurningOn);
}

TEST_F(YCheckButtonTest, AReleaseThatWillNotClickKeepsTheStateAndTheNextTapWorks) {
    YCheckButton& b = check("check");
    struct Case {
        const char* what;
        bool moveOutFirst;
        float upX, upY;
    };
    // Each case either ends outside the button or leaves it before the release, so none counts as
    // a click, not even the one released back inside; no entry may be logged and the button must
    // not stay pressed.
    const Case cases[] = {
        {"released outside without a move", false, 60, 20},
        {"released on the right edge", false, 40, 20},
        {"moved out, then released outside", true, 60, 20},
        {"moved out, then released inside", true, 20, 20},
    };
    for (const Case& c : cases) {
        const ofRectangle f = b.getFrame();
        ASSERT_TRUE(screen.touchDown(ofPoint(f.x + 20, f.y + 20))) << c.what;
        if (c.moveOutFirst) screen.touchMoved(ofPoint(f.x + 60, f.y + 20));
        screen.touchUp(ofPoint(f.x + c.upX, f.y + c.upY));
        EXPECT_EQ(b.checkState, YCheckButton::kOff) << c.what;
        EXPECT_EQ(look(b), "off 255") << c.what;
        EXPECT_FALSE(b.isPressed()) << c.what;
        EXPECT_TRUE(log.empty()) << c.what << ": " << log.front();
    }
    // Still takes taps.
    EXPECT_TRUE(tap(b));
    EXPECT_EQ(b.checkState, YCheckButton::kTurningOn);
    EXPECT_EQ(owner.completions.size(), 1u);
}

TEST_F(YCheckButtonTest, WithoutADelegateItStaysPendingAndWithoutBothChildrenItsLookStays) {
    YCheckButton& b = check("check");
    // With no delegate nobody answers, so the button stays in kTurningOn and refuses further taps
    // until applyChange settles it.
    b.setCheckDelegate(nullptr);
    EXPECT_TRUE(tap(b));
    EXPECT_EQ(b.checkState, YCheckButton::kTurningOn);
    EXPECT_FALSE(tap(b));
    // The owner may still settle it.
    b.applyChange(true);
    EXPECT_EQ(look(b), "on 255");

    // An accepted tap moves "bare" to kOn, yet its "on" child keeps its visibility and full alpha.
    YCheckButton& bare = check("bare");
    Widget* on = bare.findChild("on", false);
    const bool visible = on->isVisible();
    owner.answer = Owner::Answer::Accept;
    EXPECT_TRUE(tap(bare));
    EXPECT_EQ(bare.checkState, YCheckButton::kOn);
    EXPECT_EQ(on->isVisible(), visible);
    EXPECT_EQ(on->getColor() >> 24, 255u);
}

TEST_F(YCheckButtonTest, AnAnswerAfterTheButtonHasGoneDoesNothing) {
    YCheckButton& b = check("check");
    ASSERT_TRUE(tap(b));
    ASSERT_EQ(owner.completions.size(), 1u);
    // The completion kept from the tap outlives the button removed here.
    screen.removeChild(&b);
    owner.completions.front()(true);  // must not touch the deleted button
    EXPECT_EQ(screen.findChild("check", false), nullptr);
}

}  // namespace
