#pragma once
// Ends the test program with a failure when a guarded stretch does not end
// in time: a test of something that must never wait fails instead of
// hanging the whole run. The limit is far beyond what the stretch takes; it
// measures nothing.

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

class CWatchdog {
public:
    explicit CWatchdog(std::string what, std::chrono::seconds limit = std::chrono::seconds(30))
        : m_what(std::move(what)), m_thread([this, limit] {
              std::unique_lock lock(m_mutex);
              if (!m_done.wait_for(lock, limit, [this] { return m_finished; })) {
                  std::fprintf(stderr, "FAILED: %s did not return; it waits for ever\n",
                               m_what.c_str());
                  std::_Exit(1);
              }
          }) {}
    ~CWatchdog() {
        {
            std::lock_guard lock(m_mutex);
            m_finished = true;
        }
        m_done.notify_one();
        m_thread.join();
    }
    CWatchdog(const CWatchdog&) = delete;
    CWatchdog& operator=(const CWatchdog&) = delete;

private:
    std::string m_what;
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_finished = false;
    std::thread m_thread;
};
