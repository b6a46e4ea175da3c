// SPDX-License-Identifier: MIT
#pragma once
// The ends of a session that close no window: SIGTERM or SIGHUP (a shutdown, a closed terminal),
// the desktop's session manager asking the program to save, and the display's connection lost
// (the X server or the Wayland compositor gone). Each gives the application its last moment to
// save (CWinApp::OnEndSession), with nothing shown and nothing asked.

class CWinApp;

// Takes every end of a session for `app` from here on; called once the toolkit is up.
void HandleSessionEnd(CWinApp& app);
