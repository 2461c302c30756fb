/*
 * Checks that a namespace node refuses bad registrations with a HostCtlException and leaves the
 * tree exactly as it was. Tree builds a fixed tree of named namespaces with a command at its
 * bottom, plus a loose node that belongs nowhere. Each case tries one registration and matches the
 * exception's message.
 */
#include <gtest/gtest.h>

#include "Fendle/AutoCli.h"
#include "HostCtl/Lib.h"
#include "TestCommand.h"

namespace {

using Fendle::AutoCli::Namespace;
using Fendle::AutoCli::NamespaceNode;
using FendleTest::TestCommand;
using Node = boost::shared_ptr<NamespaceNode>;
using Words = std::vector<std::string>;

// root "hyracli" > storage > {taken > run}; loose stands apart.
struct Tree {
  Tree() {
    root->SetName("hyracli");
    root->RegisterNamespaceNode(storage, "storage");
    storage->RegisterNamespaceNode(taken, "taken");
    taken->RegisterNamespaceNode(run, "run");
    loose->SetName("loose");
  }
  Node root = Namespace::New(), storage = Namespace::New(), taken = Namespace::New();
  Node loose = Namespace::New(), run = TestCommand::New();
};

TEST(NamespaceTreeTest, RefusedRegistrationChangesNothing) {
  Tree t;
  // Paths in the messages join names from below the root, with the root's own name left out. A
  // node may not go under itself or under any node below it, and a null node or an empty name is
  // refused before anything else.
  const struct {
    Node parent, node;
    std::string name, message;
  } cases[] = {
      {t.storage, t.loose, "taken",
       "Cannot register 'taken' in 'storage': the name is already taken"},
      {t.loose, t.taken, "again",
       "Cannot register 'again' in 'loose': the node is already registered as 'storage taken'"},
      {t.taken, t.root, "loop",
       "Cannot register 'loop' in 'storage taken': a node cannot be placed below itself"},
      {t.loose, t.loose, "self",
       "Cannot register 'self' in 'loose': a node cannot be placed below itself"},
      {t.storage, nullptr, "none", "Cannot register an empty node as 'none' in 'storage'"},
      {t.storage, t.loose, "", "Cannot register a node without a name in 'storage'"},
  };
  // Each case must throw: a call that returns is itself a failure.
  for (const auto& c : cases) {
    try {
      c.parent->RegisterNamespaceNode(c.node, c.name);
      ADD_FAILURE() << "accepted " << c.name;
    } catch (const HostCtl::Lib::HostCtlException& e) {
      EXPECT_EQ(e.GetMessage(), c.message);
    }
  }
  // After every refusal the child lists, the parent links and the loose node's name are unchanged,
  // so no failed call left a partial change behind.
  EXPECT_EQ(t.storage->GetNamespaceNodeNames(), Words{"taken"});
  EXPECT_EQ(t.taken->GetNamespaceNodeNames(), Words{"run"});
  EXPECT_EQ(t.taken->GetParent(), t.storage);
  EXPECT_TRUE(t.loose->GetNamespaceNodeNames().empty());
  EXPECT_FALSE(t.root->GetParent() || t.loose->GetParent());
  EXPECT_EQ(t.loose->GetName(), "loose");
}

}  // namespace
