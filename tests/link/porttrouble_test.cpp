// What the owner reads about a port that could not be opened: each link
// says what to do in its own terms.
#include "link/porttrouble.h"

#include <cerrno>

#include <gtest/gtest.h>

namespace brevanto {
namespace {

TEST(PortTrouble, EachLinkSaysWhatToDo) {
    struct Case {
        const char* path;
        int problem;
        const char* line;
    };
    // The port name "COM2" shows up only in the two not-found lines. The timeout line embeds the
    // system's text for ETIMEDOUT.
    const Case cases[] = {
        {"/dev/ttyUSB0", EACCES,
         "Permission denied on /dev/ttyUSB0: add your user to the dialout group (sudo usermod "
         "-aG dialout $USER) and log in again."},
        {"/dev/hidraw3", EACCES,
         "Permission denied on /dev/hidraw3: install Brevanto's udev rule for the inverter's "
         "USB port (60-brevanto.rules) or add your user to the dialout group, then plug the "
         "unit in again."},
        {"hid:0665:5161", ENOENT,
         "COM2 is hid:0665:5161, which is not plugged in now: check the USB cable and that the "
         "inverter is on."},
        {"/dev/hidraw4", ENOENT,
         "COM2 is /dev/hidraw4, which is not there: check the USB cable and that the inverter is "
         "on, or name the unit hid:0665:5161 in the [Ports] section of brevanto.INI."},
        {"tcp://192.168.1.50:8899", ECONNREFUSED,
         "tcp://192.168.1.50:8899: connection refused; is another program connected to the "
         "bridge?"},
        {"tcp://bridge", EINVAL,
         "tcp://bridge is not a bridge's address: write it as tcp://HOST:PORT."},
        {"tcp://10.0.0.9:8899", ETIMEDOUT,
         "tcp://10.0.0.9:8899: the bridge does not answer (Connection timed out): check that it "
         "is powered and on the network."},
    };
    for (const Case& c : cases) {
        // The same port name is passed for every case, and the path in the failure message tells
        // which case failed.
        EXPECT_EQ(portTroubleLine("COM2", c.path, c.problem), c.line) << c.path;
    }
}

}  // namespace
}  // namespace brevanto
