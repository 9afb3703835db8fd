#include "inverter-sim/warningword.h"

namespace brevanto::sim {
namespace {

constexpr size_t kFaultCodeTens = 32;

}  // namespace

WarningWord::WarningWord(size_t bits) : m_bits(bits, '0') {}

bool WarningWord::set(int bit, bool on) {
    if (bit < 0 || static_cast<size_t>(bit) >= m_bits.size()) {
        return false;
    }
    m_bits[static_cast<size_t>(bit)] = on ? '1' : '0';
    return true;
}

// The two digits stand in the places of a32 and a33, tens first, so a word
// that shows code 03 reads ...0 3 where those bits would be.
bool WarningWord::setFaultCode(int code) {
    if (m_bits.size() < kLongWarningBits || code < 0 || code > 99) {
        return false;
    }
    m_bits[kFaultCodeTens] = static_cast<char>('0' + code / 10);
    m_bits[kFaultCodeTens + 1] = static_cast<char>('0' + code % 10);
    return true;
}

}  // namespace brevanto::sim
