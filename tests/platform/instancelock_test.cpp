// One program per data folder: the second is turned away and told who holds
// the folder and where its pages are; the lock goes with its holder.
#include "platform/instancelock.h"

#include <unistd.h>

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "support/tempdir.h"

namespace brevanto {
namespace {

using Outcome = InstanceLock::Outcome;

TEST(InstanceLock, TheSecondIsToldWhoHoldsTheFolderUntilTheHolderGoes) {
    testing::TempDir folder;
    auto first = std::make_unique<InstanceLock>(folder.path());
    ASSERT_EQ(first->outcome(), Outcome::Held);
    const std::string process = "process " + std::to_string(::getpid());

    const InstanceLock second(folder.path());
    EXPECT_EQ(second.outcome(), Outcome::HeldByAnother);
    EXPECT_EQ(second.holder(), process);

    first->setPageAddress("http://localhost:8080/");
    EXPECT_EQ(InstanceLock(folder.path()).holder(),
              process + ", whose page is at http://localhost:8080/");

    first.reset();
    EXPECT_EQ(InstanceLock(folder.path()).outcome(), Outcome::Held);
}

TEST(InstanceLock, AFolderWithoutRoomForTheLockGuardsNothing) {
    testing::TempDir folder;
    EXPECT_EQ(InstanceLock(folder / "missing").outcome(), Outcome::Unavailable);
}

}  // namespace
}  // namespace brevanto
