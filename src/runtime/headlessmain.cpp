// brevanto-headless: the program for a board without a screen, built
// without Qt's GUI modules, so that it pulls no display libraries onto the
// board. It is `brevanto --headless`; --headless itself is taken and does
// nothing more.
#include <cstdio>
#include <string>
#include <vector>

#include "runtime/commandline.h"
#include "runtime/programstart.h"

int main(int argc, char** argv) {
    using namespace brevanto;
    constexpr const char* kProgram = "brevanto-headless";
    const CommandLine line = parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    switch (line.run) {
        case CommandLine::Run::Help:
            std::fputs(usageText(kProgram).c_str(), stdout);
            return 0;
        case CommandLine::Run::Version:
            std::fputs(versionText(kProgram).c_str(), stdout);
            return 0;
        case CommandLine::Run::Refused:
            std::fputs(refusalText(line, kProgram).c_str(), stderr);
            return 2;
        case CommandLine::Run::Headless:
        case CommandLine::Run::Desktop:
            break;
    }
    // The same program as brevanto, with the same settings file.
    return runHeadless(argc, argv, line, "brevanto.INI");
}
