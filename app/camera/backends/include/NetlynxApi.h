// NetlynxApi: the entry points of Netlynx, the GigE camera library, as Lumivue binds them by name
// (CNetlynxLoader). The pointer types are those of the library's own interface header; Lumivue
// never links the library, it calls only through this table.
//
// A null entry means the library is not loaded or does not export that name: the feature behind
// it is then unavailable, and the caller must not call it.
// Thread context: filled before WinMain on the one thread that exists then; read-only afterwards,
// from any thread.
#pragma once

#include "netlynx/Netlynx.h"

// The 81 entries in table order, which is also the order they are looked up in.
#define LUMIVUE_NETLYNX_ENTRIES(ENTRY)                                                             \
    ENTRY(QMGE_Initialize)                                                                         \
    ENTRY(QMGE_UnInitialize)                                                                       \
    ENTRY(QMGE_GetCameraCount)                                                                     \
    ENTRY(QMGE_GetCameraType)                                                                      \
    ENTRY(QMGE_GetCameraInfo)                                                                      \
    ENTRY(QMGE_InitCamera)                                                                         \
    ENTRY(QMGE_UnInitCamera)                                                                       \
    ENTRY(QMGE_LiveStart)                                                                          \
    ENTRY(QMGE_LiveStop)                                                                           \
    ENTRY(QMGE_ResetCameraPort)                                                                    \
    ENTRY(QMGE_GetCameraPort)                                                                      \
    ENTRY(QMGE_SetExposure)                                                                        \
    ENTRY(QMGE_GetExposure)                                                                        \
    ENTRY(QMGE_SetGainR)                                                                           \
    ENTRY(QMGE_SetGainG)                                                                           \
    ENTRY(QMGE_SetGainB)                                                                           \
    ENTRY(QMGE_SetGain_A)                                                                          \
    ENTRY(QMGE_SetResolution)                                                                      \
    ENTRY(QMGE_GetNicPackageSize)                                                                  \
    ENTRY(QMGE_GetCameraFrameRate)                                                                 \
    ENTRY(QMGE_GetNICFrameRate)                                                                    \
    ENTRY(QMGE_SetVideoWindowPos)                                                                  \
    ENTRY(QMGE_SetFlipMode)                                                                        \
    ENTRY(QMGE_SetZoomMode)                                                                        \
    ENTRY(QMGE_SetExpMode)                                                                         \
    ENTRY(QMGE_SetCapMode)                                                                         \
    ENTRY(QMGE_SetSpeedMode)                                                                       \
    ENTRY(QMGE_SetOffsetH)                                                                         \
    ENTRY(QMGE_SetOffsetV)                                                                         \
    ENTRY(QMGE_SetFrameCallBack)                                                                   \
    ENTRY(QMGE_GetFrame)                                                                           \
    ENTRY(QMGE_GetFrameToImage)                                                                    \
    ENTRY(QMGE_SetCameraIP)                                                                        \
    ENTRY(QMGE_IPConfig)                                                                           \
    ENTRY(QMGE_SetContrast)                                                                        \
    ENTRY(QMGE_SetTriggerState)                                                                    \
    ENTRY(QMGE_FrameToImage)                                                                       \
    ENTRY(QMGE_SetFlashState)                                                                      \
    ENTRY(QMGE_SetDoAE)                                                                            \
    ENTRY(QMGE_SetDoAWB)                                                                           \
    ENTRY(QMGE_SetColorMode)                                                                       \
    ENTRY(QMGE_SetDhcpEnable)                                                                      \
    ENTRY(QMGE_CaptureStart)                                                                       \
    ENTRY(QMGE_CaptureStop)                                                                        \
    ENTRY(QMGE_SelectAviCompressor)                                                                \
    ENTRY(QMGE_SetAviCompressor)                                                                   \
    ENTRY(QMGE_SetTriggerMode)                                                                     \
    ENTRY(QMGE_GetTriggerMode)                                                                     \
    ENTRY(QMGE_SetPackageDelayTime)                                                                \
    ENTRY(QMGE_GetPackageDelayTime)                                                                \
    ENTRY(QMGE_SetWatchdogState)                                                                   \
    ENTRY(QMGE_GetWatchdogState)                                                                   \
    ENTRY(QMGE_SetIO)                                                                              \
    ENTRY(QMGE_GetIO)                                                                              \
    ENTRY(QMGE_SetTriggerDelayTime)                                                                \
    ENTRY(QMGE_SoftTrigger)                                                                        \
    ENTRY(QMGE_HDR_Enable)                                                                         \
    ENTRY(QMGE_MCResolutionShow)                                                                   \
    ENTRY(QMGE_IsMCResolutionShow)                                                                 \
    ENTRY(QMGE_SetMCResolution)                                                                    \
    ENTRY(QMGE_GetMCResolution)                                                                    \
    ENTRY(QMGE_SetValidBitsOff)                                                                    \
    ENTRY(QMGE_AEParam)                                                                            \
    ENTRY(QMGE_SetNewHwnd)                                                                         \
    ENTRY(QMGE_SetPackageSize)                                                                     \
    ENTRY(QMGE_GetPackageSize)                                                                     \
    ENTRY(QMGE_GetAWBVal)                                                                          \
    ENTRY(QMGE_ReSetAWBVal)                                                                        \
    ENTRY(QMGE_SetDoAutoCorrection)                                                                \
    ENTRY(QMGE_SetDoCorrecting)                                                                    \
    ENTRY(QMGE_SetSharpness)                                                                       \
    ENTRY(QMGE_SetSaturation)                                                                      \
    ENTRY(QMGE_GetSaturation)                                                                      \
    ENTRY(QMGE_GetSharpness)                                                                       \
    ENTRY(QMGE_PixelCalibration)                                                                   \
    ENTRY(QMGE_SetDoAEInRegion)                                                                    \
    ENTRY(QMGE_SetDoAWBInRegion)                                                                   \
    ENTRY(QMGE_SetHardContrast)                                                                    \
    ENTRY(QMGE_SetAnalogGain)                                                                      \
    ENTRY(QMGE_SetGamma)                                                                           \
    ENTRY(QMGE_GetGamma)

// One pointer member per name in the list above, in the list's order, so the struct holds 81
// pointers: 324 bytes in a 32-bit build and 648 in a 64-bit one. Nothing but the list decides its
// contents; a member written here by hand would not be among the names the list yields to other
// users of the macro. Each member carries the name of the library function it stands for, so a
// call reads like the direct one with the table in front. Leaving the table off names the
// library's own function instead, and such a call needs the library at link time.
struct NetlynxApiTable {
// For the entry QMGE_GetGamma this gives "decltype(&::QMGE_GetGamma) QMGE_GetGamma = nullptr;".
// The operand of decltype is never evaluated, so taking the address here creates no reference for
// the linker to resolve. The leading :: is needed because the member has the same name as the
// function: it makes the lookup go to the global declaration and not to the member being declared.
// The type brings the calling convention and the parameters with it, so a changed declaration in
// the library's header shows up as a compile error at calls that no longer fit. A name the header
// does not declare, or declares with overloads, fails to compile here.
#define LUMIVUE_NETLYNX_MEMBER(name) decltype(&::name) name = nullptr;
    // The member macro is passed by its bare name; it expands only once the list puts a
    // parenthesised entry name after it. No semicolon follows because each expansion ends with its
    // own. To add an entry, add one line to the list: the member and its type follow from it. The
    // spelling has to match both the declaration in the library's header, which the compiler
    // checks, and the exported name, which it cannot check: a mismatch there shows only at run
    // time, as an entry that stays null.
    LUMIVUE_NETLYNX_ENTRIES(LUMIVUE_NETLYNX_MEMBER)
#undef LUMIVUE_NETLYNX_MEMBER
};

// Only a declaration: one source file has to define the object, and every file that includes this
// header then shares that single table. The member initializers are all constant, so a plain
// definition at namespace scope is already null before any constructor of a global object runs.
// That matters for the binding, which is itself done from a global object's constructor: whichever
// source file is initialized first, the addresses stored are not wiped by a later initialization
// of the table. The object is not const, because binding has to write to it, so the compiler does
// not enforce that it stays unchanged afterwards; code that uses the table has to keep to that.
// Test the particular entry for null before a call, since one entry being bound says nothing about
// the others.
extern NetlynxApiTable NetlynxApi;
