/*
 * Holds the simulator's two fixed texts: a short usage synopsis and the full help page. Both are
 * string literals returned as views, so they live for the whole run and a caller may keep the
 * view. The synopsis repeats the help page's first five lines word for word, so any change to the
 * options must be made in both. The help page describes what parseArguments in simoptions.cpp
 * accepts. Its value lists for --unit, --protocol, --firmware and --unknown are the same words
 * setUnitChoice names in its error messages.
 */
#include "inverter-sim/simoptions.h"

namespace brevanto::sim {

// The command forms alone, without the descriptions. Unlike the help page it has no trailing
// newline, so the caller decides how the line ends.
std::string_view usageLine() {
    // Continuation lines start with 20 spaces so their options line up under "--link": "usage: "
    // is 7 characters and "brevanto-sim " is 13. The second and third forms start with 7 spaces so
    // that "brevanto-sim" lines up with the first. The first form's other options are accepted
    // alongside --tcp and --hid too, since parseArguments only requires that exactly one way in is
    // given.
    return "usage: brevanto-sim --link PATH [--no-pacing] [--seed N] [--script FILE]\n"
           "                    [--unit pip4048ms|large] [--protocol pi30|pi34|pi18]\n"
           "                    [--unknown nak|silence] [--firmware standard|menu|terse]\n"
           "       brevanto-sim --tcp [HOST:]PORT [--tcp-split] [--tcp-idle-drop SECONDS] ...\n"
           "       brevanto-sim --hid DIR [--hid-node N] [--hid-lose-report K] ...";
}

// The page shown for --help. parseArguments returns ShowHelp for "--help" or "-h" anywhere on the
// line before it looks at any other argument, and it checks for "--version" only after that, so
// "--version --help" shows this page.
std::string_view helpText() {
    // A raw string, so the page's quotes need no escaping. It begins with "usage:" straight after
    // the opening parenthesis and ends with a newline before the closing one, so printing it as it
    // is ends the last line. The stated default seed of 1 is kDefaultSeed in simoptions.h. The
    // panel keys listed are exactly the ten names settingKeyNamed accepts. The "unchanged" count
    // in the eeprom line covers the writes settercommands.h calls TakenUnchanged: an ACK for a
    // value the setting held already.
    return R"(usage: brevanto-sim --link PATH [--no-pacing] [--seed N] [--script FILE]
                    [--unit pip4048ms|large] [--protocol pi30|pi34|pi18]
                    [--unknown nak|silence] [--firmware standard|menu|terse]
       brevanto-sim --tcp [HOST:]PORT [--tcp-split] [--tcp-idle-drop SECONDS] ...
       brevanto-sim --hid DIR [--hid-node N] [--hid-lose-report K] ...

Pretends to be a PIP 4048MS-style solar inverter on a serial line, so you can
try Brevanto, or test it, without the hardware. It creates a pseudo-terminal,
makes PATH a symbolic link to it, prints "ready PATH" and answers the unit's
commands as real units do: QPIGS, QMOD and QID; QPI, QPIWS, QPIRI, QFLAG,
QVFW, QVFW2, QMCHGCR and QMUCHGCR; the setters POPnn, PCPnn, MCHGCmnn,
MNCHGCmnnn, MUCHGCmnn, PBCVnn.n, PBDVnn.n, PSDVnn.n, PCVVnn.n, PBFTnn.n,
PBTnn, PE<x> and PD<x>, "(ACK" for a value the unit takes (QPIRI and QFLAG
then show it) and "(NAK" for any other; and, on the larger unit, QMN,
QPIGS2 and the energy counters QET, QEYyyyy, QEMyyyymm, QEDyyyymmdd, QLT,
QLYyyyy, QLMyyyymm and QLDyyyymmdd (Wh; every day since 2023-01-01 counted
as the simulated day, today up to now). PF, RTEY and RTDL are refused, and
so is anything else (see --unknown). Point Brevanto at PATH.

Each setter the unit takes is a write to its EEPROM, which wears with every
write. The simulator counts them, and counts apart those that set the value
already held, which a monitor should never send; changes at the panel are
not counted. The console's "eeprom" shows the count, and the simulator prints
the same line, "eeprom writes=N unchanged=M", on standard error when it
ends (quit, end of input, or a stop signal).

Instead of the serial port, the unit can be reached as owners reach theirs
over the network or USB; the unit and its console stay the same:
  --tcp: a serial-to-network bridge in raw mode in front of the unit's line.
    It prints "ready tcp://HOST:PORT" and serves one client at a time:
    while one is connected it stops listening, so others are refused. A
    reply goes out in one write once its bytes have crossed the 2400 baud
    line.
  --hid: a stand-in for the unit's USB port, for machines where no real
    hidraw node can be made. Under DIR it makes DIR/sys/class/hidraw/hidrawN/
    device/uevent with HID_ID=0003:00000665:00005161, HID_NAME=Cypress
    Semiconductor USB to Serial and an empty HID_UNIQ, and at DIR/dev/hidrawN
    a Unix SOCK_SEQPACKET socket in place of the node, which keeps report
    boundaries; another device (a mouse's receiver, 0003:0000046D:0000C52B)
    sits at hidraw9 with no node, so a finder must go by the USB ID. It
    prints "ready DIR/dev/hidrawN" and serves one client at a time. Write a
    command as messages of 9 bytes: report number 0 and 8 bytes, zero padded
    after the CR. Replies come as 8-byte messages, the last zero padded, one
    each 8 bytes' time at 2400 baud.

The QPIGS values follow a sunny day on the local clock: PV charging from about
06:30 to 19:00 with its peak near 13:00, the battery filling by day and
draining with the household load at night.

options:
  --link PATH   where to put the link to the serial port (an existing symbolic
                link there is replaced; any other file is left alone)
  --no-pacing   answer at once instead of at the line's real 2400 baud
  --seed N      seed of the noise on the values (default 1, so runs repeat)
  --script FILE
                a day of faults: lines "HH:MM:SS COMMAND" with the commands
                below, each run when its time of day next comes round after
                the line before it; '#' starts a comment line
  --unit pip4048ms|large
                the unit's class (default pip4048ms): a 5.5 kW PIP 4048MS
                with a 32-bit QPIWS and a 25-field QPIRI, which refuses QMN,
                QPIGS2 and the counters; or an 8 kW unit of a larger class
                with a 36-bit QPIWS (a32-a33 a fault code), a 28-field QPIRI,
                QMN, QPIGS2 and the counters, and charger priorities 01-03
  --protocol pi30|pi34|pi18
                the protocol family (default pi30): pi34 answers QPI "(PI34"
                and refuses QPIGS; pi18 answers every frame "^0"
  --unknown nak|silence
                what a command the unit does not know gets (default nak);
                a frame with a wrong check is refused either way
  --firmware standard|menu|terse
                the firmware variant (default standard): standard answers
                every setter and both current lists; menu numbers POP and
                PCP codes as the panel lists them (see "priorities"); terse
                gives MUCHGC and PBFT no reply at all and leaves the setting
                as it was, and answers QMCHGCR and QMUCHGCR "(NAK"
  --tcp [HOST:]PORT
                serve as a network bridge at HOST (default 127.0.0.1) and
                PORT (0: one the system picks, named in the ready line)
  --tcp-split   send each reply in three or four pieces 30-80 ms apart, as
                a bridge with a small buffer does
  --tcp-idle-drop SECONDS
                lose the first command after SECONDS or more without traffic
                either way; the next is answered
  --hid DIR     serve as the USB stand-in under DIR
  --hid-node N  the first node's number (default 0; 9 is the other device's)
  --hid-lose-report K
                never deliver the K-th report (from 1) of each reply
  --help        show this text
  --version     show the simulator's version

commands on standard input, one a line, each answered "ok" or "error REASON":
  mode LETTER          the letter QMOD reports (default L, line mode)
  qpigs PAYLOAD        always answer QPIGS with this text (between "(" and the
                       check bytes); "qpigs auto" goes back to the day's values
  raw COMMAND HEX      send these bytes, exactly, as the next reply to COMMAND
                       (hex pairs, blanks allowed; several queue up in order)
  silent on|off        stop answering at all, or start again
  badcrc on|off        spoil the check bytes of every reply, or stop
  grid on|off          the line outage: AC input 0 V, QPIWS raises a5 (line
                       fail), and QMOD says B in place of L until the line is
                       back
  nak on|off           answer every frame "(NAK", or stop
  babble on|off        send noise on the line, 240 bytes a second, or stop
  warn BIT on|off      raise or clear a QPIWS bit: 0-35 or a0-a35, as far as
                       the unit's word reaches
  faultcode NN         the two digits the larger unit shows in a32-a33
  panel KEY VALUE      change a setting at the unit's panel, VALUE as QPIRI
                       shows it: output_source_priority, charger_source_priority,
                       battery_type, max_charging_current,
                       max_utility_charging_current (whole numbers),
                       battery_recharge_voltage, battery_redischarge_voltage,
                       battery_under_voltage, battery_bulk_voltage,
                       battery_float_voltage (volts, one decimal at most); or
                       flag_LETTER on|off for a QFLAG function. A value the
                       unit would refuse is an error. Like a setter the unit
                       ACKs, it sets QPIGS device-status bit b6 (configuration
                       changed) until QPIRI is next answered
  priorities menu|standard
                       how POP and PCP codes are read (default standard, menu
                       with --firmware menu). menu numbers them as the panel
                       lists them: POP 00 solar first, 01 SBU, 02 utility
                       first; PCP 00 solar first, 01 solar and utility, 02
                       only solar, 03 utility first.
                       QPIRI keeps the standard numbers (output: 0 utility
                       first, 1 solar first, 2 SBU; charger: 0 utility first,
                       1 solar first, 2 solar and utility, 3 only solar), so
                       its read-back differs from the code that was sent
  firmware standard|menu|terse
                       switch the firmware variant (see --firmware), as a
                       reflash would; the settings stay. It sets how POP and
                       PCP codes are read too: menu for menu, standard for
                       the others, which "priorities" can change after
  unplug, plug         pull the adapter (the port and the link vanish) or put
                       it back (a new port behind the same link). A bridge
                       goes away (its client cut off, connects refused) and
                       comes back on the same port; the USB stand-in's node
                       and its sysfs directory go, and it comes back as the
                       next node (hidraw1, hidraw2, ...)
  report               the energy delivered since the first QID, by day:
                       "energy DATE solar=KWH line=KWH sampled_solar=KWH
                       sampled_line=KWH readings=N", days joined by "; ". The
                       truth is integrated second by second from the
                       noise-free curves; "sampled" is each whole reading's
                       power times the time since the one before (at most
                       300 s, from midnight for a day's first), what a
                       monitor's rule can make of the readings served
  eeprom               the setters taken since the start, each one write to
                       the EEPROM: "eeprom writes=N unchanged=M", N all of
                       them, M those that set the value already held
  quit                 remove the link (or the node and its tree) and exit
                       (so does end of input)
)";
}

}  // namespace brevanto::sim
