#pragma once
// Connection points: how an object fires events into a sink its host
// connects. One sink per connection point; events are fired by dispatch
// identifier through the sink's IDispatch.

#include <functional>

#include "com/dispatch.h"

namespace com {

class IConnectionPointContainer;

class IConnectionPoint : public IUnknown {
public:
    static const IID& Iid();
    virtual HRESULT GetConnectionInterface(IID* iid) = 0;
    virtual HRESULT GetConnectionPointContainer(IConnectionPointContainer** container) = 0;
    virtual HRESULT Advise(IUnknown* sink, std::uint32_t* cookie) = 0;
    virtual HRESULT Unadvise(std::uint32_t cookie) = 0;

protected:
    ~IConnectionPoint() override;
};

class IConnectionPointContainer : public IUnknown {
public:
    static const IID& Iid();
    virtual HRESULT FindConnectionPoint(const IID& iid, IConnectionPoint** point) = 0;

protected:
    ~IConnectionPointContainer() override;
};

extern const IID IID_IConnectionPoint;
extern const IID IID_IConnectionPointContainer;

// A connection point living inside the object that owns it: its reference
// count is the owner's. It accepts one sink, which must answer the event
// interface or IDispatch; a second Advise is refused (CONNECT_E_ADVISELIMIT).
class ConnectionPoint final : public IConnectionPoint {
public:
    ConnectionPoint(IConnectionPointContainer& owner, const IID& events, std::function<void()> sinkChanged = {});
    ~ConnectionPoint() override;

    HRESULT QueryInterface(const IID& iid, void** object) override;
    std::uint32_t AddRef() override;
    std::uint32_t Release() override;
    HRESULT GetConnectionInterface(IID* iid) override;
    HRESULT GetConnectionPointContainer(IConnectionPointContainer** container) override;
    HRESULT Advise(IUnknown* sink, std::uint32_t* cookie) override;
    HRESULT Unadvise(std::uint32_t cookie) override;

    IDispatch* sink() const { return sink_.get(); }
    // Invokes the event on the sink (S_FALSE when none is connected).
    HRESULT fire(DispId id, DispParams& params);
    // Lets go of the sink (when the owner goes).
    void disconnect();

private:
    IConnectionPointContainer& owner_;
    IID events_;
    std::function<void()> sinkChanged_;
    Ptr<IDispatch> sink_;
};

}  // namespace com
