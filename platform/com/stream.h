#pragma once
// Persistence: byte streams (IStream, with a stream kept in memory) and the
// interface through which a host saves and loads an object's state
// (IPersistStreamInit).

#include <string>

#include "com/dispatch.h"

namespace com {

constexpr std::uint32_t STREAM_SEEK_SET = 0;
constexpr std::uint32_t STREAM_SEEK_CUR = 1;
constexpr std::uint32_t STREAM_SEEK_END = 2;

class IStream : public IUnknown {
public:
    static const IID& Iid();
    // Reads up to `size` bytes; `read` tells how many came (0 at the end).
    virtual HRESULT Read(void* data, std::uint32_t size, std::uint32_t* read) = 0;
    virtual HRESULT Write(const void* data, std::uint32_t size, std::uint32_t* written) = 0;
    virtual HRESULT Seek(std::int64_t move, std::uint32_t origin, std::uint64_t* position) = 0;

protected:
    ~IStream() override;
};

class IPersistStreamInit : public IUnknown {
public:
    static const IID& Iid();
    virtual HRESULT GetClassID(CLSID* clsid) = 0;
    virtual HRESULT IsDirty() = 0;  // S_OK when changed since the last save, else S_FALSE
    virtual HRESULT Load(IStream* stream) = 0;
    virtual HRESULT Save(IStream* stream, bool clearDirty) = 0;
    virtual HRESULT GetSizeMax(std::uint64_t* size) = 0;
    virtual HRESULT InitNew() = 0;

protected:
    ~IPersistStreamInit() override;
};

extern const IID IID_IStream;
extern const IID IID_IPersistStreamInit;

// A stream over bytes in memory, positioned at its start.
Ptr<IStream> CreateMemoryStream(std::string bytes = {});
// All bytes of a stream from its start (its position is left at the end).
std::string ReadAll(IStream* stream);

}  // namespace com
