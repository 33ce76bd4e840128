// The cloud copy: packing a real folder (checked with coreutils' base64 and
// unzip), slices, keys, the Atom entity (checked with xmllint), headers
// (checked at an echo server and against Python's date format), and whole
// round trips through a table peer that checks the access signature.

#include "online/cloud/CloudPayload.h"

#include "app/FlowWorld.h"
#include "app/online/cloud/TablePeerAccess.h"
#include "core/BackgroundWriter.h"
#include "core/FactoryRegistry.h"
#include "core/HttpTestServer.h"
#include "core/MemoryZip.h"
#include "core/ofxHttpUtils.h"
#include "online/social/FaceBookHandler.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

namespace {

using namespace cloudpeer;

// Standard output of a shell command, and its exit status.
std::string run(const std::string& command, int* status = nullptr) {
    // Reads the pipe in 4 KiB chunks until fread returns zero, so output of any length comes back
    // whole, with stderr left out unless the command redirects it.
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    // When popen fails, the output is empty and *status keeps the caller's starting value; the
    // callers start it at -1, so their zero-status checks then fail.
    if (!pipe) return output;
    char buffer[4096];
    while (size_t got = fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, got);
    // pclose gives the wait status rather than the bare exit code, but both are zero exactly when
    // the command exited with 0, which is all the callers test.
    const int code = pclose(pipe);
    if (status) *status = code;
    return output;
}


// Each test gets a fresh world whose social handler has a token and the user id 1234567, so the
// keys and targets below resolve to row 1234567 and partition 7 unless a test clears a setting.
class CloudWorld : public ::testing::Test {
protected:
    void SetUp() override {
        FactoryRegistry::registerClass("facebook", &createFactoryObject<FaceBookHandler>);
        world.config().setString(ConfigKey::social_net_FaceBookToken, "token");
        world.config().setString(ConfigKey::social_net_FaceBookUser, "1234567");
    }
    void write(const std::string& name, const std::string& text) { writeFileText(world.path(name), text); }
    void useTable(int port, const std::string& query) { useTablePeer(world.config(), port, query); }
    // Uses EXPECT_TRUE rather than ASSERT_TRUE because gtest's fatal asserts only compile in
    // functions returning void; on failure the caller gets a default target and its own checks
    // fail instead.
    CloudTableTarget target(const std::string& partitionKey = "7", const std::string& rowKey = "1234567") {
        CloudTableTarget out;
        EXPECT_TRUE(cloudTableTarget(world.config(), kTable, partitionKey, rowKey, out));
        return out;
    }
    // The unzip listing of a payload, through coreutils' decoder.
    std::string unzipped(const std::string& payload, const std::string& what) {
        // Decodes with coreutils, not the code under test, and merges unzip's stderr into the
        // result so a broken archive shows up in the compared text. -t tests the archive, -Z1
        // lists names one per line in stored order, -p prints every entry's bytes.
        const std::string text = world.path("payload.b64");
        writeFileText(text, payload);
        int status = -1;
        run("base64 -d '" + text + "' > '" + world.path("payload.zip") + "'", &status);
        EXPECT_EQ(status, 0);
        return run("unzip " + what + " '" + world.path("payload.zip") + "' 2>&1", &status);
    }

    FlowWorld world;
};

// Of the ten files written, only a.xml, goods.json and main_save.xml may reach the plain copy;
// statistics, feature, the promo files, text, image, script and config.txt must all stay out.
TEST_F(CloudWorld, PackingTakesTheProgressFilesOfTheListedFolderOnly) {
    for (const char* name : {"main_save.xml", "a.xml", "goods.json", "notes.txt", "image.png", "x.js",
                             "statistics.xml", "feature.xml", "promo_manager_settings.json",
                             "fullscreen_promo_playlist.xml"})
        write(name, std::string(name).find(".json") != std::string::npos ? std::string("{\"of\": \"") + name + "\"}"
                                                                          : std::string("<of name=\"") + name + "\"/>");
    // The secret line lets the debug pack show that it keeps config.txt's other settings but drops
    // this key's value.
    write("config.txt", "options_sound 1\nconfig_secret_key ABCDEFGHIJKLMNOP\n");
    // A directory whose name ends in .xml must not be listed even though its suffix matches the
    // save files.
    std::filesystem::create_directory(world.path("folder.xml"));

    const std::vector<std::string> listed = listCloudSaveFolder();
    EXPECT_EQ(std::count(listed.begin(), listed.end(), "folder.xml"), 0);
    const std::string payload = packCloudSave(listed, false);
    ASSERT_FALSE(payload.empty());
    // The payload must be bare standard Base64 with no line breaks, since any other byte would be
    // found here.
    EXPECT_EQ(payload.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
              std::string::npos);
    EXPECT_NE(unzipped(payload, "-t").find("No errors detected"), std::string::npos);
    // The names come back sorted, so the archive stores its entries in name order.
    EXPECT_EQ(unzipped(payload, "-Z1"), "a.xml\ngoods.json\nmain_save.xml\n");

    // The debug form adds the text files, the settings without their secrets.
    const std::string debug = packCloudSave(listed, true);
    // Debug packing adds config.txt and notes.txt but still leaves out image.png and x.js.
    EXPECT_EQ(unzipped(debug, "-Z1"), "a.xml\nconfig.txt\ngoods.json\nmain_save.xml\nnotes.txt\n");
    // -p concatenates all five entries, so the secret must be absent from every one of them,
    // config.txt included.
    const std::string settings = unzipped(debug, "-p");
    EXPECT_NE(settings.find("options_sound 1"), std::string::npos);
    EXPECT_EQ(settings.find("ABCDEFGHIJKLMNOP"), std::string::npos);
}

// A save handed to the writer whose first write has not landed yet (a fresh
// episode's file right after the start) belongs in the copy: the listing
// waits for the writer instead of missing the file.
TEST_F(CloudWorld, AFileStillWaitingForItsFirstWriteIsListedAndPacked) {
    // The serialiser sleeps 200 ms, so late_save.xml cannot exist on disk yet when the listing
    // starts; passing needs the listing to wait for the writer's queue.
    ASSERT_NE(getBackgroundWriter(), nullptr);
    saveDocument(world.path("late_save.xml"), BackgroundWriter::Serialiser([] {
                     std::this_thread::sleep_for(std::chrono::milliseconds(200));
                     return std::string("<Save late=\"1\"/>");
                 }));
    const std::vector<std::string> listed = listCloudSaveFolder();
    // Counted as exactly one so the waited-for file is neither missed nor listed twice.
    EXPECT_EQ(std::count(listed.begin(), listed.end(), "late_save.xml"), 1);
    // With a single entry, -p prints only that file, so this proves the packed bytes are the
    // serialiser's finished text.
    EXPECT_EQ(unzipped(packCloudSave(listed, false), "-p"), "<Save late=\"1\"/>");
}

// The archive carries three entries, but only main_save.xml replaces the local copy: the local
// unsent statistics survive and feature.xml is not created.
TEST_F(CloudWorld, ARestoreLeavesThisDevicesQueueAndCachesAlone) {
    write("statistics.xml", "<Statistics>unsent here</Statistics>");
    write("main_save.xml", "<Save>old</Save>");
    std::unique_ptr<MemoryZip> zip = MemoryZip::create();
    for (const char* name : {"statistics.xml", "main_save.xml", "feature.xml"}) {
        const std::string text = std::string("<from other=\"") + name + "\"/>";
        ASSERT_TRUE(zip->addEntry(name, text.data(), text.size()));
    }
    size_t size = 0;
    // finish hands back the archive buffer and writes its byte length into size.
    std::unique_ptr<unsigned char[]> archive = zip->finish(size);
    ASSERT_TRUE(world.app->restoreSaveArchive(archive.get(), size));
    EXPECT_EQ(readFileText(world.path("main_save.xml")), "<from other=\"main_save.xml\"/>");
    EXPECT_EQ(readFileText(world.path("statistics.xml")), "<Statistics>unsent here</Statistics>");
    EXPECT_FALSE(std::filesystem::exists(world.path("feature.xml")));
}

// Each property holds at most kCloudSaveSliceLength characters; the first is named save, later
// ones save1, save2, and so on, and an empty payload gives no property at all.
TEST_F(CloudWorld, ThePayloadIsCutIntoNumberedSlices) {
    const std::string slice(kCloudSaveSliceLength, 'Q');
    struct Case {
        std::string payload;
        std::string properties;
    } cases[] = {
        {"", ""},
        {"AB", "<d:save>AB</d:save>"},
        {slice, "<d:save>" + slice + "</d:save>"},
        {slice + "z", "<d:save>" + slice + "</d:save><d:save1>z</d:save1>"},
        {slice + slice + "yz",
         "<d:save>" + slice + "</d:save><d:save1>" + slice + "</d:save1><d:save2>yz</d:save2>"},
    };
    // Streams the payload size so a failure names its case; one slice plus one character is the
    // first length that spills into save1.
    for (const Case& c : cases) EXPECT_EQ(makeSaveProperties(c.payload), c.properties) << c.payload.size();
}

// With user 1234567 the row is the whole id and the partition is 7; an empty user or an empty
// token gives empty keys, and an empty key still yields a path with empty quoted keys.
TEST_F(CloudWorld, KeysComeFromTheSocialIdAndTablesFromTheGameId) {
    std::string row = "x";
    std::string partition = "y";
    cloudKeysFromSocialId(row, partition);
    EXPECT_EQ(row, "1234567");
    EXPECT_EQ(partition, "7");
    world.config().setString(ConfigKey::social_net_FaceBookUser, "");
    cloudKeysFromSocialId(row, partition);
    EXPECT_EQ(row, "");
    EXPECT_EQ(partition, "");
    EXPECT_EQ(cloudEntityPath(kTable, partition, row), "/PellixKavrinFacebookSaves(PartitionKey='',RowKey='')");
    world.config().setString(ConfigKey::social_net_FaceBookUser, "1234567");
    world.config().setString(ConfigKey::social_net_FaceBookToken, "");
    cloudKeysFromSocialId(row, partition);
    EXPECT_EQ(row, "") << "not connected";

    // Device keys are the 32-hex-digit device id as the row and 0 as the partition.
    cloudKeysFromDevice(row, partition);
    EXPECT_EQ(row, "0123456789abcdef0123456789abcdef");
    EXPECT_EQ(partition, "0");

    // Both PellixMorvPlanet and PellixMorv map to the same save and debug tables.
    const char* const tables[][3] = {{"PellixKavrin", "PellixKavrinFacebookSaves", "PellixKavrinDebugSaves"},
                                     {"PellixMorvPlanet", "PellixMorvFacebookSaves", "PellixMorvDebugSaves"},
                                     {"PellixMorv", "PellixMorvFacebookSaves", "PellixMorvDebugSaves"}};
    for (const auto& table : tables) {
        EXPECT_EQ(cloudSaveTable(table[0]), table[1]);
        EXPECT_EQ(cloudDebugTable(table[0]), table[2]);
    }
    // A key cannot leave its quotes or the path.
    EXPECT_EQ(cloudEntityPath(kTable, "a'b", "c/?d"),
              "/PellixKavrinFacebookSaves(PartitionKey='a%27%27b',RowKey='c%2F%3Fd')");
}

// The platform text holds all four XML-special characters, and quests of -1 must be written as -1
// rather than dropped.
TEST_F(CloudWorld, TheEntityIsTheAtomDocumentWithEscapedTexts) {
    world.device().texts["getDeviceDesc"] = "PC <linux> & \"more\"";
    const std::string properties =
        makeSaveEntityProperties("7", "1234567", CloudProgress{12, -1, 3}, makeSaveProperties("QUJD"));
    EXPECT_EQ(properties,
              "<d:PartitionKey>7</d:PartitionKey><d:RowKey>1234567</d:RowKey>"
              "<d:Timestamp m:type=\"Edm.DateTime\">0001-01-01T00:00:00</d:Timestamp><d:version>3.1.61</d:version>"
              "<d:progress>12</d:progress><d:quests>-1</d:quests><d:puzzles>3</d:puzzles>"
              "<d:save>QUJD</d:save><d:platform>PC &lt;linux&gt; &amp; &quot;more&quot;</d:platform>");
    const std::string path = cloudEntityPath(kTable, "7", "1234567");
    const std::string document = makeEntityXml("acct.table.example.net", path, properties);
    // The document is matched byte for byte, including runs of 17, 21, 24 and 25 spaces between
    // elements, a fixed updated stamp, and an id with two slashes because the entity path itself
    // starts with one.
    const std::string b17(17, ' '), b21(21, ' '), b24(24, ' '), b25(25, ' ');
    EXPECT_EQ(document,
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>" + b17 +
                  "<entry xmlns:d=\"http://schemas.microsoft.com/ado/2007/08/dataservices\"" + b24 +
                  "xmlns:m=\"http://schemas.microsoft.com/ado/2007/08/dataservices/metadata\"" + b24 +
                  "xmlns=\"http://www.w3.org/2005/Atom\">" + b21 + "<title />" + b21 + "<author><name /></author>" +
                  b21 + "<updated>2013-05-08T10:52:33.7618995Z</updated>" + b21 +
                  "<id>http://acct.table.example.net//PellixKavrinFacebookSaves(PartitionKey='7',RowKey='1234567')"
                  "</id>" +
                  b21 + "<content type=\"application/xml\">" + b25 + "<m:properties>" + properties +
                  "</m:properties>" + b21 + "</content>" + b17 + "</entry>");
    const std::string file = world.path("entity.xml");
    writeFileText(file, document);
    int status = -1;
    // local-name() ignores the namespaces, and string() returns the unescaped text plus xmllint's
    // trailing newline, so matching the raw device text proves the escapes decode back exactly.
    const std::string platform =
        run("xmllint --xpath \"string(//*[local-name()='platform'])\" '" + file + "' 2>&1", &status);
    EXPECT_EQ(status, 0) << platform;
    EXPECT_EQ(platform, "PC <linux> & \"more\"\n");

    // The debug entity: the device keys, its identifier, no counts.
    EXPECT_EQ(makeDebugEntityProperties("0", "0123", "<d:save>QQ==</d:save>"),
              "<d:PartitionKey>0</d:PartitionKey><d:RowKey>0123</d:RowKey>"
              "<d:Timestamp m:type=\"Edm.DateTime\">0001-01-01T00:00:00</d:Timestamp><d:version>3.1.61</d:version>"
              "<d:udid>0123456789abcdef0123456789abcdef</d:udid><d:save>QQ==</d:save>");
}

TEST_F(CloudWorld, HttpDateMatchesPythonsFormat) {
    // The four times are compared with Python's formatdate with usegmt set, printed with end="" so
    // no newline needs trimming.
    for (std::time_t when : {std::time_t{0}, std::time_t{1700000000}, std::time_t{1709251199}, std::time_t{4102444800}}) {
        const std::string python = run("/usr/bin/python3 -c 'import email.utils; print(email.utils.formatdate(" +
                                       std::to_string(when) + ", usegmt=True), end=\"\")'");
        EXPECT_EQ(httpDate(when), python);
    }
}

// The echo server returns each request as JSON, so method, path, query and every header name and
// value can be checked as sent.
TEST_F(CloudWorld, HeadersGoOutInByteOrderWithALengthOnlyForABody) {
    httptest::EchoServer echo;
    ASSERT_TRUE(echo.ok());
    ofxHttpUtils http;
    CloudTableTarget target;
    target.scheme = "http";
    target.host = echo.authority();
    target.entityPath = cloudEntityPath(kTable, "7", "1234567");
    target.accessQuery = "?sv=1&sig=abc";
    httptest::RecordingListener listener;
    ASSERT_EQ(sendCloudDownload(http, target, &listener), 0);
    ASSERT_TRUE(listener.waitFor(1));

    // The document of an upload of exactly 1000 bytes.
    const size_t bare = makeEntityXml(target.host, target.entityPath, "<d:x></d:x>").size();
    ASSERT_LT(bare, 1000u);
    const std::string properties = "<d:x>" + std::string(1000 - bare, 'p') + "</d:x>";
    ASSERT_EQ(sendCloudUpload(http, target, properties, &listener), 0);
    ASSERT_TRUE(listener.waitFor(2));

    const std::vector<httptest::Call> calls = listener.calls();
    // The expected order is by byte value, which puts every capitalised name before x-ms-date and
    // x-ms-version.
    const std::vector<std::string> order = {"Accept", "Accept-Charset", "Content-Type", "DataServiceVersion", "Host",
                                            "If-None-Match", "MaxDataServiceVersion", "x-ms-date", "x-ms-version"};
    for (size_t i = 0; i < 2; ++i) {
        const httptest::Json echoed = httptest::Json::parse(calls[i].response.body);
        EXPECT_EQ(echoed["method"].text, i == 0 ? "GET" : "PUT");
        EXPECT_EQ(echoed["path"].text, "/PellixKavrinFacebookSaves(PartitionKey='7',RowKey='1234567')");
        EXPECT_EQ(echoed["query"].text, "sv=1&sig=abc");
        std::vector<std::string> names;
        for (const auto& header : httptest::echoedHeaders(echoed))
            if (header.first != "Connection" && header.first != "Content-Length") names.push_back(header.first);
        std::vector<std::string> expected = order;
        EXPECT_EQ(names, expected);
        EXPECT_EQ(httptest::headerValues(echoed, "Content-Type"), std::vector<std::string>{"application/atom+xml"});
        EXPECT_EQ(httptest::headerValues(echoed, "Host"), std::vector<std::string>{echo.authority()});
        EXPECT_EQ(httptest::headerValues(echoed, "x-ms-version"), std::vector<std::string>{"2012-02-12"});
        // If-None-Match must be present on both requests with an empty value.
        EXPECT_EQ(httptest::headerValues(echoed, "If-None-Match"), std::vector<std::string>{""});
        const auto length = httptest::headerValues(echoed, "Content-Length");
        if (i == 0)
            EXPECT_TRUE(length.empty()) << length[0];
        else
            EXPECT_EQ(length, std::vector<std::string>{"1000"});
    }
    // A zero length means no body, so no Content-Length header is built; 1000 gives "1000".
    const auto headers = makeTableHeaders("h", 0);
    EXPECT_EQ(headers.count("Content-Length"), 0u);
    EXPECT_EQ(makeTableHeaders("h", 1000).at("Content-Length"), "1000");
}

// A target needs both an endpoint and an access query stored, enciphered with config_secret_key,
// under the SAS prefix plus the table name.
TEST_F(CloudWorld, NothingIsAddressedWithoutAnEndpointOrAnAccessQuery) {
    CloudTableTarget out;
    EXPECT_FALSE(cloudTableTarget(world.config(), kTable, "7", "1234567", out)) << "shipped empty";
    world.config().setString(ConfigKey::social_net_cloud_table_endpoint, "https://table.example.net");
    EXPECT_FALSE(cloudTableTarget(world.config(), kTable, "7", "1234567", out)) << "no access query";
    world.config().setString(std::string(ConfigKey::social_net_cloud_sas_prefix) + kTable,
                             enciphered("sv=1&sig=2", world.config().getString(ConfigKey::config_secret_key)));
    ASSERT_TRUE(cloudTableTarget(world.config(), kTable, "7", "1234567", out));
    EXPECT_EQ(out.scheme, "https");
    EXPECT_EQ(out.host, "pellixsaves.table.example.net");
    EXPECT_EQ(out.requestTarget(), "/PellixKavrinFacebookSaves(PartitionKey='7',RowKey='1234567')?sv=1&sig=2");
    // Rejected in turn: a scheme other than https, no scheme, an endpoint with a path, and one
    // with user info.
    for (const char* endpoint : {"ftp://table.example.net", "table.example.net", "https://a/b", "https://u@h"}) {
        world.config().setString(ConfigKey::social_net_cloud_table_endpoint, endpoint);
        EXPECT_FALSE(cloudTableTarget(world.config(), kTable, "7", "1234567", out)) << endpoint;
    }
}

// The root may be entry or data, but properties count only inside content; a number's leading
// digits are read, as 7abc gives 7, and the save pieces join in numeric order until the first
// missing or empty piece.
TEST_F(CloudWorld, ReadingAnEntityFollowsItsProperties) {
    auto entity = [](const std::string& root, const std::string& properties) {
        return "<?xml version=\"1.0\"?><" + root + " xmlns:d=\"d\" xmlns:m=\"m\"><id>x</id><content><m:properties>" +
               properties + "</m:properties></content></" + root + ">";
    };
    struct Case {
        std::string text;
        CloudEntityOutcome outcome;
        CloudProgress progress;
        std::string payload;
    } cases[] = {
        {entity("entry", "<d:progress>12</d:progress><d:quests>4</d:quests><d:puzzles>5</d:puzzles>"
                         "<d:save>QU</d:save><d:save1>JD</d:save1>"),
         CloudEntityOutcome::Copy, {12, 4, 5}, "QUJD"},
        {entity("data", "<d:progress>12</d:progress><d:quests>4</d:quests><d:puzzles>5</d:puzzles>"
                        "<d:save>QU</d:save><d:save1>JD</d:save1>"),
         CloudEntityOutcome::Copy, {12, 4, 5}, "QUJD"},
        {entity("entry", "<d:progress>7abc</d:progress><d:save>QU</d:save><d:save2>JD</d:save2>"),
         CloudEntityOutcome::Copy, {7, -1, -1}, "QU"},
        {entity("entry", "<d:progress>7</d:progress><d:save>QU</d:save><d:save1/><d:save2>JD</d:save2>"),
         CloudEntityOutcome::Copy, {7, -1, -1}, "QU"},
        // Pieces join by their numbers whatever their order, the first of a
        // name given twice counting.
        {entity("entry", "<d:progress>7</d:progress><d:save2>Q=</d:save2><d:save>QU</d:save><d:save01>XX</d:save01>"
                         "<d:save1>JD</d:save1><d:save1>XX</d:save1>"),
         CloudEntityOutcome::Copy, {7, -1, -1}, "QUJDQ="},
        {entity("entry", "<d:progress>7</d:progress><d:quests>1</d:quests>"), CloudEntityOutcome::NoCopy,
         {7, 1, -1}, ""},
        {entity("entry", "<d:quests>1</d:quests><d:save>QU</d:save>"), CloudEntityOutcome::ParseError, {}, ""},
        {entity("entry", "<d:progress>-5</d:progress><d:save>QU</d:save>"), CloudEntityOutcome::Damaged, {}, ""},
        {entity("entry", "<d:progress>7</d:progress><d:puzzles>4294967295</d:puzzles><d:save>QU</d:save>"),
         CloudEntityOutcome::Damaged, {}, ""},
        {entity("entry", "<d:progress/><d:save>QU</d:save>"), CloudEntityOutcome::ParseError, {}, ""},
        {entity("entry", "<d:progress>0</d:progress><d:save>QU</d:save>"), CloudEntityOutcome::ParseError,
         {0, -1, -1}, ""},
        {entity("entry", "<d:progress>3</d:progress><d:save></d:save>"), CloudEntityOutcome::ParseError,
         {3, -1, -1}, ""},
        {"<entry><m:properties><d:progress>3</d:progress><d:save>QU</d:save></m:properties></entry>",
         CloudEntityOutcome::ParseError, {}, ""},
        {"", CloudEntityOutcome::ParseError, {}, ""},
        {"<entry><content><m:properties><d:progress>3</d:progress><d:save>QU", CloudEntityOutcome::ParseError, {},
         ""},
    };
    for (const Case& c : cases) {
        const CloudEntity read = readCloudEntity(c.text);
        EXPECT_EQ(read.outcome, c.outcome) << c.text;
        EXPECT_EQ(read.payload, c.payload) << c.text;
        // Progress is compared for every case except parse errors whose expected main count is
        // nonzero, such as the empty save after progress 3.
        if (c.outcome != CloudEntityOutcome::ParseError || c.progress.main == 0) {
            EXPECT_EQ(read.progress.main, c.progress.main) << c.text;
            EXPECT_EQ(read.progress.quests, c.progress.quests) << c.text;
            EXPECT_EQ(read.progress.puzzles, c.progress.puzzles) << c.text;
        }
    }
}

// The peer checks the access signature with this account and key; 1 and 9 in the query bound the
// allowed partition keys, which 7 falls within.
TEST_F(CloudWorld, AnUploadComesBackWholeFromTheTablePeer) {
    httptest::EchoServer peer("", "", {"--account", kAccount, "--key", kAccountKey}, tablePeerScript());
    ASSERT_TRUE(peer.ok());
    useTable(peer.port(), accessQuery(kTable, "raud", "1", "9"));
    // About 100 KB of Base64: more than the 64 KiB the client once cut bodies at.
    std::string noise = "{\"noise\": \"";
    // A 32-bit linear congruential step whose top four bits pick a hex digit; 150000 such digits
    // pack to roughly 75 KB, about 100 KB once in Base64, which is why the size assert holds.
    uint32_t seed = 1;
    for (int i = 0; i < 150000; ++i) {
        seed = seed * 1103515245u + 12345u;
        noise += "0123456789abcdef"[seed >> 28];
    }
    write("main_save.xml", "<Save>" + std::string(2000, 'a') + "</Save>");
    write("noise.json", noise + "\"}");
    const std::string payload = packCloudSave(listCloudSaveFolder(), false);
    ASSERT_GT(payload.size(), 65536u);
    ofxHttpUtils http;
    httptest::RecordingListener listener;

    // Before any upload the entity does not exist, so the download must come back flagged as an
    // error with status 404.
    ASSERT_EQ(sendCloudDownload(http, target(), &listener), 0);
    ASSERT_TRUE(listener.waitFor(1));
    EXPECT_TRUE(listener.calls()[0].error);
    EXPECT_EQ(listener.calls()[0].response.status, 404);

    const std::string properties =
        makeSaveEntityProperties("7", "1234567", CloudProgress{42, 3, 0}, makeSaveProperties(payload));
    ASSERT_EQ(sendCloudUpload(http, target(), properties, &listener), 0);
    ASSERT_TRUE(listener.waitFor(2));
    EXPECT_FALSE(listener.calls()[1].error) << listener.calls()[1].response.body;
    // The peer answers a stored entity with 204 and no body.
    EXPECT_EQ(listener.calls()[1].response.status, 204);

    ASSERT_EQ(sendCloudDownload(http, target(), &listener), 0);
    ASSERT_TRUE(listener.waitFor(3));
    const httptest::Call got = listener.calls()[2];
    ASSERT_FALSE(got.error) << got.response.status;
    EXPECT_GT(got.response.body.size(), 65536u);
    const CloudEntity entity = readCloudEntity(got.response.body);
    ASSERT_EQ(entity.outcome, CloudEntityOutcome::Copy);
    EXPECT_EQ(entity.progress.main, 42);
    EXPECT_EQ(entity.progress.quests, 3);
    EXPECT_EQ(entity.progress.puzzles, 0);
    EXPECT_EQ(entity.payload, payload);

    // The payload is written out so coreutils can decode it, giving an independent copy of the
    // archive bytes that storeDownloadedSave must write.
    writeFileText(world.path("payload.b64"), payload);
    ASSERT_TRUE(storeDownloadedSave(entity));
    // A successful store also records the world's fixed current time as the last cloud check.
    EXPECT_EQ(world.config().getInt(ConfigKey::config_cloud_save_last_checked), FlowWorld::kNow);
    EXPECT_EQ(readFileText(world.path(kDownloadedSaveFile)), run("base64 -d '" + world.path("payload.b64") + "'"));
}

// Each case reconfigures the target's access query and sends one request, expecting the peer's
// status: 403 for a signature or permission it does not cover, 400 for an oversized entity, 204
// for a valid upload.
TEST_F(CloudWorld, TheTablePeerRefusesWhatTheSignatureDoesNotCover) {
    httptest::EchoServer peer("", "", {"--account", kAccount, "--key", kAccountKey}, tablePeerScript());
    ASSERT_TRUE(peer.ok());
    ofxHttpUtils http;
    httptest::RecordingListener listener;
    struct Case {
        std::string query;
        std::string partitionKey;
        std::string properties;
        int status;
    } cases[] = {
        {accessQuery(kTable, "raud", "", "", "b3RoZXIta2V5LW9mLXRoZS1zYW1lLWxlbmd0aC0wMTI="), "7", "", 403},
        {accessQuery(kTable, "r"), "7", "<d:progress>1</d:progress>", 403},
        {accessQuery(kTable, "raud", "8", "9"), "7", "<d:progress>1</d:progress>", 403},
        {accessQuery(kTable, "raud", "1", "6"), "7", "<d:progress>1</d:progress>", 403},
        {accessQuery(kTable, "raud"), "7", "<d:save>" + std::string(kCloudEntityLimit, 'A') + "</d:save>", 400},
        {accessQuery(kTable, "raud", "1", "9"), "7", "<d:progress>1</d:progress>", 204},
    };
    // The listener keeps every call across cases, so waitFor takes the running total and back() is
    // the latest answer.
    size_t calls = 0;
    for (const Case& c : cases) {
        useTable(peer.port(), c.query);
        if (c.properties.empty())
            ASSERT_EQ(sendCloudDownload(http, target(c.partitionKey), &listener), 0);
        else
            ASSERT_EQ(sendCloudUpload(http, target(c.partitionKey), c.properties, &listener), 0);
        ASSERT_TRUE(listener.waitFor(++calls));
        EXPECT_EQ(listener.calls().back().response.status, c.status) << c.query;
    }
}

}  // namespace
