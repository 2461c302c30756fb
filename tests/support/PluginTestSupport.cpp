/*
 * Drives plug-in commands in process. Args, or another InputFiller, fills a CallSpec input, and
 * RunCommand executes a command against a RecordingOutput. It returns the calls that output saw as
 * text, with result values rendered by Describe. SimWorldTest resets the simulated world to the
 * demo, clears armed failures and zeroes the library counters before each test, and lets tests
 * export the scenario and arm failures.
 */
#include "testsupport/PluginTestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <utility>

#include "HostCtl/Lib.h"
#include "simworld/World.h"
#include "tarnlib/TarnLibSim.h"

namespace PluginTest {

using namespace Fendle::MetaObj;

std::string Describe(const boost::shared_ptr<MetaObject>& value) {
  std::ostringstream text;
  const char* separator = "";
  // The casts are tried in this order and the first match wins; anything none of them match, a
  // null pointer included, prints null.
  if (auto b = boost::dynamic_pointer_cast<MetaBool>(value)) {
    text << (!b->HasValue() ? "bool" : b->GetValue() ? "true" : "false");
  } else if (auto i = boost::dynamic_pointer_cast<MetaInt>(value)) {
    text << i->GetValue();
  } else if (auto s = boost::dynamic_pointer_cast<MetaString>(value)) {
    text << '"' << s->GetValue() << '"';
  } else if (auto st = boost::dynamic_pointer_cast<MetaStruct>(value)) {
    text << st->GetName() << '{';
    for (const auto& field : st->GetFields()) {
      // std::exchange yields the old separator and leaves ",", so the first field gets none: a
      // structure P with a=1 and b="x" prints P{a=1,b="x"}.
      text << std::exchange(separator, ",") << field.first << '=' << Describe(field.second);
    }
    text << '}';
  } else if (auto l = boost::dynamic_pointer_cast<MetaList>(value)) {
    text << '[';
    if (l->GetPrototype()) text << '<' << Describe(l->GetPrototype()) << '>';
    for (const auto& element : l->GetElements()) {
      text << std::exchange(separator, ",") << Describe(element);
    }
    text << ']';
  } else {
    text << "null";
  }
  return text.str();
}

InputFiller Args(const nlohmann::json& args) {
  // The json is captured by value, so the filler stays usable after the caller's object is gone.
  return [args](Fendle::CallSpec::Input& in) {
    for (const auto& [name, value] : args.items()) {
      if (value.is_string()) in.SetString(name, value);
      if (value.is_number()) in.SetInt(name, value);
      if (value.is_boolean()) in.SetBool(name, value);
      if (value.is_null()) in.SetFlag(name);
      // A non-array loops over an empty array, so only array elements are added. Objects, and
      // elements that are arrays, objects or null, set nothing.
      for (const auto& element : value.is_array() ? value : nlohmann::json::array()) {
        if (element.is_string()) in.AddString(name, element);
        if (element.is_number()) in.AddInt(name, element);
        if (element.is_boolean()) in.AddBool(name, element);
      }
    }
  };
}

void AnyGroupInput(Fendle::CallSpec::Input& in) {
  for (const char* name : {"cgid", "name", "desc", "profile", "vp-name"}) in.SetString(name, "x");
  in.AddString("cgid", "cg-2");
  in.AddString("tarnids", "t-1");
}

void RecordingOutput::Record(const std::string& call, ThrowOn which) {
  // The call is recorded before any throw, so the call that throws still appears last in the list.
  calls_.push_back(call);
  // Record is only called with kError, kResult or kFinish, so kNothing never throws.
  if (which == throwOn_) {
    throw HostCtl::Lib::HostCtlException("sink failed", HostCtl::Lib::KelmMessage());
  }
}

void RecordingOutput::SetError(const std::string& text) {
  Record("error: " + text, ThrowOn::kError);
  Output::SetError(text);
}

void RecordingOutput::SetResult(const boost::shared_ptr<MetaObject>& result) {
  Record("result: " + Describe(result), ThrowOn::kResult);
  Output::SetResult(result);
}

void RecordingOutput::Finish() {
  Record("finish", ThrowOn::kFinish);
  Output::Finish();
}

Calls RunCommand(Fendle::AutoCli::Command& command, const InputFiller& filler,
                 RecordingOutput::ThrowOn throwOn) {
  boost::shared_ptr<Fendle::CallSpec::Input> input = Fendle::CallSpec::Input::New();
  // An empty filler leaves the input without parameters.
  if (filler) filler(*input);
  boost::shared_ptr<RecordingOutput> output = RecordingOutput::New(throwOn);
  command.Execute(input, output);
  return output->GetCalls();
}

void SimWorldTest::SetUp() {
  TempWorldTest::SetUp();
  HyraSim::InitDemo();
  HyraSim::ClearFailures();
  TarnLibSim_ResetCounters();
}

nlohmann::json SimWorldTest::World() { return nlohmann::json::parse(HyraSim::ExportScenario()); }

nlohmann::json SimWorldTest::ConfigTarnInGold(const std::string& name) {
  const nlohmann::json world = World();
  for (const nlohmann::json& t : world["containers"][0]["tarns"]) {
    const nlohmann::json& c = t.value("configTarn", nlohmann::json::object());
    if (c.value("name", "") == name)
      return {c["policy"], c["vmUuid"], t["logicalSizeMB"], c["mounted"]};
  }
  return nullptr;
}

void SimWorldTest::LoadScenario(const nlohmann::json& scenario) {
  HyraSim::InitScenario(scenario.dump());
}

void SimWorldTest::Arm(const std::string& operation, const std::string& message, int64_t after,
                       bool null) {
  HyraSim::FailureSpec spec;
  spec.message = message;
  spec.after = after;
  spec.null = null;
  HyraSim::ArmFailure(operation, spec);
}

}  // namespace PluginTest
