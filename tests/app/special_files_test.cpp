// Files that are no regular files, wherever the program or the set-up reads
// one from the user's machine: a named pipe (whose open waits for a writer
// forever), a folder, and a device (a link to /dev/zero, which never ends).
// Each is refused at once, the user is told which file it is and what it is,
// and nothing is written over it, moved or removed. A watchdog guards every
// case, so that one that waits fails instead of hanging the test run.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "acad/instance.h"
#include "acadcmd/channel.h"
#include "app/machine.h"
#include "com/base.h"
#include "com/dispatch.h"
#include "com/server.h"
#include "dde/server.h"
#include "jww/export.h"
#include "program/acad_control.h"
#include "runtime/cp932.h"
#include "support/routes.h"
#include "support/run_inputs.h"
#include "support/temp_files.h"
#include "support/watchdog.h"
#include "win/files.h"
#include "win/process.h"
#include "win/ini.h"
#include "win/registry.h"
#include "win/sim.h"
#include "workbook/workbook.h"

namespace fs = std::filesystem;

namespace {

// ---- the kinds of file

struct Kind {
    const char* name;
    const char* words;  // what the user is told it is
    void (*make)(const fs::path&);
    bool (*still)(const fs::path&);  // it is there as it was made
};

bool isFifo(const fs::path& p)
{
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
}

bool isEmptyFolder(const fs::path& p)
{
    std::error_code ec;
    return fs::is_directory(fs::symlink_status(p, ec)) && fs::is_empty(p, ec);
}

bool isLinkToZero(const fs::path& p)
{
    std::error_code ec;
    return fs::is_symlink(fs::symlink_status(p, ec)) && fs::read_symlink(p, ec) == "/dev/zero";
}

const Kind NamedPipe{"NamedPipe", "名前付きパイプ", [](const fs::path& p) { ::mkfifo(p.c_str(), 0600); }, isFifo};
const Kind Folder{"Folder", "フォルダ", [](const fs::path& p) { fs::create_directory(p); }, isEmptyFolder};
const Kind Device{"Device", "デバイス", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }, isLinkToZero};

// ---- the places

// What a place did with the file: whether it refused it, and what the user
// is told (empty where the place tells no one, as Windows' own calls).
struct Outcome {
    bool refused = false;
    std::string told;
};

// A machine and a folder of the test's own.
struct Scene {
    win::sim::TemporaryMachine machine;
    testfiles::TempDir folder{"kvt_special"};
};

struct Place {
    const char* name;
    // Where the file goes.
    fs::path (*where)(Scene&);
    // Reads it as the program or the set-up does.
    Outcome (*read)(Scene&, const fs::path&);
    // Whether the refusal is told with the file's name; the calls of the
    // simulated Windows answer with an error code instead.
    bool named = true;
    // How long the watchdog waits before it goes off: a call that opens one
    // file, or a run of the set-up program.
    unsigned watch = 120;
};

struct Case {
    Place place;
    Kind kind;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.place.name << "/" << c.kind.name; }

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// kvt107-setup run on the machine in `root`, its time bounded by `timeout`
// beyond the watchdog's, so that a set-up that waits ends.
Outcome runSetUp(const fs::path& root, const std::string& arguments)
{
    const std::string command = "(KVT_MACHINE_ROOT='" + root.string() + "' exec timeout -s KILL 500 '" + KVT_SETUP +
                                "' " + arguments + ") 2>&1";
    Outcome out;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return out;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe))
        out.told += buffer;
    const int status = ::pclose(pipe);
    out.refused = WIFEXITED(status) && WEXITSTATUS(status) == 1;
    return out;
}

const std::string kProgId = "Drafli16.PlotvaneX";
const std::string kClsid = "{2861DD56-D0A9-11D4-AC95-004026975ABE}";

// A workbook opened with 開く.
const Place WorkbookOpen{
    "WorkbookOpen", [](Scene& s) { return s.folder.path() / "路線.xlsx"; },
    [](Scene&, const fs::path& p) {
        try {
            wb::Workbook::Open(p);
        } catch (const wb::Error& e) {
            return Outcome{true, e.what()};
        }
        return Outcome{};
    }};

// The machine's registry, as kvt107 reads it before its first window (the
// installed AutoCAD releases), and what the user is told of it then.
const Place ProgramRegistry{
    "ProgramRegistry", [](Scene&) { return win::sim::RegistryFile(); },
    [](Scene& s, const fs::path&) {
        app::AttachInstalledAcad(s.folder.path() / "KVT図面");
        const bool kept = !win::RegSetString(win::HKEY_CURRENT_USER, "Software\\KVT", "", "x");
        return Outcome{kept && !win::sim::RegistryLoadError().empty(), kvt::RegistryDamageMessage()};
    }};

// The registry of the machine kvt107-setup sets up.
const Place SetUpRegistry{
    "SetUpRegistry", [](Scene& s) { return s.folder.path() / "registry.kvtreg"; },
    [](Scene& s, const fs::path&) { return runSetUp(s.folder.path(), ""); }, true, 600};

// The control library given to kvt107-setup.
const Place SetUpLibrary{
    "SetUpLibrary", [](Scene& s) { return s.folder.path() / "Drafli16.so"; },
    [](Scene& s, const fs::path& p) { return runSetUp(s.folder.path() / "machine", "'" + p.string() + "'"); }, true,
    600};

// The control library registered on the machine, loaded when a form
// creates the AutoCAD control (実　行 on the output-target dialog).
const Place RegisteredLibrary{
    "RegisteredLibrary", [](Scene& s) { return s.folder.path() / "Drafli16.so"; },
    [](Scene&, const fs::path& p) {
        win::RegSetString(win::HKEY_CLASSES_ROOT, kProgId + "\\CLSID", "", kClsid);
        win::RegSetString(win::HKEY_CLASSES_ROOT, "CLSID\\" + kClsid + "\\InprocServer32", "", p.string());
        com::ClearErrorInfo();
        com::Ptr<com::IDispatch> object;
        const com::HRESULT hr =
            com::CreateObject(com::FromUtf8(kProgId), com::IID_IDispatch, object.putVoid());
        const std::optional<com::ErrorInfo> info = com::GetErrorInfo();
        return Outcome{hr == com::CO_E_ERRORINDLL && !object, info ? com::ToUtf8(info->description) : ""};
    }};

// An INI file of the simulated machine (AutoCAD LT 95's profile), read and
// written as Windows' calls do: refused with ERROR_ACCESS_DENIED.
const Place IniFile{
    "IniFile", [](Scene& s) { return s.machine.root() / "C" / "ACLT.INI"; },
    [](Scene&, const fs::path&) {
        char buffer[64] = "?";
        win::SetLastError(0);
        const win::DWORD n = win::GetPrivateProfileString("General", "Language", "none", buffer, sizeof buffer,
                                                          "C:\\ACLT.INI");
        const bool readRefused = n == 4 && std::string(buffer) == "none" && win::GetLastError() == static_cast<win::DWORD>(win::ERROR_ACCESS_DENIED);
        const bool written = win::WritePrivateProfileString("General", "Language", "ja", "C:\\ACLT.INI");
        return Outcome{readRefused && !written, {}};
    },
    false};

// A file named to AutoCAD LT by the control (a script it is to run, named
// in the control's saved state or its calls): the stand-in reads it from the
// simulated machine and says, as AutoCAD LT does, that it cannot open it.
const Place AcadScriptFile{
    "AcadScriptFile", [](Scene& s) { return s.machine.root() / "C" / "RUN.SCR"; },
    [](Scene&, const fs::path&) {
        acad::Instance lt(acad::Release::LT98, acad::Language::English, {});
        lt.type("FILEDIA 0\rSCRIPT\rC:\\RUN.SCR\r");
        const auto history = lt.commandLine().history();
        const std::string last = history.empty() ? "" : history.back();
        return Outcome{last == "Cannot open the script file \"C:\\RUN.SCR\".", last};
    },
    false};

// The JWW coordinate file the profile is written to.
const Place JwwTarget{
    "JwwTarget", [](Scene& s) { return s.folder.path() / "route.txt"; },
    [](Scene&, const fs::path& p) {
        route::Model m = routetest::SmallRoute();
        m.JwwPath = p.string();
        const jww::ExportResult r = jww::ExportProfileJww(m, routetest::RunInputsFor(m));
        std::string told;
        for (const auto& notice : r.told)
            told += notice.text + "\n";
        return Outcome{!r.completed, told};
    }};

// The drawing AutoCAD LT says it saved, which the status line names.
const Place DdeAnswerPath{
    "DdeAnswerPath",
    [](Scene& s) {
        fs::create_directories(s.folder.path() / "KVT図面" / "2024-05-01_12-30-05");
        return s.folder.path() / "KVT図面" / "2024-05-01_12-30-05" / "Drawing1.dxf";
    },
    [](Scene& s, const fs::path& p) {
        struct Answering : dde::Server {
            std::string answer;
            bool servesTopic(std::string_view) const override { return true; }
            void execute(std::string_view, std::string_view) override {}
            std::string request(std::string_view, std::string_view) override { return answer; }
        } server;
        server.answer = acadcmd::DrawingFilesAnswer(p.string(), fs::path(p).replace_extension(".scr").string());
        dde::ScopedRegistration registration(acadcmd::AcadDdeChannel::Service, server);
        acadcmd::AcadDdeChannel channel;
        channel.OpenDdeLink();
        const acadcmd::DrawingFiles files = channel.askDrawingFiles(s.folder.path() / "KVT図面");
        return Outcome{files.state == acadcmd::DrawingFiles::State::Refused, files.error};
    }};

std::vector<Case> everyCase()
{
    std::vector<Case> cases;
    for (const Place& place : {WorkbookOpen, ProgramRegistry, SetUpRegistry, SetUpLibrary, RegisteredLibrary, IniFile,
                               AcadScriptFile, JwwTarget, DdeAnswerPath})
        for (const Kind& kind : {NamedPipe, Folder, Device})
            cases.push_back({place, kind});
    return cases;
}

class SpecialFile : public ::testing::TestWithParam<Case> {};

}  // namespace

TEST_P(SpecialFile, IsRefusedAtOnceNamedAndLeftAsItIs)
{
    const Case& c = GetParam();
    Scene scene;
    const fs::path path = c.place.where(scene);
    fs::create_directories(path.parent_path());
    c.kind.make(path);
    ASSERT_TRUE(c.kind.still(path)) << path;

    Outcome outcome;
    bool waited = false;
    {
        testwatch::Watchdog watchdog(path, c.place.watch);
        outcome = c.place.read(scene, path);
        waited = watchdog.wentOff();
    }
    EXPECT_FALSE(waited) << "it waited on the file until the watchdog freed it";
    EXPECT_TRUE(outcome.refused) << outcome.told;
    if (c.place.named) {
        EXPECT_TRUE(has(outcome.told, path.string())) << outcome.told;
        EXPECT_TRUE(has(outcome.told, "は通常のファイルではありません（" + std::string(c.kind.words) + "）"))
            << outcome.told;
    }
    EXPECT_TRUE(c.kind.still(path)) << "it was written over, moved or removed";
    com::CoFreeUnusedLibraries();
}

INSTANTIATE_TEST_SUITE_P(Everywhere, SpecialFile, ::testing::ValuesIn(everyCase()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.place.name) + "_" + info.param.kind.name;
                         });
