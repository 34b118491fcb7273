#include "net/http_download.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

#include <optional>
#include <string>

#include "core/app/version.h"

namespace nimbulon {
namespace {

using End = DownloadResult::End;

// The size the server announced for the body as it arrives: none when it
// announced none, or when the body arrives decompressed (the size is then
// that of the compressed one).
std::optional<std::int64_t> AnnouncedSize(const QNetworkReply& reply) {
  if (!reply.rawHeader("Content-Encoding").isEmpty()) return std::nullopt;
  const QVariant length = reply.header(QNetworkRequest::ContentLengthHeader);
  if (!length.isValid()) return std::nullopt;
  bool ok = false;
  const qlonglong n = length.toLongLong(&ok);
  return ok && n >= 0 ? std::optional<std::int64_t>(n) : std::nullopt;
}

}  // namespace

DownloadResult CHttpDownload::Run(const DownloadRequest& request, const Progress& onProgress) {
  DownloadResult result;
  // Proxies as the desktop or the environment sets them.
  QNetworkProxyFactory::setUseSystemConfiguration(true);
  QNetworkAccessManager manager;
  QNetworkRequest get(QUrl(QString::fromStdString(request.url)));
  get.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
  get.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Nimbulon/%1").arg(kVersion));
  QNetworkReply* reply = manager.get(get);

  QEventLoop loop;
  QTimer idle;
  idle.setSingleShot(true);
  idle.setInterval(request.idleTimeoutMs);
  std::optional<End> decided;
  // Ends the download for a reason of ours; the reply then finishes.
  auto stop = [&](End end) {
    if (decided) return;
    decided = end;
    reply->abort();
  };
  m_cancel = [&] { stop(End::cancelled); };
  QObject::connect(&idle, &QTimer::timeout, &loop, [&] { stop(End::timedOut); });
  QObject::connect(reply, &QNetworkReply::metaDataChanged, &loop, [&] {
    idle.start();
    const std::optional<std::int64_t> size = AnnouncedSize(*reply);
    if (size && static_cast<std::uint64_t>(*size) > request.maxBytes) stop(End::tooLarge);
  });
  QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&] {
    idle.start();
    const QByteArray piece = reply->readAll();
    if (result.body.size() + static_cast<std::size_t>(piece.size()) > request.maxBytes) {
      stop(End::tooLarge);
      return;
    }
    result.body.append(piece.constData(), static_cast<std::size_t>(piece.size()));
    if (onProgress) onProgress(static_cast<std::int64_t>(result.body.size()), AnnouncedSize(*reply).value_or(-1));
  });
  QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  idle.start();
  // A reply may finish before the loop runs (an address Qt refuses at once).
  if (!reply->isFinished()) loop.exec();
  m_cancel = nullptr;
  idle.stop();

  const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  const std::optional<std::int64_t> announced = AnnouncedSize(*reply);
  if (decided) {
    result.end = *decided;
  } else if (status.isValid() && status.toInt() != 200) {
    result.end = End::httpStatus;
    result.status = status.toInt();
    result.reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString().toStdString();
  } else if (reply->error() == QNetworkReply::RemoteHostClosedError && !result.body.empty()) {
    result.end = End::incomplete;
  } else if (reply->error() != QNetworkReply::NoError) {
    result.end = End::failed;
    result.error = reply->errorString().toStdString();
  } else if (announced && static_cast<std::uint64_t>(*announced) != result.body.size()) {
    result.end = End::incomplete;
  } else {
    result.end = End::done;
  }
  if (result.end != End::done) result.body.clear();
  return result;
}

void CHttpDownload::Cancel() {
  if (m_cancel) m_cancel();
}

}  // namespace nimbulon
