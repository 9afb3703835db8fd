// The unit's warning word (the reply to "QPIWS"): one character a bit, each
// a warning or a fault, read by the table its length belongs to.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brevanto {

enum class ProblemKind { Warning, Fault };

struct InverterProblem {
    int bit = 0;       // the a-number of the bit; 32 for the larger units' fault code
    std::string key;   // "battery_low_alarm": metric label and MQTT object id, [a-z0-9_]
    std::string name;  // "Battery low alarm": the journal's words
    ProblemKind kind = ProblemKind::Warning;
    bool operator==(const InverterProblem&) const = default;
};

struct WarningReport {
    int bitCount = 0;                       // the reply's length in characters
    std::vector<InverterProblem> reported;  // every meaningful bit this length carries (reserved
                                            // ones left out), kind as it reads with a1 off; the
                                            // fault code as {32, "fault_code", "Fault code"}
    std::vector<InverterProblem> active;  // those set now, kind resolved (F/W is a fault while a1)
    bool operator==(const WarningReport&) const = default;
};

// `text` is the reply between "(" and the check. Nothing when it is not a
// warning word: shorter than 32, or a character that is not '0'/'1' where a
// bit belongs (or not a digit where a fault-code digit does). 32 to 35
// characters read by the PIP 4048MS class's table, 36 and more by the larger
// units' (a15 battery derating, a24-a30 reserved, a31 battery weak, a32-a33
// two fault-code digits: "00" is none, others an active Fault
// {32, "fault_code", "Fault code 08: bus voltage too high"}, a35 battery
// equalization). Characters past a table are bits of no known meaning.
std::optional<WarningReport> decodeWarnings(std::string_view text);

}  // namespace brevanto
