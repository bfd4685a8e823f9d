#include "domain/wire_members.hpp"

#include <gtest/gtest.h>

#include "domain/run.hpp"

namespace zelk::domain {
namespace {

// A field is found by which field it is, not by its type: most of a run's fields are texts.
TEST(WireName, NamesTheFieldItselfAmongFieldsOfItsType) {
  EXPECT_EQ(WireName<&PipelineRun::ID>(), "id");
  EXPECT_EQ(WireName<&PipelineRun::InternalID>(), "internalId");
  EXPECT_EQ(WireName<&PipelineRun::URL>(), "url");
  EXPECT_EQ(WireName<&PipelineRun::Jobs>(), "jobs");
  EXPECT_EQ(WireName<&Job::Status>(), "status");
}

TEST(WireName, IsEmptyForAFieldTheTableDoesNotList) {
  EXPECT_EQ(WireName<&PipelineRun::Storage>(), "");
}

}  // namespace
}  // namespace zelk::domain
