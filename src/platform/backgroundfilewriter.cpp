/*
 * A single writer thread takes jobs in order from a mutex-guarded queue: it either replaces a
 * whole file through replaceFileAtomically or syncs a file appended elsewhere. replace,
 * replaceWith and sync merge into a waiting job of the same kind and path instead of queueing a
 * second one. Once a job is done, its callbacks are posted to the main thread. m_finished counts
 * finished jobs so that drain() can wait for what was queued before it, and the destructor sets
 * m_stopping, then joins once the queue is empty.
 */
#include "platform/backgroundfilewriter.h"

#include <algorithm>
#include <exception>

#include "platform/atomicfile.h"
#include "platform/faultreport.h"
#include "platform/filesync.h"

namespace brevanto {
namespace {

bool writeWhole(const std::filesystem::path& path, const BackgroundFileWriter::Write& write) {
    try {
        // An exception from the producer or the file code becomes a failed write, so none escapes
        // the writer thread.
        return replaceFileAtomically(path, write);
    } catch (const std::exception&) {
        // Out of memory for a path, say: the file is simply not written.
        return false;
    }
}

}  // namespace

BackgroundFileWriter::BackgroundFileWriter(MainThreadInvoker& mainThread)
    : m_mainThread(mainThread), m_thread([this] { serve(); }) {}

BackgroundFileWriter::~BackgroundFileWriter() {
    {
        // serve() returns only once the queue is empty, so jobs still queued are written before
        // join returns.
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        m_changed.notify_all();
    }
    m_thread.join();
}

BackgroundFileWriter::Job* BackgroundFileWriter::waiting(Job::Kind kind,
                                                         const std::filesystem::path& path) {
    // Only a job still in m_queue matches; a job the thread has already taken is not merged into,
    // so the new job goes behind it.
    const auto found = std::find_if(m_queue.begin(), m_queue.end(), [&](const Job& job) {
        return job.kind == kind && job.path == path;
    });
    return found == m_queue.end() ? nullptr : &*found;
}

void BackgroundFileWriter::replace(std::filesystem::path path, std::string bytes, Done done) {
    replaceWith(
        std::move(path), [bytes = std::move(bytes)](ByteSink& sink) { return sink.write(bytes); },
        std::move(done));
}

void BackgroundFileWriter::replaceWith(std::filesystem::path path, Write write, Done done) {
    std::lock_guard lock(m_mutex);
    if (Job* job = waiting(Job::Kind::Replace, path)) {
        // The newer producer takes the older one's place in the queue, and the earlier callbacks
        // stay, so they hear the newer outcome.
        job->write = std::move(write);
        if (done) {
            job->done.push_back(std::move(done));
        }
        return;
    }
    Job job{Job::Kind::Replace, std::move(path), std::move(write), false, {}};
    if (done) {
        job.done.push_back(std::move(done));
    }
    m_queue.push_back(std::move(job));
    m_changed.notify_all();
}

void BackgroundFileWriter::sync(std::filesystem::path path, bool name, Done done) {
    std::lock_guard lock(m_mutex);
    if (Job* job = waiting(Job::Kind::Sync, path)) {
        // A merged sync also syncs the folder if any of the calls merged into it asked for that.
        job->name = job->name || name;
        if (done) {
            job->done.push_back(std::move(done));
        }
        return;
    }
    Job job{Job::Kind::Sync, std::move(path), {}, name, {}};
    if (done) {
        job.done.push_back(std::move(done));
    }
    m_queue.push_back(std::move(job));
    m_changed.notify_all();
}

void BackgroundFileWriter::drain() {
    std::unique_lock lock(m_mutex);
    // Jobs queued later go behind these, and one merged into them only
    // brings its bytes forward, so counting them is enough.
    const std::uint64_t target = m_finished + m_queue.size() + (m_writing ? 1 : 0);
    // Example: with 5 finished, 2 queued and one being written, the target is 8, reached when
    // those three jobs finish.
    m_changed.wait(lock, [this, target] { return m_finished >= target; });
}

void BackgroundFileWriter::serve() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(m_mutex);
            // Wakes on new work or on stop; with stop set, the thread keeps taking jobs until the
            // queue is empty.
            m_changed.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
            if (m_queue.empty()) {
                return;
            }
            // The job is moved out under the lock and done outside it, so callers can queue more
            // while a file is written.
            job = std::move(m_queue.front());
            m_queue.pop_front();
            m_writing = true;
        }
        finish(job, job.kind == Job::Kind::Sync ? syncFileData(job.path, job.name)
                                                : writeWhole(job.path, job.write));
    }
}

void BackgroundFileWriter::finish(Job& job, bool written) {
    if (!job.done.empty()) {
        // The callbacks run on the main thread, never on the writer's, and all of a merged job's
        // callbacks share one post.
        runReportingFaults("posting a file's outcome", [this, &job, written] {
            m_mainThread.post([done = std::move(job.done), written] {
                // Each is told, whatever an earlier one did.
                for (const Done& tell : done) {
                    runReportingFaults("a file's outcome", [&tell, written] { tell(written); });
                }
            });
        });
    }
    // m_finished rises only after the outcome is posted, so drain() returns with every callback
    // already posted.
    std::lock_guard lock(m_mutex);
    m_writing = false;
    ++m_finished;
    m_changed.notify_all();
}

}  // namespace brevanto
