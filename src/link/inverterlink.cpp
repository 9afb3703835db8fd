/*
 * Serializes every use of the port behind m_port: each call locks it around its TComm work. query
 * and inquire run their exchange through exchangeUnderLock, which counts failed exchanges, closes
 * a port whose device has gone and tells the loss listener once the lock is released.
 */
#include "link/inverterlink.h"

namespace brevanto {

// m_protocol is given m_comm, which works only because m_comm is declared before it and so is
// built first; its lambda reads m_showAllErrors afresh at each call.
InverterLink::InverterLink(Prompts& prompts, EventSink& events, std::function<bool()> connected,
                           std::unique_ptr<LineErrorMonitor> lineErrors)
    : m_prompts(prompts),
      m_comm(std::move(lineErrors)),
      m_protocol(m_comm, events, std::move(connected), [this] { return m_showAllErrors.load(); }) {}

int InverterLink::portProblem(const std::string& devicePath) const {
    std::lock_guard lock(m_port);
    return m_comm.PortProblem(devicePath);
}

int InverterLink::openProblem() const {
    std::lock_guard lock(m_port);
    return m_comm.OpenProblem();
}

int InverterLink::open(const std::string& devicePath) {
    int error = 0;
    std::vector<std::string> failures;
    {
        std::lock_guard lock(m_port);
        // Only the open and the copying of its results hold the lock; failure messages are shown
        // after it is released.
        m_comm.Open(devicePath, 2400, 8, 0, 1);
        error = m_comm.LastError();
        failures = m_comm.ConfigurationFailures();
    }
    for (const std::string& failure : failures) {
        m_prompts.showMessage(failure);
    }
    return error;
}

void InverterLink::close() {
    std::lock_guard lock(m_port);
    m_comm.Close();
}

bool InverterLink::isOpen() const {
    std::lock_guard lock(m_port);
    return m_comm.IsOpen();
}

void InverterLink::purge() {
    std::lock_guard lock(m_port);
    m_comm.Purge();
}

void InverterLink::setLossListener(std::function<void(const LinkLoss&)> listener) {
    std::lock_guard lock(m_port);
    m_lossListener = std::move(listener);
}

// Called under the lock. A descriptor whose device has gone stays dead even
// when the device comes back, so it is closed at once.
std::optional<LinkLoss> InverterLink::closeIfLost() {
    if (m_comm.LostReason().empty()) {
        return std::nullopt;
    }
    // Path and reason are taken before Close(), while the port still describes the lost device.
    LinkLoss loss{m_comm.DevicePath(), m_comm.LostReason()};
    m_comm.Close();
    return loss;
}

void InverterLink::countFailure(const InverterReply& reply) {
    if (!reply.sent) {
        ++m_failures.notSent;
    } else if (reply.count <= 0) {
        ++m_failures.noReply;
    } else if (!reply.valid) {
        ++m_failures.badReply;
    }
}

void InverterLink::countFailure(InquiryOutcome outcome) {
    switch (outcome) {
        case InquiryOutcome::NotSent:
            ++m_failures.notSent;
            return;
        case InquiryOutcome::Silent:
            ++m_failures.noReply;
            return;
        case InquiryOutcome::Garbled:
            ++m_failures.badReply;
            return;
        case InquiryOutcome::Answered:
        case InquiryOutcome::Refused:
        case InquiryOutcome::OtherFamily:
            return;
    }
}

void InverterLink::exchangeUnderLock(const std::function<void()>& exchange) {
    std::optional<LinkLoss> loss;
    std::function<void(const LinkLoss&)> listener;
    {
        std::lock_guard lock(m_port);
        exchange();
        loss = closeIfLost();
        // The listener is copied under the lock and called after release, so it may call back into
        // the link, such as open() or close(), without deadlocking on the non-recursive mutex.
        listener = m_lossListener;
    }
    if (loss && listener) {
        listener(*loss);
    }
}

InverterReply InverterLink::query(InverterCommand command, bool purgeFirst) {
    InverterReply reply;
    exchangeUnderLock([&] {
        if (purgeFirst) {
            m_comm.Purge();
        }
        reply = m_protocol.QueryInverter(command);
        countFailure(reply);
    });
    return reply;
}

InquiryReply InverterLink::inquire(std::string_view command) {
    InquiryReply reply;
    exchangeUnderLock([&] {
        // Unlike query(), an inquiry always purges first.
        m_comm.Purge();
        reply = m_protocol.Inquire(command);
        countFailure(reply.outcome);
    });
    return reply;
}

}  // namespace brevanto
