// The program's four loader objects. Built by the static initialisers before WinMain in this
// order (Chargelynx, Pixlynx, Netlynx, Classlynx), each binds its backend from the library search
// path (the program folder first); they are destroyed at exit in the reverse order.
//
// This file belongs to the program only: a test builds the loaders it needs itself.
#include "CameraBackendLoaders.h"

CChargelynxLoader theChargelynxLoader(L"Chargelynx.dll");
CPixlynxLoader thePixlynxLoader(L"Pixlynx.dll");
CNetlynxLoader theNetlynxLoader(L"Netlynx.dll");
CClasslynxLoader theClasslynxLoader(L"Classlynx.dll");
