#pragma once
// The AutoCAD and AutoCAD LT releases the stand-in can be installed as, and
// what sets each one apart on a machine: where it is installed, its
// executable and product version, its registry keys, whether it keeps its
// settings in an INI file, and the look of its main window (caption, the
// class of its command frame, the control bar of the newer releases).

#include <string>

#include "win/files.h"

namespace acad {

// Numbered as the control library numbers its products.
enum class Release {
    LT95 = 1,
    LT97 = 2,
    LT98 = 3,
    LT2000 = 4,
    LT2000i = 5,
    R13 = 6,
    R14 = 7,
    A2000 = 8,
    A2000i = 9,
};

inline constexpr Release AllReleases[] = {Release::LT95,  Release::LT97, Release::LT98, Release::LT2000, Release::LT2000i,
                                          Release::R13,   Release::R14,  Release::A2000, Release::A2000i};

struct ReleaseFacts {
    const char* name;        // "AutoCAD LT98"
    const char* caption;     // the main frame's caption before " - [drawing]"
    const char* folder;      // the usual installation folder
    const char* exeName;     // "ACLT.EXE", "ACAD.EXE"
    win::Version version;    // the executable's product version
    // Registry releases: the HKEY_LOCAL_MACHINE release key, its CurVer value
    // and the name of the value holding the installation folder.
    const char* releaseKey;  // empty for the INI releases
    const char* curVer;
    const char* locationName;
    // INI releases: the HKEY_CLASSES_ROOT key whose shell command names the
    // executable; empty for the others.
    const char* shellKey;
    const char* classesRootKey;  // the drawing's document class
    bool lt;                 // AutoCAD LT
    bool ini;                // settings and profile in an INI file
    bool mdi;                // several drawings in one window, control bars
    bool frameOrView42;      // command frame of class "AfxFrameOrView42" (else "AfxFrameOrView")
};

const ReleaseFacts& FactsOf(Release release);
inline int IndexOf(Release release) { return static_cast<int>(release); }

}  // namespace acad
