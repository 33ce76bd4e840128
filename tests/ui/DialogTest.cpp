// Dialogs shown through the dialog queue of a screen and the global one of
// the widget tree's test services, with the shipped sounds and playlists
// played by OpenAL Soft (null driver) through a factory that notes each play:
// the two-update opening at z 2001 with the appear animation, sound, playlist
// and event; swallowed touches while animating; the dismissal that opens the
// next dialog before closing the first; the frame read from the file
// restored on every appearance; dialogs whose layout does not load; queues
// that wait without a current screen; a dialog dismissed twice; dialogs and
// delegates deleted while queued or shown; the back key of screens; the draw
// order of a dialog over a screen.

#include "ui/Dialog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/EventManager.h"
#include "core/FactoryRegistry.h"
#include "core/GlobalConstants.h"
#include "kit/ScopedRecordingBackend.h"
#include "media/SoundFactory.h"
#include "media/PlayerSounds.h"
#include "ui/DialogManager.h"
#include "ui/Layout.h"
#include "ui/LayoutEnvironment.h"
#include "ui/LayoutManager.h"

namespace {

const std::string kRoot = std::string(PK_TESTS_DIR) + "/ui/fixtures/screens";
const std::string kData = PK_DATA_DIR;

using Log = std::vector<std::string>;

Log* g_log = nullptr;

void note(const std::string& line) {
    if (g_log) g_log->push_back(line);
}

// A real OpenAL sound that notes its plays by table name (the file name
// without a variant number).
class NotedSound : public Sound {
public:
    NotedSound(std::unique_ptr<Sound> real, const std::string& path) : m_real(std::move(real)) {
        std::string stem = path.substr(path.rfind('/') + 1);
        stem = stem.substr(0, stem.rfind('.'));
        if (stem.size() > 2 && stem[stem.size() - 2] == '_' && std::isdigit(static_cast<unsigned char>(stem.back())))
            stem.resize(stem.size() - 2);
        m_stem = stem;
    }
    void play() override {
        note("sound " + m_stem);
        m_real->play();
    }
    void stop() override { m_real->stop(); }
    void setVolume(float level) override { m_real->setVolume(level); }
    SoundHandle playInstance(int loop) override {
        note("sound " + m_stem);
        return m_real->playInstance(loop);
    }
    void stopInstance(SoundHandle handle) override { m_real->stopInstance(handle); }

private:
    std::unique_ptr<Sound> m_real;
    std::string m_stem;
};

class NotingFactory : public PlayerSoundFactory {
public:
    std::unique_ptr<Sound> createSound(const std::string& path, bool loop) override {
        return std::make_unique<NotedSound>(PlayerSoundFactory::createSound(path, loop), path);
    }
};

// Notes when the queue opens and closes a dialog on it.
class LoggedScreen : public Layout {
public:
    void openDialog(Dialog* dialog, int32_t tag) override {
        if (dialog) note("open " + dialog->getName());
        Layout::openDialog(dialog, tag);
    }
    void closeDialog(Dialog* dialog, int32_t tag) override {
        if (dialog) note("close " + dialog->getName());
        Layout::closeDialog(dialog, tag);
    }
};
const FactoryRegistration s_loggedScreenKey("LoggedScreen", &createFactoryObject<LoggedScreen>);

// The commands of the handler "log", the dialog events and the dialog
// delegate calls, all noted.
class Recorder : public CommandHandler, public EventListener, public DialogDelegate {
public:
    Recorder() {
        getCommandHandlers()["log"] = this;
        EventManager::instance()->addListener(e_dialog_show, this);
        EventManager::instance()->addListener(e_dialog_hide, this);
    }
    ~Recorder() override {
        EventManager::instance()->removeListener(this);
        unregisterCommandHandler(getCommandHandlers(), "log", this);
    }
    bool handleCommand(const std::string& name, const std::vector<std::string>&) override {
        note("command " + name);
        return true;
    }
    bool onEvent(Event* event) override {
        note("event " + event->name + " " + static_cast<Dialog*>(event->sender)->getName());
        return false;
    }
    void dialogDidShow(Dialog* dialog, int32_t tag) override {
        note("didShow " + dialog->getName() + " " + std::to_string(tag));
    }
    void dialogDidClose(Dialog* dialog, int32_t tag) override {
        note("didClose " + dialog->getName() + " " + std::to_string(tag));
    }
};

// A delegate alone, which a test may delete.
class NotingDelegate : public DialogDelegate {
public:
    void dialogDidShow(Dialog* dialog, int32_t tag) override {
        note("didShow " + dialog->getName() + " " + std::to_string(tag));
    }
    void dialogDidClose(Dialog* dialog, int32_t tag) override {
        note("didClose " + dialog->getName() + " " + std::to_string(tag));
    }
};

class DialogTest : public testing::Test {
protected:
    void SetUp() override {
        g_log = &log;
        // The slide-ins start just outside the visible screen.
        ScreenScaler::instance().setWindowSize(1024, 768);
        installSoundFactory(std::make_unique<NotingFactory>());
        host().sounds.load(kData + "/sounds/sounds.xml", kData);
        host().music.load(kData + "/sounds/music.xml", kData);
        // As the game's device answers: playlists switch at once.
        environment.device().flags["canPlayMusic"] = true;
        host().music.setOption(true);
        host().music.playList("menu");
        host().loadLayouts();
        show("Logged");
    }
    void TearDown() override {
        host().sounds.unloadAll();
        g_log = nullptr;
    }
    static void TearDownTestSuite() { installSoundFactory(nullptr); }

    TreeServices& host() { return environment.services; }

    // Makes the screen current at once, through the main switcher.
    void show(const std::string& name) {
        host().switcher.switchNow(name);
        screen = host().layouts->getLayout(name);
        ASSERT_NE(screen, nullptr);
    }
    std::unique_ptr<Dialog> dialog(const std::string& name, const std::string& file) {
        auto made = std::make_unique<Dialog>(name);
        if (!file.empty()) made->setXmlFile(file);
        return made;
    }
    // One frame of the screen (its queue, then its tree) and of the global
    // queue and the overlay.
    void frame(double ms) {
        double elapsed = ms;
        screen->update(elapsed);
        elapsed = ms;
        host().dialogs.update(elapsed);
        elapsed = ms;
        host().overlay.update(elapsed);
    }
    // A tap at the centre of the design screen, through the screen. The
    // buttons' own click sound is left out of the log.
    void tap() {
        const ofPoint centre(512.0f, 384.0f);
        screen->touchDown(centre);
        screen->touchUp(centre);
        log.erase(std::remove(log.begin(), log.end(), "sound click"), log.end());
    }
    Log taken() {
        Log lines;
        lines.swap(log);
        return lines;
    }

    Log log;
    LayoutEnvironment environment{kRoot};
    Recorder recorder;
    Layout* screen = nullptr;
};

TEST_F(DialogTest, TwoQueuedDialogsOpenOneAfterTheOther) {
    auto a = dialog("A", "dialog_fade.xml");
    auto b = dialog("B", "dialog_plain.xml");
    screen->getDialogManager().enqueue(a.get(), screen, &recorder, 1);
    screen->getDialogManager().enqueue(b.get(), screen, &recorder, 2);

    frame(0);
    EXPECT_EQ(a->getParent(), nullptr);
    EXPECT_TRUE(taken().empty());
    frame(0);
    ASSERT_EQ(a->getParent(), screen);
    EXPECT_EQ(a->getZ(), 2001);
    EXPECT_EQ(taken(), (Log{"event e_dialog_show A", "sound dlg_appear", "didShow A 1", "open A"}));
    EXPECT_EQ(host().music.currentPlayListName(), "game");
    EXPECT_EQ(a->getAlpha(), 0.0f) << "the start value before the first frame is drawn";

    // 200 ms of "sindiminish": touches are swallowed until the end.
    frame(100);
    EXPECT_NEAR(a->getAlpha(), std::sin(M_PI / 4.0), 1.0 / 255.0);
    frame(99);
    tap();
    EXPECT_TRUE(taken().empty()) << "swallowed while appearing";
    frame(1);
    EXPECT_EQ(a->getAlpha(), 1.0f);
    tap();
    EXPECT_EQ(taken(), Log{"command fade_ok"});
    frame(0);
    EXPECT_EQ(screen->getDialogManager().getState(), DialogManager::kIdle);
    EXPECT_TRUE(a->hasAppeared());

    a->dismiss();
    EXPECT_EQ(taken(), Log{"sound dlg_dismiss"});
    frame(0);
    EXPECT_FALSE(a->hasAppeared()) << "told it will disappear";
    // 150 ms of reversed "sinexpand"; B waits and touches are swallowed.
    frame(0);
    frame(75);
    EXPECT_NEAR(a->getAlpha(), std::cos(M_PI / 4.0), 1.0 / 255.0);
    frame(74);
    tap();
    frame(1);
    EXPECT_EQ(b->getParent(), nullptr);
    EXPECT_EQ(taken(), Log{});
    EXPECT_EQ(a->getAlpha(), 0.0f);
    frame(0);
    // B opens before A closes; A's leave puts the earlier playlist back.
    EXPECT_EQ(taken(), (Log{"event e_dialog_show B", "didShow B 2", "open B", "event e_dialog_hide A",
                            "didClose A 1", "close A"}));
    EXPECT_EQ(b->getParent(), screen);
    EXPECT_EQ(a->getParent(), nullptr);
    EXPECT_EQ(host().music.currentPlayListName(), "menu");
    EXPECT_EQ(screen->openDialogCount(), 1u);

    // Without "animate" B takes touches at once.
    tap();
    EXPECT_EQ(taken(), Log{"command plain_ok"});
}

TEST_F(DialogTest, EveryAppearanceStartsFromTheFrameOfTheFile) {
    auto slide = dialog("S", "dialog_slide.xml");
    const ofRectangle fromFile(312.0f, 234.0f, 400.0f, 300.0f);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        screen->getDialogManager().enqueue(slide.get(), screen, nullptr, 0);
        frame(0);
        frame(0);
        ASSERT_EQ(slide->getParent(), screen);
        EXPECT_EQ(slide->getStoredFrame(), fromFile);
        EXPECT_LT(slide->getFrame().x, 0.0f) << "slides in from the left";
        frame(200);
        EXPECT_EQ(slide->getFrame(), fromFile);
        slide->dismiss();
        // The last frame takes the queue back to idle.
        for (double ms : {0.0, 0.0, 150.0, 0.0, 0.0}) frame(ms);
        EXPECT_EQ(slide->getParent(), nullptr);
        EXPECT_LT(slide->getFrame().x, 0.0f) << "left where the dismissal took it";
    }
}

TEST_F(DialogTest, ADialogWithoutLayoutClosesUnshownAndTheQueueMovesOn) {
    auto missing = dialog("Missing", "no_such_dialog.xml");
    auto never = dialog("Never", "");
    auto b = dialog("B", "dialog_plain.xml");
    screen->getDialogManager().enqueue(missing.get(), screen, &recorder, 5);
    screen->getDialogManager().enqueue(never.get(), screen, &recorder, 6);
    screen->getDialogManager().enqueue(b.get(), screen, &recorder, 7);
    for (int i = 0; i < 6; ++i) frame(0);
    Log lines = taken();
    for (const char* absent : {"didShow Missing 5", "didShow Never 6", "open Missing", "open Never"})
        EXPECT_EQ(std::count(lines.begin(), lines.end(), absent), 0) << absent;
    for (const char* present : {"didClose Missing 5", "didClose Never 6", "didShow B 7", "open B"})
        EXPECT_EQ(std::count(lines.begin(), lines.end(), present), 1) << present;
    EXPECT_EQ(b->getParent(), screen);
    EXPECT_EQ(missing->getParent(), nullptr);
    EXPECT_EQ(never->getParent(), nullptr);
}

TEST_F(DialogTest, QueuesWaitWhileNoCurrentScreenIsLive) {
    auto a = dialog("A", "dialog_plain.xml");
    auto g = dialog("G", "dialog_plain.xml");
    screen->getDialogManager().enqueue(a.get(), screen, nullptr, 0);
    host().dialogs.enqueue(g.get(), &host(), nullptr, 0);
    ChangeWidgetController& switcher = host().switcher;
    for (const char* name : {"", "Nobody", "BackOnly"}) {
        SCOPED_TRACE(name);
        switcher.reset();
        switcher.switchNow(name);
        // BackOnly is registered, but nobody holds it.
        if (std::string(name) == "BackOnly") host().layouts->releaseLayout(name);
        for (int i = 0; i < 3; ++i) frame(0);
        EXPECT_EQ(a->getParent(), nullptr);
        EXPECT_EQ(g->getParent(), nullptr);
    }
    switcher.switchNow("Logged");
    frame(0);
    frame(0);
    EXPECT_EQ(a->getParent(), screen);
    EXPECT_EQ(g->getParent(), &host().overlay);
}

TEST_F(DialogTest, ADialogDismissedTwiceClosesOnceAndTheNextOneShows) {
    auto a = dialog("A", "dialog_plain.xml");
    auto b = dialog("B", "dialog_plain.xml");
    auto c = dialog("C", "dialog_plain.xml");
    for (auto* d : {a.get(), b.get(), c.get()}) screen->getDialogManager().enqueue(d, screen, &recorder, 0);
    frame(0);
    frame(0);
    ASSERT_EQ(screen->getDialogManager().currentDialog(), a.get());
    a->dismiss();
    frame(0);
    a->dismiss();  // a second tap, in the frame after the first
    frame(0);
    frame(0);
    Log lines = taken();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "didClose A 0"), 1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "didShow B 0"), 1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "didClose B 0"), 0);
    EXPECT_EQ(screen->getDialogManager().currentDialog(), b.get());
    EXPECT_EQ(b->getParent(), screen);
    EXPECT_EQ(screen->getDialogManager().queued(), 1u);
}

TEST_F(DialogTest, DeletedDialogsAndDelegatesAreNeverCalled) {
    auto gone = dialog("Gone", "dialog_plain.xml");
    auto shown = dialog("Shown", "dialog_plain.xml");
    auto next = dialog("Next", "dialog_plain.xml");
    auto delegate = std::make_unique<NotingDelegate>();
    screen->getDialogManager().enqueue(gone.get(), screen, &recorder, 1);
    screen->getDialogManager().enqueue(shown.get(), screen, delegate.get(), 2);
    screen->getDialogManager().enqueue(next.get(), screen, &recorder, 3);
    gone.reset();
    frame(0);
    frame(0);
    EXPECT_EQ(shown->getParent(), screen);
    // Its delegate goes while it shows; the dialog itself goes next.
    delegate.reset();
    shown->dismiss();
    for (int i = 0; i < 3; ++i) frame(0);
    EXPECT_EQ(next->getParent(), screen);
    next.reset();
    EXPECT_EQ(screen->openDialogCount(), 0u);
    tap();
    frame(0);
    EXPECT_EQ(screen->getDialogManager().currentDialog(), nullptr);
    Log lines = taken();
    for (const std::string& line : lines) {
        EXPECT_EQ(line.find(" Gone"), std::string::npos) << line;
        EXPECT_NE(line, "didClose Shown 2");
    }
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "command screen"), 1) << "the screen has its input back";
    // The queue runs on.
    auto last = dialog("Last", "dialog_plain.xml");
    screen->getDialogManager().enqueue(last.get(), screen, &recorder, 4);
    frame(0);
    frame(0);
    EXPECT_EQ(last->getParent(), screen);
}

TEST_F(DialogTest, OnlyTheNewestOpenDialogTakesTouches) {
    auto first = dialog("First", "dialog_plain.xml");
    auto second = dialog("Second", "dialog_unknown.xml");  // no such effector: no animation
    for (auto* d : {first.get(), second.get()}) {
        d->enter();
        screen->openDialog(d, 0);
    }
    ASSERT_FALSE(second->isAnimating());
    taken();
    tap();
    EXPECT_EQ(taken(), Log{"command unknown_ok"});
    screen->closeDialog(second.get(), 0);
    EXPECT_EQ(second->getParent(), nullptr) << "detached, not deleted";
    taken();
    tap();
    EXPECT_EQ(taken(), Log{"command plain_ok"});
    screen->closeDialog(first.get(), 0);
    screen->closeDialog(first.get(), 0);  // no longer open: nothing
    screen->closeDialog(nullptr, 0);
    taken();
    tap();
    EXPECT_EQ(taken(), Log{"command screen"});
}

TEST_F(DialogTest, ANestedScreenOpensNoDialog) {
    Layout nested;
    screen->addChild(&nested, 100, true);
    auto d = dialog("D", "dialog_plain.xml");
    nested.openDialog(d.get(), 0);
    nested.openDialog(nullptr, 0);
    EXPECT_EQ(d->getParent(), nullptr);
    EXPECT_EQ(nested.openDialogCount(), 0u);
    nested.detachFromParent();

    // Nor does a screen take a dialog that lies in another tree: it would
    // take the input without being shown there.
    Widget elsewhere;
    elsewhere.addChild(d.get(), 0, true);
    screen->openDialog(d.get(), 0);
    EXPECT_EQ(d->getParent(), &elsewhere);
    EXPECT_EQ(screen->openDialogCount(), 0u);
    d->detachFromParent();
}

TEST_F(DialogTest, ARequestWithoutDialogIsDroppedAndBlocksNothing) {
    auto d = dialog("D", "dialog_plain.xml");
    screen->getDialogManager().enqueue(nullptr, screen, &recorder, 1);
    screen->getDialogManager().enqueue(d.get(), screen, &recorder, 2);
    EXPECT_EQ(screen->getDialogManager().queued(), 1u);
    frame(0);
    frame(0);
    EXPECT_EQ(d->getParent(), screen);
}

TEST_F(DialogTest, TheBackKeyPressesABackButtonOrAsksToExit) {
    struct Case {
        const char* screen;
        Log commands;
        bool asks;
    };
    const Case cases[] = {
        // A full click: the button's sound, then its commands.
        {"BothBacks", {"sound click", "command back_main"}, false},
        {"BackOnly", {"sound click", "command back"}, false},  // "back_main" there is no button
        {"NoBack", {}, true},                                   // nor is "back" there
        {"MainMenu", {"sound click", "command back"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        show(c.screen);
        taken();
        const int asked = host().exitDialogsAsked;
        screen->onBack();
        EXPECT_EQ(taken(), c.commands);
        EXPECT_EQ(host().exitDialogsAsked - asked, c.asks ? 1 : 0);
    }
}

TEST_F(DialogTest, ADialogIsDrawnAboveEveryChildOfItsScreen) {
    ScopedRecordingBackend backend;
    show("Backdrop");
    auto d = dialog("D", "dialog_panel.xml");
    screen->getDialogManager().enqueue(d.get(), screen, nullptr, 0);
    frame(0);
    frame(0);
    frame(200);
    ASSERT_EQ(d->getParent(), screen);
    backend->clearCommands();
    screen->draw();
    // The colour set for each quad, in drawing order.
    std::vector<std::string> colours;
    std::string lastColour;
    for (const GraphicsCommand& command : backend->commands()) {
        if (command.kind == GraphicsCommandKind::Color) lastColour = describe(command);
        if (command.kind == GraphicsCommandKind::Quad)
            colours.push_back(lastColour);
    }
    ASSERT_EQ(colours.size(), 3u);
    EXPECT_EQ(colours[0], "color 0.501961 0.501961 0.501961 1");
    EXPECT_EQ(colours[1], "color 1 0 0 1");
    EXPECT_EQ(colours[2], "color 0.12549 0.376471 0.752941 1");
}

}  // namespace

namespace {

// A box that frees itself once closed, noting its end.
class SelfFreeingBox : public Dialog {
public:
    explicit SelfFreeingBox(int* freed) : m_freed(freed) {}
    ~SelfFreeingBox() override { ++*m_freed; }
    bool deletesItselfWhenClosed() const override { return true; }

private:
    int* m_freed;
};

}  // namespace

// A queue that goes away frees the self-freeing boxes it never closed,
// unless a widget tree holds them; other dialogs stay their owners' own.
TEST(DialogQueueEnd, FreesOnlyTheSelfFreeingBoxesItNeverClosed) {
    int freed = 0;
    Widget tree;
    auto* inTree = new SelfFreeingBox(&freed);
    inTree->setOwned(true);
    tree.addChild(inTree);
    Dialog plain;
    {
        DialogManager queue;
        queue.enqueue(new SelfFreeingBox(&freed), nullptr, nullptr, 0);
        queue.enqueue(new SelfFreeingBox(&freed), nullptr, nullptr, 1);
        queue.enqueue(inTree, nullptr, nullptr, 2);
        queue.enqueue(&plain, nullptr, nullptr, 3);
    }
    EXPECT_EQ(freed, 2);
}
