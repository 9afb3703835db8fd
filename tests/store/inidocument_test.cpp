/*
 * Tests IniDocument, which parses INI text into sections and keys, looks up values and entries
 * with names matched regardless of case, updates values with setValue and writes the whole text
 * back with text(). It keeps comments and unknown keys, the file's line ends and its byte-order
 * mark. It also reads UTF-16 and Windows code-page text as UTF-8. Lines it cannot read are
 * reported by 1-based number through damagedLines and dropped on writing while every other line
 * survives. The parameterized IniDamage suite checks this for many kinds of damage and that the
 * written text reads back without damage.
 */
#include "store/inidocument.h"

#include <gtest/gtest.h>

namespace brevanto {
namespace {

// As Windows tools leave it: byte-order mark, CR LF, blanks around "=",
// keys in another case, a label in the Windows code page.
const std::string kWindowsFile =
    "\xEF\xBB\xBF"
    "[MAIN]\r\n"
    "meastime = 7\r\n"
    "Com Port = COM3\r\n"
    "\r\n"
    "[BasicInfo]\r\n"
    "AC Voltage = Tensione \xB0"
    "C\r\n";

TEST(IniDocument, WritesAtMostOneBlankLineInARow) {
    // Runs of blank lines shrink to at most one, the run between the note and [B] goes entirely,
    // and the trailing run becomes the single blank before the added [C].
    IniDocument document("; head\n\n\n\n[A]\nk=v\n\n\n; note\n\n\n\n[B]\nx=y\n\n\n\n");
    document.setValue("C", "n", "1");
    EXPECT_EQ(document.text(), "; head\n\n[A]\nk=v\n\n; note\n[B]\nx=y\n\n[C]\nn=1\n");
}

TEST(IniDocument, ReadsAFileAsWindowsToolsWriteIt) {
    const IniDocument document(kWindowsFile);
    // Section and key names match regardless of case, and blanks around "=" are trimmed.
    EXPECT_EQ(document.value("Main", "MeasTime"), "7");
    EXPECT_EQ(document.value("Main", "COM PORT"), "COM3");
    // The code-page byte is returned as two UTF-8 bytes.
    EXPECT_EQ(document.value("BasicInfo", "AC Voltage"),
              "Tensione \xC2\xB0"
              "C");
    // An absent section gives nullopt, not an empty value.
    EXPECT_EQ(document.value("Http", "Title"), std::nullopt);
}

TEST(IniDocument, WritesKeyEqualsValueWithTheLineEndsAndMarkTheFileHad) {
    IniDocument document(kWindowsFile);
    document.setValue("Main", "MeasTime", "3");
    // Every line is rewritten without blanks around "=", and the changed line takes the key's
    // spelling given to setValue; mark and CR LF stay.
    EXPECT_EQ(document.text(),
              "\xEF\xBB\xBF"
              "[MAIN]\r\n"
              "MeasTime=3\r\n"
              "Com Port=COM3\r\n"
              "\r\n"
              "[BasicInfo]\r\n"
              "AC Voltage=Tensione \xC2\xB0"
              "C\r\n");
}

TEST(IniDocument, ANewDocumentHasLfLineEndsAndSectionsInTheOrderSet) {
    IniDocument document;
    document.setValue("Main", "MeasTime", "2");
    document.setValue("Mail", "Port", "25");
    document.setValue("Main", "UpdateLog", "2");
    // Main keeps its first place though set again after Mail, and one blank separates sections.
    EXPECT_EQ(document.text(), "[Main]\nMeasTime=2\nUpdateLog=2\n\n[Mail]\nPort=25\n");
}

TEST(IniDocument, ReadsUtf16AsWindowsEditorsSaveIt) {
    constexpr char kLittleEndian[] = "\xFF\xFE[\0A\0]\0\r\0\n\0k\0=\0\xE9\0";
    // Each byte order holds section A and key k, and the mark at the start selects the order.
    constexpr char kBigEndian[] = "\xFE\xFF\0[\0A\0]\0\n\0k\0=\0\xE9";
    const IniDocument littleEndian(std::string_view(kLittleEndian, sizeof kLittleEndian - 1));
    const IniDocument bigEndian(std::string_view(kBigEndian, sizeof kBigEndian - 1));
    EXPECT_EQ(littleEndian.value("A", "k"), "\xC3\xA9");
    EXPECT_EQ(bigEndian.value("a", "K"), "\xC3\xA9");
    // Written back as UTF-8 with a byte-order mark, not as UTF-16, keeping the CR LF it read.
    EXPECT_EQ(littleEndian.text(), "\xEF\xBB\xBF[A]\r\nk=\xC3\xA9\r\n");
}

TEST(IniDocument, KeepsWhatItDoesNotKnow) {
    const std::string file =
        "; written by hand\n"
        "\n"
        "[Ports]\n"
        "COM3=/dev/ttyUSB1\n"
        "[Main]\n"
        "; keep me\n"
        "MeasTime=1\n"
        "Other key = x\n"
        "[Plugins]\n"
        "colour=blue\n"
        "# last words\n";
    IniDocument document(file);
    document.setValue("Main", "MeasTime", "5");
    document.setValue("Http", "Port", "80");
    // Known keys change in place, and the new section goes before the trailing comment. A blank is
    // added before each section header.
    EXPECT_EQ(document.text(),
              "; written by hand\n"
              "\n"
              "[Ports]\n"
              "COM3=/dev/ttyUSB1\n"
              "\n"
              "[Main]\n"
              "\n"
              "; keep me\n"
              "MeasTime=5\n"
              "Other key=x\n"
              "\n"
              "[Plugins]\n"
              "colour=blue\n"
              "\n"
              "[Http]\n"
              "Port=80\n"
              "\n"
              "# last words\n");
}

TEST(IniDocument, KeepsAFileOfCommentsOnly) {
    IniDocument document("; one\n\n; two\n");
    document.setValue("Main", "MeasTime", "2");
    // A section added to a file of comments goes after them, behind one blank.
    EXPECT_EQ(document.text(), "; one\n\n; two\n\n[Main]\nMeasTime=2\n");
}

TEST(IniDocument, AKeyGivenTwiceCountsTheFirstTimeAndIsWrittenOnce) {
    IniDocument document("[Main]\nMeasTime=1\nUpdateLog=3\nmeastime=6\n");
    // The first of two spellings of a key is the one read.
    EXPECT_EQ(document.value("Main", "MeasTime"), "1");
    document.setValue("Main", "MeasTime", "4");
    // The later duplicate is dropped on writing.
    EXPECT_EQ(document.text(), "[Main]\nMeasTime=4\nUpdateLog=3\n");
}

TEST(IniDocument, AValueNeverSpansLines) {
    IniDocument document;
    document.setValue("Http", "Title", "Home\r\n[Main]\nPassword=");
    // CR and LF in a value become blanks, so it cannot start a section or key of its own.
    EXPECT_EQ(document.text(), "[Http]\nTitle=Home  [Main] Password=\n");
}

TEST(IniDocument, ListsASectionInFileOrder) {
    const IniDocument document("[ports]\nCOM9 = /dev/b\ncom2=/dev/a\n");
    using Entries = std::vector<std::pair<std::string, std::string>>;
    // Entries keep file order and their own spelling, though the section is found regardless of
    // case.
    EXPECT_EQ(document.entries("Ports"), (Entries{{"COM9", "/dev/b"}, {"com2", "/dev/a"}}));
    EXPECT_TRUE(document.entries("Main").empty());
}

TEST(IniDocument, BinaryGarbageCostsOnlyTheLinesItHolds) {
    constexpr char kGarbage[] = "[Main]\nMeasTime=7\n\0\x01\x89PNG=\xFF";
    const IniDocument document(std::string_view(kGarbage, sizeof kGarbage - 1));
    EXPECT_EQ(document.value("Main", "MeasTime"), "7");
    EXPECT_EQ(document.damagedLines(), std::vector<int>{3});
    EXPECT_EQ(document.text(), "[Main]\nMeasTime=7\n");
}

// What a power cut during an editor's save, a failing memory card or a
// hand edit gone wrong leaves in a file. Line 2 holds a key that must keep
// its value whatever happens to the lines around it.
struct Damage {
    // Names the case in test names and failure messages.
    const char* what;
    std::string file;
    // 1-based numbers of the lines that must be reported.
    std::vector<int> damagedLines;
    // The file as it is written back: every other line kept.
    std::string written;
};

// Lets googletest print a case by its name instead of its bytes.
void PrintTo(const Damage& damage, std::ostream* out) {
    *out << damage.what;
}

class IniDamage : public ::testing::TestWithParam<Damage> {};

TEST_P(IniDamage, CostsOnlyTheDamagedLines) {
    const Damage& damage = GetParam();
    const IniDocument document(damage.file);
    EXPECT_EQ(document.damagedLines(), damage.damagedLines);
    EXPECT_EQ(document.value("Main", "MeasTime"), "7");
    EXPECT_EQ(document.text(), damage.written);
    // Writing back leaves no damage, so a second read finds none.
    EXPECT_TRUE(IniDocument(document.text()).damagedLines().empty());
}

using namespace std::string_literals;

// The last argument names each instance after its what field. In NulBlockAcrossLines the NULs hold
// no newline, so they and the text around them make one damaged line.
INSTANTIATE_TEST_SUITE_P(
    Cases, IniDamage,
    ::testing::Values(
        Damage{"NulInOneLine",
               "[Main]\nMeasTime=7\nPassword=se\0cret\nUpdateLog=4\n"s,
               {3},
               "[Main]\nMeasTime=7\nUpdateLog=4\n"},
        Damage{
            "NulBlockAcrossLines",
            "[Main]\nMeasTime=7\nAutoSe"s + std::string(300, '\0') + "ord=x\n[Http]\nPort=8099\n",
            {3},
            "[Main]\nMeasTime=7\n\n[Http]\nPort=8099\n"},
        Damage{"NulBlockOverWholeLines",
               "[Main]\nMeasTime=7\n"s + std::string(9, '\0') + "\n" + std::string(4, '\0') +
                   "\nUpdateLog=4\n",
               {3, 4},
               "[Main]\nMeasTime=7\nUpdateLog=4\n"},
        Damage{"BytesNoCodePageHolds",
               "[Main]\nMeasTime=7\n[Http]\nTitle=Home \x81\x8D\n",
               {4},
               "[Main]\nMeasTime=7\n\n[Http]\n"},
        Damage{"ControlCharacters",
               "[Main]\nMeasTime=7\nCOM PORT=CO\x02M\x7F\nx=\x1B[0m\n",
               {3, 4},
               "[Main]\nMeasTime=7\n"},
        Damage{
            "Utf8C1Control", "[Main]\nMeasTime=7\nTitle=a\xC2\x85z\n", {3}, "[Main]\nMeasTime=7\n"},
        Damage{"LineWithoutEquals",
               "[Main]\nMeasTime=7\nUpdateLog 4\n= 5\nRefreshWeb=2\n",
               {3, 4},
               "[Main]\nMeasTime=7\nRefreshWeb=2\n"},
        Damage{"TruncatedLastKey",
               "[Main]\nMeasTime=7\n[Mail]\nSMTP=mail.lan\nPassw",
               {5},
               "[Main]\nMeasTime=7\n\n[Mail]\nSMTP=mail.lan\n"},
        Damage{"TruncatedLastSection", "[Main]\nMeasTime=7\n[Ht", {3}, "[Main]\nMeasTime=7\n"},
        Damage{"SectionLineDamaged",
               "[Main]\nMeasTime=7\n[Ht\0tp]\nPort=8099\n; note\n[Mail]\nSMTP=mail.lan\n"s,
               {3, 4},
               "[Main]\nMeasTime=7\n\n; note\n[Mail]\nSMTP=mail.lan\n"}),
    [](const auto& info) { return std::string(info.param.what); });

// Lines that only look odd: a file read through one text-mode write too
// many, tabs, and a line in the Windows code page are no damage.
TEST(IniDocument, OddButWholeLinesAreNoDamage) {
    // CR CR LF counts as one line end, and tabs around names and values are trimmed like blanks.
    const IniDocument document("[Main]\r\r\nMeasTime=7\r\r\n\tTitle =\tCaf\xE9\t\r\r\n");
    EXPECT_TRUE(document.damagedLines().empty());
    EXPECT_EQ(document.value("Main", "MeasTime"), "7");
    EXPECT_EQ(document.value("Main", "Title"), "Caf\xC3\xA9");
}

TEST(IniDocument, Utf16LinesThatAreNoUtf16AreDamaged) {
    // "[A]", "k=1", "s=" and an unpaired high surrogate, "n=2", and a cut last unit.
    constexpr char kFile[] =
        "\xFF\xFE[\0A\0]\0\n\0k\0=\0001\0\n\0s\0=\0\x00\xD8\n\0n\0=\0002\0\n\0x";
    const IniDocument document(std::string_view(kFile, sizeof kFile - 1));
    EXPECT_EQ(document.damagedLines(), (std::vector<int>{3, 5}));
    EXPECT_EQ(document.value("A", "k"), "1");
    EXPECT_EQ(document.value("A", "n"), "2");
    // A damaged line's key is absent rather than half read.
    EXPECT_EQ(document.value("A", "s"), std::nullopt);
}

TEST(IniDocument, AValueSetNeverReadsBackAsDamage) {
    IniDocument document;
    document.setValue("Http", "Title", "a\0b\x01\x7F\xC2\x85z"s);
    document.setValue("Mail", "Password", "\xFF\x81");
    const IniDocument written(document.text());
    EXPECT_TRUE(written.damagedLines().empty()) << document.text();
    // NUL, the control characters and the C1 control each become one blank.
    EXPECT_EQ(written.value("Http", "Title"), "a b   z");
    // Of the two bytes that are not UTF-8, the one no code page holds is dropped, as in
    // BytesNoCodePageHolds, and the other is converted.
    EXPECT_EQ(written.value("Mail", "Password"), "\xC3\xBF");
}

}  // namespace
}  // namespace brevanto
