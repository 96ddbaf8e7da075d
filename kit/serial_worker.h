// One worker thread that runs jobs one after another, in the order they were
// posted. post() and finish() may be called from any thread; finish() runs
// the jobs already posted, then ends the thread (later posts are dropped).
// The destructor finishes.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace vestrane::kit {

class SerialWorker {
 public:
  SerialWorker();
  ~SerialWorker();
  SerialWorker(const SerialWorker&) = delete;
  SerialWorker& operator=(const SerialWorker&) = delete;

  void post(std::function<void()> job);
  void finish();

 private:
  void run();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> jobs_;
  bool finishing_ = false;
  std::thread thread_;  // last: starts once the rest stands
};

}  // namespace vestrane::kit
