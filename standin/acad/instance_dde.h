#pragma once
// The DDE server of a running AutoCAD LT stand-in (instance.h): the service
// "AutoCAD LT.DDE", topic "System". Not part of the stand-in's API.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "acad/drawing_store.h"
#include "acad/instance.h"
#include "dde/server.h"

namespace acad {

class Instance::DdeServer : public dde::Server {
public:
    explicit DdeServer(Instance& instance) : in_(instance) {}
    ~DdeServer() override { stop(); }
    DdeServer(const DdeServer&) = delete;
    DdeServer& operator=(const DdeServer&) = delete;

    // Serves the name unless another server does; false then.
    bool start();
    void stop();
    bool serving() const;

    bool servesTopic(std::string_view topic) const override;
    // Types the text (CP932) into the command line.
    void execute(std::string_view topic, std::string_view bytes) override;
    // "DrawingFiles": saves the drawing and answers where it is.
    std::string request(std::string_view topic, std::string_view item) override;

    // The instance's own folder of saved drawings; empty before the first save.
    std::filesystem::path folder() const { return store_ ? store_->folder() : std::filesystem::path(); }

private:
    // AutoCAD LT answers no transaction while it hangs or while a dialog
    // holds its main window.
    void refuseWhenBusy() const;

    Instance& in_;
    std::unique_ptr<DrawingStore> store_;
};

}  // namespace acad
