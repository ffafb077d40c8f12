#pragma once
// What a control's model makes of a control message (SendDlgItemMessageA): the models answer
// their own messages, and the dialog repaints the control where one changed what it shows.

#include "dialog_api.h"

namespace platform::core {

struct MessageResult {
  LRESULT answer = 0;    // what SendDlgItemMessageA returns
  bool changed = false;  // what the control shows changed
};

}  // namespace platform::core
