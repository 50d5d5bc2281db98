/*
 * Tests SettingsSaver, which on an idle pass writes the options into the settings document once
 * the change flag is set and hands the file writes to a platform::Worker, and OrderedFileWriter,
 * which numbers those writes. Two test workers control when jobs run: HeldWorker queues jobs so a
 * test can run them in any order, and ThreadWorker runs each job on its own thread, optionally
 * holding the first until the second has finished. The tests check that a job writes the snapshot
 * taken when it was queued, that an older snapshot finishing last does not overwrite a newer one,
 * and that SaveAtExit ends with the latest content and no job left queued.
 */
#include "settings/SettingsSaver.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "TempDir.h"
#include "fakes/FakeTimers.h"
#include "settings/KeyTable.h"

namespace tavi::settings {
namespace {

using testing::ReadFile;
using testing::TempDir;

// Keeps jobs until the test runs them.
class HeldWorker : public platform::Worker {
 public:
  // Run only queues, so nothing touches the files until the test calls a job or WaitIdle.
  void Run(std::function<void()> job) override { jobs.push_back(std::move(job)); }
  // Runs the queued jobs in the order they were queued and then empties the queue, so a second
  // call does nothing.
  void WaitIdle() override {
    for (auto& j : jobs) j();
    jobs.clear();
  }
  std::vector<std::function<void()>> jobs;
};

// One thread per job, as the desktop program does. With `holdFirst`, the
// first job waits until the second one has finished, so an older snapshot is
// written after a newer one.
class ThreadWorker : public platform::Worker {
 public:
  explicit ThreadWorker(bool holdFirst) : holdFirst_(holdFirst) {}
  ~ThreadWorker() override { WaitIdle(); }

  // The lock guards threads_, and index counts the jobs already run, so the holdFirst roles go
  // only to the first and second calls.
  void Run(std::function<void()> job) override {
    std::lock_guard lock(mutex_);
    const size_t index = threads_.size();
    if (holdFirst_ && index == 0) {
      // The first job blocks on a shared copy of the future inside its own thread, so Run itself
      // returns at once.
      std::shared_future<void> gate = secondDone_.get_future().share();
      threads_.emplace_back([job = std::move(job), gate] {
        gate.wait();
        job();
      });
    } else if (holdFirst_ && index == 1) {
      threads_.emplace_back([this, job = std::move(job)] {
        job();
        // Releases the first job only after the second job has finished writing, which forces the
        // older snapshot to be written last.
        secondDone_.set_value();
      });
    } else {
      // Without holdFirst, or from the third job on, jobs start at once and may finish in any
      // order.
      threads_.emplace_back(std::move(job));
    }
  }
  void WaitIdle() override {
    // Takes the threads out under the lock and joins them outside it, so Run is not blocked while
    // the threads finish.
    std::vector<std::thread> running;
    {
      std::lock_guard lock(mutex_);
      running.swap(threads_);
    }
    for (auto& t : running) t.join();
  }

 private:
  bool holdFirst_;
  std::mutex mutex_;
  // Set once, by the second job; a promise can take a value only once.
  std::promise<void> secondDone_;
  std::vector<std::thread> threads_;
};

class SettingsSaverTest : public ::testing::Test {
 protected:
  // Both documents point into a fresh temporary folder, so every test starts with no store files.
  SettingsSaverTest() {
    settings.SetPath(dir.File("vorn.ini"));
    filter.SetPath(dir.File("urlfilter.ini"));
    options = DefaultOptions({"/docs"});
  }
  // Reads the file from disk into a separate document, so the check sees what was written rather
  // than the in-memory settings; -2 means the file could not be loaded and -1 that the key is
  // missing.
  int SavedTabSize() {
    IniDocument reread;
    reread.SetPath(settings.Path());
    return reread.Load() ? reread.GetInt("Settings", "TabSize", -1) : -2;
  }

  TempDir dir;
  IniDocument settings, filter;
  Options options;
  SectionWriters writers;
};

TEST_F(SettingsSaverTest, SavesOnlyWhenMarkedAndClearsTheFlag) {
  fakes::InlineWorker worker;
  SettingsSaver saver(settings, filter, worker);
  // Nothing is marked yet, so the idle pass does nothing and queues no job.
  EXPECT_FALSE(saver.OnIdle(options, writers));
  EXPECT_EQ(worker.jobs, 0);

  options.tabSize = 31;
  // The content filter writer receives both documents; here it fills only the filter document,
  // whose file text is checked below.
  writers.contentFilter = [](IniDocument&, IniDocument& f) { f.PutString("Filter", "url0", "*ad*"); };
  saver.MarkChanged();
  EXPECT_TRUE(saver.Changed());
  EXPECT_TRUE(saver.OnIdle(options, writers));
  EXPECT_FALSE(saver.Changed());
  EXPECT_EQ(worker.jobs, 1);
  EXPECT_EQ(SavedTabSize(), 31);
  EXPECT_EQ(ReadFile(filter.Path()), "[Filter]\r\nurl0=*ad*\r\n");
  EXPECT_EQ(settings.GetInt("Settings", "InAutoFilter", -1), 0);  // the pass ran in memory too

  // The save cleared the flag, so a second idle pass queues no second job.
  EXPECT_FALSE(saver.OnIdle(options, writers));
  EXPECT_EQ(worker.jobs, 1);
}

TEST_F(SettingsSaverTest, JobWritesTheSnapshotNotLaterChanges) {
  HeldWorker worker;
  SettingsSaver saver(settings, filter, worker);
  options.tabSize = 12;
  saver.MarkChanged();
  ASSERT_TRUE(saver.OnIdle(options, writers));
  // A change to the live document after OnIdle returned must not reach the job that is already
  // queued.
  settings.PutInt("Settings", "TabSize", 99);  // the UI thread goes on working
  ASSERT_EQ(worker.jobs.size(), 1u);
  worker.jobs[0]();
  EXPECT_EQ(SavedTabSize(), 12);
}

TEST_F(SettingsSaverTest, OlderSnapshotRunningLastDoesNotOverwriteNewer) {
  HeldWorker worker;
  SettingsSaver saver(settings, filter, worker);
  options.tabSize = 1;
  saver.MarkChanged();
  saver.OnIdle(options, writers);
  options.tabSize = 2;
  saver.MarkChanged();
  saver.OnIdle(options, writers);
  // Changed directly in the settings document, so only FlushSettings, not an OnIdle pass, can
  // carry it to disk.
  settings.PutString("Settings", "lastvisit", "BGAA");
  saver.FlushSettings();
  ASSERT_EQ(worker.jobs.size(), 3u);
  // Jobs run newest first; the two older ones are overtaken and must leave the third job's file
  // alone, which holds both TabSize 2 and lastvisit.
  worker.jobs[2]();
  worker.jobs[1]();
  worker.jobs[0]();
  EXPECT_EQ(SavedTabSize(), 2);
  IniDocument reread;
  reread.SetPath(settings.Path());
  ASSERT_TRUE(reread.Load());
  EXPECT_EQ(reread.GetString("Settings", "lastvisit"), "BGAA");
}

TEST_F(SettingsSaverTest, OverlappingSavesOnThreadsEndWithTheNewerContent) {
  ThreadWorker worker(/*holdFirst=*/true);
  SettingsSaver saver(settings, filter, worker);
  options.tabSize = 1;
  saver.MarkChanged();
  saver.OnIdle(options, writers);
  options.tabSize = 2;
  saver.MarkChanged();
  saver.OnIdle(options, writers);
  // Joins both threads; the first job's older snapshot, tabSize 1, is written after the second's
  // and must be skipped.
  worker.WaitIdle();
  EXPECT_EQ(SavedTabSize(), 2);
}

TEST_F(SettingsSaverTest, ManyConcurrentSavesEndWithTheLast) {
  ThreadWorker worker(/*holdFirst=*/false);
  SettingsSaver saver(settings, filter, worker);
  // Twenty threads race, and only the snapshot with the highest sequence, tabSize 20, may be left
  // in the file.
  for (int i = 1; i <= 20; ++i) {
    options.tabSize = i;
    saver.MarkChanged();
    saver.OnIdle(options, writers);
  }
  worker.WaitIdle();
  EXPECT_EQ(SavedTabSize(), 20);
}

TEST_F(SettingsSaverTest, SaveAtExitWaitsForEarlierJobsAndWritesLast) {
  HeldWorker worker;
  SettingsSaver saver(settings, filter, worker);
  options.tabSize = 5;
  saver.MarkChanged();
  saver.OnIdle(options, writers);
  options.tabSize = 6;
  saver.MarkChanged();
  // With one job still queued and a newer change marked, SaveAtExit must end with tabSize 6, not
  // 5, and leave no job queued.
  EXPECT_TRUE(saver.SaveAtExit(options, writers));
  EXPECT_TRUE(worker.jobs.empty());
  EXPECT_FALSE(saver.Changed());
  EXPECT_EQ(SavedTabSize(), 6);
  EXPECT_TRUE(std::filesystem::exists(filter.Path()));  // an empty filter store is still written
  EXPECT_EQ(ReadFile(filter.Path()), "");

  // A document that was given no path cannot be saved, so SaveAtExit reports failure.
  IniDocument unbound;
  SettingsSaver failing(unbound, filter, worker);
  EXPECT_FALSE(failing.SaveAtExit(options, writers));
}

TEST(OrderedFileWriter, SkipsOvertakenSnapshots) {
  TempDir dir;
  OrderedFileWriter writer;
  // A write with a lower sequence than one already written to the same path is skipped but still
  // returns true.
  const uint64_t first = writer.NextSequence();
  const uint64_t second = writer.NextSequence();
  EXPECT_LT(first, second);
  EXPECT_TRUE(writer.Write(dir.File("f"), second, "new"));
  EXPECT_TRUE(writer.Write(dir.File("f"), first, "old"));
  EXPECT_EQ(ReadFile(dir.File("f")), "new");
  EXPECT_TRUE(writer.Write(dir.File("g"), first, "other file"));  // sequences are per file
  EXPECT_EQ(ReadFile(dir.File("g")), "other file");
  // Writing into a folder that does not exist fails with false.
  EXPECT_FALSE(writer.Write(dir.File("missing/f"), writer.NextSequence(), "x"));
}

}  // namespace
}  // namespace tavi::settings
