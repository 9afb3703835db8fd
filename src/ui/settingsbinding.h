// The rows of the settings dialog's table. A row binds one control to the
// field of the settings record it edits, and says both how the field shows
// in the control and how an edit of the control goes back into the working
// copy. One row serves both ways, so what fills a control and what reads it
// back cannot drift apart.
#pragma once

#include <array>
#include <cstddef>
#include <functional>

#include "store/tdati.h"

namespace brevanto {

// A field of the settings record as a row names it: a member, or one element
// of an array member.
template <typename Value>
class DialogField {
public:
    // Implicit, so a row says `&TDati::title` or `{&TDati::mailOut, 2}`.
    DialogField(Value TDati::*member)
        : m_in([member](const TDati& settings) -> const Value& { return settings.*member; }),
          m_set([member](TDati& settings, const Value& value) { settings.*member = value; }) {}
    template <std::size_t kCount>
    DialogField(std::array<Value, kCount> TDati::*array, std::size_t index)
        : m_in([array, index](const TDati& settings) -> const Value& {
              return (settings.*array)[index];
          }),
          m_set([array, index](TDati& settings, const Value& value) {
              (settings.*array)[index] = value;
          }) {}

    const Value& in(const TDati& settings) const { return m_in(settings); }
    void set(TDati& settings, const Value& value) const { m_set(settings, value); }

private:
    std::function<const Value&(const TDati&)> m_in;
    std::function<void(TDati&, const Value&)> m_set;
};

// One row. The dialog's constructor runs each row's `connectEdit` once;
// each fill runs the rows' `show`.
struct ControlBinding {
    // Loads the control from the settings. Its handler then runs as a user's
    // edit would and writes the same value back.
    std::function<void(const TDati& settings)> show;
    // Hooks the control's edit signal up to the working copy. Empty for a
    // control the user never reaches.
    std::function<void()> connectEdit;
    // Filled by the dialog's show alone, after every other row, instead of
    // with the rest by each fill.
    bool filledByShow = false;
};

}  // namespace brevanto
