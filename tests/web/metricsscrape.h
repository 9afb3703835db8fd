// Reading a "/metrics" scrape as Prometheus would: a sample's value by its
// series, and what Prometheus' own checker says of the whole text.
#pragma once

#include <optional>
#include <string>

namespace brevanto::testing {

// The value of the sample `series` (its name and labels as the text format
// writes them); none when the scrape has no such line.
std::optional<double> sampleOf(const std::string& scrape, const std::string& series);

// Whether any sample of the metric `name` is there, whatever its labels.
bool hasMetric(const std::string& scrape, const std::string& name);

// promtool check metrics' complaints; empty when it has none.
std::string promtoolComplaints(const std::string& scrape);

}  // namespace brevanto::testing
