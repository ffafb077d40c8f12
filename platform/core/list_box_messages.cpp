// The list box's messages, as the platform's list box answers them.
#include <cstring>

#include "list_box_model.h"

namespace platform::core {

ListBoxModel::MessageResult ListBoxModel::Message(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case LB_INSERTSTRING: {
      const char* text = reinterpret_cast<const char*>(lParam);
      const int index =
          Insert(static_cast<int>(static_cast<INT_PTR>(wParam)), text == nullptr ? "" : text);
      if (index == -1) return {{LB_ERR}};
      return {{index, true}, index};
    }
    case LB_GETCOUNT:
      return {{Count()}};
    case LB_GETTOPINDEX:
      return {{TopIndex()}};
    case LB_GETCURSEL:
      return {{Selected() == kNone ? LB_ERR : Selected()}};
    case LB_GETTEXTLEN:
    case LB_GETTEXT: {
      const auto index = static_cast<int>(static_cast<INT_PTR>(wParam));
      if (index < 0 || index >= Count()) return {{LB_ERR}};
      const std::string& line = Line(index);
      if (message == LB_GETTEXT && lParam != 0) {
        std::memcpy(reinterpret_cast<char*>(lParam), line.c_str(), line.size() + 1);
      }
      return {{static_cast<LRESULT>(line.size())}};
    }
    default:
      return {};
  }
}

}  // namespace platform::core
