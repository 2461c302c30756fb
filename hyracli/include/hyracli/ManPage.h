// Manual pages for hyracli, generated from the same declarations its --help
// shows: hyracli(1) with the global options and every command, and one page
// per command with its description, every parameter (alias, type, required,
// help), the fields of its result, examples, the exit statuses and the
// environment.
#pragma once

#include <boost/shared_ptr.hpp>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "Fendle/AutoCli.h"

namespace Hyracli {

// An example of a command's EXAMPLES section: command lines run in order
// against a fresh demo world, each with what it prints; the last one runs the
// command whose page shows the example.
struct ManPageExample {
  struct Step {
    std::string commandLine;  // "hyracli storage ... load", the tool's name first
    std::string output;       // standard output, line feeds included
  };
  std::vector<Step> steps;
};

// What the page footers and headers carry, and the examples of the pages.
struct ManPageInfo {
  std::string date;     // YYYY-MM-DD
  std::string version;  // the tool's version
  std::vector<ManPageExample> examples;
};

// Reads examples from their text form: "$ COMMAND LINE" starts a step, each
// following "| TEXT" line (or a lone "|") is one line of its output, and a
// blank line ends an example; lines starting with "#" are left out. Throws
// std::runtime_error naming the line of anything else.
std::vector<ManPageExample> ReadManPageExamples(std::istream& text);

// The examples whose last command line runs the command at path (its words
// joined by blanks), in the order given.
std::vector<ManPageExample> ExamplesOf(const std::vector<ManPageExample>& examples,
                                       const std::string& path);

// "hyracli" for the root, else "hyracli-" and the node's path joined by dashes
// ("hyracli-storage-internal-tarn-kiroprovider-add").
std::string ManPageName(const Fendle::AutoCli::NamespaceNode& node);

// The page of the tool: synopsis, global options, every command, exit statuses, environment.
void WriteToolManPage(const boost::shared_ptr<Fendle::AutoCli::NamespaceNode>& root,
                      const ManPageInfo& info, std::ostream& out);

// The page of one command.
void WriteCommandManPage(Fendle::AutoCli::Command& command, const ManPageInfo& info,
                         std::ostream& out);

// Writes NAME.1 for the tool and for each command below root into directory,
// which must exist; answers the file names in tree order. Throws
// std::runtime_error when a page cannot be written.
std::vector<std::string> WriteManPages(
    const boost::shared_ptr<Fendle::AutoCli::NamespaceNode>& root, const std::string& directory,
    const ManPageInfo& info);

}  // namespace Hyracli
