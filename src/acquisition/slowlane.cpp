/*
 * Runs on the reading thread between cycles while the link is up. It first sends the queued
 * setting writes in order, each with a read-back, then asks the inquiries the plan says are due.
 * Every decoded answer and write outcome goes to InverterKnowledge or a callback through
 * mainThread.invokeAndWait. Other threads touch only the write queue, under m_writesMutex. When
 * the restart flag is set, the queue, the plan and the counters are cleared before anything is
 * sent.
 */
#include "acquisition/slowlane.h"

namespace brevanto {

namespace {

std::string whyNot(InquiryOutcome outcome) {
    // Any outcome other than a refusal reads as "does not answer".
    return outcome == InquiryOutcome::Refused ? "refuses" : "does not answer";
}

}  // namespace

SlowLane::SlowLane(const Services& services, InverterLink& link, const LinkState& linkState,
                   InverterKnowledge& knowledge)
    : m_services(services), m_link(link), m_linkState(linkState), m_knowledge(knowledge) {}

void SlowLane::run(bool afterCycle, bool configurationChanged) {
    // Nothing is sent in test mode or while the link is in any other phase; queued writes wait for
    // a running link.
    if (m_linkState.testMode() || m_linkState.phase() != LinkPhase::Running) {
        return;
    }
    // exchange reads and clears the flag in one step, so each restart is handled once.
    if (m_restart.exchange(false)) {
        dropWrites();
        m_plan.restart();
        // Clearing these means takeCounters never mixes values from two connects.
        m_counters = {};
        // The connect asked which protocol the unit speaks.
        const std::string protocol = m_linkState.protocolId().value_or("");
        m_services.mainThread.invokeAndWait([&] { m_knowledge.takeProtocol(protocol); });
    }
    // Writes go out before any inquiry in this run. False means the link went down while sending,
    // and no inquiry is asked this run.
    if (!sendWrites()) {
        return;
    }
    const Clock& clock = m_services.clock;
    // Read once per run, so every dated command in this run names the same day.
    const LocalDate today = clock.now().date;
    for (const Inquiry inquiry :
         m_plan.due(clock.monotonicNow(), afterCycle, configurationChanged)) {
        const std::string command = inquiryCommand(inquiry, today);
        const InquiryReply reply = timedInquire(command);
        // The remaining due inquiries are left unrecorded.
        if (reply.outcome == InquiryOutcome::NotSent) {
            return;  // the link went down meanwhile
        }
        const InquiryResult result = take(inquiry, reply);
        if (inquiry == Inquiry::SecondPv && result != InquiryResult::Answered) {
            // Any failure of the second-PV question, garbled or unanswered, tells the listener
            // there is no value.
            tellSecondPv(std::nullopt);
        }
        // A true result is reported as the plan giving up on this inquiry until the next connect.
        if (m_plan.record(inquiry, result, clock.monotonicNow())) {
            sayGivenUp(inquiry, command, reply.outcome);
        }
    }
}

InquiryReply SlowLane::timedInquire(const std::string& command) {
    const Clock& clock = m_services.clock;
    const auto start = clock.monotonicNow();
    InquiryReply reply = m_link.inquire(command);
    // The time each exchange takes is added to m_lineTime, writes and read-backs included.
    m_lineTime = m_lineTime.load() + (clock.monotonicNow() - start);
    return reply;
}

void SlowLane::queueWrite(SettingWrite write) {
    const std::lock_guard lock(m_writesMutex);
    // Callable from any thread; the lock guards only the deque, not the sending.
    m_writes.push_back(std::move(write));
}

std::optional<SettingWrite> SlowLane::nextWrite() {
    // Taking one write at a time under the lock lets queueWrite go on during a slow exchange. A
    // write queued during sending is still taken by the same loop.
    const std::lock_guard lock(m_writesMutex);
    if (m_writes.empty()) {
        return std::nullopt;
    }
    SettingWrite write = std::move(m_writes.front());
    m_writes.pop_front();
    return write;
}

void SlowLane::dropWrites() {
    while (auto write = nextWrite()) {
        // Each dropped write still gets its done callback, with NotSent and no read-back.
        finish(*write, {WriteReply::NotSent, {}});
    }
}

bool SlowLane::sendWrites() {
    while (auto write = nextWrite()) {
        if (!send(*write)) {
            // Once one write finds the link down, the rest are not tried; each is finished as
            // NotSent.
            dropWrites();
            return false;
        }
    }
    return true;
}

// The unit's answer alone does not say the setting holds: some firmware
// ACKs what it then ignores, and a lost answer may hide a change. Whatever
// the unit said short of a refusal, the setting is read back.
bool SlowLane::send(SettingWrite& write) {
    const InquiryReply reply = timedInquire(write.command.text());
    WriteOutcome outcome;
    switch (reply.outcome) {
        case InquiryOutcome::NotSent:
            // The default outcome is NotSent with no read-back.
            finish(write, outcome);
            return false;
        case InquiryOutcome::Answered:
            // Only the exact text "ACK" counts as taken; any other answered text counts as
            // Garbled.
            outcome.reply = reply.text == "ACK" ? WriteReply::Taken : WriteReply::Garbled;
            break;
        case InquiryOutcome::Refused:
            outcome.reply = WriteReply::Refused;
            break;
        case InquiryOutcome::Silent:
            outcome.reply = WriteReply::Silent;
            break;
        case InquiryOutcome::Garbled:
        case InquiryOutcome::OtherFamily:
            outcome.reply = WriteReply::Garbled;
            break;
    }
    if (outcome.reply != WriteReply::Refused) {
        const bool flags = readBackInFlags(write.command.change().setter);
        // Flags are read back through QFLAG and every other setter through QPIRI. A failed read
        // leaves readBack empty.
        const InquiryReply read = timedInquire(flags ? "QFLAG" : "QPIRI");
        if (read.outcome == InquiryOutcome::Answered) {
            outcome.readBack = flags ? decodeFlags(read.text) : decodeRatings(read.text);
        }
    }
    finish(write, std::move(outcome));
    return true;
}

void SlowLane::finish(SettingWrite& write, WriteOutcome outcome) {
    m_services.mainThread.invokeAndWait([&] {
        // done runs first, and it gets the outcome even when readBack is empty.
        if (write.done) {
            write.done(outcome);
        }
        // An empty read-back, from a refusal, a failed read or NotSent, leaves the knowledge as it
        // was.
        if (outcome.readBack.empty()) {
            return;
        }
        // The control journals this setting's change itself.
        const std::string key = settingKeyOf(write.command.change());
        // The key tells the knowledge which setting in the read-back this write aimed at.
        if (readBackInFlags(write.command.change().setter)) {
            m_knowledge.takeFlags(std::move(outcome.readBack), key);
        } else {
            m_knowledge.takeRatings(std::move(outcome.readBack), key);
        }
    });
}

void SlowLane::tellSecondPv(std::optional<double> watts) {
    // Without a listener, nothing is handed to the main thread.
    if (m_secondPvListener) {
        m_services.mainThread.invokeAndWait([&] { m_secondPvListener(watts); });
    }
}

// Once a run for each question: a unit that does not know it does not get
// a line at every connect.
void SlowLane::sayGivenUp(Inquiry inquiry, const std::string& command, InquiryOutcome outcome) {
    const auto index = static_cast<std::size_t>(inquiry);
    // One bit per inquiry. It is not cleared in run(), so a restart does not write the line again.
    if (m_saidGivenUp.test(index)) {
        return;
    }
    m_saidGivenUp.set(index);
    // The day's counters name the day: the line names the command alone.
    const std::string name = command.substr(
        0,
        inquiry == Inquiry::PvEnergyDay || inquiry == Inquiry::LoadEnergyDay ? 3 : command.size());
    m_services.events.WriteEvent("The inverter " + whyNot(outcome) + " " + name +
                                 ": not asked again until the next connect.");
}

InquiryResult SlowLane::take(Inquiry inquiry, const InquiryReply& reply) {
    switch (reply.outcome) {
        case InquiryOutcome::Answered:
            break;
        case InquiryOutcome::Refused:
        // A refusal, silence or another family's frame counts as unanswered. A garbled or unsent
        // exchange counts as garbled, which the plan records apart from unanswered.
        case InquiryOutcome::Silent:
        case InquiryOutcome::OtherFamily:
            return InquiryResult::Unanswered;
        case InquiryOutcome::Garbled:
        case InquiryOutcome::NotSent:
            return InquiryResult::Garbled;
    }
    MainThreadInvoker& mainThread = m_services.mainThread;
    const std::string& text = reply.text;
    switch (inquiry) {
        case Inquiry::Warnings:
            // Each decoder gives nothing, or an empty list, for text it cannot read. The switch
            // then breaks out to Unanswered.
            if (auto report = decodeWarnings(text)) {
                mainThread.invokeAndWait([&] { m_knowledge.takeWarnings(*report); });
                return InquiryResult::Answered;
            }
            break;
        case Inquiry::SecondPv:
            if (auto string = decodeSecondPvString(text)) {
                mainThread.invokeAndWait([&] {
                    m_knowledge.takeSecondPv(string);
                    if (m_secondPvListener) {
                        // The listener gets the decoded power in the same main-thread call that
                        // hands the string to the knowledge.
                        m_secondPvListener(string->power);
                    }
                });
                return InquiryResult::Answered;
            }
            break;
        case Inquiry::Ratings:
            if (auto ratings = decodeRatings(text); !ratings.empty()) {
                mainThread.invokeAndWait([&] { m_knowledge.takeRatings(std::move(ratings)); });
                return InquiryResult::Answered;
            }
            break;
        case Inquiry::Flags:
            if (auto flags = decodeFlags(text); !flags.empty()) {
                mainThread.invokeAndWait([&] { m_knowledge.takeFlags(std::move(flags)); });
                return InquiryResult::Answered;
            }
            break;
        case Inquiry::Firmware:
        case Inquiry::Firmware2:
            if (auto firmware = decodeFirmware(text)) {
                mainThread.invokeAndWait([&] {
                    if (inquiry == Inquiry::Firmware) {
                        m_knowledge.takeFirmware(std::move(*firmware));
                    } else {
                        m_knowledge.takeFirmware2(std::move(*firmware));
                    }
                });
                return InquiryResult::Answered;
            }
            break;
        case Inquiry::Model:
            if (auto model = decodeModel(text)) {
                mainThread.invokeAndWait([&] { m_knowledge.takeModel(std::move(*model)); });
                return InquiryResult::Answered;
            }
            break;
        case Inquiry::ChargingCurrents:
        case Inquiry::UtilityChargingCurrents:
            if (auto currents = decodeCurrentList(text); !currents.empty()) {
                mainThread.invokeAndWait([&] {
                    if (inquiry == Inquiry::ChargingCurrents) {
                        m_knowledge.takeChargingCurrents(std::move(currents));
                    } else {
                        m_knowledge.takeUtilityChargingCurrents(std::move(currents));
                    }
                });
                return InquiryResult::Answered;
            }
            break;
        case Inquiry::PvEnergyTotal:
        case Inquiry::PvEnergyDay:
        case Inquiry::LoadEnergyTotal:
        case Inquiry::LoadEnergyDay:
            if (auto wattHours = decodeCounterWh(text)) {
                // Only the counter this inquiry read changes. The others keep their values since
                // the last restart, and the whole set is handed over each time.
                std::optional<double>& counter =
                    inquiry == Inquiry::PvEnergyTotal     ? m_counters.pvTotal
                    : inquiry == Inquiry::PvEnergyDay     ? m_counters.pvToday
                    : inquiry == Inquiry::LoadEnergyTotal ? m_counters.loadTotal
                                                          : m_counters.loadToday;
                counter = wattHours;
                mainThread.invokeAndWait([&] { m_knowledge.takeCounters(m_counters); });
                return InquiryResult::Answered;
            }
            break;
    }
    // A frame with a good check that does not read as the answer: this unit
    // means something else by the command.
    return InquiryResult::Unanswered;
}

}  // namespace brevanto
