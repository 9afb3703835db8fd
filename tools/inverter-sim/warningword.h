// The QPIWS word: one character a bit, a0 first. 32 bits on the PIP 4048MS
// class; 36 on larger units, whose a32-a33 hold a fault code's two digits.
#pragma once

#include <cstddef>
#include <string>

namespace brevanto::sim {

constexpr size_t kShortWarningBits = 32;
constexpr size_t kLongWarningBits = 36;
constexpr int kLineFailBit = 5;

class WarningWord {
public:
    explicit WarningWord(size_t bits);

    size_t size() const { return m_bits.size(); }
    // False when the word has no such bit.
    bool set(int bit, bool on);
    // code is 0-99; false when the word carries no fault code.
    bool setFaultCode(int code);
    const std::string& text() const { return m_bits; }

private:
    std::string m_bits;
};

}  // namespace brevanto::sim
