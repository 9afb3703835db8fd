/*
 * Checks how acceptsGzip reads an Accept-Encoding field: gzip or x-gzip in any letter case, or the
 * wildcard, counts only with a weight above zero and at most one, with up to three decimals. An
 * explicit gzip entry overrides the wildcard either way, and a zero weight on any gzip entry
 * refuses it.
 */
#include "web/acceptencoding.h"

#include <gtest/gtest.h>

namespace brevanto {
namespace {

TEST(AcceptEncoding, TakesGzipOnlyWhereTheFieldGivesItAWeightAboveZero) {
    struct Case {
        const char* field;
        bool gzip;
    };
    const Case cases[] = {
        {"", false},
        {"gzip", true},
        {"GZip", true},
        {"x-gzip", true},
        {"deflate, gzip, br, zstd", true},  // curl --compressed
        {"gzip, deflate, br", true},        // the browsers
        {" gzip ; q=0.5 ", true},
        {"gzip;q=0.001", true},
        {"gzip;q=1", true},
        {"gzip;q=1.000", true},
        {"gzip;level=9", true},
        {"gzip;q=0", false},
        {"gzip; Q=0.000", false},
        {"gzip;q=0.", false},
        {"gzip;q=1.5", false},
        {"gzip;q=0.0001", false},
        {"gzip;q=high", false},
        {"gzip;q=", false},
        {"gzip, gzip;q=0", false},
        {"identity", false},
        {"deflate, br", false},
        {"gzipped", false},
        {"*", true},
        {"*;q=0", false},
        {"*, gzip;q=0", false},
        {"*;q=0, gzip", true},
        {"br,gzip;q=0,*", false},
    };
    for (const Case& c : cases) {
        // The loop shares one assertion line, so the trace names the field of any failing case.
        SCOPED_TRACE(c.field);
        EXPECT_EQ(acceptsGzip(c.field), c.gzip);
    }
}

}  // namespace
}  // namespace brevanto
