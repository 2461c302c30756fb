/*
 * Base behaviour for an AutoCli command. Its public methods wrap the virtual *Internal hooks so
 * callers never receive a null spec or input. Examples, the default formatter, format parameters
 * and metadata are kept as ordered pairs. Help text is assembled from the input spec, the examples
 * and the result fields the format hints describe. The default hooks return empty specs and an
 * execute that reports the command as not implemented.
 */
#include <sstream>

#include "Fendle/AutoCli.h"
#include "fendle/CommandPath.h"
#include "fendle/ResultFields.h"

namespace Fendle {
namespace AutoCli {

namespace {

// Sets key to value in place when present, else appends it, keeping first-set order.
void Put(Command::Pairs& pairs, const std::string& key, const std::string& value) {
  // A linear scan: the first pair with the key is overwritten, so a key never appears twice and
  // keeps the position where it was first set.
  for (auto& pair : pairs) {
    if (pair.first == key) {
      pair.second = value;
      return;
    }
  }
  pairs.emplace_back(key, value);
}

}  // namespace

// Climbs to the top ancestor. A node with no parent yields its own name, and a root with an empty
// name leaves the path unprefixed. Otherwise the root's name is put before the node's
// space-separated path.
std::string CommandLineOf(const NamespaceNode& node) {
  boost::shared_ptr<NamespaceNode> root = node.GetParent();
  while (root && root->GetParent()) root = root->GetParent();
  std::string path = node.GetPathString(' ');
  if (!root) return node.GetName();
  if (root->GetName().empty()) return path;
  return root->GetName() + " " + path;
}

Command::~Command() = default;

boost::shared_ptr<CallSpec::InputSpec> Command::GetInputSpec() {
  boost::shared_ptr<CallSpec::InputSpec> spec = GetInputSpecInternal();
  return spec ? spec : CallSpec::InputSpec::New();
}

boost::shared_ptr<CallSpec::OutputSpec> Command::GetOutputSpec() {
  boost::shared_ptr<CallSpec::OutputSpec> spec = GetOutputSpecInternal();
  return spec ? spec : CallSpec::OutputSpec::New();
}

void Command::Execute(const boost::shared_ptr<CallSpec::Input>& input,
                      const boost::shared_ptr<CallSpec::Output>& output) {
  // Commands read their input without checking for a missing one.
  ExecuteInternal(input ? input : CallSpec::Input::New(), output);
}

NodeType Command::GetType() const { return NodeType::Command; }

const Command::Pairs& Command::GetExamples() const { return examples_; }

void Command::AddExample(const std::string& commandLine, const std::string& explanation) {
  examples_.emplace_back(commandLine, explanation);
}

std::string Command::GetDefaultOutputFormatter() const { return formatter_; }

void Command::SetDefaultOutputFormatter(const std::string& formatter) { formatter_ = formatter; }

const Command::Pairs& Command::GetDefaultOutputFormatParameters() const {
  return formatParameters_;
}

void Command::SetDefaultOutputParameter(const std::string& key, const std::string& value) {
  Put(formatParameters_, key, value);
}

void Command::SetMetaDataField(const std::string& key, const std::string& value) {
  Put(metaData_, key, value);
}

// A missing key and a key stored with an empty value both return an empty string.
std::string Command::GetMetaDataField(const std::string& key) const {
  for (const auto& pair : metaData_) {
    if (pair.first == key) return pair.second;
  }
  return std::string();
}

const Command::Pairs& Command::GetMetaData() const { return metaData_; }

std::string Command::GenerateHelpOutput() {
  // Descriptions and help texts are written exactly as declared: some carry
  // deliberate blanks, quotes or line feeds that a reader may need to see.
  std::ostringstream help;
  // Held here: the parameters belong to the input specification, which may be made per call.
  boost::shared_ptr<CallSpec::InputSpec> spec = GetInputSpec();
  const std::vector<boost::shared_ptr<CallSpec::ParameterSpec> >& parameters =
      spec->GetParameters();
  // "[options]" appears only when the spec declares at least one parameter.
  help << "Usage: " << CommandLineOf(*this) << (parameters.empty() ? "" : " [options]") << "\n";
  if (!GetDescription().empty()) help << "\n" << GetDescription() << "\n";
  help << "\n";
  if (parameters.empty()) {
    help << "Options: none\n";
  } else {
    help << "Options:\n";
    for (const auto& parameter : parameters) {
      help << "  --" << parameter->GetName();
      if (!parameter->GetAlias().empty()) help << ", -" << parameter->GetAlias();
      // Each option line shows its name, its alias if any, its type and whether it is required.
      // The help text follows on its own line, indented six spaces.
      help << "  " << CallSpec::ParameterTypeName(parameter->GetType()) << "  "
           << (parameter->IsRequired() ? "required" : "optional") << "\n";
      if (!parameter->GetHelp().empty()) help << "      " << parameter->GetHelp() << "\n";
    }
  }
  // From the declarations the formatters follow, so the list cannot drift from the output.
  std::ostringstream result;
  // The result section comes from the default format parameters together with the output spec's
  // result type. It is added only when it produces some text.
  Format::WriteResultHelp(
      Format::FormatHints(GetDefaultOutputFormatParameters(), GetOutputSpec()->GetResultType()),
      result);
  if (!result.str().empty()) help << "\n" << result.str();
  if (!examples_.empty()) {
    help << "\nExamples:\n";
    for (const auto& example : examples_) {
      // An example's explanation gets its own indented line only when it is non-empty.
      help << "  " << example.first << "\n";
      if (!example.second.empty()) help << "      " << example.second << "\n";
    }
  }
  return help.str();
}

boost::shared_ptr<CallSpec::InputSpec> Command::GetInputSpecInternal() {
  return CallSpec::InputSpec::New();
}

boost::shared_ptr<CallSpec::OutputSpec> Command::GetOutputSpecInternal() {
  return CallSpec::OutputSpec::New();
}

void Command::ExecuteInternal(const boost::shared_ptr<CallSpec::Input>& /*input*/,
                              const boost::shared_ptr<CallSpec::Output>& output) {
  // The message names the command by its path, or by its name when the path is empty, and uses a
  // generic text when both are empty. The input is ignored.
  std::string path = GetPathString(' ');
  const std::string name = path.empty() ? GetName() : path;
  output->SetError(name.empty() ? "This command is not implemented."
                                : "The command '" + name + "' is not implemented.");
}

}  // namespace AutoCli
}  // namespace Fendle
