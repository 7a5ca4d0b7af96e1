/*
 * Exercises the instance lock on the real file system. The fixture gives each test a folder of its
 * own, which the test turns into a lock path and then acquires. A lock lasts as long as its
 * InstanceLock object, so the inner braces decide when it is freed. The last test touches no file
 * and checks which outcomes let a launch continue.
 */
#include "shell/instance_lock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace mt::shell {
namespace {

class InstanceLockTest : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() /
              ("mt-lock-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
               "-" + testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  std::filesystem::path folder_;
};

TEST_F(InstanceLockTest, IsHeldByOneHolderAtATimeAndFreedWithIt) {
  // Neither folder_ nor "data" exists yet, so getting the lock also depends on missing folders
  // being created.
  const auto file = instance_lock_file(folder_ / "data");
  EXPECT_EQ(file.filename(), "instance.lock");
  {
    const InstanceLock first = InstanceLock::acquire(file);
    EXPECT_EQ(first.outcome(), LockOutcome::acquired);
    EXPECT_TRUE(std::filesystem::exists(file));
    // A second holder, as another process would be, finds it taken.
    EXPECT_EQ(InstanceLock::acquire(file).outcome(), LockOutcome::held_elsewhere);
  }
  EXPECT_EQ(InstanceLock::acquire(file).outcome(), LockOutcome::acquired);
}

TEST_F(InstanceLockTest, IsNotInheritedByTheProgramsTheHostStarts) {
  const auto file = instance_lock_file(folder_);
  {
    const InstanceLock lock = InstanceLock::acquire(file);
    ASSERT_EQ(lock.outcome(), LockOutcome::acquired);
    // A helper process that outlives the host, as the engine's may, holding whatever it
    // inherited.
    ASSERT_EQ(std::system("sleep 3 >/dev/null 2>&1 &"), 0);
  }
  EXPECT_EQ(InstanceLock::acquire(file).outcome(), LockOutcome::acquired);
}

TEST_F(InstanceLockTest, CannotBeMadeWhereNoFileCanBe) {
  std::filesystem::create_directories(folder_);
  std::ofstream(folder_ / "not-a-folder") << "x";
  EXPECT_EQ(InstanceLock::acquire(instance_lock_file(folder_ / "not-a-folder")).outcome(),
            LockOutcome::unavailable);
}

TEST(InstanceDecision, OnlyALockHeldElsewhereStopsTheLaunch) {
  EXPECT_TRUE(launch_allowed(LockOutcome::acquired));
  EXPECT_TRUE(launch_allowed(LockOutcome::unavailable));
  EXPECT_FALSE(launch_allowed(LockOutcome::held_elsewhere));
  EXPECT_EQ(already_running_line("Marvek Tolin"), "Marvek Tolin is already running");
}

}  // namespace
}  // namespace mt::shell
