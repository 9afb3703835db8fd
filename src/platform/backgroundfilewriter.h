// Whole files replaced on a thread of their own, so a checkpoint never holds
// the main thread for a disk's flush. Each file is replaced atomically
// (AtomicFile): after a crash it is either the old one or the new one. Files
// are written in the order they were handed over; a file handed over again
// before its earlier bytes were written is written once, with the newest,
// in the place the earlier one held in the queue. Files appended elsewhere
// are synced here too, in the same order.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/bytesink.h"
#include "platform/mainthreadinvoker.h"

namespace brevanto {

class BackgroundFileWriter {
public:
    using Done = std::function<void(bool written)>;

    explicit BackgroundFileWriter(MainThreadInvoker& mainThread);
    // Writes what is still queued, then ends the thread.
    ~BackgroundFileWriter();
    BackgroundFileWriter(const BackgroundFileWriter&) = delete;
    BackgroundFileWriter& operator=(const BackgroundFileWriter&) = delete;

    // Queues `bytes` to replace `path`. `done` is posted to the main thread
    // once the file is written or has failed; a replace superseded by a
    // newer one of the same path is told the newer one's outcome. Any thread.
    void replace(std::filesystem::path path, std::string bytes, Done done = {});
    // The same with the bytes that `write` gives the file on the writer's
    // thread: a large file (a long journal) is put together there, not on
    // the caller's. `write` must own or share what it reads.
    using Write = std::function<bool(ByteSink&)>;
    void replaceWith(std::filesystem::path path, Write write, Done done = {});
    // Queues an fdatasync of `path`, which is appended to elsewhere, and of
    // its folder with `name` (a file created since its last sync). A sync
    // already waiting for the same file takes this one in.
    void sync(std::filesystem::path path, bool name, Done done = {});
    // Returns once everything queued before the call is on the disk or has
    // failed, and its `done` is posted. Whoever writes one of these files
    // directly drains first, so an older queued copy can never overwrite
    // the newer direct write. Any thread but the writer's own.
    void drain();

private:
    struct Job {
        enum class Kind { Replace, Sync };
        Kind kind = Kind::Replace;
        std::filesystem::path path;
        Write write;
        bool name = false;
        std::vector<Done> done;
    };
    // A job of `kind` for `path` that waits in the queue, to merge into.
    Job* waiting(Job::Kind kind, const std::filesystem::path& path);
    void serve();
    void finish(Job& job, bool written);

    MainThreadInvoker& m_mainThread;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Job> m_queue;
    bool m_writing = false;
    bool m_stopping = false;
    // Jobs taken from the queue and finished; drain() waits for its count.
    std::uint64_t m_finished = 0;
    std::thread m_thread;
};

}  // namespace brevanto
