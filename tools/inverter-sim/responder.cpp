/*
 * Answers command frames for the simulated unit. reply checks the frame's CRC, then applies the
 * console's silence, NAK-storm, scripted-bytes and spoilt-check switches around answer, which
 * picks a reply by protocol family and command and hands the rest to CommandAnswers. Each reply
 * call first resets m_served; only a QID answer or a computed QPIGS reading marks it, so
 * lastServed speaks of the latest frame alone.
 */
#include "inverter-sim/responder.h"

#include "link/framecrc.h"
#include "link/frames.h"

namespace brevanto::sim {
namespace {

bool isFramingByte(uint8_t byte) {
    return byte == 0x28 || byte == 0x0D || byte == 0x0A;
}

// "^0": how a unit of the PI18 family refuses whatever it does not take,
// which is every command of the PI30 family.
std::vector<uint8_t> pi18Refusal() {
    // Laid out as checkedCommand reads a frame, high check byte before low, then CR, with no
    // leading "(".
    std::vector<uint8_t> bytes{'^', '0'};
    const uint16_t check = FrameCrc(bytes);
    bytes.insert(bytes.end(), {highByte(check), lowByte(check), kCarriageReturn});
    return bytes;
}

}  // namespace

std::optional<std::string_view> checkedCommand(std::span<const uint8_t> frame) {
    // A frame of exactly two bytes is an empty command, checked over no bytes.
    if (frame.size() < 2) {
        return std::nullopt;
    }
    const auto text = frame.first(frame.size() - 2);
    const uint16_t check = FrameCrc(text);
    if (frame[text.size()] != highByte(check) || frame[text.size() + 1] != lowByte(check)) {
        return std::nullopt;
    }
    // Points into frame, so it is valid only while the caller's bytes live.
    return std::string_view(reinterpret_cast<const char*>(text.data()), text.size());
}

uint8_t spoiltCheckByte(uint8_t right) {
    // x ^ (x + 1) always sets a run of low bits, which 0x55 and 0xAA never are, so neither result
    // is one off. A 0x7D would become "(" under 0x55, so it becomes 0xD7 instead; no fallback
    // lands on a framing byte.
    const uint8_t spoilt = right ^ 0x55;
    return isFramingByte(spoilt) ? static_cast<uint8_t>(right ^ 0xAA) : spoilt;
}

Responder::Responder(uint64_t seed, const UnitProfile& profile)
    : m_profile(profile), m_plant(seed), m_unit(profile) {}

void Responder::apply(const SetMode& change) {
    m_mode = change.letter;
}

void Responder::apply(const SetQpigs& change) {
    m_fixedQpigs = change.payload;
}

void Responder::apply(const QueueRaw& change) {
    // Replies queued for one command are served oldest first, one per frame.
    m_raw[change.command].push_back(change.bytes);
}

void Responder::apply(const SetSilent& change) {
    m_silent = change.on;
}

void Responder::apply(const SetBadCrc& change) {
    m_badCrc = change.on;
}

void Responder::apply(const SetGrid& change) {
    m_gridOn = change.on;
}

void Responder::apply(const SetNak& change) {
    m_nak = change.on;
}

// Scripted bytes go out exactly as given: they exist to reproduce faults, so
// the spoilt-check switch leaves them alone. While silent, nothing is used
// up, and a scripted reply waits for the next command that is answered; a
// NAK storm refuses every frame and leaves them waiting too.
std::optional<std::vector<uint8_t>> Responder::reply(std::span<const uint8_t> frame,
                                                     const LocalInstant& now) {
    // Reset for every frame, so a silent or refused one leaves no proof or reading behind.
    m_served = ServedAnswer{.connectProof = false, .reading = std::nullopt, .onLine = onLine()};
    if (m_silent) {
        return std::nullopt;
    }
    const std::optional<std::string_view> command = checkedCommand(frame);
    if (m_nak) {
        return replyFrame("NAK");
    }
    // A frame with a wrong check never uses up scripted bytes; it reaches answer without a
    // command.
    if (command) {
        const auto scripted = m_raw.find(*command);
        if (scripted != m_raw.end() && !scripted->second.empty()) {
            std::vector<uint8_t> bytes = std::move(scripted->second.front());
            scripted->second.pop_front();
            return bytes;
        }
    }
    std::optional<std::vector<uint8_t>> bytes = answer(command, now);
    // As pi18Refusal lays out a frame, the byte before the CR is the low check byte. A spoilt
    // reply is then counted as serving nothing.
    if (bytes && m_badCrc) {
        uint8_t& low = (*bytes)[bytes->size() - 2];
        low = spoiltCheckByte(low);
        m_served = ServedAnswer{.connectProof = false, .reading = std::nullopt, .onLine = onLine()};
    }
    return bytes;
}

std::optional<std::vector<uint8_t>> Responder::reply(std::span<const uint8_t> frame,
                                                     double secondsSinceMidnight) {
    // The date stays LocalInstant's midsummer default.
    return reply(frame, LocalInstant{.secondsSinceMidnight = secondsSinceMidnight});
}

std::optional<std::vector<uint8_t>> Responder::answer(std::optional<std::string_view> command,
                                                      const LocalInstant& now) {
    // A PI18 unit refuses everything before any other test, a bad check and QID included.
    if (m_profile.protocol == ProtocolFamily::Pi18) {
        return pi18Refusal();
    }
    if (!command) {
        return replyFrame("NAK");
    }
    if (*command == "QPIGS") {
        // A unit of another family does not know the PI30 reading.
        return m_profile.protocol == ProtocolFamily::Pi34 ? replyFrame("NAK")
                                                          : qpigs(now.secondsSinceMidnight);
    }
    if (*command == "QMOD") {
        // A unit in 'L' without the grid reports 'B'; any other mode is reported as set.
        const char mode = m_mode == 'L' && !m_gridOn ? 'B' : m_mode;
        return replyFrame(std::string_view(&mode, 1));
    }
    if (*command == "QID") {
        m_served.connectProof = true;
        return replyFrame(kSerialNumber);
    }
    // Commands the unit ignores get silence, even when unknown commands would be answered with
    // NAK.
    if (m_unit.ignores(*command)) {
        return std::nullopt;
    }
    const auto text = m_unit.answer(*command, UnitConditions{now, m_plant, m_gridOn});
    if (text) {
        return replyFrame(*text);
    }
    // Reached only when CommandAnswers has no text for the command.
    if (m_profile.unknown == UnknownCommands::Silence) {
        return std::nullopt;
    }
    return replyFrame("NAK");
}

std::vector<uint8_t> Responder::qpigs(double secondsSinceMidnight) {
    if (m_fixedQpigs) {
        return replyFrame(*m_fixedQpigs);
    }
    // An outage zeroes the grid values, and the configuration flag is read afresh for every
    // reading.
    QpigsReading reading = m_plant.reading(secondsSinceMidnight);
    if (!m_gridOn) {
        reading.gridVolts = 0;
        reading.gridHertz = 0;
    }
    reading.configurationChanged = m_unit.configurationChanged();
    // Only a computed reading is recorded; a fixed payload leaves reading empty.
    m_served.reading = reading;
    return replyFrame(qpigsPayload(reading));
}

}  // namespace brevanto::sim
