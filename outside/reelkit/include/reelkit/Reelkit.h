// Our stand-in for the movie player library, libReelkit.so, linked by import.
//
// AVIPLAYER_InitializePlayer keeps the window the player belongs to and the two folders;
// AVIPLAYER_Play shows the player window, owned by that window's top-level window, or raises
// it when it is shown already. The player lists the AVI movies of the video folder (newest
// first), opens any other through the open dialog, plays them at their frame rate, and saves
// the shown frame as a BMP picture into the picture folder.
// Bound to the user-interface thread.
#pragma once

#include "win32/types.h"

typedef struct HWND__* HWND;

#define REELKIT_API extern "C" __attribute__((visibility("default")))

// The folders end in a separator or not; null folders are taken as empty. FALSE for a window
// that does not exist.
REELKIT_API BOOL AVIPLAYER_InitializePlayer(HWND hWnd, LPCWSTR pszVideoFolder,
                                            LPCWSTR pszPictureFolder);
// FALSE before a successful AVIPLAYER_InitializePlayer or when the window cannot be created.
REELKIT_API BOOL AVIPLAYER_Play();
