// The settings record: every key of the settings file as a field, in the
// order the program has always kept them, and the one flag that lives only
// while the program runs.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "acquisition/basicvariables.h"
#include "acquisition/computedvalues.h"
#include "platform/localdatetime.h"

namespace brevanto {

// [Notify]: the channels that push the owner's notices to a phone, in the
// order the settings keep and show them. Mail is not among them: its
// notices keep their own [Trigger] switches.
enum class NoticeChannel { Ntfy, Webhook, Telegram };
inline constexpr std::size_t kNoticeChannelCount = 3;

// What a channel is told, each topic by its word in the channel's list
// ("faults,warnings,line,silent"); a warning's or fault's end goes with it.
enum class NoticeTopic { Faults, Warnings, Line, Battery, Silent, Summary };
inline constexpr std::array<std::string_view, 6> kNoticeTopicWords = {
    "faults", "warnings", "line", "battery", "silent", "summary"};

// Whether a list names `topic`, a word between commas, blanks and case aside.
bool listsNoticeTopic(std::string_view topics, NoticeTopic topic);
// The list with `topic` in or out, written in the order above; words that
// name no topic are dropped.
std::string withNoticeTopic(std::string_view topics, NoticeTopic topic, bool listed);

// "Index" fields hold the zero-based position of an item in a list of the
// settings dialog. A time of day is held as a date-time: after loading, the
// program puts each onto today's date; only the time of day is stored.
struct TDati {
    // Every field at the default of its key.
    TDati();

    // [Main]
    std::int32_t measTime{};      // MeasTime
    std::int32_t updateLog{};     // UpdateLog
    std::string comPort;          // COM PORT
    std::int32_t comPortIndex{};  // COM PORT index
    std::int32_t baudRate{};      // Baud rate
    bool autoSearch{};            // AutoSearch
    std::int32_t refreshWeb{};    // RefreshWeb
    std::string webPassword;      // Password
    bool extView{};               // Ext view

    // [Mail]
    std::string mailUsername;  // Username
    std::string mailPassword;  // Password
    std::string smtpHost;      // SMTP
    std::string smtpPort;      // Port
    std::string mailAddress;   // Address
    bool authRequired{};       // AuthRequired
    bool proxyRequired{};      // ProxyRequired
    std::string urlProxy;      // Url Proxy
    std::string portProxy;     // Port Proxy
    bool useInternal{};        // Useinternal

    // [Main], kept after the mail fields
    bool autoConnect{};    // AutoConnect
    bool autoReConnect{};  // AutoReConnect

    // [Http]
    std::string httpPort;  // Port
    std::string title;     // Title
    bool reqByWeb{};       // ReqByWeb

    // [Timer], each array for timers A, B, C, D
    std::array<bool, 4> timerEnabled{};        // A ... D
    std::array<std::int32_t, 4> timerInput{};  // A input ... D input
    std::array<LocalDateTime, 4> timeOn{};     // Time A ON ... Time D ON
    std::array<LocalDateTime, 4> timeOff{};    // Time A OFF ... Time D OFF
    std::array<bool, 4> timerNextDay{};        // Anext ... Dnext

    // [BasicInfo]: labels of the basic variables 1 to 15
    std::array<std::string, kBasicVariableCount> basicLabels;

    // [ComputedInfo]
    std::array<std::string, kComputedValueCount> computedLabels;  // Aux1 ... Aux6
    std::array<std::string, kComputedValueCount> computedUnits;   // UnitAux1 ... UnitAux6

    // [Trigger]
    std::array<bool, 5> mailOut{};  // Out 1 ... Out 5
    bool mailOnError{};             // Err

    // [Log]
    std::int32_t logFrequency{};  // Frequency
    bool logEachMonth{};          // EachMonth

    // [LogIn]
    bool logComputed{};  // LogComputed
    bool logBasic{};     // LogBasic
    bool logEvent{};     // LogEvent
    bool logEnergy{};    // LogEnergy

    // [Condition]
    std::int32_t conditionInput{};   // input
    std::int32_t conditionOutput{};  // output
    std::int32_t conditionTime{};    // Time, in seconds
    bool OffTimerArmed{};            // not stored: TimerOff still has to fire
    bool forceOn{};                  // ForceON

    // [REBOOT]
    std::int32_t reboot{};  // Reboot

    // [MQTT]: the readings published to a broker, for Home Assistant
    bool mqttEnabled{};               // Enabled
    std::string mqttHost;             // Host
    std::string mqttPort;             // Port, as typed
    std::string mqttUsername;         // Username
    std::string mqttPassword;         // Password
    bool mqttTls{};                   // TLS
    std::string mqttTopic;            // Topic: the first level of every topic
    bool mqttDiscovery{};             // Discovery: Home Assistant's configs
    std::string mqttDiscoveryPrefix;  // DiscoveryPrefix: where Home Assistant looks for them

    // [Notify]: notices pushed to the owner's phone. The tokens are kept as
    // the passwords are, in the file only the owner may read.
    std::string ntfyUrl;           // NtfyUrl: the topic's URL, on ntfy.sh or the owner's server
    std::string ntfyToken;         // NtfyToken: for a topic that asks for one
    std::string webhookUrl;        // WebhookUrl
    std::string telegramToken;     // TelegramToken: the bot's
    std::string telegramChatId;    // TelegramChatId
    std::int32_t silentMinutes{};  // SilentMinutes: the inverter silent alarm; 0 is off
    // NtfyTopics, WebhookTopics, TelegramTopics, by NoticeChannel
    std::array<std::string, kNoticeChannelCount> noticeTopics;

    // [Control]: changing the inverter's settings, off until the owner
    // turns it on.
    bool controlEnabled{};                  // Enabled
    std::int32_t controlDailyWriteLimit{};  // DailyWriteLimit: setting commands a day
    std::string controlPriorityCodes;       // PriorityCodes: "standard" or "menu"
    // The output priority by the time of day: Inside from From to To, Outside otherwise.
    bool controlTimeRule{};              // TimeRule
    std::string controlTimeRuleFrom;     // TimeRuleFrom: "18:00"
    std::string controlTimeRuleTo;       // TimeRuleTo: "07:00"
    std::string controlTimeRuleInside;   // TimeRuleInside: "SBU"
    std::string controlTimeRuleOutside;  // TimeRuleOutside: "Solar first"
    // By the battery's voltage, with hysteresis: Above's priority from Above
    // volts up, Below's from Below volts down, unchanged in between.
    bool controlVoltageRule{};                    // VoltageRule
    std::string controlVoltageRuleAbove;          // VoltageRuleAbove: "52.0"
    std::string controlVoltageRuleBelow;          // VoltageRuleBelow: "47.0"
    std::string controlVoltageRuleAbovePriority;  // VoltageRuleAbovePriority: "SBU"
    std::string controlVoltageRuleBelowPriority;  // VoltageRuleBelowPriority: "Utility first"
    // The control page over HTTPS: its port (0 for none, which leaves the
    // page to this machine's own browser), and the owner's PEM certificate
    // and key, both empty for a self-signed pair kept in the data folder.
    std::int32_t controlHttpsPort{};     // HttpsPort
    std::string controlCertificateFile;  // CertificateFile
    std::string controlKeyFile;          // KeyFile

    bool operator==(const TDati&) const = default;
};

}  // namespace brevanto
