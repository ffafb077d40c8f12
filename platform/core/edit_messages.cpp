// The edit control's messages, as the platform's entry answers them.
#include "edit_model.h"

namespace platform::core {

// Answers the entry's messages from the model's own text, caret and anchor, casting the raw
// parameters to positions or optional output pointers; an unknown message gets an empty result.
MessageResult EditModel::Message(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case EM_LIMITTEXT:
      // Zero becomes kLargestLimit; text already longer than the new limit stays uncut.
      SetLimit(static_cast<std::size_t>(wParam));
      return {};
    case EM_LINELENGTH:
      return {static_cast<LRESULT>(text_.size())};
    case EM_GETSEL: {
      const auto start = static_cast<DWORD>(SelectionStart());
      const auto end = static_cast<DWORD>(SelectionEnd());
      if (wParam != 0) *reinterpret_cast<DWORD*>(wParam) = start;
      if (lParam != 0) *reinterpret_cast<DWORD*>(lParam) = end;
      // Only the low 16 bits of each position fit here: 70000 would read as 4464, while the
      // pointers receive 32 bits.
      return {static_cast<LRESULT>(MAKEWPARAM(static_cast<WORD>(start), static_cast<WORD>(end)))};
    }
    case EM_SETSEL: {
      // (0, -1) selects everything; a start of -1 only removes the selection.
      const auto start = static_cast<INT_PTR>(wParam);
      const auto end = static_cast<INT_PTR>(lParam);
      if (start == -1) {
        SetSelection(caret_, caret_);
      } else {
        // Start becomes the anchor and end the caret, so (5, 2) leaves the caret at 2;
        // SetSelection clamps both to the text's length.
        const std::size_t to = end < 0 ? text_.size() : static_cast<std::size_t>(end);
        SetSelection(static_cast<std::size_t>(start), to);
      }
      return {0, true};
    }
    default:
      return {};
  }
}

}  // namespace platform::core
