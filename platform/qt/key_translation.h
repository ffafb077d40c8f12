#pragma once
// Qt's keys as the platform's virtual-key codes, for the core.

#include <QKeyEvent>

#include "keys.h"

namespace platform::qt {

/// The virtual-key code of `event`'s key, or 0 for a key the core has no use for.
int VirtualKeyOf(const QKeyEvent& event);
/// The modifiers held, as the core counts them.
core::Modifiers ModifiersOf(Qt::KeyboardModifiers modifiers);

}  // namespace platform::qt
