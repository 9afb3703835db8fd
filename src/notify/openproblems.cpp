/*
 * Counts faults and warnings that came on, so that ended() can pin an end on one topic while only
 * one kind is on, and otherwise hands back both.
 */
#include "notify/openproblems.h"

namespace brevanto {

void OpenProblems::cameOn(NoticeTopic topic) {
    ++(topic == NoticeTopic::Faults ? m_faults : m_warnings);
}

std::vector<NoticeTopic> OpenProblems::ended() {
    if (m_unknownEnds == 0 && m_faults > 0 && m_warnings == 0) {
        --m_faults;
        return {NoticeTopic::Faults};
    }
    if (m_unknownEnds == 0 && m_warnings > 0 && m_faults == 0) {
        --m_warnings;
        return {NoticeTopic::Warnings};
    }
    // Example with one fault and one warning on: the first end makes m_unknownEnds 1 of 2 and
    // keeps the counts, and the second reaches 2 and clears all three.
    if (++m_unknownEnds >= m_faults + m_warnings) {
        m_faults = 0;
        m_warnings = 0;
        m_unknownEnds = 0;
    }
    return {NoticeTopic::Faults, NoticeTopic::Warnings};
}

}  // namespace brevanto
