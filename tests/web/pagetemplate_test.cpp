#include "web/pagetemplate.h"

#include <zlib.h>

#include <array>
#include <atomic>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace brevanto {
namespace {

std::vector<std::string> renderedLines(const PageTemplate& page) {
    std::vector<std::string> lines;
    const std::string text = RenderPage(page);
    std::size_t start = 0;
    for (std::size_t end = text.find('\n'); end != std::string::npos;
         end = text.find('\n', start)) {
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    EXPECT_EQ(start, text.size()) << "the page must end in LF";
    return lines;
}

TEST(PageTemplate, RendersEveryLineFollowedByOneLfAndNothingElse) {
    PageTemplate page(8);
    EXPECT_EQ(RenderPage(page), "");
    page.append("<p>");
    page.append("");
    page.append("  a ");
    EXPECT_EQ(page.lineCount(), 3u);
    EXPECT_EQ(page.capacity(), 8u);
    EXPECT_EQ(RenderPage(page), "<p>\n\n  a \n");
}

TEST(PageTemplate, WritingReplacesTheWholeLineEveryTime) {
    PageTemplate page(4);
    page.append("head");
    const auto value = page.append("    BVar1");
    page.append("tail");
    page.setLine(value, "230.5");
    EXPECT_EQ(page.line(value), "230.5");
    page.setLine(value, "<b>");
    EXPECT_EQ(RenderPage(page), "head\n<b>\ntail\n");
}

TEST(PageTemplate, AValueNeverSplitsItsLine) {
    PageTemplate page(2);
    page.append("x");
    page.setLine(0, "a\r\nb\nc");
    EXPECT_EQ(page.line(0), "a  b c");
    EXPECT_EQ(RenderPage(page), "a  b c\n");
}

TEST(PageTemplate, RefusesLinesOutsideThePage) {
    PageTemplate page(2);
    page.append("a");
    EXPECT_THROW(page.setLine(1, "b"), std::out_of_range);
    EXPECT_THROW(page.line(1), std::out_of_range);
    page.append("b");
    EXPECT_THROW(page.append("c"), std::length_error);
    EXPECT_EQ(RenderPage(page), "a\nb\n");
}

TEST(PageTemplate, RenderingWhileTheLineIsRewrittenSeesOnlyWholeTexts) {
    constexpr std::size_t kLines = 20;
    constexpr std::size_t kValueLine = 7;
    constexpr int kWrites = 2000;
    constexpr int kRenders = 200;
    PageTemplate page(kLines);
    for (std::size_t i = 0; i < kLines; ++i) {
        page.append("line " + std::to_string(i));
    }
    const std::vector<std::string> texts = {std::string(5000, 'a'), std::string(3, 'b'),
                                            std::string(9000, 'c')};
    std::thread writer([&] {
        for (int i = 0; i < kWrites; ++i) {
            page.setLine(kValueLine, texts[static_cast<std::size_t>(i) % texts.size()]);
        }
    });
    std::vector<std::thread> readers;
    for (int r = 0; r < 3; ++r) {
        readers.emplace_back([&] {
            for (int i = 0; i < kRenders; ++i) {
                const auto lines = renderedLines(page);
                ASSERT_EQ(lines.size(), kLines);
                const auto& seen = lines[kValueLine];
                const bool whole =
                    seen == "line 7" || seen == texts[0] || seen == texts[1] || seen == texts[2];
                ASSERT_TRUE(whole) << "torn line of " << seen.size() << " characters";
            }
        });
    }
    writer.join();
    for (auto& reader : readers) {
        reader.join();
    }
    EXPECT_EQ(page.line(kValueLine), texts[(kWrites - 1) % texts.size()]);
}

// Through zlib's own reader, which checks the gzip header, the data's CRC and
// its length; "(not gzip)" when it does not read.
std::string gunzipped(const std::string& bytes) {
    z_stream stream{};
    if (inflateInit2(&stream, 15 + 16) != Z_OK) {
        return "(no zlib)";
    }
    std::string out(64 * 1024, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const bool whole = inflate(&stream, Z_FINISH) == Z_STREAM_END && stream.avail_in == 0;
    out.resize(stream.total_out);
    inflateEnd(&stream);
    return whole ? out : "(not gzip)";
}

PageTemplate& threeLinePage(PageTemplate& page) {
    page.append("head");
    page.append("<b>");
    page.append("tail");
    return page;
}

TEST(PageTemplate, IsRenderedOncePerChangeAndEveryChangeIsSeenAtOnce) {
    struct Case {
        const char* change;
        std::function<void(PageTemplate&)> make;
        const char* page;
    };
    const Case cases[] = {
        {"one line", [](PageTemplate& p) { p.setLine(1, "<i>"); }, "head\n<i>\ntail\n"},
        {"several lines",
         [](PageTemplate& p) {
             p.setLines({{0, "top"}, {2, "end"}});
         },
         "top\n<b>\nend\n"},
        {"a line added", [](PageTemplate& p) { p.append("more"); }, "head\n<b>\ntail\nmore\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        PageTemplate page(8);
        threeLinePage(page);
        const auto before = page.rendered();
        EXPECT_EQ(page.rendered(), before) << "no change, no new rendering";
        c.make(page);
        const auto after = page.rendered();
        ASSERT_NE(after, before);
        EXPECT_EQ(after->plain, c.page);
        EXPECT_EQ(before->plain, "head\n<b>\ntail\n") << "a rendering being sent stays as it was";
        EXPECT_EQ(page.rendered(), after);
        EXPECT_EQ(RenderPage(page), c.page);
    }

    PageTemplate page(8);
    threeLinePage(page);
    const auto before = page.rendered();
    EXPECT_THROW(page.setLines({{0, "top"}, {3, "beyond"}}), std::out_of_range);
    EXPECT_EQ(page.rendered(), before) << "a refused change changes nothing";
}

TEST(PageTemplate, ItsGzipFormHoldsExactlyTheSameBytes) {
    PageTemplate page(400);
    for (int i = 0; i < 300; ++i) {
        page.append(R"(    <td width="165"><div align="center">)" + std::to_string(i * 7919) +
                    "</div></td>");
    }
    const auto rendering = page.rendered();
    ASSERT_FALSE(rendering->gzip.empty());
    EXPECT_LT(rendering->gzip.size(), rendering->plain.size() / 3);
    EXPECT_EQ(gunzipped(rendering->gzip), rendering->plain);

    page.setLine(150, "changed");
    EXPECT_EQ(gunzipped(page.rendered()->gzip), RenderPage(page));
    EXPECT_EQ(gunzipped(PageTemplate(1).rendered()->gzip), "");
}

// A writer counts a line up and says how far it got; readers on other
// threads must never be served a page older than what they were told. The
// writer goes on only once every reader has seen its last count, so each
// count meets readers that rendered the one before.
TEST(PageTemplate, ARequestAfterAChangeNeverGetsAnOlderRendering) {
    constexpr int kWrites = 1000;
    constexpr int kReaders = 3;
    PageTemplate page(4);
    page.append("count");
    page.append("0");
    std::atomic<int> written{0};
    std::array<std::atomic<int>, kReaders> seenBy{};
    std::vector<std::thread> readers;
    for (auto& seen : seenBy) {
        readers.emplace_back([&] {
            while (seen < kWrites) {
                const int told = written.load();
                const std::string text = page.rendered()->plain;
                const int count = text.starts_with("count\n") ? std::stoi(text.substr(6)) : -1;
                if (count < told || text != "count\n" + std::to_string(count) + "\n") {
                    ADD_FAILURE() << "told " << told << ", served " << text;
                    seen = kWrites;  // lets the writer end
                    return;
                }
                seen = count;
            }
        });
    }
    for (int i = 1; i <= kWrites; ++i) {
        page.setLine(1, std::to_string(i));
        written = i;
        for (const auto& seen : seenBy) {
            while (seen < i) {
                std::this_thread::yield();
            }
        }
    }
    for (auto& reader : readers) {
        reader.join();
    }
}

}  // namespace
}  // namespace brevanto
