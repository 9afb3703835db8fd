/*
 * Reads and writes the program's settings as an INI document, keeping whatever else the file
 * holds. parseSettings walks the settingKeys table, turning each stored string into its field
 * through fromStored, or into the field's default, and collects the port overrides; withSettings
 * goes the other way through toStored and setValue on the document read from disk. write reads the
 * current file at the link's target first and stops if it cannot be read, or if it has damaged
 * lines and keptCopyOf answers false for those bytes; only then is the file replaced atomically.
 */
#include "store/settingsfile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>
#include <type_traits>
#include <variant>

#include "link/portmap.h"
#include "platform/atomicfile.h"
#include "store/filebytes.h"
#include "store/inidocument.h"
#include "store/settingskeys.h"
#include "store/storedform.h"

namespace brevanto {
namespace {

constexpr mode_t kPrivateMode = 0600;

template <typename T>
std::optional<T> fromStored(const std::string& stored, const DateTimeFormat& format) {
    // The field's type picks the parser at compile time; the last branch parses only a time and
    // leaves the date of the LocalDateTime value-initialised.
    if constexpr (std::is_same_v<T, std::int32_t>) {
        return parseStoredInteger(stored);
    } else if constexpr (std::is_same_v<T, bool>) {
        return parseStoredFlag(stored);
    } else if constexpr (std::is_same_v<T, std::string>) {
        return textFromStored(stored);
    } else {
        const auto time = parseStoredTime(stored, format);
        return time ? std::optional<T>(LocalDateTime{{}, *time}) : std::nullopt;
    }
}

template <typename T>
std::string toStored(const T& value, const DateTimeFormat& format) {
    if constexpr (std::is_same_v<T, std::int32_t>) {
        return storedInteger(value);
    } else if constexpr (std::is_same_v<T, bool>) {
        return storedFlag(value);
    } else if constexpr (std::is_same_v<T, std::string>) {
        return storedText(value);
    } else {
        // Writes only value.time, the same part fromStored reads back.
        return storedTime(value.time, format);
    }
}

template <typename T>
void readInto(LoadedSettings& loaded, const SettingKey& key, const SettingField<T>& field,
              const std::string& stored, const DateTimeFormat& format) {
    const std::optional<T> value = fromStored<T>(stored, format);
    // A stored value that does not parse overwrites the field with its default, so what the
    // settings held before is not kept.
    field.of(loaded.settings) = value.value_or(field.defaultValue);
    // Integers and flags that do not read have always taken their defaults
    // silently; a time turning into midnight deserves a word.
    if constexpr (std::is_same_v<T, LocalDateTime>) {
        if (!value) {
            loaded.unreadTimes.push_back("[" + std::string(key.section) + "] " +
                                         std::string(key.key) + "=" + stored);
        }
    }
}

std::map<int, std::string> portOverridesIn(const IniDocument& document) {
    std::map<int, std::string> overrides;
    for (const auto& [key, value] : document.entries(kPortsSection)) {
        const auto number = PortMap::portNumber(key);
        // Entries come in file order, so the first key giving a port number wins and a later key
        // with the same number is ignored; keys portNumber does not recognise are skipped.
        if (number && !overrides.contains(*number)) {
            overrides.emplace(*number, textFromStored(value));
        }
    }
    return overrides;
}

// A settings file kept elsewhere and linked beside the program stays linked:
// the replacement goes where the link points.
std::filesystem::path replacementTarget(const std::filesystem::path& path) {
    std::error_code error;
    // canonical follows every link but fails when the file does not exist; the path as given is
    // then used, so a first write creates the file where asked.
    auto resolved = std::filesystem::canonical(path, error);
    return error ? path : resolved;
}

std::string withSettings(IniDocument document, const TDati& settings,
                         const DateTimeFormat& timeFormat) {
    // Every key in the table is written, so a setting absent from the file is added with its
    // current value, and setValue folds any repeats of a key into one.
    for (const SettingKey& key : settingKeys()) {
        std::visit(
            [&](const auto& field) {
                document.setValue(key.section, key.key, toStored(field.in(settings), timeFormat));
            },
            key.field);
    }
    return document.text();
}

// What the owner has to mend. The reader says only that it could not read;
// asked again, the file system says why.
std::string whyUnreadable(const std::filesystem::path& path) {
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    // Each check needs the earlier call to have succeeded; when status fails, the open below is
    // what reports the reason through errno.
    if (!error && std::filesystem::is_directory(status)) {
        return "it is a folder";
    }
    if (!error && !std::filesystem::is_regular_file(status)) {
        return "it is no regular file";
    }
    const auto size = std::filesystem::file_size(path, error);
    // The same limit readSmallFile is given.
    if (!error && size > SettingsFile::kMaxBytes) {
        return "it is larger than 16 MiB";
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return std::strerror(errno);
    }
    ::close(fd);
    // The file opens now, so no cause is known and a generic I/O error stands in as the reason.
    return std::strerror(EIO);
}

}  // namespace

SettingsFile::SettingsFile(std::filesystem::path path, DateTimeFormat timeFormat)
    : m_path(std::move(path)), m_timeFormat(std::move(timeFormat)) {}

LoadedSettings parseSettings(std::string_view bytes, const DateTimeFormat& timeFormat) {
    const IniDocument document(bytes);
    LoadedSettings loaded;
    loaded.damagedLines = document.damagedLines();
    for (const SettingKey& key : settingKeys()) {
        const auto stored = document.value(key.section, key.key);
        // Absent keys are skipped, so readInto runs only for keys the file holds and unreadTimes
        // never lists a time that is simply missing.
        if (!stored) {
            continue;
        }
        std::visit([&](const auto& field) { readInto(loaded, key, field, *stored, timeFormat); },
                   key.field);
    }
    loaded.portOverrides = portOverridesIn(document);
    return loaded;
}

std::string settingsText(std::string_view existing, const TDati& settings,
                         const DateTimeFormat& timeFormat) {
    return withSettings(IniDocument(existing), settings, timeFormat);
}

LoadedSettings SettingsFile::read() const {
    const FileBytes file = readSmallFile(m_path, kMaxBytes);
    // Any other status goes on to parse whatever bytes readSmallFile returned.
    if (file.status == FileBytes::Status::Unreadable) {
        LoadedSettings loaded;
        loaded.problem = "it cannot be read (" + whyUnreadable(m_path) + ")";
        return loaded;
    }
    return parseSettings(file.bytes, m_timeFormat);
}

DamagedCopy SettingsFile::keepDamaged(const LocalDate& date) const {
    // A file that cannot be read is never written over: nothing to keep.
    const FileBytes file = readSmallFile(m_path, kMaxBytes);
    // An empty DamagedCopy when the file was not read or has no damaged lines.
    if (file.status != FileBytes::Status::Read || IniDocument(file.bytes).damagedLines().empty()) {
        return {};
    }
    return keepDamagedCopy(m_path, file.bytes, date);
}

bool SettingsFile::write(const TDati& settings) const {
    const std::filesystem::path target = replacementTarget(m_path);
    const FileBytes existing = readSmallFile(target, kMaxBytes);
    if (existing.status == FileBytes::Status::Unreadable) {
        return false;
    }
    IniDocument document(existing.bytes);
    // The damaged bytes were read from the target, but the kept copy is checked under m_path.
    if (!document.damagedLines().empty() && !keptCopyOf(m_path, existing.bytes)) {
        return false;
    }
    const std::string text = withSettings(std::move(document), settings, m_timeFormat);
    return replaceFileAtomically(
        target, [&text](ByteSink& sink) { return sink.write(text); }, kPrivateMode, true);
}

}  // namespace brevanto
