// The registry file reader: any bytes are read or refused without a fault;
// what is read writes back to a text that reads again to the same store, and
// every key of it can be opened, enumerated and queried.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "win/registry.h"

namespace {

void walk(win::Registry& r, win::Hkey key, int depth)
{
    if (depth > 600)
        std::abort();
    char name[512];
    unsigned char data[64];
    for (win::DWORD i = 0;; ++i) {
        win::DWORD nameSize = sizeof name;
        win::DWORD dataSize = sizeof data;
        win::DWORD type = 0;
        win::LONG rc = r.EnumValue(key, i, name, &nameSize, &type, data, &dataSize);
        if (rc == win::ERROR_NO_MORE_ITEMS)
            break;
        if (rc == win::ERROR_SUCCESS) {
            win::DWORD size = 0;
            if (r.QueryValue(key, std::string_view(name, nameSize), nullptr, nullptr, &size) != win::ERROR_SUCCESS)
                std::abort();
        }
    }
    for (win::DWORD i = 0;; ++i) {
        win::DWORD size = sizeof name;
        win::LONG rc = r.EnumKey(key, i, name, &size);
        if (rc != win::ERROR_SUCCESS)
            break;
        win::Hkey sub = 0;
        if (r.OpenKey(key, std::string_view(name, size), win::KEY_READ, &sub) != win::ERROR_SUCCESS)
            std::abort();  // an enumerated name must open
        walk(r, sub, depth + 1);
        r.CloseKey(sub);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    win::Registry first;
    std::string error;
    if (!first.loadText(text, &error)) {
        if (error.empty())
            std::abort();
        return 0;
    }
    std::string written = first.text();
    win::Registry second;
    if (!second.loadText(written, &error) || second.text() != written)
        std::abort();
    for (win::Hkey hive : {win::HKEY_CLASSES_ROOT, win::HKEY_CURRENT_USER, win::HKEY_LOCAL_MACHINE})
        walk(second, hive, 0);
    return 0;
}
