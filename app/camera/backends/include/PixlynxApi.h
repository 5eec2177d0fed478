// PixlynxApi: the entry points of Pixlynx, the USB CMOS camera library, as Lumivue binds them by
// name (CPixlynxLoader). The pointer types are those of the library's own interface header;
// Lumivue never links the library, it calls only through this table.
//
// A null entry means the library is not loaded or does not export that name: the feature behind
// it is then unavailable, and the caller must not call it.
// Thread context: filled before WinMain on the one thread that exists then; read-only afterwards,
// from any thread.
#pragma once

#include "pixlynx/Pixlynx.h"

// The 81 entries in table order, which is also the order they are looked up in; the last one
// tells a recording whose movie could no longer be written.
#define LUMIVUE_PIXLYNX_ENTRIES(ENTRY)                                                             \
    ENTRY(QM_Initialize)                                                                           \
    ENTRY(QM_Uninitialize)                                                                         \
    ENTRY(QM_StartView)                                                                            \
    ENTRY(QM_StopView)                                                                             \
    ENTRY(QM_SetCapInfo)                                                                           \
    ENTRY(QM_GetCapInfo)                                                                           \
    ENTRY(QM_SetParamColor)                                                                        \
    ENTRY(QM_SetParamFlip)                                                                         \
    ENTRY(QM_SetDoAWB)                                                                             \
    ENTRY(QM_SetDoAE)                                                                              \
    ENTRY(QM_GetFrameRate)                                                                         \
    ENTRY(QM_GetRawFrame)                                                                          \
    ENTRY(QM_GetRawFrameToBmp)                                                                     \
    ENTRY(QM_GetRgbFrame)                                                                          \
    ENTRY(QM_GetRgbFrameToBmp)                                                                     \
    ENTRY(QM_GetRgbFrameToJpeg)                                                                    \
    ENTRY(QM_SetContrastValue)                                                                     \
    ENTRY(QM_GetContrastValue)                                                                     \
    ENTRY(QM_CaptureToAvi)                                                                         \
    ENTRY(QM_GetTrigger)                                                                           \
    ENTRY(QM_SetScrollOffset)                                                                      \
    ENTRY(QM_SetVideoSize)                                                                         \
    ENTRY(QM_GetTotalDeviceNum)                                                                    \
    ENTRY(QM_GetDeviceID)                                                                          \
    ENTRY(QM_SetFrameCallBack)                                                                     \
    ENTRY(QM_GetFriendlyName)                                                                      \
    ENTRY(QM_SetClearView)                                                                         \
    ENTRY(QM_GetClearViewState)                                                                    \
    ENTRY(QM_GetDeviceType)                                                                        \
    ENTRY(QM_SetIO)                                                                                \
    ENTRY(QM_GetIO)                                                                                \
    ENTRY(QM_GetSerialNumber)                                                                      \
    ENTRY(QM_PixelCalibration)                                                                     \
    ENTRY(QM_SelectAviCompressor)                                                                  \
    ENTRY(QM_SetAviCompressor)                                                                     \
    ENTRY(QM_SetGainR)                                                                             \
    ENTRY(QM_SetGainG)                                                                             \
    ENTRY(QM_SetGainB)                                                                             \
    ENTRY(QM_GetGainR)                                                                             \
    ENTRY(QM_GetGainG)                                                                             \
    ENTRY(QM_GetGainB)                                                                             \
    ENTRY(QM_GetDeviceColorType)                                                                   \
    ENTRY(QM_SetColorAdjust)                                                                       \
    ENTRY(QM_GetColorAdjust)                                                                       \
    ENTRY(QM_ResetLightAvgTable)                                                                   \
    ENTRY(QM_EnableLightAvg)                                                                       \
    ENTRY(QM_SetAELevel)                                                                           \
    ENTRY(QM_SetOffCenter)                                                                         \
    ENTRY(QM_GetOffCenter)                                                                         \
    ENTRY(QM_ErasureStripe)                                                                        \
    ENTRY(QM_ApplyErasure)                                                                         \
    ENTRY(QM_GetGamma)                                                                             \
    ENTRY(QM_SetGamma)                                                                             \
    ENTRY(QM_SetHDR)                                                                               \
    ENTRY(QM_EEProm_Set)                                                                           \
    ENTRY(QM_EEProm_Get)                                                                           \
    ENTRY(QM_EEProm_SetByte)                                                                       \
    ENTRY(QM_EEProm_GetByte)                                                                       \
    ENTRY(QM_SetTriggerDelayTime)                                                                  \
    ENTRY(QM_SetCustomIO)                                                                          \
    ENTRY(QM_SetTriggerSource)                                                                     \
    ENTRY(QM_SetTriggerSourceTime)                                                                 \
    ENTRY(QM_SetHBlank)                                                                            \
    ENTRY(QM_SetVBlank)                                                                            \
    ENTRY(QM_AEParam)                                                                              \
    ENTRY(QM_SetExpouseUnit)                                                                       \
    ENTRY(QM_SetDoAWBInRegion)                                                                     \
    ENTRY(QM_SetDoAEInRegion)                                                                      \
    ENTRY(QM_SetSharpness)                                                                         \
    ENTRY(QM_SetSaturation)                                                                        \
    ENTRY(QM_GetSaturation)                                                                        \
    ENTRY(QM_GetSharpness)                                                                         \
    ENTRY(QM_SaveLightAVGTable)                                                                    \
    ENTRY(QM_LoadLightAVGTable)                                                                    \
    ENTRY(QM_SetGainAll)                                                                           \
    ENTRY(QM_SetHDRValue)                                                                          \
    ENTRY(QM_GetGainAll)                                                                           \
    ENTRY(QM_SetAELight)                                                                           \
    ENTRY(QM_GetAELight)                                                                           \
    ENTRY(QM_UserDrawCallBack)                                                                     \
    ENTRY(QM_GetAviStatus)

// One function pointer for each name of the list, typed from the library's header, so a call
// through the table is checked like a direct call. The same list drives three expansions that must
// agree: the members here, the lookups by name in BackendLoaders.cpp and the state listers of the
// tests; adding a name to the list extends all of them at once. A freshly built table holds only
// nulls. CPixlynxLoader relies on that twice: a name the library lacks simply keeps its null, and
// unloading assigns a fresh table to clear every entry before the library is freed.
struct PixlynxApiTable {
// Turns one name into one member, so QM_StopView becomes decltype(&::QM_StopView) QM_StopView =
// nullptr. The leading :: is needed because member and function share the name: it makes the type
// come from the global declaration and not from the member being declared. decltype does not
// evaluate its operand, so taking the address here creates no reference for the linker to resolve.
// A name that the header does not declare, or declares as an overload set, stops the build here,
// while a name the installed library lacks shows up only at run time, as a null entry.
#define LUMIVUE_PIXLYNX_MEMBER(name) decltype(&::name) name = nullptr;
    // Expands to 81 members, from QM_Initialize to QM_GetAviStatus. Each name does double duty: as
    // an identifier it picks the declaration and the member, and as text it is what BindTable
    // passes to GetProcAddress. Its spelling must therefore stay exactly as the library exports
    // it, including forms such as QM_SetExpouseUnit. Since every address is found by name, moving
    // a line in the list cannot put a function in the wrong member; it changes only the layout,
    // the lookup order and the order in which the tests report entries. The binding test repeats
    // the count and must change with it.
    LUMIVUE_PIXLYNX_ENTRIES(LUMIVUE_PIXLYNX_MEMBER)
#undef LUMIVUE_PIXLYNX_MEMBER
};

// Defined once in BackendLoaders.cpp, next to the other three tables. Its members start as
// constants, so the table is already all null when dynamic initialisation begins; the loader
// object that fills it lives in another source file, and a table built later than that loader
// would wipe the entries it had just bound. Keep the member initialisers constant for this reason.
// The entries are valid from the loader's binding until its destructor, which empties the table
// when it held the library, so code that runs at exit after the loader is gone finds nulls here
// and must test an entry before calling it.
extern PixlynxApiTable PixlynxApi;
