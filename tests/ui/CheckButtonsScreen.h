#pragma once
// The button fixture screen ("check_buttons.xml" of tests/ui/fixtures) read
// and entered for a test, with the fixture sounds loaded and playing into
// the test's log. A test wires its delegates in beforeEnter.

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "kit/ScopedRecordingBackend.h"
#include "ui/LayoutEnvironment.h"
#include "ui/LoggedSounds.h"
#include "ui/Widget.h"

class CheckButtonsScreen : public testing::Test {
protected:
    static std::string fixtures() { return std::string(PK_TESTS_DIR) + "/ui/fixtures"; }

    void SetUp() override {
        installSoundFactory(std::make_unique<LoggedSoundFactory>(log));
        environment.services.sounds.load(fixtures() + "/sounds/sounds.xml", fixtures());
        screen.loadFromFile("check_buttons.xml");
        ASSERT_TRUE(screen.isXmlLoaded());
        beforeEnter();
        screen.enter();
    }
    void TearDown() override {
        screen.removeAllChildren();
        environment.services.sounds.unloadAll();
        installSoundFactory(nullptr);
    }
    virtual void beforeEnter() {}

    // The screen's child of that name and kind; what names the kind in the
    // error when there is none.
    template <class T>
    T& child(const std::string& name, const char* what) {
        auto* found = dynamic_cast<T*>(screen.findChild(name, false));
        if (!found) throw std::runtime_error(std::string("no ") + what + " " + name);
        return *found;
    }

    ScopedRecordingBackend backend;
    LayoutEnvironment environment{fixtures(), "full"};
    Log log;
    Widget screen;
};
