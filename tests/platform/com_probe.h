#pragma once
// What the test server library and the tests that load it agree on: its
// class, its ProgID, its events and the platform names it touches.

#include "com/base.h"

namespace probe {

// {6B1D3A10-0C55-4E2B-9D11-5A0F00C0FFEE}
inline constexpr com::CLSID kClsid = {0x6B1D3A10, 0x0C55, 0x4E2B, {0x9D, 0x11, 0x5A, 0x0F, 0x00, 0xC0, 0xFF, 0xEE}};
// {6B1D3A11-0C55-4E2B-9D11-5A0F00C0FFEE}
inline constexpr com::GUID kLibid = {0x6B1D3A11, 0x0C55, 0x4E2B, {0x9D, 0x11, 0x5A, 0x0F, 0x00, 0xC0, 0xFF, 0xEE}};
// {6B1D3A12-0C55-4E2B-9D11-5A0F00C0FFEE}
inline constexpr com::IID kEvents = {0x6B1D3A12, 0x0C55, 0x4E2B, {0x9D, 0x11, 0x5A, 0x0F, 0x00, 0xC0, 0xFF, 0xEE}};
inline constexpr const char16_t* kProgId = u"KvtProbe.Control";

inline constexpr const char* kWindowClass = "ProbeWindow";
inline constexpr const char* kRegistryKey = "Software\\KVT Probe";
inline constexpr const char* kDdeService = "Probe.DDE";

// Member identifiers of the probe's dispatch interface and of its event.
inline constexpr com::DispId kAdd = 1;
inline constexpr com::DispId kFail = 5;
inline constexpr com::DispId kFire = 10;
inline constexpr com::DispId kGetVar = 79;
inline constexpr com::DispId kGetPoint = 81;
inline constexpr com::DispId kInterval = 102;
inline constexpr com::DispId kEnabled = -514;
inline constexpr com::DispId kOnDialog = 6;

}  // namespace probe

// Exported by the probe library besides the server entries: touches the
// desktop, the registry and the DDE servers of the process it is loaded in.
extern "C" unsigned KvtProbeTouchPlatform();
extern "C" void KvtProbeLeavePlatform();
