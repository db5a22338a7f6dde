// Drafli16 as hosts load it: registered through its own entry (finding its
// own path), created by its ProgID through the registry and dlopen, in this
// process and in a fresh one, starting on first use, and unregistered.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "com/events.h"
#include "com/server.h"
#include "com/stream.h"
#include "win/registry.h"
#include "win/sim.h"

namespace fs = std::filesystem;

namespace {

// The class key under HKEY_CLASSES_ROOT; classValue appends subkeys to it with a leading
// backslash.
const std::string kClass = "CLSID\\{2861DD56-D0A9-11D4-AC95-004026975ABE}";

// Reads the unnamed default value of a subkey of the class key; the text starts out empty.
std::string classValue(const std::string& subKey)
{
    std::string text;
    win::RegGetString(win::HKEY_CLASSES_ROOT, kClass + subKey, "", &text);
    return text;
}

// True only when the key opens with read rights; the handle is closed right away.
bool exists(const std::string& key)
{
    win::Hkey h = 0;
    if (win::RegOpenKeyEx(win::HKEY_CLASSES_ROOT, key, 0, win::KEY_READ, &h) != win::ERROR_SUCCESS)
        return false;
    win::RegCloseKey(h);
    return true;
}

// gtest runs TearDown before the members are destroyed, so libraries with no live object are freed
// while the temporary machine still exists.
class Drafli16 : public ::testing::Test {
protected:
    void TearDown() override { com::CoFreeUnusedLibraries(); }
    win::sim::TemporaryMachine machine;
};

}  // namespace

TEST_F(Drafli16, RegistersItselfUnderItsOwnPathAndUnregisters)
{
    ASSERT_EQ(com::RegisterServer(KVT_DRAFLI16), com::S_OK);
    // Compared as paths with the normalized build path, because the library writes the path it
    // resolves for itself.
    EXPECT_EQ(fs::path(classValue("\\InprocServer32")), fs::path(KVT_DRAFLI16).lexically_normal());
    EXPECT_EQ(classValue("\\ProgID"), "Drafli16.PlotvaneX");
    EXPECT_TRUE(exists("TypeLib\\{2861DD51-D0A9-11D4-AC95-004026975ABE}\\1.6"));

    // A copy of the library elsewhere registers the copy.
    fs::path copy = machine.root() / "elsewhere" / "Drafli16.so";
    // Registering a copy points the class entries at the copy, overwriting the entries of the
    // first registration.
    fs::create_directories(copy.parent_path());
    fs::copy_file(KVT_DRAFLI16, copy);
    ASSERT_EQ(com::RegisterServer(copy), com::S_OK);
    EXPECT_EQ(fs::path(classValue("\\InprocServer32")), copy);
    // The toolbox bitmap value is the library path followed by ",1".
    EXPECT_EQ(fs::path(classValue("\\ToolboxBitmap32")), fs::path(copy.string() + ",1"));

    // Unregistering through the copy removes the class, ProgID, type library and interface keys,
    // so creating the object by ProgID then fails.
    ASSERT_EQ(com::UnregisterServer(copy), com::S_OK);
    EXPECT_FALSE(exists(kClass));
    EXPECT_FALSE(exists("Drafli16.PlotvaneX"));
    EXPECT_FALSE(exists("TypeLib\\{2861DD51-D0A9-11D4-AC95-004026975ABE}"));
    EXPECT_FALSE(exists("Interface\\{2861DD52-D0A9-11D4-AC95-004026975ABE}"));
    com::Ptr<com::IDispatch> object;
    EXPECT_EQ(com::CreateObject(u"Drafli16.PlotvaneX", com::IID_IDispatch, object.putVoid()), com::REGDB_E_CLASSNOTREG);
}

TEST_F(Drafli16, CreatedByItsProgIdItAnswersThroughItsControl)
{
    ASSERT_EQ(com::RegisterServer(KVT_DRAFLI16), com::S_OK);
    // Registering leaves no object alive, so the server can be unloaded at once.
    com::CoFreeUnusedLibraries();
    EXPECT_EQ(com::LoadedServerCount(), 0);
    {
        com::Ptr<com::IDispatch> object;
        ASSERT_EQ(com::CreateObject(u"Drafli16.PlotvaneX", com::IID_IDispatch, object.putVoid()), com::S_OK);
        com::Ptr<com::IUnknown> dual;
        // {2861DD52-D0A9-11D4-AC95-004026975ABE}
        const com::IID iplotvanex = {0x2861DD52, 0xD0A9, 0x11D4, {0xAC, 0x95, 0x00, 0x40, 0x26, 0x97, 0x5A, 0xBE}};
        // The object also answers the dual interface by its IID, not only IDispatch.
        EXPECT_EQ(object.query(iplotvanex, &dual), com::S_OK);

        // Resolves the name on every call and returns Invoke's result unchecked, so callers can
        // expect failures such as E_INVALIDARG.
        auto call = [&](const char16_t* member, std::uint16_t flags, std::vector<com::Variant> args,
                        com::Variant* result) {
            std::u16string name = member;
            com::DispId id = 0;
            EXPECT_EQ(object->GetIDsOfNames(&name, 1, &id), com::S_OK);
            com::DispParams params{std::move(args)};
            return object->Invoke(id, flags, params, result, nullptr);
        };
        com::Variant result;
        // The lowercase name resolves just as the host's "PltvnVer" does.
        ASSERT_EQ(call(u"pltvnver", com::DISPATCH_METHOD, {}, &result), com::S_OK);
        std::int32_t number = 0;
        result.toI4(&number);
        EXPECT_EQ(number, 161);

        // The control answers: nothing is installed on this machine, so it
        // names the oldest LT and nothing runs.
        ASSERT_EQ(call(u"AcadType", com::DISPATCH_PROPERTYGET, {}, &result), com::S_OK);
        result.toI4(&number);
        EXPECT_EQ(number, 1);
        ASSERT_EQ(call(u"IsExecut", com::DISPATCH_METHOD, {}, &result), com::S_OK);
        bool running = true;
        result.toBool(&running);
        EXPECT_FALSE(running);
        // A value written through the property is read back unchanged.
        ASSERT_EQ(call(u"Interval", com::DISPATCH_PROPERTYPUT, {std::int32_t{300}}, nullptr), com::S_OK);
        ASSERT_EQ(call(u"Interval", com::DISPATCH_PROPERTYGET, {}, &result), com::S_OK);
        result.toI4(&number);
        EXPECT_EQ(number, 300);
        // An enumeration outside its type is refused before the control.
        EXPECT_EQ(call(u"SetState", com::DISPATCH_METHOD, {std::int32_t{3}}, &result), com::E_INVALIDARG);

        com::Ptr<com::IConnectionPointContainer> container;
        ASSERT_EQ(object.query(com::IID_IConnectionPointContainer, &container), com::S_OK);
        com::Ptr<com::IConnectionPoint> point;
        // {2861DD54-D0A9-11D4-AC95-004026975ABE}
        const com::IID events = {0x2861DD54, 0xD0A9, 0x11D4, {0xAC, 0x95, 0x00, 0x40, 0x26, 0x97, 0x5A, 0xBE}};
        // The object offers a connection point for its event interface.
        EXPECT_EQ(container->FindConnectionPoint(events, point.put()), com::S_OK);
        com::Ptr<com::IPersistStreamInit> persist;
        ASSERT_EQ(object.query(com::IID_IPersistStreamInit, &persist), com::S_OK);
        com::Ptr<com::IStream> saved = com::CreateMemoryStream();
        // Saves with the dirty flag cleared.
        ASSERT_EQ(persist->Save(saved.get(), true), com::S_OK);
        std::string bytes = com::ReadAll(saved.get());
        // Only the first 14 bytes are compared: the signature, one byte and the class name.
        EXPECT_EQ(bytes.substr(0, 14), std::string("TPF0\x09TPlotvane", 14));
        // With nothing installed, the saved state names the product identifier the control chose.
        EXPECT_NE(bytes.find("atACLT95"), std::string::npos);
        com::Ptr<com::IStream> empty = com::CreateMemoryStream();
        // An empty stream cannot be loaded and gives STG_E_READFAULT.
        EXPECT_EQ(persist->Load(empty.get()), com::STG_E_READFAULT);

        com::CoFreeUnusedLibraries();
        EXPECT_EQ(com::LoadedServerCount(), 1);  // an object of it lives
    }
    com::CoFreeUnusedLibraries();
    EXPECT_EQ(com::LoadedServerCount(), 0);
}

TEST_F(Drafli16, AFreshProcessCreatesItByProgIdAndItStartsOnFirstUse)
{
    // The child process reads the same registry, since the machine root is passed to it as its
    // first argument.
    ASSERT_EQ(com::RegisterServer(KVT_DRAFLI16), com::S_OK);
    std::string command = std::string(KVT_DRAFLI16_HOST) + " '" + machine.root().string() + "' '" +
                          fs::path(KVT_DRAFLI16).lexically_normal().string() + "'";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::map<std::string, std::string> seen;
    char line[256];
    while (std::fgets(line, sizeof line, pipe)) {
        std::string text(line);
        std::size_t eq = text.find('=');
        if (eq != std::string::npos)
            seen[text.substr(0, eq)] = text.substr(eq + 1, text.find_last_not_of('\n') - eq);
    }
    // A status of 0 means the host exited normally with 0, after it printed every line.
    EXPECT_EQ(::pclose(pipe), 0);
    EXPECT_EQ(seen["version"], "161");
    EXPECT_EQ(seen["loaded"], "0");    // nothing ran when it was loaded
    EXPECT_EQ(seen["firstuse"], "1");  // its start registered one message,
    EXPECT_EQ(seen["delay"], "1");     // the delay message
    EXPECT_EQ(seen["unloaded"], "1");
}
