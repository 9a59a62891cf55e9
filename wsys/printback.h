#pragma once

#include <memory>
#include <string>

#include "wsys/printer.h"

// The back ends of the printer surface; the layer's own, the programs never include this.
namespace wsys {

class PrintBackEnd {
  public:
    virtual ~PrintBackEnd() = default;
    virtual PageGeometry Geometry() const = 0;
    virtual bool Start(const std::string& documentName) = 0;
    virtual bool EmitPage(const PrintedPage& page) = 0;
    virtual bool Finish() = 0;
    // Drops the document begun: nothing of it reaches the printer or the file.
    virtual void Abandon() = 0;
    // Whether the last failure was a full disk.
    virtual bool OutOfDiskSpace() const { return false; }
    // The last failure's cause, naming the file; empty when there is nothing to add.
    virtual std::string FailureCause() const { return {}; }
};

namespace detail {

std::unique_ptr<PrintBackEnd> PdfBackEnd(const std::string& path);
// Nothing when the system knows no printer of that name.
std::unique_ptr<PrintBackEnd> SystemPrinterBackEnd(const std::string& name);
// Nothing when no recorder is alive.
std::unique_ptr<PrintBackEnd> RecorderBackEnd(const PrinterDevice& device);

}  // namespace detail
}  // namespace wsys
