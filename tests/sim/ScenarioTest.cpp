// The scenario format through hyrasim and the world interface: round trips,
// refusals that name the field, and the database file itself.
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "HostCtl/Lib.h"
#include "OskCtl/Storage.h"
#include "SimTest.h"
#include "simworld/Scenario.h"

namespace {

using Json = nlohmann::ordered_json;
using Scenario = SimTest::FreshWorld;

// A scenario with every field given, so that reading and writing it again
// must reproduce it exactly.
const char kFullScenario[] = R"json({
  "daemon": { "running": false, "logLevel": 8, "dumpRequests": 3, "unbindPeriod": 300000000,
              "faultInjection": { "enabled": true, "rules": [ { "operation": "*", "fault": "STORAGE_FAULT", "frequency": 10, "time": -1 } ] },
              "spaceEfficiencyManipulation": true,
              "activations": [ { "arrayId": "array-a", "provider": "vp1", "active": true, "activeProviderUrl": "" } ],
              "providerFaults": [ { "provider": "vp1", "url": "https://vp1.example.test:8443/kiro", "status": "offline",
                                    "arrays": [ { "arrayId": "array-a", "isActive": false } ] } ] },
  "arrays": [
    { "id": "array-a", "name": "Array A", "vendorId": "ACME", "modelId": "M100",
      "protocolEndpoints": [
        { "localUID": "pe-a1", "type": "NFS", "ipAddress": "192.0.2.10", "serverMount": "/exports/a1", "accessible": true, "configured": false },
        { "localUID": "pe-a2", "type": "SCSI", "lunId": "lun-0001", "accessible": true, "configured": true },
        { "localUID": "pe-a3", "type": "NFS4x", "addresses": [], "serverMount": "/exports/a3", "accessible": false, "configured": true } ] } ],
  "containers": [
    { "name": "gold", "id": "6F1C2F4E8D3B4C1A9E2F0A1B2C3D4E5F", "vpUrl": "https://vp1.example.test:8443/kiro",
      "maxTarnSizeMB": 2097152, "arrays": ["array-a"],
      "tarns": [
        { "uuid": "0c9e2d1a-3b4f-4a5e-8f70-112233445566", "logicalSizeMB": 10240, "committedSizeMB": 2048,
          "unsharedSizeMB": null, "storageProfile": null, "blockSize": 4096,
          "metadata": [ ["owner", "ops"], ["owner", "twice"] ], "accessibility": 7,
          "configTarn": { "name": "vm-config-1", "policy": "p", "vmUuid": "", "mounted": false } } ] } ],
  "host": {
    "providers": [ { "name": "vp1", "url": "https://vp1.example.test:8443/kiro", "reserved": "kept",
                     "arrays": [ { "arrayId": "array-a", "isActive": true, "priority": -1 } ] } ],
    "mounted": [ { "name": "gold", "id": "6F1C2F4E8D3B4C1A9E2F0A1B2C3D4E5F", "arrays": ["array-a"] } ],
    "kiroContext": "zm-1" }
})json";

// The demo world exported and loaded again must export the same text, and kFullScenario loaded
// through hyrasim init must come back from show --json as an equal parsed document. Comparing
// parsed values lets whitespace and layout differ, while every field of the full scenario must
// survive.
TEST_F(Scenario, InitThenShowGivesTheSameDocument) {
  const std::string demo = HyraSim::ExportScenario();
  // InitScenario replaces the whole world with the exported document, so an equal second export
  // shows that export loses nothing that init reads.
  HyraSim::InitScenario(demo);
  EXPECT_EQ(HyraSim::ExportScenario(), demo);

  // WriteFile writes into the test's temporary directory, and Path gives the full path of that
  // same file for the hyrasim process.
  WriteFile("full.json", kFullScenario);
  ASSERT_EQ(Hyrasim({"init", "--scenario", Path("full.json")}).status, 0);
  const TestSupport::Outcome shown = Hyrasim({"show", "--json"});
  ASSERT_EQ(shown.status, 0);
  EXPECT_EQ(Json::parse(shown.out), Json::parse(kFullScenario));
}

// Each case is a document that init must refuse, with an expected message that names the field by
// its path: dots for members and [n] for elements. The expected text need only occur in stderr, so
// some cases check just the start of the message.
TEST_F(Scenario, BadScenariosNameTheFieldAndChangeNothing) {
  struct Case {
    std::string json;
    const char* error;
  };
  // A valid mounted entry. The duplicate case pairs it with an upper-case, undashed form of the
  // same hex id, so ids are compared across forms.
  const std::string mount = R"({"name": "m", "id": "6f1c2f4e-8d3b-4c1a-9e2f-0a1b2c3d4e5f"})";
  // The 100000-character cases check that a refusal quotes at most the start of a long token or
  // key. The case of 100000 '[' reports its depth as a path of [0] steps, which must be cut short
  // for the whole message to stay under 400 bytes.
  const Case cases[] = {
      {"[]", "scenario: document: must be an object"},
      // A parser message quotes its token, here all of it; only its start is kept.
      {"{\"arrays\": \"" + std::string(100000, 'x'), "scenario: not valid JSON"},
      {std::string(100000, '['), "scenario: [0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0]"},
      {R"({"daemon": {")" + std::string(100000, 'k') + R"(": 1}})", "scenario: daemon.kkkkkkkk"},
      {R"({"host": {"mounted": [{"name": "m", "id": ")" + std::string(100000, 'i') + "\"}]}}",
       "scenario: host.mounted[0].id: \"iiiiiiii"},
      // Numbers past what a double holds, or past 64 bits, name their field.
      {R"({"daemon": {"logLevel": 1e400}})", "scenario: daemon.logLevel: is a number too large"},
      {R"({"arrays": [{"id": "a"}, {"id": "b", "name": -)" + std::string(100000, '7') + "}]}",
       "scenario: arrays[1].name: is a number too large"},
      {R"({"daemon": {"dumpRequests": 18446744073709551616}})",
       "scenario: daemon.dumpRequests: must be between 0 and 9223372036854775807"},
      {R"({"daemon": {"logLevel": 1, "running": true, "logLevel": 2}})",
       "scenario: daemon.logLevel: is given more than once"},
      {R"({"host": {"mounted": [{"name": "m", "id": "m"}]}})",
       "scenario: host.mounted[0].id: \"m\" is not a valid container id"},
      {R"({"host": {"mounted": [)" + mount +
           R"(, {"name": "n", "id": "6F1C2F4E8D3B4C1A9E2F0A1B2C3D4E5F"}]}})",
       "scenario: host.mounted[1].id: duplicate mounted container id "
       "\"6F1C2F4E8D3B4C1A9E2F0A1B2C3D4E5F\""},
      {R"({"host": {"providers": [{"name": ""}]}})",
       "scenario: host.providers[0].name: must not be empty"},
      {R"({"colour": 1})", "scenario: colour: is not a field of this record"},
      {R"({"daemon": {"logLevel": "high"}})", "scenario: daemon.logLevel: must be a whole number"},
      {R"({"daemon": {"logLevel": 3}})",
       "scenario: daemon.logLevel: must be 1, 2, 4, 8, 16, 32 or 64"},
      {R"({"daemon": {"unbindPeriod": 2147483648}})", "daemon.unbindPeriod: must be between"},
      {R"({"daemon": {"faultInjection": {"rules": [{"fault": "F"}, {"operation": "*", "fault": "F"}]}}})",
       "daemon.faultInjection.rules[1]: duplicate rule \"*, F\""},
      {R"({"daemon": {"providerFaults": [{"provider": "p", "status": "Online"}]}})",
       "daemon.providerFaults[0].status: must be online, offline, syncError, unknown or default"},
      {R"({"arrays": [{"id": "a"}, {"id": "a"}]})", "arrays[1].id: duplicate array id \"a\""},
      {R"({"arrays": [{"id": "a", "protocolEndpoints": [{"localUID": "u", "type": "FC"}]}]})",
       "arrays[0].protocolEndpoints[0].type: must be SCSI, NFS or NFS4x"},
      {R"({"arrays": [{"id": "a", "protocolEndpoints": [{"localUID": "u", "type": "SCSI", "ipAddress": "x"}]}]})",
       "arrays[0].protocolEndpoints[0].ipAddress: is not a field of this record"},
      {R"({"arrays": [{"id": "a", "protocolEndpoints": [{"localUID": "u", "type": "SCSI"}]},
                      {"id": "b", "protocolEndpoints": [{"localUID": "u", "type": "SCSI"}]}]})",
       "arrays[1].protocolEndpoints[0].localUID: duplicate endpoint localUID \"u\""},
      {R"({"containers": [{"name": "c", "id": "6f1c2f4e-8d3b-4c1a-9e2f-0a1b2c3d4e5"}]})",
       "containers[0].id: \"6f1c2f4e-8d3b-4c1a-9e2f-0a1b2c3d4e5\" is not a valid container id"},
      {R"({"containers": [{"name": "c", "id": "6f1c2f4e-8d3b-4c1a-9e2f-0a1b2c3d4e5f"},
                          {"name": "d", "id": "6F1C2F4E8D3B4C1A9E2F0A1B2C3D4E5F"}]})",
       "containers[1].id: duplicate container id"},
      {R"({"containers": [{"name": "c", "id": "6f1c2f4e-8d3b-4c1a-9e2f-0a1b2c3d4e5f", "arrays": ["nope"]}]})",
       "containers[0].arrays[0]: no array has the id \"nope\""},
      {R"({"containers": [{"name": "c", "id": "6f1c2f4e-8d3b-4c1a-9e2f-0a1b2c3d4e5f",
                           "tarns": [{"uuid": "AB"}, {"uuid": "ab"}]}]})",
       "containers[0].tarns[1].uuid: duplicate tarn uuid \"ab\""},
      {R"({"containers": [{"name": "c", "id": "6f1c2f4e-8d3b-4c1a-9e2f-0a1b2c3d4e5f",
                           "tarns": [{"uuid": "t", "logicalSizeMB": -1}]}]})",
       "containers[0].tarns[0].logicalSizeMB: must be between 0 and"},
      {R"({"containers": [{"name": "c", "id": "6f1c2f4e-8d3b-4c1a-9e2f-0a1b2c3d4e5f",
                           "tarns": [{"uuid": "t", "metadata": [["k"]]}]}]})",
       "containers[0].tarns[0].metadata[0]: must be a pair [key, value]"},
      {R"({"containers": [{"name": "c", "id": "6f1c2f4e-8d3b-4c1a-9e2f-0a1b2c3d4e5f",
                           "tarns": [{"uuid": "t", "configTarn": {"name": "x"}},
                                     {"uuid": "u", "configTarn": {"name": "x"}}]}]})",
       "containers[0].tarns[1].configTarn.name: duplicate config-tarn name \"x\""},
      {R"({"host": {"providers": [{"name": "p"}, {"name": "p"}]}})",
       "host.providers[1].name: duplicate provider name \"p\""},
      {R"({"host": {"providers": [{"url": "u"}]}})", "host.providers[0].name: is missing"},
      {R"({"host": {"mounted": [{"name": "../x", "id": "i"}]}})",
       "host.mounted[0].name: \"../x\" cannot be a directory name"},
      {R"({"host": {"kiroContext": "a\u0000b"}})",
       "host.kiroContext: must not contain a NUL character"},
  };
  // The world as it is before any case. Every refused init must leave it unchanged, and this is
  // checked once after the loop.
  const std::string before = HyraSim::ExportScenario();
  for (const Case& c : cases) {
    WriteFile("bad.json", c.json);
    const TestSupport::Outcome result = Hyrasim({"init", "--scenario", Path("bad.json")});
    // The first 80 characters of the input are enough to tell which case failed without flooding
    // the log with the long inputs.
    EXPECT_NE(result.status, 0) << c.json.substr(0, 80);
    // find rather than equality, so the message may carry more text around the expected part.
    EXPECT_NE(result.err.find(c.error), std::string::npos) << result.err.substr(0, 400);
    // The 400-byte bound fails any case whose 100000-character input is echoed back at length.
    EXPECT_LT(result.err.size(), 400u) << "a refusal repeats no long input";
  }
  // Each refusal is all or nothing: no case leaves any part of its document in the world.
  EXPECT_EQ(HyraSim::ExportScenario(), before);
}

// Only a regular file of at most 64 MiB is read, and nothing else is even
// opened: a pipe with no writer would hold the reader forever.
TEST_F(Scenario, ScenarioFileMustBeARegularFileOfAtMost64MiB) {
  // The named pipe case has mode 0600 and no writer. Its refusal must report the file type, and
  // the refusal comes before any open of the file.
  ASSERT_EQ(mkfifo(Path("pipe").c_str(), 0600), 0);
  WriteFile("huge.json", "");
  // One byte past the limit: 64 << 20 is 67108864, so the file is 67108865 bytes.
  ASSERT_EQ(truncate(Path("huge.json").c_str(), (64 << 20) + 1), 0);  // sparse, so cheap
  // Each refusal is the whole of stderr: this prefix, the path, ": ", the reason and a newline.
  const std::string refused = "hyrasim: cannot read the scenario file ";
  const struct {
    std::string path;
    std::string why;
  } cases[] = {
      {Path("pipe"), "it is a named pipe, not a regular file"},
      {directory_, "it is a directory, not a regular file"},
      {"/dev/zero", "it is a device, not a regular file"},
      {Path("huge.json"), "it is larger than 64 MiB"},
      {Path("missing.json"), "No such file or directory"},
  };
  const std::string before = HyraSim::ExportScenario();
  // The missing file's reason is the system's error text for a file that does not exist. The other
  // reasons name the file type or the size.
  for (const auto& c : cases) {
    EXPECT_EQ(Hyrasim({"init", "--scenario", c.path}).err, refused + c.path + ": " + c.why + "\n");
  }
  // None of the refused files changed the world.
  EXPECT_EQ(HyraSim::ExportScenario(), before);

  // A file of exactly the largest size is read (and here refused as JSON).
  ASSERT_EQ(truncate(Path("huge.json").c_str(), 64 << 20), 0);
  // Exactly 67108864 bytes passes the size check, so the refusal now comes from the JSON parser
  // instead: the sparse file holds only zero bytes.
  EXPECT_NE(Hyrasim({"init", "--scenario", Path("huge.json")}).err.find("not valid JSON"),
            std::string::npos);
}

// Whatever show --json prints, init --scenario reads back unchanged, hostile
// texts included; a text the host could not give back whole is refused at
// the call that gives it, and nothing of it is stored.
TEST_F(Scenario, HostileTextsComeBackWholeAndUnkeepableOnesAreRefusedAtTheCall) {
  // Texts with escape and control characters, backslash sequences written out as plain characters,
  // non-ASCII text and one very long text. Each must be stored and shown byte for byte.
  const std::string hostile[] = {
      "\x1b[31mred\x1b]0;title\x07\x1b[0m",
      "tab\tnew line\ncarriage\rquote\"back\\slash\x01\x7f",
      "\\u0000 and \\x00 as written",
      "\xc3\xbcnic\xc3\xb8" "de \xe2\x80\xae \xf0\x9f\x90\x9f \xef\xbb\xbf",
      std::string(100000, 'x') + "\xc3\xa9",
  };
  // Starting from the demo scenario keeps every other field valid, so only the hostile texts are
  // being tested.
  Json world = Json::parse(HyraSim::DemoScenario());
  Json& tarn = world["containers"][0]["tarns"][0];
  // The metadata list is replaced rather than added to, so the comparison below covers just the
  // hostile pairs, each text used as both key and value.
  tarn["metadata"] = Json::array();
  for (const std::string& text : hostile) tarn["metadata"].push_back({text, text});
  tarn["storageProfile"] = hostile[0];
  world["arrays"][0]["name"] = hostile[1];
  world["host"]["kiroContext"] = hostile[3];
  // dump writes every text as a JSON string with the needed escapes, so hyrasim receives valid
  // JSON.
  WriteFile("hostile.json", world.dump());
  ASSERT_EQ(Hyrasim({"init", "--scenario", Path("hostile.json")}).status, 0);
  const TestSupport::Outcome shown = Hyrasim({"show", "--json"});
  ASSERT_EQ(shown.status, 0) << shown.err;
  const Json back = Json::parse(shown.out);
  // Each text is compared as a parsed value, so it must come back with the same bytes whatever
  // escapes show used.
  EXPECT_EQ(back["containers"][0]["tarns"][0]["metadata"], tarn["metadata"]);
  EXPECT_EQ(back["containers"][0]["tarns"][0]["storageProfile"], hostile[0]);
  EXPECT_EQ(back["arrays"][0]["name"], hostile[1]);
  EXPECT_EQ(back["host"]["kiroContext"], hostile[3]);
  // A second round trip: show's own output, fed to init, must print again as identical text, not
  // merely as an equal document.
  WriteFile("shown.json", shown.out);
  ASSERT_EQ(Hyrasim({"init", "--scenario", Path("shown.json")}).status, 0);
  EXPECT_EQ(Hyrasim({"show", "--json"}).out, shown.out);

  // The world before the refused provider updates, checked after the loop.
  const std::string before = HyraSim::ExportScenario();
  OskCtl::Storage::StorageInfoImpl host;
  // Three byte sequences that are not valid UTF-8, and one with an embedded NUL. The NUL case uses
  // the length-taking string constructor, because a plain C string would end at the NUL.
  const struct {
    std::string name, fault;
  } unkeepable[] = {
      {"vp\xff\xfe", "is not valid UTF-8"},
      {"vp\xc0\xaf", "is not valid UTF-8"},
      {"vp\xed\xa0\x80", "is not valid UTF-8"},
      {std::string("vp\0x", 4), "holds a NUL byte"},
  };
  for (const auto& u : unkeepable) {
    // The message names provider.name, so the text is checked at the call that receives it, and
    // the world is never written.
    EXPECT_EQ(SimTest::MessageOf([&] { host.UpdateTarnVendorProvider({{u.name, "", "", {}}}); }),
              "The host refuses the call: the text given for provider.name " + u.fault +
                  ", which the host cannot keep");
  }
  // None of the four refused updates stored anything.
  EXPECT_EQ(HyraSim::ExportScenario(), before);
}

TEST_F(Scenario, DatabaseIsPrivateAndFollowsTheEnvironment) {
  struct stat info;
  // The fixture's world file must be readable and writable by its owner only: mode bits 0600 once
  // masked with 0777.
  ASSERT_EQ(stat(Path("world.db").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  // Without HYRA_SIM_DB the world lives below XDG_STATE_HOME, created on use.
  const std::string state = Path("state");
  // With HYRA_SIM_DB unset, DatabasePath falls back to XDG_STATE_HOME followed by
  // /hyrasim/world.db.
  unsetenv("HYRA_SIM_DB");
  setenv("XDG_STATE_HOME", state.c_str(), 1);
  EXPECT_EQ(HyraSim::DatabasePath(), state + "/hyrasim/world.db");
  // A write is needed before the stat below. SetDaemonRunning(false) goes to the new file, and
  // World() reads it back from there.
  HyraSim::SetDaemonRunning(false);
  EXPECT_EQ(World()["daemon"]["running"], false);
  // XDG_STATE_HOME is cleared before the stat, and the file still exists because the write above
  // made it.
  unsetenv("XDG_STATE_HOME");
  ASSERT_EQ(stat((state + "/hyrasim/world.db").c_str(), &info), 0);

  // Switching back reaches the first world again, untouched.
  setenv("HYRA_SIM_DB", Path("world.db").c_str(), 1);
  // The demo world has its daemon running, so reading true shows that the false above went only to
  // the other file.
  EXPECT_EQ(World()["daemon"]["running"], true);
}

}  // namespace
