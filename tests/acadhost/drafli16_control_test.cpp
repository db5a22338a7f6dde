// The control as the program embeds it, created from the library Drafli16
// by its ProgID on a fresh machine: registered when it is not (or when its
// registration names a library that is gone or cannot be loaded), its state
// loaded and its events connected; then, with the AutoCAD stand-in
// installed, the members the forms use: the products, a launch in
// single-document mode with the start-up dialog closed by the form's answer,
// the window sized, and a picked point by reference.
//
// The tests of the members need the control bound behind the COM object;
// while the library answers "not implemented" they are skipped, saying so.

#include <gtest/gtest.h>

#include <elf.h>

#include <cstddef>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "acad/install.h"
#include "acad/instance.h"
#include "acadhost/com_control.h"
#include "com/base.h"
#include "com/server.h"
#include "support/damaged_library.h"
#include "support/desktop_wait.h"
#include "win/process.h"
#include "win/registry.h"
#include "win/sim.h"
#include "win/window.h"

namespace fs = std::filesystem;

namespace {

const std::string kClassKey = "CLSID\\{2861DD56-D0A9-11D4-AC95-004026975ABE}";

// Reads the whole file as binary, sizing the buffer from fs::file_size first, so a missing file
// throws a filesystem error rather than yielding an empty string.
std::string readFile(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::string bytes(static_cast<std::size_t>(fs::file_size(p)), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

// Creates the parent folders and truncates any earlier file. It returns the path so that a call
// can stand inside a case table.
fs::path writeFile(const fs::path& p, const std::string& bytes)
{
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
    return p;
}

// The lookup's result is not checked. The path starts empty, and the fresh-machine test expects it
// to stay empty while nothing is registered.
std::string registeredLibrary()
{
    std::string path;
    win::RegGetString(win::HKEY_CLASSES_ROOT, kClassKey + "\\InprocServer32", "", &path);
    return path;
}

class Drafli16Control : public ::testing::Test {
protected:
    // The test's own reference goes first, then the parked controls, so the unused-library sweep
    // runs last, after the controls are released.
    void TearDown() override
    {
        control.reset();
        acadhost::ReleaseParkedControls();
        com::CoFreeUnusedLibraries();
    }

    // The control of the AutoCAD choice form, made from the library.
    void make(const acadhost::ControlDesign& design = acadhost::AcadChoiceControl())
    {
        // Only the library named here is offered to the creation. On failure its message is
        // printed with the assertion.
        acadhost::Creation made = acadhost::CreateComControl(design, {KVT_DRAFLI16});
        ASSERT_TRUE(made.control) << made.message;
        control = made.control;
    }

    // Skips the test while the library's control is not bound.
    bool unbound()
    {
        // Any member would do as a probe. Only a "not implemented" error skips the test; every
        // other error is rethrown, so a bound control that fails still fails the test.
        try {
            control->GetExecutMax();
        } catch (const acadhost::ControlError& e) {
            if (e.notImplemented())
                return true;
            throw;
        }
        return false;
    }


    win::sim::TemporaryMachine machine;
    std::shared_ptr<acadhost::Control> control;
};

// The if has no braces: GTEST_SKIP returns from the test body only when the probe reports the
// control unbound.
#define SKIP_WHILE_UNBOUND()                                                                                   \
    if (unbound())                                                                                             \
    GTEST_SKIP() << "Drafli16's control answers \"not implemented\": the control is not bound behind its COM " \
                    "object yet"

TEST_F(Drafli16Control, OnAFreshMachineTheLibraryIsRegisteredAndTheControlCreated)
{
    // The temporary machine starts with no registration, which is the precondition this test
    // checks.
    EXPECT_TRUE(registeredLibrary().empty());
    make();
    // Both sides are lexically normalised, so a spelling such as "a/./b" against "a/b" still
    // compares equal.
    EXPECT_EQ(fs::path(registeredLibrary()), fs::path(KVT_DRAFLI16).lexically_normal());
    std::string progIdClass;
    // The ProgID's CLSID key is written alongside the class key.
    EXPECT_TRUE(win::RegGetString(win::HKEY_CLASSES_ROOT, "Drafli16.PlotvaneX\\CLSID", "", &progIdClass));
}

TEST_F(Drafli16Control, ARegistrationNamingAGoneLibraryIsRenewed)
{
    // The copy is registered and then deleted, so the class key names a library path that no
    // longer exists.
    const fs::path copy = machine.root() / "old" / "Drafli16.so";
    fs::create_directories(copy.parent_path());
    fs::copy_file(KVT_DRAFLI16, copy);
    ASSERT_EQ(com::RegisterServer(copy), com::S_OK);
    com::CoFreeUnusedLibraries();
    fs::remove(copy);
    make();
    EXPECT_EQ(fs::path(registeredLibrary()), fs::path(KVT_DRAFLI16).lexically_normal());
}

// A library cut short, or one whose bytes past its headers are zeros, would
// end the program as it is loaded; one of another processor, or no server
// library at all, cannot be created from. The program never loads such a
// library: it registers its own again.
TEST_F(Drafli16Control, ARegistrationNamingALibraryThatCannotBeLoadedIsRenewed)
{
    const std::string image = readFile(KVT_DRAFLI16);
    std::string otherProcessor = image;
    // EM_MIPS is written into the e_machine field of the 64-bit ELF header; every other byte stays
    // as built.
    const std::uint16_t mips = EM_MIPS;
    std::memcpy(otherProcessor.data() + offsetof(Elf64_Ehdr, e_machine), &mips, sizeof mips);
    // Each case names a library the program must not load. The last is a loadable module (the one
    // holding CoFreeUnusedLibraries) that exports no Drafli16 server.
    const struct {
        const char* name;
        fs::path library;
    } cases[] = {
        {"cut short", writeFile(machine.root() / "old" / "cut.so", image.substr(0, image.size() / 2))},
        {"zeros past its headers", testfiles::ZeroedPastItsHeaders(KVT_DRAFLI16, machine.root() / "old" / "zeroed.so")},
        {"of another processor", writeFile(machine.root() / "old" / "mips.so", otherProcessor)},
        {"no server library", com::ModulePathOf(reinterpret_cast<const void*>(&com::CoFreeUnusedLibraries))},
    };
    // Registering first creates the class and ProgID keys. Each case then overwrites only the
    // InprocServer32 default value.
    ASSERT_EQ(com::RegisterServer(KVT_DRAFLI16), com::S_OK);
    com::CoFreeUnusedLibraries();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(win::RegSetString(win::HKEY_CLASSES_ROOT, kClassKey + "\\InprocServer32", "", c.library.string()));
        make();
        EXPECT_EQ(fs::path(registeredLibrary()), fs::path(KVT_DRAFLI16).lexically_normal());
        // The control is released and unused libraries are freed between cases, so the next case
        // starts from the bad registration alone.
        control.reset();
        com::CoFreeUnusedLibraries();
    }
}

TEST_F(Drafli16Control, ADamagedOwnLibraryMakesNoControlAndSaysWhy)
{
    const std::string image = readFile(KVT_DRAFLI16);
    // This copy holds only the first third of the image. Both damaged copies carry the real
    // library's file name.
    const fs::path cut = writeFile(machine.root() / "build" / "Drafli16.so", image.substr(0, image.size() / 3));
    const fs::path zeroed = testfiles::ZeroedPastItsHeaders(KVT_DRAFLI16, machine.root() / "copy" / "Drafli16.so");
    const struct {
        fs::path library;
        std::string reason;
    } cases[] = {
        {cut, "ファイルが途中で切れています"},
        {zeroed, "試しに読み込むと、シグナル SIGSEGV で異常終了します"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.library);
        // The damaged copy is the only candidate offered, so creation has no sound library to fall
        // back on. It reports CO_E_ERRORINDLL with the path and the reason.
        acadhost::Creation made = acadhost::CreateComControl(acadhost::AcadChoiceControl(), {c.library});
        EXPECT_FALSE(made.control);
        EXPECT_EQ(made.code, com::CO_E_ERRORINDLL);
        EXPECT_EQ(made.message, "AutoCADの制御部品を登録できませんでした。\nライブラリ " + c.library.string() +
                                    " は壊れています（" + c.reason + "）。");
    }
}

TEST_F(Drafli16Control, WithoutTheLibraryNoControlIsMadeAndTheReasonIsGiven)
{
    // With no candidate library at all, the class stays unregistered, and the test requires some
    // message explaining why.
    acadhost::Creation made = acadhost::CreateComControl(acadhost::AcadChoiceControl(), {});
    EXPECT_FALSE(made.control);
    EXPECT_EQ(made.code, com::REGDB_E_CLASSNOTREG);
    EXPECT_FALSE(made.message.empty());

    // A path that does not exist is only required to fail; no particular code is expected.
    made = acadhost::CreateComControl(acadhost::AcadChoiceControl(), {machine.root() / "none" / "Drafli16.so"});
    EXPECT_FALSE(made.control);
    EXPECT_TRUE(com::Failed(made.code));
}

TEST_F(Drafli16Control, TheChoiceFormsStateIsTakenByTheControl)
{
    make();
    SKIP_WHILE_UNBOUND();
    // These are the values the AutoCAD choice form's design gives the control.
    EXPECT_EQ(control->AcadType(), acadhost::atACLT98);
    EXPECT_TRUE(control->Visible());
}

TEST_F(Drafli16Control, TheProductsAndALaunchInSingleDocumentModeWithItsStartupDialogClosed)
{
    acad::Switches switches;
    switches.startupDialog = acad::DialogLook{"#32770", "ｽﾀｰﾄｱｯﾌﾟ", "OK"};
    acad::InstallOptions options;
    // The installation itself is not in single-document mode; the launch below switches the mode
    // on only for its own duration.
    options.sdiMode = false;
    auto installed = acad::Installation::Install(acad::Release::A2000, options);
    // The switches are set after installing, so the start-up dialog described here is the one the
    // launched instance shows.
    installed->switches = switches;
    make();
    SKIP_WHILE_UNBOUND();

    // No launch has happened yet, so the count is zero.
    EXPECT_EQ(control->GetExecutMax(), 0);
    control->setAcadType(acadhost::atACAD2000);
    EXPECT_FALSE(control->GetAutoCADName().empty());
    EXPECT_EQ(control->GetACADNameType(control->GetAutoCADName()), acadhost::atACAD2000);
    EXPECT_TRUE(control->IsInstall());
    // IsInstall follows the selected type: AutoCAD 2000 is installed and LT95 is not. The type is
    // then set back before the launch.
    control->setAcadType(acadhost::atACLT95);
    EXPECT_FALSE(control->IsInstall());
    control->setAcadType(acadhost::atACAD2000);

    int loaded = 0;
    std::string closedCaption;
    control->events().OnAcadLoaded = [&] {
        ++loaded;
        // The size is set from the loaded event; the main frame's 640×480 size is checked after
        // the launch.
        control->AcReSize(0, 0, 640, 480);
        control->setEnabled(true);
    };
    control->events().OnAcadDialog = [&](std::int32_t, const std::string& caption, const std::string&, bool& close) {
        // Only the dialog with this caption is closed. Any other dialog's close flag is left as
        // the control passes it.
        if (caption == "ｽﾀｰﾄｱｯﾌﾟ") {
            close = true;
            closedCaption = caption;
        }
    };
    const bool sdi = control->IsSDIMode();
    EXPECT_FALSE(sdi);
    control->SetSDIMode(true);
    ASSERT_TRUE(control->Shell());
    control->SetSDIMode(sdi);
    EXPECT_FALSE(control->IsSDIMode()) << "the switch is put back";
    // Shell returns only after the loaded event has run once, so the count is checked straight
    // away.
    EXPECT_EQ(loaded, 1);
    EXPECT_TRUE(control->IsExecut());
    EXPECT_EQ(control->GetExecutMax(), 1);

    std::shared_ptr<acad::Instance> instance = installed->lastInstance();
    ASSERT_TRUE(instance);
    // The dialog closes asynchronously, so the desktop is pumped until the instance shows none.
    EXPECT_TRUE(desktoptest::PumpUntil([&] { return instance->dialog() == 0; })) << "the start-up dialog is closed";
    EXPECT_EQ(closedCaption, "ｽﾀｰﾄｱｯﾌﾟ");
    win::Rect r;
    ASSERT_TRUE(win::GetWindowRect(instance->windows().mainFrame, &r));
    EXPECT_EQ(r.right - r.left, 640);
    EXPECT_EQ(r.bottom - r.top, 480);
}

TEST_F(Drafli16Control, APickedPointArrivesByReference)
{
    auto installed = acad::Installation::Install(acad::Release::LT98);
    make(acadhost::PickControl("IP入力画面", "PlotvaneX1"));
    SKIP_WHILE_UNBOUND();
    control->setAcadType(acadhost::atACLT98);
    ASSERT_TRUE(control->Shell());
    std::shared_ptr<acad::Instance> instance = installed->lastInstance();
    ASSERT_TRUE(instance);
    // The queued text is the typed coordinates, comma-separated and ended by a carriage return; z
    // is typed as 0 and not checked.
    instance->queueUser({100, "12345.678,250000,0\r"});
    double x = 0, y = 0, z = 0;
    ASSERT_TRUE(control->GetPoint(false, x, y, z));
    EXPECT_NEAR(x, 12345.678, 1e-6);
    EXPECT_NEAR(y, 250000, 1e-6);
    // An Escape keystroke cancels the pick, so GetPoint returns false.
    instance->queueUser({100, "\x1b"});
    EXPECT_FALSE(control->GetPoint(false, x, y, z)) << "a cancel";
    // Two Ctrl+C are sent so that AutoCAD ends any prompt still open.
    EXPECT_TRUE(control->Command("\x03\x03"));
}

}  // namespace
