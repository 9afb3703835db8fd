// One program per data folder. Two copies on one folder overwrite each
// other's journal and totals, so the second one does not start. The lock is
// the kernel's (flock) on a file in the folder: it goes when the process
// ends, however it ends, so a kill never leaves a stale lock. The holder
// writes its process id into the file, and the address of its pages once
// it serves them, for whoever is turned away.
#pragma once

#include <filesystem>
#include <string>

namespace brevanto {

class InstanceLock {
public:
    static constexpr const char* kFileName = "brevanto.lock";

    enum class Outcome {
        Held,           // this process has the folder
        HeldByAnother,  // another process has it: holder() says which
        Unavailable,    // no lock file can be made there; nothing to guard
    };

    explicit InstanceLock(const std::filesystem::path& folder);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    Outcome outcome() const { return m_outcome; }
    // What the holder wrote: "process 1234", and "its page is at ..." once
    // it serves pages; empty while this process holds the lock.
    const std::string& holder() const { return m_holder; }
    // The holder's pages, for the next one turned away.
    void setPageAddress(const std::string& address);

private:
    void writeHolder(const std::string& text);

    int m_fd = -1;
    Outcome m_outcome = Outcome::Unavailable;
    std::string m_holder;
};

// What a program turned away says, naming the folder and the holder.
std::string refusedInstanceLine(const std::filesystem::path& folder, const std::string& holder);

}  // namespace brevanto
