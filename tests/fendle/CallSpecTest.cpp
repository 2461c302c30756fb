/*
 * Tests that a parameter spec finds parameters by name and by alias, that an empty alias matches
 * nothing, and that AddParameter throws on a duplicate name, a clashing alias or null. A failed
 * add must leave the spec with its two declared parameters.
 */
#include <gtest/gtest.h>

#include "Fendle/CallSpec.h"
#include "HostCtl/Lib.h"
#include "TestCommand.h"

namespace {

using namespace Fendle::CallSpec;

TEST(InputSpecTest, FindsByNameAndAliasAndRefusesAmbiguousDeclarations) {
  auto spec = FendleTest::Spec({{"path", ParameterType::String, "p", true, ""},
                                {"tarn", ParameterType::StringList, "", false, ""}});
  EXPECT_EQ(spec->FindAlias("p")->GetName(), "path");
  EXPECT_EQ(spec->FindParameter("tarn")->GetType(), ParameterType::StringList);
  // A parameter without alias must not be found by an empty one.
  EXPECT_FALSE(spec->FindAlias(""));
  // An alias is not a name, so FindParameter must not find "p".
  EXPECT_FALSE(spec->FindParameter("p"));
  EXPECT_THROW(spec->AddParameter(ParameterSpec::New("path", ParameterType::Int)),
               HostCtl::Lib::HostCtlException);
  auto clash = ParameterSpec::New("other", ParameterType::Int);
  clash->SetAlias("p");
  EXPECT_THROW(spec->AddParameter(clash), HostCtl::Lib::HostCtlException);
  // Each refused add must leave the spec unchanged, which the count below checks.
  EXPECT_THROW(spec->AddParameter(nullptr), HostCtl::Lib::HostCtlException);
  EXPECT_EQ(spec->GetParameters().size(), 2u);
}

}  // namespace
