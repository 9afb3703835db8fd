/*
 * Splits a log's text at its last LF and appends any unterminated tail to a dated file beside the
 * log, then reports the outcome to the event sink. splitLastLine only slices the views it is
 * given. keepTornAside writes the file and syncs it before it logs the warning.
 */
#include "store/tornrecord.h"

#include "platform/filesync.h"

namespace brevanto {

LastLine splitLastLine(std::string_view text) {
    const std::size_t end = text.find_last_of('\n');
    // With no LF, `lines` is empty and `rest` is the whole text. Example: "a\r\nb" gives "a\r\n"
    // and "b".
    const std::size_t restStart = end == std::string_view::npos ? 0 : end + 1;
    std::string_view rest = text.substr(restStart);
    if (rest.ends_with('\r')) {
        rest.remove_suffix(1);
    }
    return {text.substr(0, restStart), rest};
}

void keepTornAside(const std::filesystem::path& root, const std::filesystem::path& file,
                   std::string_view rest, const LocalDate& today, EventSink& events) {
    std::filesystem::path aside = file;
    aside += ".torn-" + isoDate(today);
    std::string line(rest);
    line += "\r\n";
    // A zero result is taken as success. The data is synced only then, and on failure the text
    // itself goes into the error event so it is not lost.
    if (appendWhole(root / aside, line) == 0) {
        syncFileData(root / aside, true);
        events.WriteEvent(EventLevel::Warning, "A torn last line of " + file.generic_string() +
                                                   " was kept in " + aside.generic_string() + ".");
    } else {
        events.WriteEvent(EventLevel::Error, "A torn last line of " + file.generic_string() +
                                                 " could not be kept aside: " + std::string(rest));
    }
}

}  // namespace brevanto
