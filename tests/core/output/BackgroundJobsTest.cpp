/*
 * Tests ThreadJobs. StopAll asks every running job to stop through its stop token and waits for
 * them to end. Starting new jobs reclaims the threads of jobs that have already ended.
 */
#include "output/BackgroundJobs.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace tavi::output {
namespace {

TEST(ThreadJobs, StopAllEndsRunningJobsAndEndedJobsAreJoinedAtTheNextStart) {
  ThreadJobs jobs;
  std::atomic<int> stopped{0};
  for (int i = 0; i < 3; ++i)
    jobs.Start([&](std::stop_token stop) {
      while (!stop.stop_requested()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      ++stopped;
    });
  EXPECT_EQ(jobs.Count(), 3u);
  jobs.StopAll();
  EXPECT_EQ(stopped.load(), 3) << "StopAll returns once the jobs have ended";
  EXPECT_EQ(jobs.Count(), 0u);

  // Threads of ended jobs do not pile up.
  std::atomic<int> ran{0};
  // Each short job ends at once; the count staying under 200 shows that later starts joined the
  // ended ones.
  for (int i = 0; i < 200; ++i) {
    jobs.Start([&](std::stop_token) { ++ran; });
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  EXPECT_LT(jobs.Count(), 200u);
  jobs.StopAll();
  EXPECT_EQ(ran.load(), 200);
}

}  // namespace
}  // namespace tavi::output
