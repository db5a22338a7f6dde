/*
 * Implements a connection point with room for one sink that lives inside its owning object and
 * shares that object's reference count. A host connects with Advise, which takes the sink's event
 * interface or falls back to IDispatch, and disconnects with Unadvise using the single cookie
 * handed out. Both run the optional sinkChanged callback after the change. The owner raises events
 * through fire and drops the sink with disconnect, which runs no callback.
 */
#include "com/events.h"

namespace com {

const IID IID_IConnectionPoint = {0xB196B286, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};
const IID IID_IConnectionPointContainer = {0xB196B284, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};

const IID& IConnectionPoint::Iid() { return IID_IConnectionPoint; }
const IID& IConnectionPointContainer::Iid() { return IID_IConnectionPointContainer; }
IConnectionPoint::~IConnectionPoint() = default;
IConnectionPointContainer::~IConnectionPointContainer() = default;

ConnectionPoint::ConnectionPoint(IConnectionPointContainer& owner, const IID& events,
                                 std::function<void()> sinkChanged)
    : owner_(owner), events_(events), sinkChanged_(std::move(sinkChanged))
{
}

ConnectionPoint::~ConnectionPoint() = default;

HRESULT ConnectionPoint::QueryInterface(const IID& iid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    // Only IUnknown and IConnectionPoint are answered; the returned pointer is counted through
    // AddRef, which is the owner's count.
    if (iid != IID_IUnknown && iid != IID_IConnectionPoint)
        return E_NOINTERFACE;
    *object = static_cast<IConnectionPoint*>(this);
    AddRef();
    return S_OK;
}

// The point is a member of its owner, so it has no count of its own; holding the point keeps the
// owner alive.
std::uint32_t ConnectionPoint::AddRef() { return owner_.AddRef(); }
std::uint32_t ConnectionPoint::Release() { return owner_.Release(); }

HRESULT ConnectionPoint::GetConnectionInterface(IID* iid)
{
    if (!iid)
        return E_POINTER;
    *iid = events_;
    return S_OK;
}

HRESULT ConnectionPoint::GetConnectionPointContainer(IConnectionPointContainer** container)
{
    if (!container)
        return E_POINTER;
    owner_.AddRef();
    *container = &owner_;
    return S_OK;
}

HRESULT ConnectionPoint::Advise(IUnknown* sink, std::uint32_t* cookie)
{
    if (!sink || !cookie)
        return E_POINTER;
    // A second Advise fails while a sink is held, even the same sink again.
    if (sink_)
        return CONNECT_E_ADVISELIMIT;
    Ptr<IDispatch> events;
    // The second query runs only when the sink does not answer the event interface itself.
    if (Failed(sink->QueryInterface(events_, events.putVoid())) &&
        Failed(sink->QueryInterface(IID_IDispatch, events.putVoid())))
        return CONNECT_E_CANNOTCONNECT;
    sink_ = std::move(events);
    *cookie = 1;
    if (sinkChanged_)
        sinkChanged_();
    return S_OK;
}

HRESULT ConnectionPoint::Unadvise(std::uint32_t cookie)
{
    if (cookie != 1 || !sink_)
        return CONNECT_E_NOCONNECTION;
    sink_.reset();
    if (sinkChanged_)
        sinkChanged_();
    return S_OK;
}

HRESULT ConnectionPoint::fire(DispId id, DispParams& params)
{
    if (!sink_)
        return S_FALSE;
    Ptr<IDispatch> sink = sink_;  // the handler may disconnect meanwhile
    return sink->Invoke(id, DISPATCH_METHOD, params, nullptr, nullptr);
}

void ConnectionPoint::disconnect() { sink_.reset(); }

}  // namespace com
