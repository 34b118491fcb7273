#pragma once
// One download with Qt Network, within the request's limits: the body of an
// http or https address (TLS and proxies as the system has them, redirects
// followed unless they lead from https to http), waited for in an event
// loop of its own so that windows keep painting and timers keep running.
// The answer is read by the core (CHttpResponseReader) from the socket's
// bytes, and the socket is watched for a reset, which the system's socket
// layer would report as an orderly end: a body without a length that a
// reset cut short is never taken for a whole one. The platforms build
// their progress and their Cancel on it.

#include <cstdint>
#include <functional>

#include "core/framework/platform.h"

namespace nimbulon {

class CHttpDownload {
 public:
  // Bytes received so far, and the size the server announced (-1 when it
  // announced none).
  using Progress = std::function<void(std::int64_t received, std::int64_t total)>;

  CHttpDownload() = default;
  CHttpDownload(const CHttpDownload&) = delete;
  CHttpDownload& operator=(const CHttpDownload&) = delete;

  // Needs a QCoreApplication. onProgress runs after every piece that
  // arrives.
  DownloadResult Run(const DownloadRequest& request, const Progress& onProgress = {});
  // Stops the running download from one of its event handlers (a Cancel
  // button); Run then returns cancelled. Nothing when none runs.
  void Cancel();

 private:
  std::function<void()> m_cancel;
};

}  // namespace nimbulon
