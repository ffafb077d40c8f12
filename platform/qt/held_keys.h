#pragma once
// How the X server repeats a key held down, for the program's own connection.

namespace platform::qt {

/// Asks the X server to repeat a held key as presses alone, with one release when it is let
/// go, as the platform repeats it. By default X sends a release before each repeated press,
/// and the toolkit tells such a pair from a real release only where the press has arrived by
/// the time it reads the release: on a busy machine a held Space on a button then pressed the
/// button while held, and the presses after it typed blanks into the entry. Does nothing off
/// X, or where the server has no XKB extension.
void AskForPressOnlyKeyRepeat();

}  // namespace platform::qt
