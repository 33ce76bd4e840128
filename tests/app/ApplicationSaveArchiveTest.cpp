/*
 * Tests how the Application packs save files into a zip archive and restores one, and how it
 * parses launch parameters. Each archive is checked with outside tools: Python's zipfile and unzip
 * run through shellOutput in a temporary folder. Python also builds archives with hostile or
 * damaged entries. SetUp installs a FailingWritesDevice whose game ID matches the prefix of the
 * CountingConverter registration. A successful restore is expected to run that converter once, and
 * a refused restore runs it zero times. The restore tests also compare the device's whole file
 * map, flushed through the background writer, before and after, so that a refused archive is seen
 * to leave every file unchanged.
 */
#include "app/Application.h"

#include "core/BackgroundWriter.h"
#include "core/Config.h"
#include "core/ConfigKeys.h"
#include "core/FactoryRegistry.h"
#include "core/ScriptableDevice.h"
#include "utils/ShellOutput.h"
#include "online/convert/SaveConverterCommon.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The edition's converter of this test: records that the restore step ran.
class CountingConverter : public SaveConverterCommon {
public:
    // The count lives in a function-local static, so it outlives each converter object the factory
    // makes and is reset in SetUp.
    void convert() override { ++converted(); }
    static int& converted() {
        static int count = 0;
        return count;
    }
};
// Registered during static initialisation, before any test asks the factory for this name.
FactoryRegistration s_converter("ArchiveTestEditionSaveConverter", &createFactoryObject<CountingConverter>);

// A device whose writes of the named paths fail.
class FailingWritesDevice : public ScriptableDevice {
public:
    // Paths whose writes fail; the background writer reads it too.
    void failWritesTo(const std::string& path) {
        // filesLock is recursive and shared with ScriptableDevice, so the writer thread and the
        // test see the failing set consistently.
        std::lock_guard<std::recursive_mutex> lock(filesLock);
        failing.insert(path);
    }
    bool writeDocument(const std::string& path, const std::string& text) override {
        std::lock_guard<std::recursive_mutex> lock(filesLock);
        // A failing path returns false and leaves its stored bytes untouched, so a test can tell
        // whether the restore put back the old content.
        if (failing.count(path)) return false;
        return ScriptableDevice::writeDocument(path, text);
    }

private:
    std::set<std::string> failing;
};

// A temporary folder for the archives handed to the outside tools.
class ScratchFolder {
public:
    ScratchFolder() {
        // mkdtemp rewrites the Xs in place; when it fails m_dir stays empty, and then the
        // destructor removes nothing.
        char pattern[] = "/tmp/pk-archive-XXXXXX";
        if (mkdtemp(pattern)) m_dir = pattern;
    }
    ~ScratchFolder() {
        if (!m_dir.empty()) shellOutput("rm -rf '" + m_dir + "'");
    }
    // path("") gives the folder with a trailing slash, which python() uses as its cd target.
    std::string path(const std::string& name) const { return m_dir + "/" + name; }
    void write(const std::string& name, const std::string& bytes) const {
        // The temporary stream is closed at the end of the statement, so the file is complete
        // before any tool reads it.
        std::ofstream(path(name), std::ios::binary) << bytes;
    }
    std::string read(const std::string& name) const {
        std::ifstream in(path(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    std::string m_dir;
};

class SaveArchive : public ::testing::Test {
protected:
    void SetUp() override {
        // The fixture keeps a raw pointer while installDevice takes ownership; TearDown destroys
        // the application before removing the device it uses.
        device = new FailingWritesDevice;
        device->texts["getGameID"] = "ArchiveTestEdition";
        installDevice(std::unique_ptr<Device>(device));
        app = std::make_unique<Application>();
        app->setDataFolder("/save");
        app->setResourceFolder("/res");
        app->initConfig();
        // The counter is static, so each test starts it from 0 here.
        CountingConverter::converted() = 0;
    }
    void TearDown() override {
        app.reset();
        installDevice(nullptr);
    }

    std::string pack(const std::vector<std::string>& names, bool includeText) {
        uint32_t size = 0;
        // A null result becomes an empty string; otherwise `size` bytes are copied out of the
        // returned buffer.
        std::unique_ptr<unsigned char[]> bytes = app->packSaveArchive(names, &size, includeText);
        if (!bytes) return std::string();
        return std::string(reinterpret_cast<const char*>(bytes.get()), size);
    }
    std::map<std::string, std::string> files() {
        flushSavedDocuments();
        return device->files;
    }
    // Runs a Python script in the scratch folder and hands back what it printed.
    std::string python(const std::string& script) {
        scratch.write("script.py", script);
        // Stderr is merged so a Python traceback shows up in the compared output, and -W ignore
        // keeps warnings out of it.
        return shellOutput("cd '" + scratch.path("") + "' && python3 -W ignore script.py 2>&1");
    }
    // A zip made by Python's zipfile from entries written as Python's
    // "('name'), bytes", stored uncompressed so a test can damage the data.
    std::string zipfileArchive(const std::vector<std::string>& entries) {
        std::string script = "import zipfile\nwith zipfile.ZipFile('made.zip', 'w', zipfile.ZIP_STORED) as z:\n";
        // Each entry is spliced after ZipInfo to form writestr's two arguments: "('a.xml'),
        // b'<a/>'" becomes "z.writestr(zipfile.ZipInfo('a.xml'), b'<a/>')". A ZipInfo entry is
        // stored uncompressed by default.
        for (const std::string& entry : entries) script += "    z.writestr(zipfile.ZipInfo" + entry + ")\n";
        script += "print('ok')\n";
        // The test carries on if the script fails; whatever made.zip holds is returned.
        EXPECT_EQ(python(script), "ok");
        return scratch.read("made.zip");
    }

    FailingWritesDevice* device = nullptr;
    std::unique_ptr<Application> app;
    ScratchFolder scratch;
};

// The packed archive as Python's zipfile and unzip read it: names in order,
// then the bytes of each, checked against what was planted.
TEST_F(SaveArchive, PacksTheSaveKindsThatTheOutsideToolsReadBack) {
    device->file("/save/episode1_save.xml") = "<Save version=\"2\"/>";
    device->file("/save/goods.json") = "{\"mana\": 12}";
    device->file("/save/slots_log_save.txt") = "spin 3\n";
    device->file("/save/picture.png") = "\x89PNG";
    device->file("/save/a.xml") = "<a/>";
    device->file("/save/.xml") = "<short/>";
    // The list mixes kinds that are packed with a PNG, a name with no file and the bare name
    // ".xml", none of which end up in the archive.
    const std::vector<std::string> names = {"episode1_save.xml", "goods.json",  "slots_log_save.txt",
                                            "picture.png",       "missing.xml", ".xml",
                                            "a.xml"};
    struct Case {
        bool includeText;
        const char* expected;
    } cases[] = {
        {false, "episode1_save.xml|goods.json|a.xml"},
        {true, "episode1_save.xml|goods.json|slots_log_save.txt|a.xml"},
    };
    for (const Case& c : cases) {
        const std::string archive = pack(names, c.includeText);
        ASSERT_FALSE(archive.empty());
        scratch.write("packed.zip", archive);
        // unzip -t recomputes each entry's CRC, so this also checks the stored checksums.
        EXPECT_NE(shellOutput("unzip -t '" + scratch.path("packed.zip") + "'").find("No errors detected"),
                  std::string::npos);
        EXPECT_EQ(python("import zipfile\n"
                         "z = zipfile.ZipFile('packed.zip')\n"
                         "assert z.testzip() is None\n"
                         "print('|'.join(i.filename for i in z.infolist()))\n"),
                  c.expected);
        EXPECT_EQ(python("import zipfile\n"
                         "z = zipfile.ZipFile('packed.zip')\n"
                         "print(z.read('goods.json').decode() + z.read('episode1_save.xml').decode())\n"),
                  "{\"mana\": 12}<Save version=\"2\"/>");
    }
}

TEST_F(SaveArchive, PackingNeedsAPlaceForTheSizeAndSomethingToPack) {
    device->file("/save/episode1_save.xml") = "<Save/>";
    // A null size pointer gives no archive even when a save exists.
    EXPECT_EQ(app->packSaveArchive({"episode1_save.xml"}, nullptr, true), nullptr);
    uint32_t size = 7;
    EXPECT_EQ(app->packSaveArchive({}, &size, false), nullptr);
    // Nothing packable (a missing file and a PNG) gives null and resets size from 7 to 0.
    EXPECT_EQ(app->packSaveArchive({"missing_save.xml", "picture.png"}, &size, false), nullptr);
    EXPECT_EQ(size, 0u);
}

// The archive leaves the machine: the settings file goes without its secrets.
TEST_F(SaveArchive, PackedSettingsKeepTheirSecretsAtHome) {
    // The three secret keys must vanish while the other lines keep their order.
    device->file("/save/config.txt") =
        "options_music 1\nconfig_secret_key 0123456789abcdef\nsocial_net_cloud_sas_saves abc\n"
        "social_net_FaceBookToken tok\noptions_sound 0\n";
    scratch.write("packed.zip", pack({"config.txt"}, true));
    EXPECT_EQ(python("import zipfile\nprint(zipfile.ZipFile('packed.zip').read('config.txt').decode())"),
              "options_music 1\noptions_sound 0");
}

// A copy carries the player's progress only: settings (server addresses,
// goods), the slot log and this machine's orders and offers stay as they are,
// whatever the copy holds, and the rest of it still lands.
TEST_F(SaveArchive, SettingsAndThisMachinesOrdersNeverComeFromACopy) {
    const std::map<std::string, std::string> mine = {
        {"config.txt", "options_music 0\n"},        {"slots_log_save.txt", "Greed:Greed:Greed:5:50\n"},
        {"purchases.xml", "<Purchases/>"},          {"auto_action.xml", "<AutoAction/>"},
        {"auto_offers.xml", "<AutoOffers/>"},       {"statistics.xml", "<Statistics/>"},
    };
    // Every planted file also gets an entry in the copy with junk content; only the episode save
    // should land.
    std::vector<std::string> theirs = {"('episode1_save.xml'), b'<Save version=\"2\">theirs</Save>'"};
    for (const auto& file : mine) {
        device->file("/save/" + file.first) = file.second;
        theirs.push_back("('" + file.first + "'), b'mana 999999 from the copy'");
    }
    // Loads the planted config.txt, so the live store holds options_music 0 before the restore.
    app->getConfig()->load();
    const std::string archive = zipfileArchive(theirs);

    // The restore still reports success even though it skips those entries.
    ASSERT_TRUE(app->restoreSaveArchive(archive.data(), archive.size()));
    std::map<std::string, std::string> after = files();
    EXPECT_EQ(after["/save/episode1_save.xml"], "<Save version=\"2\">theirs</Save>");
    for (const auto& file : mine) EXPECT_EQ(after["/save/" + file.first], file.second) << file.first;
    EXPECT_EQ(app->getConfig()->getString(ConfigKey::options_music), "0");
}

TEST_F(SaveArchive, RestoringWritesEveryEntryThenRunsTheConversionAfterRestore) {
    device->file("/save/episode1_save.xml") = "<Save version=\"2\">progress</Save>";
    device->file("/save/goods.json") = "{\"mana\": 12}";
    // The archive is made from the current files, which are then changed and removed, so only the
    // restore can bring them back.
    const std::string archive = pack({"episode1_save.xml", "goods.json"}, false);
    device->file("/save/episode1_save.xml") = "<Save version=\"2\"/>";
    device->deleteFile("/save/goods.json");
    // With no PIN (-1), the kids-safe flag set here must be cleared by the restore step.
    app->getConfig()->setInt(ConfigKey::options_pin_code, -1);
    app->getConfig()->setInt(ConfigKey::options_kids_safe, 1);

    ASSERT_TRUE(app->restoreSaveArchive(archive.data(), archive.size()));
    EXPECT_EQ(files()["/save/episode1_save.xml"], "<Save version=\"2\">progress</Save>");
    EXPECT_EQ(files()["/save/goods.json"], "{\"mana\": 12}");
    EXPECT_EQ(CountingConverter::converted(), 1);
    EXPECT_FALSE(app->getConfig()->getBool(ConfigKey::options_kids_safe)) << "no PIN, no kids-safe lock";

    // Null data or a zero size is refused, and neither attempt runs the converter again.
    EXPECT_FALSE(app->restoreSaveArchive(nullptr, 10));
    EXPECT_FALSE(app->restoreSaveArchive(archive.data(), 0));
    EXPECT_EQ(CountingConverter::converted(), 1);
}

// A save still waiting in the writer must not land over the restored file.
TEST_F(SaveArchive, RestoringWaitsForTheWriterFirst) {
    device->file("/save/episode1_save.xml") = "<Save>restored</Save>";
    const std::string archive = pack({"episode1_save.xml"}, false);
    // Fifty saves are queued in the background writer. If the restore did not wait for them, one
    // could land after the restored file.
    for (int i = 0; i < 50; ++i) saveDocument("/save/episode1_save.xml", "<Save>" + std::to_string(i) + "</Save>");
    ASSERT_TRUE(app->restoreSaveArchive(archive.data(), archive.size()));
    EXPECT_EQ(files()["/save/episode1_save.xml"], "<Save>restored</Save>");
}

// Archives made by Python's zipfile, each with a good entry first and one bad
// entry after it: nothing at all is written and no conversion runs.
TEST_F(SaveArchive, ABadEntryAnywhereChangesNoFile) {
    device->file("/save/episode1_save.xml") = "mine";
    device->file("/save/x.xml") = "kept";
    const std::string good = "('episode1_save.xml'), b'<Save>theirs</Save>'";
    struct Case {
        const char* what;
        std::string badEntry;
    } cases[] = {
        {"parent folder", "('../x.xml'), b'<x/>'"},
        {"absolute name", "('/x.xml'), b'<x/>'"},
        {"sub-folder", "('a/b.xml'), b'<x/>'"},
        {"back slash", "('a\\\\b.xml'), b'<x/>'"},
        {"kind packing never makes", "('run.sh'), b'echo'"},
        {"short name", "('.xml'), b'<x/>'"},
        {"same name twice", "('episode1_save.xml'), b'<Save>again</Save>'"},
        {"oversized entry", "('big.xml'), b'a' * (" + std::to_string(Application::kMaxSaveEntrySize) + " + 1)"},
    };
    for (const Case& c : cases) {
        const std::string archive = zipfileArchive({good, c.badEntry});
        ASSERT_FALSE(archive.empty()) << c.what;
        const std::map<std::string, std::string> before = files();
        EXPECT_FALSE(app->restoreSaveArchive(archive.data(), archive.size())) << c.what;
        EXPECT_EQ(files(), before) << c.what;
    }
    EXPECT_EQ(CountingConverter::converted(), 0);
}

// Each file of a copy is read by the reader of its kind before anything is
// written: one that reader refuses (a save nested far deeper than any the
// game writes, text that is no XML or JSON) fails the whole copy, and packing
// leaves such a file out so that an upload stays restorable.
TEST_F(SaveArchive, AFileItsReaderRefusesFailsTheCopyAndStaysOutOfThePack) {
    device->file("/save/episode1_save.xml") = "<Save>mine</Save>";
    const std::string good = "('episode1_save.xml'), b'<Save>theirs</Save>'";
    struct Case {
        const char* what;
        std::string entry;
    } cases[] = {
        {"100,000 levels deep", "('opened_elements_save.xml'), b'<a>' * 100000 + b'</a>' * 100000"},
        {"not XML", "('achievements_save.xml'), b'<Achievements><open>'"},
        {"empty XML", "('notifications_save.xml'), b''"},
        {"not JSON", "('goods.json'), b'{\"mana\": '"},
    };
    for (const Case& c : cases) {
        const std::string archive = zipfileArchive({good, c.entry});
        const std::map<std::string, std::string> before = files();
        EXPECT_FALSE(app->restoreSaveArchive(archive.data(), archive.size())) << c.what;
        EXPECT_EQ(files(), before) << c.what;
    }
    EXPECT_EQ(CountingConverter::converted(), 0);

    // A file its reader refuses is left out when packing, so the resulting archive lists only the
    // episode save.
    device->file("/save/achievements_save.xml") = "<Achievements><open>";
    scratch.write("packed.zip", pack({"episode1_save.xml", "achievements_save.xml"}, false));
    EXPECT_EQ(python("import zipfile\nprint('|'.join(zipfile.ZipFile('packed.zip').namelist()))"), "episode1_save.xml");
}

// An archive with more entries than an upload packs is refused whole, however
// small each entry; packing refuses to make one.
TEST_F(SaveArchive, MoreEntriesThanAnUploadPacksAreRefused) {
    const size_t most = Application::kMaxSaveArchiveEntries;
    // The counts are exactly the limit, one over and far over. Only the first is restored, adding
    // `count` files; the others add none.
    for (size_t count : {most, most + 1, size_t{10000}}) {
        EXPECT_EQ(python("import zipfile\nwith zipfile.ZipFile('many.zip', 'w', zipfile.ZIP_DEFLATED) as z:\n"
                         "    for i in range(" + std::to_string(count) + "):\n"
                         "        z.writestr('n%05d.xml' % i, '<n/>')\nprint('ok')\n"),
                  "ok");
        const std::string archive = scratch.read("many.zip");
        const size_t before = files().size();
        EXPECT_EQ(app->restoreSaveArchive(archive.data(), archive.size()), count <= most) << count;
        EXPECT_EQ(files().size(), before + (count <= most ? count : 0)) << count;
    }

    std::vector<std::string> names;
    for (size_t i = 0; i <= most; ++i) {
        // Names start at n10000 and are each given a file so that every one of them is packable.
        names.push_back("n" + std::to_string(10000 + i) + ".xml");
        device->file("/save/" + names.back()) = "<n/>";
    }
    // Exactly kMaxSaveArchiveEntries names pack; one more makes packing return nothing.
    EXPECT_FALSE(pack(std::vector<std::string>(names.begin(), names.end() - 1), false).empty());
    EXPECT_TRUE(pack(names, false).empty());
}

TEST_F(SaveArchive, ADamagedArchiveChangesNoFile) {
    device->file("/save/episode1_save.xml") = "mine";
    std::string archive = zipfileArchive({"('episode1_save.xml'), b'<Save>theirs, and long enough to damage</Save>'"});
    // The entry is stored uncompressed, so its text is found as is. Changing one letter breaks
    // only the CRC, while cutting the archive in half loses the zip's central directory at the
    // end.
    const size_t data = archive.find("theirs");
    ASSERT_NE(data, std::string::npos);
    std::string badCrc = archive;
    badCrc[data] = 'T';
    const std::string cut = archive.substr(0, archive.size() / 2);
    for (const std::string* bad : std::vector<const std::string*>{&badCrc, &cut}) {
        EXPECT_FALSE(app->restoreSaveArchive(bad->data(), bad->size()));
        EXPECT_EQ(files()["/save/episode1_save.xml"], "mine");
    }
    EXPECT_EQ(CountingConverter::converted(), 0);
}

// The third of three writes fails: the first file gets its old bytes back,
// the second, which did not exist, is removed again.
TEST_F(SaveArchive, AWriteFailingMidwayPutsBackWhatItReplaced) {
    device->file("/save/a_save.xml") = "<a>new</a>";
    device->file("/save/b_save.xml") = "<b>new</b>";
    device->file("/save/c_save.xml") = "<c>new</c>";
    const std::string archive = pack({"a_save.xml", "b_save.xml", "c_save.xml"}, false);
    // Before the restore, a holds old bytes, b does not exist and c holds old bytes but cannot be
    // written, so the restore fails on the third write.
    device->file("/save/a_save.xml") = "old a";
    device->deleteFile("/save/b_save.xml");
    device->file("/save/c_save.xml") = "old c";
    device->failWritesTo("/save/c_save.xml");

    EXPECT_FALSE(app->restoreSaveArchive(archive.data(), archive.size()));
    std::map<std::string, std::string> after = files();
    EXPECT_EQ(after["/save/a_save.xml"], "old a");
    // b did not exist before the restore, so it must be removed again rather than left holding
    // restored content.
    EXPECT_EQ(after.count("/save/b_save.xml"), 0u);
    EXPECT_EQ(after["/save/c_save.xml"], "old c");
    EXPECT_EQ(CountingConverter::converted(), 0);
}

// Only the "pellix" object is read, and it needs an "id". "number" wins over "n", and a number
// text must be all digits, else 0 ("3x", "abc", "-3", ""). A numeric "n" such as 7 is also taken.
// "params" wins over "p" and is re-serialised as JSON, so "text" comes back quoted. No "pellix"
// key, a non-object value, bad JSON or empty text is rejected.
TEST(LaunchParams, ReadsTheGamesPartOfAPayload) {
    struct Case {
        const char* text;
        bool accepted;
        const char* id;
        uint32_t number;
        const char* params;
    } cases[] = {
        {R"({"pellix": {"id": "gift", "n": "3"}})", true, "gift", 3, ""},
        {R"({"pellix": {"id": "gift", "number": "12", "n": "3"}})", true, "gift", 12, ""},
        {R"({"pellix": {"id": "gift", "number": "3x"}})", true, "gift", 0, ""},
        {R"({"pellix": {"id": "gift", "number": "abc"}})", true, "gift", 0, ""},
        {R"({"pellix": {"id": "gift", "number": "-3"}})", true, "gift", 0, ""},
        {R"({"pellix": {"id": "gift", "number": ""}})", true, "gift", 0, ""},
        {R"({"pellix": {"id": "gift", "n": 7}})", true, "gift", 7, ""},
        {R"({"pellix": {"id": "gift", "params": {"a": [1, 2]}, "p": "no"}})", true, "gift", 0, R"({ "a" : [ 1, 2 ] })"},
        {R"({"pellix": {"id": "gift", "p": "text"}})", true, "gift", 0, R"("text")"},
        {R"({"pellix": {"number": "3"}})", false, "", 0, ""},
        {R"({"other": {"id": "gift"}})", false, "", 0, ""},
        {R"({"pellix": "gift"})", false, "", 0, ""},
        {R"(not json)", false, "", 0, ""},
        {"", false, "", 0, ""},
    };
    for (const Case& c : cases) {
        std::string id;
        // Starting at 99 shows that every accepted case overwrites the number, even with 0.
        uint32_t number = 99;
        std::string params;
        ASSERT_EQ(parseLaunchParams(c.text, id, number, params), c.accepted) << c.text;
        if (!c.accepted) continue;
        EXPECT_EQ(id, c.id) << c.text;
        EXPECT_EQ(number, c.number) << c.text;
        EXPECT_EQ(params, c.params) << c.text;
    }
}

} // namespace
